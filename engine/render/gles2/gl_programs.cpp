// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_programs.h"

#include <GLES2/gl2.h>

#include "engine/base/log.h"

namespace reef {
namespace {

constexpr auto kPos = GLPrograms::kPos, kUV = GLPrograms::kUV, kColor = GLPrograms::kColor,
               kSize = GLPrograms::kSize;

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

GLuint compile(GLenum type, const char* src, bool points, bool tinted, bool round) {
  GLuint s = glCreateShader(type);
  const char* parts[4] = {points ? "#define POINT 1\n" : "", tinted ? "#define TINTED 1\n" : "",
                          round ? "#define ROUND 1\n" : "", src};
  glShaderSource(s, 4, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[512] = {0};
    glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
    log("renderer: shader does not compile: %s", buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(bool points, bool tinted, bool round) {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, points, tinted, round);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, points, tinted, round);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kPos, "a_pos");
  glBindAttribLocation(program, kUV, "a_uv");
  glBindAttribLocation(program, kColor, "a_color");
  glBindAttribLocation(program, kSize, "a_size");
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[512] = {0};
    glGetProgramInfoLog(program, sizeof buf - 1, nullptr, buf);
    log("renderer: shader program does not link: %s", buf);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

bool GLPrograms::make(int i) {
  bool points = i & kPoints, tinted = i & kTinted, round = i & kRound;
  GLuint id = link(points, tinted, round);
  if (!id) return false;
  Program& p = programs_[i];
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

bool GLPrograms::build() {
  failed_ = false;
  return make(0) && make(kTinted);
}

bool GLPrograms::buildNext() {
  for (int i = 0; i < kCount; ++i) {
    if (programs_[i].id || ((i & kRound) && !(i & kTinted))) continue;  // a round is tinted
    if (!make(i)) failed_ = true;
    return true;
  }
  return false;
}

void GLPrograms::release(bool contextUsable) {
  if (contextUsable)
    for (Program& p : programs_)
      if (p.id) glDeleteProgram(p.id);
  for (Program& p : programs_) p = Program();
  failed_ = false;
}

const GLPrograms::Program& GLPrograms::use(bool points, bool tinted, const Round* r) {
  int i = (r ? kRound : 0) | (points ? kPoints : 0) | (tinted ? kTinted : 0);
  // Not built ahead yet: built now, on the frame that needs it.
  if (!programs_[i].id && !failed_ && !make(i)) failed_ = true;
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
