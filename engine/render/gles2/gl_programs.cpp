// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_programs.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/log.h"

namespace reef {
namespace {

// Six programs share these sources: quads or point sprites (POINT), each with the vertex
// colour (TINTED) or without it, for batches whose every vertex is opaque white, where
// multiplying by the colour changes nothing and only costs fragment work; the tinted ones
// also for a picture that is a soft round of one colour (ROUND), working its alpha out from
// the distance to the picture's middle instead of reading its texels. A point sprite is a
// square quad in one vertex: its centre, its side in pixels, and the texture coordinate of
// its top-left corner with the span to the bottom-right one.
const char* kVertexShader = R"(
attribute vec2 a_pos;
uniform vec4 u_proj;
#ifdef POINT
attribute vec4 a_uv;
attribute float a_size;
varying vec4 v_uv;
#else
attribute vec2 a_uv;
varying vec2 v_uv;
#endif
#ifdef TINTED
attribute vec4 a_color;
varying vec4 v_color;
#endif
#ifdef ROUND
uniform vec4 u_round;
uniform vec3 u_colour;
#endif
void main() {
  gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
#ifdef POINT
  gl_PointSize = a_size;
#endif
#if defined(ROUND) && defined(POINT)
  v_uv = vec4((a_uv.xy - u_round.xy) * u_round.zw, a_uv.zw * u_round.zw);
#elif defined(ROUND)
  v_uv = (a_uv - u_round.xy) * u_round.zw;
#else
  v_uv = a_uv;
#endif
#if defined(ROUND)
  v_color = a_color * vec4(u_colour, 1.0);
#elif defined(TINTED)
  v_color = a_color;
#endif
}
)";
// Texture coordinates inside a 2048 atlas page need more than mediump where it is
// really medium (phones); desktops and browsers give highp anyway. gl_PointCoord runs from
// the square's top-left corner (0, 0) to its bottom-right (1, 1). For a round (always drawn
// tinted) the vertex shader turns texture coordinates into texels from its middle (u_round:
// the middle's texture coordinate and the texels per unit of texture coordinate) and takes
// its colour into the vertex colour; its alpha at d texels is the larger of its two lines
// u_first + u_slope * d, clamped to nothing and its middle's alpha u_top.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
#ifdef ROUND
uniform float u_top;
uniform vec2 u_first;
uniform vec2 u_slope;
#endif
#ifdef POINT
varying vec4 v_uv;
#else
varying vec2 v_uv;
#endif
#ifdef TINTED
varying vec4 v_color;
#endif
void main() {
#ifdef POINT
  vec2 uv = v_uv.xy + gl_PointCoord * v_uv.zw;
#else
  vec2 uv = v_uv;
#endif
#if defined(ROUND)
  vec2 line = u_first + u_slope * length(uv);
  gl_FragColor = v_color * clamp(max(line.x, line.y), 0.0, u_top);
#elif defined(TINTED)
  gl_FragColor = texture2D(u_tex, uv) * v_color;
#else
  gl_FragColor = texture2D(u_tex, uv);
#endif
}
)";

// GL_COMPLETION_STATUS_KHR: whether a program the driver compiles in the background is done.
constexpr GLenum kCompletionStatus = 0x91B1;

// Compiles a shader without asking how it went (a driver compiling elsewhere goes on).
GLuint compile(GLenum type, const char* src, bool points, bool tinted, bool round) {
  GLuint s = glCreateShader(type);
  const char* parts[4] = {points ? "#define POINT 1\n" : "", tinted ? "#define TINTED 1\n" : "",
                          round ? "#define ROUND 1\n" : "", src};
  glShaderSource(s, 4, parts, nullptr);
  glCompileShader(s);
  return s;
}

// True when shader s compiled; otherwise its log is written.
bool compiled(GLuint s) {
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char buf[512] = {0};
  glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
  log("renderer: shader does not compile: %s", buf);
  return false;
}

}  // namespace

void GLPrograms::start(int i) {
  bool points = i & kPoints, tinted = i & kTinted, round = i & kRound;
  Started& s = started_[i];
  s.vertex = compile(GL_VERTEX_SHADER, kVertexShader, points, tinted, round);
  s.fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, points, tinted, round);
  s.program = glCreateProgram();
  glAttachShader(s.program, s.vertex);
  glAttachShader(s.program, s.fragment);
  glBindAttribLocation(s.program, kPos, "a_pos");
  glBindAttribLocation(s.program, kUV, "a_uv");
  glBindAttribLocation(s.program, kColor, "a_color");
  glBindAttribLocation(s.program, kSize, "a_size");
  glLinkProgram(s.program);
}

bool GLPrograms::finish(int i) {
  Started s = started_[i];
  started_[i] = Started();
  bool ok = compiled(s.vertex);
  ok = compiled(s.fragment) && ok;
  glDeleteShader(s.vertex);
  glDeleteShader(s.fragment);
  if (ok) {
    GLint linked = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
    if (!linked) {
      char buf[512] = {0};
      glGetProgramInfoLog(s.program, sizeof buf - 1, nullptr, buf);
      log("renderer: shader program does not link: %s", buf);
      ok = false;
    }
  }
  if (!ok) {
    glDeleteProgram(s.program);
    return false;
  }
  Program& p = programs_[i];
  GLuint id = s.program;
  p.id = id;
  p.proj = glGetUniformLocation(id, "u_proj");
  p.round = glGetUniformLocation(id, "u_round");
  p.colour = glGetUniformLocation(id, "u_colour");
  p.top = glGetUniformLocation(id, "u_top");
  p.first = glGetUniformLocation(id, "u_first");
  p.slope = glGetUniformLocation(id, "u_slope");
  glUseProgram(id);
  glUniform1i(glGetUniformLocation(id, "u_tex"), 0);
  return true;
}

bool GLPrograms::build(bool inBrowser) {
  failed_ = false;
  waits_ = 0;
  // In a browser the compiler runs in another process, after the frame has handed over
  // its commands, and asking how a program went waits for it. So there a program is
  // started in one frame and finished in a later one; with KHR_parallel_shader_compile
  // (which the page's surface switches on where the browser offers it) all are started at
  // once and compile side by side, and the renderer asks whether they are done. Native
  // drivers compile in the calls themselves: there each program is built in one piece.
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  background_ = inBrowser;
  canAsk_ = background_ && extensions && std::strstr(extensions, "GL_KHR_parallel_shader_compile");
  if (!background_) return make(0) && make(kTinted);
  // The first frame needs both: they compile while the other is handed over.
  start(0);
  start(kTinted);
  bool ok = finish(0);
  return finish(kTinted) && ok;
}

GLPrograms::Step GLPrograms::buildNext() {
  if (failed_) return Step::Done;  // a program that fails would fail again
  if (!background_) {
    for (int i = 0; i < kCount; ++i) {
      if (programs_[i].id || !exists(i)) continue;
      if (!make(i)) failed_ = true;
      return Step::Built;
    }
    return Step::Done;
  }
  // Those started finish when the driver says they are done or, where it cannot be asked,
  // a frame after they were started (the browser compiled them in between).
  int waiting = 0, finished = 0;
  bool checked = waits_ > 0;
  for (int i = 0; i < kCount; ++i) {
    if (!started_[i].program) continue;
    GLint done = 1;
    if (canAsk_) {
      done = 0;
      glGetProgramiv(started_[i].program, kCompletionStatus, &done);
      if (!done && !checked) {
        checked = true;
        // A context that lists the extension without having it switched on refuses the
        // question: its programs are finished a frame after they started.
        if (glGetError() == GL_INVALID_ENUM) {
          canAsk_ = false;
          done = 1;
        }
      }
    }
    if (!done) {
      ++waiting;
      continue;
    }
    if (!finish(i)) failed_ = true;
    ++finished;
  }
  if (waiting) {
    ++waits_;
    return Step::Waiting;
  }
  // Then the next: all at once where they compile side by side, else one a frame.
  bool startedOne = false;
  for (int i = 0; i < kCount && !failed_; ++i) {
    if (programs_[i].id || started_[i].program || !exists(i)) continue;
    start(i);
    startedOne = true;
    if (!canAsk_) break;
  }
  if (startedOne) return Step::Waiting;
  if (finished && canAsk_)
    log("renderer: programs compiled in the background, %d frames asked before they were done",
        waits_);
  return finished ? Step::Built : Step::Done;
}

void GLPrograms::release(bool contextUsable) {
  if (contextUsable) {
    for (Program& p : programs_)
      if (p.id) glDeleteProgram(p.id);
    for (Started& s : started_)
      if (s.program) {
        glDeleteShader(s.vertex);
        glDeleteShader(s.fragment);
        glDeleteProgram(s.program);
      }
  }
  for (Program& p : programs_) p = Program();
  for (Started& s : started_) s = Started();
  failed_ = false;
}

const GLPrograms::Program& GLPrograms::use(bool points, bool tinted, const Round* r) {
  int i = (r ? kRound : 0) | (points ? kPoints : 0) | (tinted ? kTinted : 0);
  // Not built ahead yet (or still compiling in the background): built now, on the frame
  // that needs it, waiting for the driver.
  if (!programs_[i].id && !failed_) {
    if (!started_[i].program) start(i);
    if (!finish(i)) failed_ = true;
  }
  const Program& p = programs_[i];
  glUseProgram(p.id);
  if (r) {
    const RadialProfile& f = r->profile;
    float round[4] = {r->middle[0], r->middle[1], r->texels[0], r->texels[1]};
    glUniform4fv(p.round, 1, round);
    glUniform3fv(p.colour, 1, f.colour);
    glUniform1f(p.top, f.top);
    static_assert(RadialProfile::kMostLines == 2, "the lines are a vec2");
    glUniform2fv(p.first, 1, f.first);
    glUniform2fv(p.slope, 1, f.slope);
  }
  return p;
}

}  // namespace reef
