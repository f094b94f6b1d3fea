// SPDX-License-Identifier: MIT
#include "engine/scene/particle_system.h"

#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/property_list.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"

namespace reef {
namespace {

// With quads of four corners a full system needs 8000 vertices, far below kMaxVertices. Outline
// polygons of 33 corners or more can still reach that limit, so draw() checks it as well.
constexpr int kMaxParticles = 2000;
// Vertices of one draw (its indices are 16 bits).
constexpr size_t kMaxVertices = 65535;
// The side on the window, in pixels, from which a particle is drawn as its picture's outline
// rather than its visible rectangle.
constexpr float kPolygonFromPixels = 80;
constexpr long kMaxDefinitionBytes = 4 << 20;
// Pi / 180. Definitions give angles in degrees, while std::cos and std::sin take radians.
constexpr float kDegToRad = 0.0174532925f;

#ifndef __EMSCRIPTEN__
// Bounds the inflated size, not the base64 text. The log message in load() spells out 16 MiB, so
// change the two together.
constexpr size_t kMaxEmbeddedPicture = 16u << 20;

// Base64 with whitespace allowed; false on any other stray character.
bool decodeBase64(const std::string& in, std::vector<uint8_t>& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // acc takes in six bits per character, and a byte leaves as soon as eight are waiting. "TW" is
  // 19 and 22, giving 19 * 64 + 22 = 1238 in 12 bits; shifted right by 4 that is 77, with four
  // bits left over. Older bits run off the top of the unsigned value without harm.
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    // Padding ends the data: what follows it is not looked at, and leftover bits, fewer than
    // eight, are dropped.
    if (c == '=') break;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    int v = value(c);
    if (v < 0) return false;
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t(acc >> bits));
    }
  }
  // Input that yields no byte counts as a failure too. After a false return, out may hold the
  // bytes decoded before the bad character.
  return !out.empty();
}

// Inflates gzip or zlib data, refusing anything that grows past `limit`.
bool inflateData(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out) {
  z_stream zs{};
  // 15 asks for the largest window, and adding 32 lets zlib tell a gzip header from a zlib one by
  // itself.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = uInt(in.size());
  uint8_t buf[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    // Checked after each chunk, so out overshoots the limit by at most one 16 KiB buffer before
    // the data is refused. Exactly `limit` bytes still pass.
    if (out.size() > limit) {
      rc = Z_DATA_ERROR;
      break;
    }
    // The input is used up and the chunk was not filled, so the stream is cut short. With a full
    // chunk the loop goes round again, as inflate may still hold output.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_BUF_ERROR;
      break;
    }
  }
  // The breaks above lead here as well, so zlib's state is freed on success and on failure alike.
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}
#endif

// A small generator of its own, so effects never shift the game's random sequence.
struct Rng {
  // Must not be zero: the shifts and xors would then give zero for good.
  uint64_t s;
  float minus1To1() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // The top 24 bits fit a float exactly and are scaled to -1 up to, but not including, 1. A
    // middle value of 8388608 gives 0.
    return float(s >> 40) * (2.0f / 16777216.0f) - 1.0f;
  }
};
uint64_t g_systems = 0;

// The delta fields are changes per second, worked out once in emit(); step() only adds them up,
// and draw() reads the current values.
struct Particle {
  Vec2 origin;  // the emitter's place in the parent's space when it was born
  Vec2 pos;     // offset from there in the emitter's own units
  Vec2 velocity;
  float radialAccel = 0, tangentialAccel = 0;
  // angle and degreesPerSecond hold radians here, as emit() converts both. rotation below stays in
  // degrees until draw().
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
  Color4F color, deltaColor;
  float size = 0, deltaSize = 0;
  float rotation = 0, deltaRotation = 0;
  float life = 0;
};

}  // namespace

// load() fills the definition once, and emit() reads it for each birth. A field with a Var partner
// is drawn from value - Var to value + Var. The state below changes as the system runs.
struct ParticleSystem::Impl {
  // Definition
  bool loaded = false;
  int total = 0;
  // A negative duration means the system emits until it is stopped.
  float duration = -1, life = 1, lifeVar = 0, angle = 0, angleVar = 0;
  float speed = 0, speedVar = 0;
  Vec2 gravity, posVar;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  Color4F startColor, startColorVar, endColor, endColorVar;
  float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  int emitterType = 0;
  float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  BlendFunc blend;
  RefPtr<Texture> texture;
  // State
  std::vector<Particle> particles;
  // emitCounter holds the particles owed so far, fractions included; elapsed counts seconds of
  // emission, not of the particles' lives.
  float emitCounter = 0, elapsed = 0;
  bool active = true, autoRemove = false;
  Rng rng{0x9E3779B97F4A7C15ull};
  // Kept from one draw to the next so that clear() leaves their storage ready for reuse.
  std::vector<Vertex> verts;
  std::vector<uint16_t> indices;

  bool load(const std::string& file);
  void emit(Vec2 origin);
  void step(float dt);
};

// False only when the definition itself cannot be found or read. A missing or broken picture still
// gives true: the particles are simulated, but draw() shows nothing.
bool ParticleSystem::Impl::load(const std::string& file) {
  std::string path = resolveAsset(file);
  PlistDict dict;
  std::string why;
  if (path.empty()) {
    log("particles: cannot open \"%s\"", file.c_str());
    return false;
  }
  if (!readPropertyList(path, kMaxDefinitionBytes, dict, why)) {
    log("particles: cannot read \"%s\": %s", file.c_str(), why.c_str());
    return false;
  }
  // A missing key or a text entry gives the default. The clamp keeps later sums and the int
  // conversion of emitterType within range.
  auto num = [&](const char* key, double def = 0) -> float {
    auto it = dict.find(key);
    if (it == dict.end() || it->second.isText) return float(def);
    return float(std::clamp(it->second.number, -1e7, 1e7));
  };
  // The first spelling wins whenever it is present; the alternative is read only when that key is
  // missing.
  auto num2 = [&](const char* key, const char* alt) {
    return dict.count(key) ? num(key) : num(alt);
  };
  auto text = [&](const char* key) -> std::string {
    auto it = dict.find(key);
    return it == dict.end() || !it->second.isText ? std::string() : it->second.text;
  };
  auto colour = [&](const std::string& p) {
    return Color4F{num((p + "Red").c_str()), num((p + "Green").c_str()), num((p + "Blue").c_str()),
                   num((p + "Alpha").c_str())};
  };

  // The count as written (not clamped like the other numbers), so the log tells what it asked.
  auto count = dict.find("maxParticles");
  double requested = count == dict.end() || count->second.isText ? 0 : count->second.number;
  if (requested > kMaxParticles) {
    log("particles: \"%s\" asks for %.15g particles; capped at %d", file.c_str(), requested,
        kMaxParticles);
    requested = kMaxParticles;
  }
  // The cap above and the test for more than zero come before the conversion, so it stays within
  // int. Fractions are cut off (12.9 gives 12), and a total of 0 emits nothing.
  total = requested > 0 ? int(requested) : 0;
  duration = num("duration", -1);
  life = std::max(0.0f, num("particleLifespan"));
  lifeVar = num("particleLifespanVariance");
  angle = num("angle");
  angleVar = num("angleVariance");
  speed = num("speed");
  speedVar = num("speedVariance");
  gravity = Vec2(num("gravityx"), num("gravityy"));
  posVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
  radialAccel = num("radialAcceleration");
  radialAccelVar = num2("radialAccelVariance", "radialAccelerationVariance");
  tangentialAccel = num("tangentialAcceleration");
  tangentialAccelVar = num2("tangentialAccelVariance", "tangentialAccelerationVariance");
  startColor = colour("startColor");
  startColorVar = colour("startColorVariance");
  endColor = colour("finishColor");
  endColorVar = colour("finishColorVariance");
  startSize = num("startParticleSize");
  startSizeVar = num("startParticleSizeVariance");
  // A missing finish size becomes -1, which emit() takes as keeping the start size; a default of 0
  // would shrink the particles away instead.
  endSize = num("finishParticleSize", -1);
  endSizeVar = num("finishParticleSizeVariance");
  startSpin = num("rotationStart");
  startSpinVar = num("rotationStartVariance");
  endSpin = num("rotationEnd");
  endSpinVar = num("rotationEndVariance");
  // 1 selects radius mode; other values run as gravity mode.
  emitterType = int(num("emitterType"));
  maxRadius = num("maxRadius");
  maxRadiusVar = num("maxRadiusVariance");
  minRadius = num("minRadius");
  minRadiusVar = num("minRadiusVariance");
  rotatePerSecond = num("rotatePerSecond");
  rotatePerSecondVar = num("rotatePerSecondVariance");

  // A blend factor is written as its OpenGL enum value; a number that names none is
  // refused before it is converted.
  auto factor = [](float f, BlendFactor def) {
    static constexpr struct {
      uint32_t value;
      BlendFactor factor;
    } kFactors[] = {{0, BlendFactor::Zero},          {1, BlendFactor::One},
                    {0x0300, BlendFactor::SrcColor}, {0x0301, BlendFactor::OneMinusSrcColor},
                    {0x0302, BlendFactor::SrcAlpha}, {0x0303, BlendFactor::OneMinusSrcAlpha},
                    {0x0304, BlendFactor::DstAlpha}, {0x0305, BlendFactor::OneMinusDstAlpha},
                    {0x0306, BlendFactor::DstColor}, {0x0307, BlendFactor::OneMinusDstColor}};
    // Written as a negated range so that NaN fails it too; converting NaN or a negative number to
    // unsigned would be undefined.
    if (!(f >= 0 && f <= float(0x0307))) return def;
    auto v = uint32_t(f);
    for (const auto& k : kFactors)
      if (k.value == v) return k.factor;
    return def;
  };
  blend.src = factor(num("blendFuncSource", 1), BlendFactor::One);
  // The number stands in for a missing key, the enum for a value the table lacks. 771 is 0x0303,
  // so both name the same factor.
  blend.dst = factor(num("blendFuncDestination", 771), BlendFactor::OneMinusSrcAlpha);
  // Pictures and particle colours are premultiplied: a source factor of source alpha
  // would apply alpha twice.
  if (blend.src == BlendFactor::SrcAlpha) blend.src = BlendFactor::One;

  // The picture: a file beside the definition, or the definition's embedded PNG.
  std::string dir = file.substr(0, file.find_last_of('/') + 1);
  std::string name = text("textureFileName");
  if (!name.empty()) {
    if (!isSafeAssetName(name)) {
      log("particles: \"%s\" names a texture outside the asset folder: \"%s\"; refused",
          file.c_str(), name.c_str());
    } else if (!dir.empty() && !resolveAsset(dir + name).empty()) {
      // The picture beside the definition wins over one of the same name found from the asset
      // root. For "fx/a.plist" and "b.png" this tries "fx/b.png" first.
      texture = TextureCache::instance().addImage(dir + name);
    } else if (!resolveAsset(name).empty()) {
      texture = TextureCache::instance().addImage(name);
    }
  }
  std::string data = text("textureImageData");
  if ((!texture || texture->empty()) && !data.empty()) {
#ifdef __EMSCRIPTEN__
    // The browser decodes pictures only from files, ahead of time.
    log("particles: \"%s\": embedded textures are not read in the browser build", file.c_str());
#else
    std::vector<uint8_t> raw, png;
    static const uint8_t kPNG[4] = {0x89, 'P', 'N', 'G'};
    if (!decodeBase64(data, raw)) {
      log("particles: \"%s\": embedded texture is not base64", file.c_str());
    } else if (raw.size() >= 4 && std::equal(kPNG, kPNG + 4, raw.begin())) {
      // Bytes that already start as a PNG are used as they are; others are inflated first. Both
      // ways pass the same name, made from the definition's path.
      texture = TextureCache::instance().addImageData(file + "#texture", raw.data(), raw.size());
    } else if (!inflateData(raw, kMaxEmbeddedPicture, png)) {
      log("particles: \"%s\": embedded texture does not decompress (or is over 16 MiB)",
          file.c_str());
    } else {
      texture = TextureCache::instance().addImageData(file + "#texture", png.data(), png.size());
    }
#endif
  } else if (!texture && !name.empty() && isSafeAssetName(name)) {
    // With no texture, this branch is reached only when there is no embedded data to fall back on.
    // An unsafe name was already logged above.
    log("particles: \"%s\": texture \"%s\" not found", file.c_str(), name.c_str());
  }
  // update() stops emitting at total, so the push_back in emit() finds its room already reserved.
  particles.reserve(size_t(total));
  return true;
}

// Picks random start and finish values and stores the start plus a slope over the particle's life.
// A size going from 10 to 30 in 2 seconds gets deltaSize 10.
void ParticleSystem::Impl::emit(Vec2 origin) {
  Particle p;
  auto r = [this] { return rng.minus1To1(); };
  p.origin = origin;
  p.pos = Vec2(posVar.x * r(), posVar.y * r());
  p.life = std::max(0.0f, life + lifeVar * r());
  auto clamp01 = [](float f) { return std::clamp(f, 0.0f, 1.0f); };
  Color4F s{
      clamp01(startColor.r + startColorVar.r * r()), clamp01(startColor.g + startColorVar.g * r()),
      clamp01(startColor.b + startColorVar.b * r()), clamp01(startColor.a + startColorVar.a * r())};
  Color4F e{clamp01(endColor.r + endColorVar.r * r()), clamp01(endColor.g + endColorVar.g * r()),
            clamp01(endColor.b + endColorVar.b * r()), clamp01(endColor.a + endColorVar.a * r())};
  // A life of 0 gives slopes of 0 instead of a division by zero; the next step() removes such a
  // particle.
  float inv = p.life > 0 ? 1.0f / p.life : 0;
  p.color = s;
  p.deltaColor = {(e.r - s.r) * inv, (e.g - s.g) * inv, (e.b - s.b) * inv, (e.a - s.a) * inv};
  p.size = std::max(0.0f, startSize + startSizeVar * r());
  // A finish size of -1 means "keep the start size".
  float endS = endSize < 0 ? p.size : std::max(0.0f, endSize + endSizeVar * r());
  p.deltaSize = (endS - p.size) * inv;
  p.rotation = startSpin + startSpinVar * r();
  p.deltaRotation = (endSpin + endSpinVar * r() - p.rotation) * inv;
  float a = (angle + angleVar * r()) * kDegToRad;
  if (emitterType == 1) {
    // The radius runs from the maximum at birth to the minimum at death.
    float start = maxRadius + maxRadiusVar * r();
    float end = minRadius + minRadiusVar * r();
    p.radius = start;
    p.deltaRadius = (end - start) * inv;
    p.angle = a;
    p.degreesPerSecond = (rotatePerSecond + rotatePerSecondVar * r()) * kDegToRad;
    // Replaces the offset drawn from posVar above: in radius mode a particle starts on its circle.
    p.pos = Vec2(std::cos(a) * start, std::sin(a) * start);
  } else {
    float v = speed + speedVar * r();
    p.velocity = Vec2(std::cos(a) * v, std::sin(a) * v);
    p.radialAccel = radialAccel + radialAccelVar * r();
    p.tangentialAccel = tangentialAccel + tangentialAccelVar * r();
  }
  particles.push_back(p);
}

// Ages the particles, drops the expired ones and moves the rest.
void ParticleSystem::Impl::step(float dt) {
  for (size_t i = 0; i < particles.size();) {
    Particle& p = particles[i];
    p.life -= dt;
    if (p.life <= 0) {
      // The last particle fills the gap and i stays put, so it gets its own step: with A expired,
      // A B C becomes C B and C is next. Drawing order is not kept.
      p = particles.back();
      particles.pop_back();
      continue;
    }
    if (emitterType == 1) {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    } else {
      // Radial acceleration points away from where the particle was born.
      float len = p.pos.length();
      // A particle still at its birth place has no outward direction; the zero vector avoids
      // dividing by zero and leaves gravity alone to act.
      Vec2 radial = len > 0 ? p.pos / len : Vec2();
      // The outward direction turned a quarter turn anticlockwise: (1, 0) becomes (0, 1).
      Vec2 tangential(-radial.y, radial.x);
      Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
      p.velocity += acc * dt;
      p.pos += p.velocity * dt;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
}

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {
  // The multiplier is odd, so different counts give different seeds and systems sharing a
  // definition do not move in step. The seed depends only on how many systems were constructed
  // before.
  impl_->rng.s ^= ++g_systems * 0xD1B54A32D192ED03ull;
}
// Defined here because the unique_ptr needs the complete Impl to destroy it.
ParticleSystem::~ParticleSystem() = default;

// A definition that fails to load still yields a node, inactive and empty, so callers need not
// handle a null for it. With auto-remove on, its first update takes it out of its parent.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  ParticleSystem* ps = createNode<ParticleSystem>();
  if (ps) ps->impl_->loaded = ps->impl_->load(plistFile);
  if (ps && !ps->impl_->loaded) ps->impl_->active = false;
  return ps;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

// Ends emission only: living particles play out their lives, and the fraction owed is dropped.
void ParticleSystem::stopSystem() {
  impl_->active = false;
  impl_->emitCounter = 0;
}

void ParticleSystem::resetSystem() {
  // A system whose definition failed to load stays inactive here. The random sequence is not
  // reset, so a replay looks different.
  impl_->active = impl_->loaded;
  impl_->elapsed = 0;
  impl_->emitCounter = 0;
  impl_->particles.clear();
}

bool ParticleSystem::isActive() const { return impl_->active; }
int ParticleSystem::particleCount() const { return int(impl_->particles.size()); }
void ParticleSystem::setAutoRemoveOnFinish(bool on) { impl_->autoRemove = on; }

void ParticleSystem::update(float dt) {
  Impl& m = *impl_;
  if (!std::isfinite(dt) || dt <= 0) return;
  // Runs before emission, so expired particles free their places first and new ones do not age in
  // the frame of their birth.
  m.step(dt);
  if (m.active && m.total > 0 && m.life > 0) {
    // Spreads total births over one lifespan, which keeps about total particles alive. With total
    // 100 and life 2 that is 50 a second: frames of 0.016 s add 0.8 each, so the first emits none
    // and the second emits one, leaving 0.6.
    float rate = float(m.total) / m.life;
    m.emitCounter += dt * rate;
    while (int(m.particles.size()) < m.total && m.emitCounter >= 1) {
      // The birth place is fixed in the parent's space, so a moving emitter leaves its particles
      // behind.
      m.emit(getPosition());
      m.emitCounter -= 1;
    }
    // Never bank emissions while full.
    if (int(m.particles.size()) >= m.total) m.emitCounter = std::min(m.emitCounter, 1.0f);
  }
  if (m.active) {
    m.elapsed += dt;
    // Checked after emission, so the frame that passes the duration still emits; a duration of 0
    // gives one frame of births.
    if (m.duration >= 0 && m.elapsed > m.duration) stopSystem();
  }
  // Must stay last: the parent releases its child on removal, which may destroy this object, so no
  // member may be touched afterwards.
  if (!m.active && m.autoRemove && m.particles.empty() && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& r, const AffineTransform& world) {
  Impl& m = *impl_;
  if (m.particles.empty() || !m.texture || m.texture->empty()) return;
  // Particles live in the parent's space; the emitter's own scale and rotation shape
  // them about their birth place.
  AffineTransform toParent = nodeToParentTransform();
  // world is the parent's transform times this node's own, so the inverse takes the node's part
  // off again.
  AffineTransform parentWorld = world * toParent.inverse();
  AffineTransform shape = toParent;
  // The emitter's position is already in each particle's origin; leaving it in here would count it
  // twice. lin likewise maps offsets only, so its translation goes too.
  shape.tx = shape.ty = 0;
  AffineTransform lin = parentWorld * shape;
  lin.tx = lin.ty = 0;
  Texture* t = m.texture.get();
  float u0 = t->u0(), v0 = t->v0(), u1 = t->u1(), v1 = t->v1();
  // A particle is drawn as a shape in the picture's own fractions, turned with it: the whole
  // square, or, under a blend that keeps the destination where the source is transparent,
  // only what can show (the same pixels for less fill): the visible rectangle, or the
  // outline's polygon for a particle large enough on screen that cutting its corners saves
  // more than the polygon's inner edges cost (a rasterizer works the blocks along an inner
  // edge once for each side).
  struct Shape {
    // Points to the tables here or to the texture's outline and owns neither; both outlast this
    // call.
    const Vec2* corners;
    const uint16_t* cuts;
    size_t cornerCount, cutCount;
  };
  static constexpr Vec2 kWhole[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Two triangles sharing the diagonal between corners 1 and 2. box below keeps the corner order
  // of kWhole so the same cuts fit it.
  static constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
  Vec2 box[4];
  Shape square{kWhole, kQuad, 4, 6}, polygon{};
  const BlendFunc& b = m.blend;
  // Under these destination factors a source of all zeros leaves the target as it was, so
  // transparent parts can be left out. Under a factor such as Zero they would change it, so the
  // whole square is drawn.
  bool keepsUnderTransparent = b.dst == BlendFactor::One ||
                               b.dst == BlendFactor::OneMinusSrcAlpha ||
                               b.dst == BlendFactor::OneMinusSrcColor;
  if (keepsUnderTransparent) {
    const Rect& vis = t->visibleFraction();
    const PictureOutline& outline = t->mesh().outline;
    if (vis.size.width <= 0 || vis.size.height <= 0 || outline.emptyPicture()) return;
    box[0] = Vec2(vis.minX(), vis.minY()), box[1] = Vec2(vis.maxX(), vis.minY());
    box[2] = Vec2(vis.minX(), vis.maxY()), box[3] = Vec2(vis.maxX(), vis.maxY());
    square.corners = box;
    // A polygon without corners marks that there is no outline to use, and the square serves at
    // any size.
    if (outline.built && outline.corners.size() > 4 && outline.triangles.size() >= 3)
      polygon = {outline.corners.data(), outline.triangles.data(), outline.corners.size(),
                 outline.triangles.size()};
  }
  // Pixels per unit of particle size on the window, for the choice of shape.
  Size frame = Director::instance().getFrameSize(), design = Director::instance().getWinSize();
  // The root of the determinant is the mean scale of both axes. At scale 2, with a 1920 pixel
  // frame over a design width of 960, a unit covers 4 pixels and the polygon starts at size 20.
  float pixelsPerUnit = std::sqrt(std::fabs(lin.a * lin.d - lin.b * lin.c)) *
                        (design.width > 0 ? frame.width / design.width : 1);
  float polygonFrom = kPolygonFromPixels / pixelsPerUnit;
  float tint = getOpacity() / 255.0f;
  Color3B c = getColor();
  m.verts.clear();
  m.indices.clear();
  auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  for (const Particle& p : m.particles) {
    float a = std::clamp(p.color.a, 0.0f, 1.0f) * tint;
    if (a <= 0 || p.size <= 0) continue;
    // Colours are premultiplied by alpha, node opacity included: full red at alpha 0.5 gives
    // 127.5, rounded to 128.
    uint8_t R = byte(p.color.r * a * c.r / 255), G = byte(p.color.g * a * c.g / 255),
            B = byte(p.color.b * a * c.b / 255), A = byte(a);
    // A colour of nothing adds nothing where the blend keeps what is under it.
    if (keepsUnderTransparent && (R | G | B | A) == 0) continue;
    const Shape& s = polygon.corners && p.size >= polygonFrom ? polygon : square;
    // Keeps indices within 16 bits, the highest being 65534. The rest of the particles are left
    // out of this draw.
    if (m.verts.size() + s.cornerCount > kMaxVertices) break;
    // The birth place goes through the parent's full transform, the offset only through scale and
    // rotation.
    Vec2 centre = parentWorld.apply(p.origin) + lin.apply(p.pos);
    float h = p.size * 0.5f;
    float rad = -p.rotation * kDegToRad;  // clockwise on screen
    float cs = std::cos(rad), sn = std::sin(rad);
    auto base = uint16_t(m.verts.size());
    for (size_t i = 0; i < s.cornerCount; ++i) {
      Vec2 f = s.corners[i];
      // Maps a fraction from 0 to 1 onto -h to h: at size 10, 0.25 lands at -2.5. The texture
      // coordinates use the same fraction, so a cut shape shows its part of the picture
      // unstretched.
      Vec2 k(-h + 2 * h * f.x, -h + 2 * h * f.y);
      Vec2 w = centre + lin.apply(Vec2(k.x * cs - k.y * sn, k.x * sn + k.y * cs));
      m.verts.push_back({w.x, w.y, u0 + (u1 - u0) * f.x, v0 + (v1 - v0) * f.y, R, G, B, A});
    }
    for (size_t i = 0; i < s.cutCount; ++i) m.indices.push_back(uint16_t(base + s.cuts[i]));
  }
  // The whole system goes out as one draw, since its particles share a texture and a blend.
  if (!m.indices.empty())
    r.drawTriangles(t, m.verts.data(), int(m.verts.size()), m.indices.data(), int(m.indices.size()),
                    m.blend);
}

}  // namespace reef
