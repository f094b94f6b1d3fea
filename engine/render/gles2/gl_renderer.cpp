// SPDX-License-Identifier: MIT
#include "engine/render/gles2/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"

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

enum Attrib { kPos = 0, kUV = 1, kColor = 2, kSize = 3 };

// Points the attributes at a stream of V written at `at`: the position, the texture
// coordinate (`uvSize` floats) and, when tinted, the colour.
template <class V>
void vertexAttributes(size_t at, int uvSize, bool tinted) {
  glEnableVertexAttribArray(kPos);
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                        reinterpret_cast<void*>(at + offsetof(V, x)));
  glVertexAttribPointer(kUV, uvSize, GL_FLOAT, GL_FALSE, sizeof(V),
                        reinterpret_cast<void*>(at + offsetof(V, u)));
  if (tinted) {
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(at + offsetof(V, r)));
  } else {
    glDisableVertexAttribArray(kColor);
  }
}

constexpr size_t kMaxBatchVertices = 65535;
constexpr size_t kMaxBatchQuads = kMaxBatchVertices / 4;
// The vertex stream holds one full batch before it starts a fresh store: a screen's frame
// fits in it many times over, and the driver keeps a store alive until the draws that read it
// are done, so a larger one costs several times its size in memory for no measured speed.
constexpr size_t kVertexStreamBytes = kMaxBatchVertices * sizeof(Vertex);
constexpr size_t kIndexStreamBytes = 6 * kMaxBatchQuads * sizeof(uint16_t);
// Point sprites are drawn through a viewport this much larger than the target's on every
// side (half the largest side), with the target's own rectangle as the scissor: GL drops a
// point whose centre is outside the viewport, even when part of it would show.
constexpr float kMostPointSide = 256;
// How far a quad's side in pixels may miss a whole number of 1/128 pixels to be drawn as a
// point: rounding in the transforms that made its corners, far below the rasterizer's grid.
constexpr float kPointSideSlack = 1.0f / 4096;

bool opaqueWhite(const Vertex& v) { return (v.r & v.g & v.b & v.a) == 255; }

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

void setSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GLRenderer* currentGLRenderer() { return dynamic_cast<GLRenderer*>(Renderer::current()); }

GLRenderer::GLRenderer() : GpuObject(Rank::Renderer) {}

GLRenderer* GLRenderer::create() {
  auto* r = new GLRenderer;
  if (!r->initGL()) {
    r->gpuRelease(true);
    delete r;
    return nullptr;
  }
  return r;
}

bool GLRenderer::initGL() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    log("renderer: no OpenGL ES context is current");
    return false;
  }
  for (int i = 0; i < kPrograms; ++i) {
    bool points = i & kPointProgram, tinted = i & kTintedProgram, round = i & kRoundProgram;
    if (round && !tinted) continue;  // a round is drawn tinted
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
  }
  GLfloat pointSizes[2] = {1, 1};
  glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
  GLint viewportDims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
  pointMin_ = std::max(1.0f, pointSizes[0]);
  pointMax_ = std::min(pointSizes[1], float(kMostPointSide));
  maxViewport_[0] = viewportDims[0];
  maxViewport_[1] = viewportDims[1];
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glGenBuffers(1, &quadIbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  vboCapacity_ = kVertexStreamBytes;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
  vboOffset_ = 0;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  iboCapacity_ = kIndexStreamBytes;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(iboCapacity_), nullptr, GL_STREAM_DRAW);
  iboOffset_ = 0;
  {
    std::vector<uint16_t> quads;
    appendQuadIndices(quads, 0, kMaxBatchQuads);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(uint16_t)), quads.data(),
                 GL_STATIC_DRAW);
  }
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLint maxSize = 0, alphaBits = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  windowAlpha_ = alphaBits > 0;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  cpuRaster_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
  setMaxTextureSize(maxSize > 0 ? maxSize : 2048);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  verts_.reserve(4096);
  indices_.reserve(6144);
  quadsOnly_ = true;
  targets_.clear();
  batchTex_ = 0;
  batchRound_.reset();
  glBlend_ = {0xffff, 0xffff};
  gridDepth_ = 0;
  warps_.clear();
  inFrame_ = passBeforeFrame_ = false;
  lost_ = false;
  return true;
}

GLRenderer::~GLRenderer() {
  for (GridPass& g : grids_) {
    if (!g.tex) continue;
    // Without being current the renderer cannot delete their names.
    if (Renderer::current() != this) g.tex->gpuRelease(false);
    g.tex->release();
  }
  gpuRelease(!lost_);
  if (Renderer::current() == this) Renderer::setCurrent(nullptr);
}

void GLRenderer::gpuRelease(bool contextUsable) {
  if (contextUsable && !lost_) {
    for (Program& p : programs_)
      if (p.id) glDeleteProgram(p.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (quadIbo_) glDeleteBuffers(1, &quadIbo_);
    if (white_) glDeleteTextures(1, &white_);
    // The driver frees a deleted object only once the commands queued before that use it
    // are done. A paused host draws and swaps nothing more, so without waiting here the
    // memory would stay held for the whole pause (Mesa's software driver even keeps it
    // until the next flush, however many pauses come first).
    glFinish();
  }
  // Pictures and targets were released before the renderer: with a usable context each
  // deleted its names (what is left counts as leaked); otherwise they went with it.
  if (!contextUsable || lost_) namesAlive_ = 0;
  lost_ = true;
  for (Program& p : programs_) p = Program();
  vbo_ = ibo_ = quadIbo_ = white_ = 0;
  vboOffset_ = vboCapacity_ = iboOffset_ = iboCapacity_ = 0;
  targets_.clear();
  gridDepth_ = 0;
  warps_.clear();
  batchTex_ = 0;
  batchRound_.reset();
  verts_.clear();
  indices_.clear();
  points_.clear();
  quadsOnly_ = pointsOnly_ = untinted_ = true;
}

void GLRenderer::gpuRestore() {
  if (!lost_) return;
  if (!initGL()) gpuRelease(true);
}

bool GLRenderer::validBlend(BlendFunc b) {
  auto ok = [](uint32_t f) {
    return f == GL_ZERO || f == GL_ONE || (f >= GL_SRC_COLOR && f <= GL_ONE_MINUS_DST_COLOR);
  };
  return ok(b.src) && ok(b.dst);
}

// --- GPU objects ---------------------------------------------------------------------

uint32_t GLRenderer::createTexture(int w, int h, const uint8_t* rgba) {
  if (lost_ || w <= 0 || h <= 0) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  setSampling();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  ++namesAlive_;
  return name;
}

void GLRenderer::updateTexture(uint32_t texture, int x, int y, int w, int h, const uint8_t* rgba) {
  if (lost_ || !texture || w <= 0 || h <= 0 || x < 0 || y < 0 || !rgba) return;
  flush();  // batches drawn before sample the old pixels
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GLRenderer::deleteTexture(uint32_t texture) {
  if (lost_ || !texture) return;
  if (texture == batchTex_) flush();
  glDeleteTextures(1, &texture);
  --namesAlive_;
}

uint32_t GLRenderer::copyTextureRows(uint32_t texture, int w, int h, int rows) {
  if (lost_ || !texture || w <= 0 || h <= 0 || rows < 0) return 0;
  flush();  // batches drawn before sample the old texture, which the caller then deletes
  GLuint to = createTexture(w, h, nullptr);
  if (!to || rows == 0) return to;
  // The old texture is read as a frame buffer's colour and copied into the new one.
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBindTexture(GL_TEXTURE_2D, to);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, std::min(rows, h));
    // Then the new texture in the frame buffer, and a clear of nothing. Mesa's software
    // driver keeps the last texture it copied from this way alive, deleted or not, until
    // a texture in a frame buffer is drawn to after it: without this the old texture's
    // memory came back a frame later, or never.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDeleteFramebuffers(1, &fbo);
  // Back to whatever was being drawn (and its scissor) before.
  if (!targets_.empty()) {
    applyTarget();
  } else {
    glDisable(GL_SCISSOR_TEST);
    rebindTarget();
  }
  if (!complete) {
    log("renderer: cannot copy a texture of %d x %d rows: its frame buffer is incomplete", w, rows);
    deleteTexture(to);
    return 0;
  }
  return to;
}

GpuTarget GLRenderer::createTarget(int w, int h) {
  GpuTarget t;
  if (lost_ || w <= 0 || h <= 0) return t;
  flush();
  GLuint tex = createTexture(w, h, nullptr);
  if (!tex) return t;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  ++namesAlive_;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log("renderer: frame buffer of %d x %d is incomplete", w, h);
    glDeleteFramebuffers(1, &fbo);
    deleteTexture(tex);
    --namesAlive_;
    rebindTarget();
    return t;
  }
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  t.framebuffer = fbo;
  t.texture = tex;
  t.width = w;
  t.height = h;
  // Back to whatever was being drawn (and its scissor) before.
  if (!targets_.empty())
    applyTarget();
  else
    rebindTarget();
  return t;
}

void GLRenderer::deleteTarget(const GpuTarget& t) {
  if (lost_ || !t) return;
  flush();
  GLuint fbo = t.framebuffer;
  glDeleteFramebuffers(1, &fbo);
  --namesAlive_;
  deleteTexture(t.texture);
}

std::vector<uint8_t> GLRenderer::readTarget(const GpuTarget& t, int x, int y, int w, int h) {
  if (lost_ || !t || w <= 0 || h <= 0 || x < 0 || y < 0 || x > t.width - w || y > t.height - h)
    return {};
  flush();
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  std::vector<uint8_t> px(size_t(w) * h * 4);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  rebindTarget();
  return px;
}

void GLRenderer::clearTarget(Color4F c) {
  if (lost_ || scissoredOut()) return;
  flush();
  if (int g = target().grid; g >= 0) grids_[size_t(g)].whole = true;
  glClearColor(c.r, c.g, c.b, c.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// --- targets ---------------------------------------------------------------------------

GLRenderer::Target& GLRenderer::target() {
  if (targets_.empty()) {
    // Drawing outside beginFrame/endFrame goes to the frame with its usual projection.
    Target t;
    Size frame = viewFrame();
    Size design = viewDesign();
    Vec2 pixels = viewPixelOrigin(), from = viewDesignOrigin();
    if (frame.width <= 0 || frame.height <= 0) {
      GLint vp[4] = {0, 0, 0, 0};
      glGetIntegerv(GL_VIEWPORT, vp);
      frame = Size(float(vp[2]), float(vp[3]));
      pixels = Vec2();
    }
    if (design.width <= 0 || design.height <= 0) design = frame;
    t.vpX = int(std::lround(pixels.x));
    t.vpY = int(std::lround(pixels.y));
    t.vpW = std::max(1, int(std::lround(frame.width)));
    t.vpH = std::max(1, int(std::lround(frame.height)));
    t.area = Rect(from.x, from.y, std::max(1e-3f, design.width), std::max(1e-3f, design.height));
    targets_.push_back(t);
    applyTarget();
  }
  return targets_.back();
}

void GLRenderer::applyTarget() {
  const Target& t = targets_.back();
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(t.vpX, t.vpY, t.vpW, t.vpH);
  applyScissor();
}

void GLRenderer::rebindTarget() {
  if (!targets_.empty())
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.back().fbo);
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::applyScissor() {
  const Target& t = targets_.back();
  if (t.scissors.empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    const IRect& s = t.scissors.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.x + t.vpX, s.y + t.vpY, s.w, s.h);
  }
}

void GLRenderer::pushTarget(const GpuTarget& gt, const Rect& area) {
  if (lost_ || !gt) return;
  flush();
  target();
  Target t;
  t.fbo = gt.framebuffer;
  t.colorTex = gt.texture;
  t.vpW = std::max(1, gt.width);
  t.vpH = std::max(1, gt.height);
  t.area = Rect(area.origin.x, area.origin.y, std::max(1e-3f, area.size.width),
                std::max(1e-3f, area.size.height));
  targets_.push_back(t);
  applyTarget();
}

void GLRenderer::popTarget() {
  if (lost_) return;
  flush();
  if (targets_.size() > 1) {
    if (!inFrame_) passBeforeFrame_ = true;
    targets_.pop_back();
  }
  applyTarget();
}

// --- frames ----------------------------------------------------------------------------

void GLRenderer::resetState() {
  if (lost_) return;
  flush();
  glBlend_ = {0xffff, 0xffff};
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glUseProgram(programs_[0].id);
  if (!targets_.empty()) applyTarget();
}

void GLRenderer::beginFrame() {
  if (lost_) return;
  flush();
  // Mesa's software rasterizer, asked to sample a texture that a queued or recently drawn
  // pass still names as its colour buffer, waits for all its work at that draw and cuts the
  // frame in two there (about a fifth of a window's fill more, measured). Waiting for such a
  // pass before the frame starts costs less. GPUs order render-to-texture themselves and
  // are not made to wait.
  if (passBeforeFrame_ && cpuRaster_) glFinish();
  passBeforeFrame_ = false;
  inFrame_ = true;
  targets_.clear();
  warps_.clear();  // one left open by an unbalanced frame must not move the next
  target();
  resetState();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::restartFrameTarget() {
  if (lost_) return;
  flush();
  targets_.clear();
  target();
}

void GLRenderer::endFrame() {
  if (lost_) return;
  flush();
  if (targets_.size() > 1) {
    log("renderer: %d render target(s) still open at the end of the frame",
        int(targets_.size()) - 1);
    targets_.resize(1);
    applyTarget();
  }
  lastDrawCalls_ = drawCalls_;
  lastGridPasses_ = gridPasses_;
  drawCalls_ = pointCalls_ = roundCalls_ = 0;
  gridPasses_ = 0;
  RenderTarget::frameEnded();
  inFrame_ = false;
}

bool GLRenderer::joinBatch(Texture* tex, const Vertex* v, int vertexCount, BlendFunc blend) {
  uint32_t name = tex ? tex->gpuName() : white_;
  if (!name) return false;  // an empty picture
  Target& t = target();
  if (name == t.colorTex) return false;  // a texture never samples itself while drawn into
  if (scissoredOut()) return false;
  // A blend that adds nothing to the destination, or adds only where it is transparent on a
  // window with no alpha channel (there it reads as opaque), changes no pixel.
  if (blend.dst == gl::ONE && (blend.src == gl::ZERO || (blend.src == gl::ONE_MINUS_DST_ALPHA &&
                                                         t.fbo == 0 && !windowAlpha_)))
    return false;
  if (t.grid >= 0) {
    // A grid pass is later shown only around what was drawn into it.
    GridPass& g = grids_[size_t(t.grid)];
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < vertexCount; ++i) {
      x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
      y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    if (g.any) {
      x0 = std::min(x0, g.drawn.minX()), x1 = std::max(x1, g.drawn.maxX());
      y0 = std::min(y0, g.drawn.minY()), y1 = std::max(y1, g.drawn.maxY());
    }
    g.drawn = Rect(x0, y0, x1 - x0, y1 - y0);
    g.any = true;
  }
  if (!validBlend(blend)) blend = BlendFunc::premultiplied();
  std::optional<Round> round;
  if (tex && shortcuts_ && tex->mesh().round.built) {
    float du = tex->u1() - tex->u0(), dv = tex->v1() - tex->v0();
    if (du != 0 && dv != 0)
      round = Round{{(tex->u0() + tex->u1()) / 2, (tex->v0() + tex->v1()) / 2},
                    {float(tex->width()) / du, float(tex->height()) / dv},
                    tex->mesh().round};
  }
  if (name != batchTex_ || !(blend == batchBlend_) || round != batchRound_ ||
      verts_.size() + size_t(vertexCount) > kMaxBatchVertices)
    flush();
  batchTex_ = name;
  batchBlend_ = blend;
  batchRound_ = round;
  for (int i = 0; untinted_ && i < vertexCount; ++i) untinted_ = opaqueWhite(v[i]);
  return true;
}

void GLRenderer::drawTriangles(Texture* tex, const Vertex* v, int vertexCount,
                               const uint16_t* indices, int indexCount, BlendFunc blend) {
  if (lost_ || !v || !indices || vertexCount <= 0 || indexCount <= 0 ||
      size_t(vertexCount) > kMaxBatchVertices)
    return;
  // One comparison for the whole call: its largest index.
  uint16_t top = 0;
  for (int i = 0; i < indexCount; ++i) top = std::max(top, indices[i]);
  if (top >= vertexCount) return;  // a broken mesh draws nothing
  if (const GridWarp* w = activeWarp()) {
    drawWarped(tex, blend, [&](const GridWarp::PieceSink& out) {
      w->warpTriangles(v, indices, indexCount, out);
    });
    return;
  }
  addTriangles(tex, v, vertexCount, indices, indexCount, blend);
}

void GLRenderer::addTriangles(Texture* tex, const Vertex* v, int vertexCount,
                              const uint16_t* indices, int indexCount, BlendFunc blend) {
  if (!joinBatch(tex, v, vertexCount, blend)) return;
  pointsOnly_ = false;
  points_.clear();
  if (quadsOnly_) {
    // The quads already in the batch get their indices written out.
    appendQuadIndices(indices_, 0, verts_.size() / 4);
    quadsOnly_ = false;
  }
  auto base = uint16_t(verts_.size());
  verts_.insert(verts_.end(), v, v + vertexCount);
  size_t at = indices_.size();
  indices_.resize(at + size_t(indexCount));
  uint16_t* out = indices_.data() + at;
  for (int i = 0; i < indexCount; ++i) out[i] = uint16_t(base + indices[i]);
}

void GLRenderer::drawQuads(Texture* tex, const Vertex* quads, int quadCount, BlendFunc blend) {
  if (lost_ || !quads || quadCount <= 0) return;
  if (const GridWarp* w = activeWarp()) {
    drawWarped(tex, blend,
               [&](const GridWarp::PieceSink& out) { w->warpQuads(quads, quadCount, out); });
    return;
  }
  for (size_t first = 0; first < size_t(quadCount); first += kMaxBatchQuads) {
    size_t n = std::min(kMaxBatchQuads, size_t(quadCount) - first);
    const Vertex* v = quads + first * 4;
    if (!joinBatch(tex, v, int(n * 4), blend)) return;
    if (!quadsOnly_) appendQuadIndices(indices_, verts_.size(), n);
    verts_.insert(verts_.end(), v, v + n * 4);
    if (pointsOnly_ && shortcuts_) {
      const Target& t = targets_.back();
      float kx = float(t.vpW) / t.area.size.width, ky = float(t.vpH) / t.area.size.height;
      size_t at = points_.size();
      points_.resize(at + n);
      for (size_t k = 0; k < n; ++k) {
        if (!asPoint(v + 4 * k, kx, ky, points_[at + k])) {
          pointsOnly_ = false;
          points_.clear();
          break;
        }
      }
    }
  }
}

bool GLRenderer::asPoint(const Vertex* q, float kx, float ky, PointVertex& out) const {
  // Upright: level bottom and top, plumb sides, the picture on it not turned either.
  if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[2].x || q[1].x != q[3].x ||
      q[0].v != q[1].v || q[2].v != q[3].v || q[0].u != q[2].u || q[1].u != q[3].u)
    return false;
  for (int i = 1; i < 4; ++i)
    if (q[i].r != q[0].r || q[i].g != q[0].g || q[i].b != q[0].b || q[i].a != q[0].a) return false;
  float w = std::fabs(q[1].x - q[0].x) * kx, h = std::fabs(q[2].y - q[0].y) * ky;
  float side = std::round(w * 128) / 128;
  if (!(std::fabs(w - side) <= kPointSideSlack && std::fabs(h - side) <= kPointSideSlack &&
        side >= pointMin_ && side <= pointMax_))
    return false;
  // Mirrored quads (a negative scale) keep their picture the same way round: the span from
  // the top-left corner runs backwards, as it does for a flipped picture.
  const Vertex& left = q[0].x < q[1].x ? q[0] : q[1];
  const Vertex& right = q[0].x < q[1].x ? q[1] : q[0];
  const Vertex& bottom = q[0].y < q[2].y ? q[0] : q[2];
  const Vertex& top = q[0].y < q[2].y ? q[2] : q[0];
  out = {(q[0].x + q[1].x) * 0.5f,
         (q[0].y + q[2].y) * 0.5f,
         left.u,
         top.v,
         right.u - left.u,
         bottom.v - top.v,
         side,
         q[0].r,
         q[0].g,
         q[0].b,
         q[0].a};
  return true;
}

void GLRenderer::setShortcuts(bool on) {
  flush();
  shortcuts_ = on;
}

size_t GLRenderer::streamWrite(uint32_t target, size_t& offset, size_t& capacity, size_t bytes,
                               const void* data) {
  if (bytes > capacity || offset + bytes > capacity) {
    // A fresh store (the draws already made keep the old one): GL need not wait for them.
    capacity = std::max(capacity, bytes);
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  size_t at = offset;
  glBufferSubData(target, GLintptr(at), GLsizeiptr(bytes), data);
  // The next write starts on a 4-byte boundary, as vertex attributes want.
  offset = (at + bytes + 3) & ~size_t(3);
  return at;
}

void GLRenderer::flush() {
  if (lost_ || verts_.empty()) return;
  Target& t = target();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTex_);
  // (ONE, ZERO) only replaces the destination: the same pixels unblended, for less work.
  if (batchBlend_ == BlendFunc{gl::ONE, gl::ZERO})
    glDisable(GL_BLEND);
  else
    glEnable(GL_BLEND);
  if (!(glBlend_ == batchBlend_)) {
    glBlendFunc(batchBlend_.src, batchBlend_.dst);
    glBlend_ = batchBlend_;
  }
  bool tinted = !(untinted_ && shortcuts_) || batchRound_;
  auto margin = int(std::ceil(pointMax_ / 2));
  if (quadsOnly_ && pointsOnly_ && shortcuts_ && !points_.empty() &&
      t.vpW + 2 * margin <= maxViewport_[0] && t.vpH + 2 * margin <= maxViewport_[1]) {
    drawPoints(t, margin, tinted);
  } else {
    const Program& p = useProgram(false, tinted);
    float sx = 2.0f / t.area.size.width, sy = 2.0f / t.area.size.height;
    float proj[4] = {sx, sy, -1.0f - t.area.origin.x * sx, -1.0f - t.area.origin.y * sy};
    glUniform4fv(p.proj, 1, proj);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t at = streamWrite(GL_ARRAY_BUFFER, vboOffset_, vboCapacity_,
                            verts_.size() * sizeof(Vertex), verts_.data());
    vertexAttributes<Vertex>(at, 2, tinted);
    glDisableVertexAttribArray(kSize);
    GLsizei count = 0;
    size_t indexAt = 0;
    if (quadsOnly_) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
      count = GLsizei(verts_.size() / 4 * 6);
    } else {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
      indexAt = streamWrite(GL_ELEMENT_ARRAY_BUFFER, iboOffset_, iboCapacity_,
                            indices_.size() * sizeof(uint16_t), indices_.data());
      count = GLsizei(indices_.size());
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(indexAt));
  }
  ++drawCalls_;
  if (batchRound_) ++roundCalls_;
  verts_.clear();
  indices_.clear();
  points_.clear();
  quadsOnly_ = pointsOnly_ = untinted_ = true;
}

const GLRenderer::Program& GLRenderer::useProgram(bool points, bool tinted) {
  const Program& p = programs_[(batchRound_ ? kRoundProgram : 0) | (points ? kPointProgram : 0) |
                               (tinted ? kTintedProgram : 0)];
  glUseProgram(p.id);
  if (batchRound_) {
    const Round& r = *batchRound_;
    const RadialProfile& f = r.profile;
    float round[4] = {r.middle[0], r.middle[1], r.texels[0], r.texels[1]};
    glUniform4fv(p.round, 1, round);
    glUniform3fv(p.colour, 1, f.colour);
    glUniform1f(p.top, f.top);
    static_assert(RadialProfile::kMostLines == 2, "the lines are a vec2");
    glUniform2fv(p.first, 1, f.first);
    glUniform2fv(p.slope, 1, f.slope);
  }
  return p;
}

void GLRenderer::drawPoints(const Target& t, int margin, bool tinted) {
  const Program& p = useProgram(true, tinted);
  // Design units onto the widened viewport: the same pixels as on the target's own.
  float kx = float(t.vpW) / t.area.size.width, ky = float(t.vpH) / t.area.size.height;
  int w = t.vpW + 2 * margin, h = t.vpH + 2 * margin;
  float sx = 2 * kx / float(w), sy = 2 * ky / float(h);
  float proj[4] = {sx, sy, (float(margin) - t.area.origin.x * kx) * 2 / float(w) - 1,
                   (float(margin) - t.area.origin.y * ky) * 2 / float(h) - 1};
  glUniform4fv(p.proj, 1, proj);
  IRect s{0, 0, t.vpW, t.vpH};
  if (!t.scissors.empty()) {
    const IRect& o = t.scissors.back();
    int x0 = std::max(0, o.x), y0 = std::max(0, o.y);
    int x1 = std::min(t.vpW, o.x + o.w), y1 = std::min(t.vpH, o.y + o.h);
    s = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(s.x + t.vpX, s.y + t.vpY, s.w, s.h);
  glViewport(t.vpX - margin, t.vpY - margin, w, h);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t at = streamWrite(GL_ARRAY_BUFFER, vboOffset_, vboCapacity_,
                          points_.size() * sizeof(PointVertex), points_.data());
  vertexAttributes<PointVertex>(at, 4, tinted);
  glEnableVertexAttribArray(kSize);
  glVertexAttribPointer(kSize, 1, GL_FLOAT, GL_FALSE, sizeof(PointVertex),
                        reinterpret_cast<void*>(at + offsetof(PointVertex, size)));
  glDrawArrays(GL_POINTS, 0, GLsizei(points_.size()));
  ++pointCalls_;
  glViewport(t.vpX, t.vpY, t.vpW, t.vpH);
  applyScissor();
}

void GLRenderer::drawSolidRect(const Rect& r, Color4F c, BlendFunc blend) {
  auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  float a = std::clamp(c.a, 0.0f, 1.0f);
  // With a source factor of source alpha the blend applies alpha itself.
  float k = blend.src == gl::SRC_ALPHA ? 1.0f : a;
  uint8_t R = byte(c.r * k), G = byte(c.g * k), B = byte(c.b * k), A = byte(a);
  Vertex q[4] = {{r.minX(), r.minY(), 0.5f, 0.5f, R, G, B, A},
                 {r.maxX(), r.minY(), 0.5f, 0.5f, R, G, B, A},
                 {r.minX(), r.maxY(), 0.5f, 0.5f, R, G, B, A},
                 {r.maxX(), r.maxY(), 0.5f, 0.5f, R, G, B, A}};
  drawQuad(nullptr, q, blend);
}

GLRenderer::IRect GLRenderer::toPixels(const Rect& r) const {
  const Target& t = targets_.back();
  float sx = float(t.vpW) / t.area.size.width, sy = float(t.vpH) / t.area.size.height;
  Rect px((r.origin.x - t.area.origin.x) * sx, (r.origin.y - t.area.origin.y) * sy,
          r.size.width * sx, r.size.height * sy);
  if (!std::isfinite(px.origin.x) || !std::isfinite(px.origin.y) || !std::isfinite(px.size.width) ||
      !std::isfinite(px.size.height))
    return {0, 0, 0, 0};
  auto clampPx = [](float f) { return int(std::lround(std::clamp(f, -1e6f, 1e6f))); };
  int x0 = clampPx(px.minX()), y0 = clampPx(px.minY());
  int x1 = clampPx(px.maxX()), y1 = clampPx(px.maxY());
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A scissor that shuts out the whole target lets nothing be drawn, so it needs no batch of
// its own: drawing inside it is dropped, and pushing or popping it flushes nothing, so the
// batch around it goes on (a list moved out of the window costs no draw call).
bool GLRenderer::shutOut(const IRect& s, const Target& t) {
  return s.w <= 0 || s.h <= 0 || s.x >= t.vpW || s.y >= t.vpH || s.x + s.w <= 0 || s.y + s.h <= 0;
}

bool GLRenderer::scissoredOut() {
  Target& t = target();
  return !t.scissors.empty() && shutOut(t.scissors.back(), t);
}

void GLRenderer::pushScissor(const Rect& r) {
  if (lost_) return;
  Target& t = target();
  IRect s = toPixels(r);
  if (!t.scissors.empty()) {
    const IRect& o = t.scissors.back();
    int x0 = std::max(s.x, o.x), y0 = std::max(s.y, o.y);
    int x1 = std::min(s.x + s.w, o.x + o.w), y1 = std::min(s.y + s.h, o.y + o.h);
    s = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  if (shutOut(s, t)) {
    t.scissors.push_back(s);
    return;
  }
  flush();
  t.scissors.push_back(s);
  applyScissor();
}

void GLRenderer::popScissor() {
  if (lost_) return;
  if (!scissoredOut()) flush();
  Target& t = target();
  if (!t.scissors.empty()) t.scissors.pop_back();
  applyScissor();
}

// --- grid passes -----------------------------------------------------------------------

GLRenderer::GridPass& GLRenderer::gridBuffer(int depth, int w, int h) {
  if (int(grids_.size()) <= depth) grids_.resize(size_t(depth) + 1);
  GridPass& g = grids_[size_t(depth)];
  if (g.tex && g.tex->width() == w && g.tex->height() == h) return g;
  if (g.tex) g.tex->release();
  g = GridPass();
  g.tex = RenderTarget::create(w, h, false);
  g.tex->retain();
  return g;
}

// A grid pass costs the fill of what it covers twice (the clear and the rippled copy),
// so both stay near what the subtree drew: the clear wipes only what the last pass left,
// and the copy is scissored to what this pass drew, widened by the furthest a vertex can
// move. The picture is the same as over the whole target: outside that rectangle the copy
// would only sample transparent pixels.
void GLRenderer::beginGrid(const WavesGrid*, const AffineTransform&) {
  if (lost_) return;
  flush();
  Target outer = target();
  int depth = gridDepth_;
  GridPass& g = gridBuffer(depth, outer.vpW, outer.vpH);
  ++gridDepth_;
  ++gridPasses_;
  // The pass shows what its target shows, so the subtree lands where it would have.
  if (!g.tex->begin(outer.area)) return;
  targets_.back().grid = depth;
  if (g.dirtyWhole) {
    clearTarget(Color4F{0, 0, 0, 0});
  } else if (g.dirty.size.width > 0 && g.dirty.size.height > 0) {
    pushScissor(g.dirty);
    clearTarget(Color4F{0, 0, 0, 0});
    popScissor();
  }
  g.any = g.whole = false;
}

void GLRenderer::endGrid(const WavesGrid* w, const AffineTransform& world) {
  if (lost_ || gridDepth_ <= 0) return;
  flush();
  --gridDepth_;
  GridPass& pass = grids_[size_t(gridDepth_)];
  RenderTarget* gridTex = pass.tex;
  if (!gridTex->isOpen()) return;
  gridTex->end();
  const Target& t = target();
  const Rect& a = t.area;
  // What the buffer now holds, with a pixel around it for the edges of the rasterizer.
  float px = a.size.width / float(t.vpW), py = a.size.height / float(t.vpH);
  pass.dirtyWhole = pass.whole;
  pass.dirty = pass.any ? Rect(pass.drawn.origin.x - 2 * px, pass.drawn.origin.y - 2 * py,
                               pass.drawn.size.width + 4 * px, pass.drawn.size.height + 4 * py)
                        : Rect();
  if (!pass.any && !pass.whole) return;  // nothing to show
  AffineTransform inv = world.inverse();
  if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;  // squashed flat
  // The grid spans the whole target, so children reaching outside the node's own content
  // (a layer's picture hanging below its bottom edge) ripple with it instead of vanishing.
  Vec2 o = inv.apply(a.origin);
  Vec2 ex = inv.applyVector(Vec2(a.size.width, 0));
  Vec2 ey = inv.applyVector(Vec2(0, a.size.height));
  int gx = std::clamp(w ? w->gridX : 1, 1, 64), gy = std::clamp(w ? w->gridY : 1, 1, 64);
  std::vector<Vertex> verts;
  verts.reserve(size_t(gx + 1) * (gy + 1));
  for (int j = 0; j <= gy; ++j) {
    for (int i = 0; i <= gx; ++i) {
      Vec2 p = o + ex * (float(i) / gx) + ey * (float(j) / gy);
      Vec2 sampled = world.apply(p);
      Vec2 shown = world.apply(w ? p + w->displace(p) : p);
      verts.push_back({shown.x, shown.y, (sampled.x - a.origin.x) / a.size.width,
                       (sampled.y - a.origin.y) / a.size.height, 255, 255, 255, 255});
    }
  }
  std::vector<uint16_t> idx;
  idx.reserve(size_t(gx) * gy * 6);
  for (int j = 0; j < gy; ++j) {
    for (int i = 0; i < gx; ++i) {
      auto a0 = uint16_t(j * (gx + 1) + i);
      auto b = uint16_t(a0 + 1), c = uint16_t(a0 + gx + 1), d = uint16_t(c + 1);
      idx.insert(idx.end(), {a0, b, c, c, b, d});
    }
  }
  bool bounded = !pass.whole;
  if (bounded) {
    float reach = w ? std::fabs(w->amplitude) * (std::fabs(world.a) + std::fabs(world.b) +
                                                 std::fabs(world.c) + std::fabs(world.d))
                    : 0;
    pushScissor(Rect(pass.dirty.origin.x - reach, pass.dirty.origin.y - reach,
                     pass.dirty.size.width + 2 * reach, pass.dirty.size.height + 2 * reach));
  }
  drawTriangles(gridTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()),
                BlendFunc::premultiplied());
  if (bounded) popScissor();
}

// --- warped grids ----------------------------------------------------------------------

// A warped grid draws its subtree straight into the target it was begun in. Inside another
// warped grid of the same target it goes through a grid pass instead, whose copy the outer
// warp then moves, as it would any other draw.
void GLRenderer::beginWarpedGrid(const WavesGrid* w, const AffineTransform& world) {
  if (!w || lost_ || activeWarp()) {
    warps_.push_back(Warp{});
    beginGrid(w, world);
    return;
  }
  const Target& t = target();
  warps_.push_back(Warp{GridWarp::forWaves(*w, world, t.area), targets_.size()});
}

void GLRenderer::endWarpedGrid(const WavesGrid* w, const AffineTransform& world) {
  if (warps_.empty()) return;  // the context went in between
  bool pass = !warps_.back().grid;
  warps_.pop_back();
  if (pass) endGrid(w, world);
}

const GridWarp* GLRenderer::activeWarp() const {
  for (auto it = warps_.rbegin(); it != warps_.rend(); ++it)
    if (it->grid) return it->target == targets_.size() ? &*it->grid : nullptr;
  return nullptr;
}

void GLRenderer::drawWarped(Texture* tex, BlendFunc blend,
                            const std::function<void(const GridWarp::PieceSink&)>& cut) {
  warpedVerts_.clear();
  warpedIndices_.clear();
  auto send = [&] {
    if (!warpedVerts_.empty())
      addTriangles(tex, warpedVerts_.data(), int(warpedVerts_.size()), warpedIndices_.data(),
                   int(warpedIndices_.size()), blend);
    warpedVerts_.clear();
    warpedIndices_.clear();
  };
  cut([&](const Vertex* poly, int n) {
    if (warpedVerts_.size() + size_t(n) > kMaxBatchVertices) send();
    auto base = uint16_t(warpedVerts_.size());
    warpedVerts_.insert(warpedVerts_.end(), poly, poly + n);
    for (int k = 1; k + 1 < n; ++k)
      warpedIndices_.insert(warpedIndices_.end(),
                            {base, uint16_t(base + k), uint16_t(base + k + 1)});
  });
  send();
}

}  // namespace reef
