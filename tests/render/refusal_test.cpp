// SPDX-License-Identifier: MIT
// Broken and hostile picture and particle files: one log line, an empty result, no crash.
#include <zlib.h>

#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace reef;

namespace rt {
namespace {

// Writes damaged or hostile pictures and particle files into the scratch folder, loads them by
// name and checks what comes back, what was logged and how many draw calls a frame took. The small
// string builders make the bad input: a PNG header on its own, property lists, and base64 over
// gzip for embedded pictures. Both tests open a surface first, since they draw what they load, and
// clear the logs before each case so that the counted lines belong to it alone.
class Refusals : public RenderTest {};

std::string pngHeaderOnly(int w, int h) {
  // Signature and an IHDR claiming w x h, then nothing.
  std::string s("\x89PNG\r\n\x1a\n", 8);
  // Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
  auto be32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 255);
  };
  be32(13);
  std::string ihdr = "IHDR";
  for (int i = 3; i >= 0; --i) ihdr += char((uint32_t(w) >> (8 * i)) & 255);
  for (int i = 3; i >= 0; --i) ihdr += char((uint32_t(h) >> (8 * i)) & 255);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  s += ihdr;
  // The checksum spans the chunk's name and data but not its length. It is correct here, so it
  // cannot be the reason for the refusal.
  be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size()))));
  return s;
}

TEST_F(Refusals, BrokenPicturesGiveAnEmptyTextureAndOneLogLine) {
  ASSERT_NE(open(16, 16), nullptr);
  writePNG("good.png", 8, 8, 1, 2, 3, 255);
  std::string good = readFile("good.png");
  writeFile("truncated.png", good.substr(0, good.size() / 2));
  std::string corrupt = good;
  // The first 33 bytes (signature and IHDR) and the closing 12-byte IEND stay whole, so the damage
  // lies past a valid header.
  for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] = char(corrupt[i] ^ 0x5a);
  writeFile("corrupt.png", corrupt);
  writeFile("text.png", "this is not a picture");
  writeFile("empty.png", "");
  writeFile("huge.png", pngHeaderOnly(100000, 100000));  // would need 40 GB
  writePNG("wide.png", 4097, 1, 255, 255, 255, 255);
  for (const char* name : {"missing.png", "truncated.png", "corrupt.png", "text.png", "empty.png",
                           "huge.png", "wide.png", "../good.png", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    logs.clear();
    Texture* t = TextureCache::instance().addImage(name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->empty());
    EXPECT_EQ(t->width(), 0);
    EXPECT_EQ(logs.size(), 1u);
    if (!logs.empty()) {
      EXPECT_NE(logs[0].find(name), std::string::npos) << logs[0];
    }
    // Asking again re-uses it quietly; a sprite of it draws nothing.
    EXPECT_EQ(TextureCache::instance().addImage(name), t);
    Sprite* s = Sprite::create(name);
    ASSERT_NE(s, nullptr);
    currentGLRenderer()->beginFrame();
    s->visit();
    currentGLRenderer()->endFrame();
    EXPECT_EQ(currentGLRenderer()->drawCallsLastFrame(), 0);
    EXPECT_EQ(logs.size(), 1u);
  }
  EXPECT_FALSE(TextureCache::instance().addImage("good.png")->empty());
}

std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
         "</dict></plist>";
}
std::string real(const char* k, double v) {
  return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>";
}
std::string str(const char* k, const std::string& v) {
  return std::string("<key>") + k + "</key><string>" + v + "</string>";
}
// An effect that shows its particles at once: long-lived, still, opaque white.
std::string stillEffect(const std::string& extra) {
  // Particles live 2 s and the test runs for half a second, so those emitted are still there to be
  // drawn. The extra entries come last: many.plist thus holds maxParticles twice, 40 and then 1e9,
  // and counts on the later one.
  return plist(real("maxParticles", 40) + real("duration", -1) + real("particleLifespan", 2) +
               real("speed", 0) + real("startParticleSize", 6) + real("finishParticleSize", 6) +
               real("startColorRed", 1) + real("startColorGreen", 1) + real("startColorBlue", 1) +
               real("startColorAlpha", 1) + real("finishColorRed", 1) +
               real("finishColorGreen", 1) + real("finishColorBlue", 1) +
               real("finishColorAlpha", 1) + extra);
}

std::string base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Going through uint8_t keeps bytes of 0x80 and above from being sign-extended over their
    // neighbours.
    uint32_t v = uint8_t(in[i]) << 16 | uint8_t(in[i + 1]) << 8 | uint8_t(in[i + 2]);
    for (int k = 3; k >= 0; --k) out += t[(v >> (6 * k)) & 63];
  }
  // One or two bytes are left over; a missing one counts as zero bits and is padded with '='. A
  // lone "M" (0x4D) gives the indices 19 and 16, so "TQ==".
  if (i < in.size()) {
    uint32_t v = uint8_t(in[i]) << 16 | (i + 1 < in.size() ? uint8_t(in[i + 1]) << 8 : 0);
    out += t[(v >> 18) & 63];
    out += t[(v >> 12) & 63];
    out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}
std::string gzip(const std::string& in) {
  z_stream zs{};
  // Adding 16 to the 15 window bits asks zlib for a gzip wrapper in place of its own.
  deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, uLong(in.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = uInt(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST_F(Refusals, BrokenAndHostileParticleFilesAreRefusedCleanly) {
  ASSERT_NE(open(32, 32), nullptr);
  writePNG("dot.png", 4, 4, 255, 255, 255, 255);
  writePNG("../outside.png", 4, 4, 255, 255, 255, 255);   // beside the asset folder
  std::string bomb = gzip(std::string(64u << 20, '\0'));  // 64 MiB of zeros
  struct Case {
    const char* file;
    std::string content;  // "" = no such file
    const char* logWord;  // the log line must say this
    bool draws;           // the effect still shows its particles
  };
  // The pictures named by the path cases do exist, so a refusal cannot be put down to a missing
  // file: absolute.plist points inside the asset folder, and deep.plist starts in a subfolder but
  // climbs out to the same file as dotdot.plist.
  Case cases[] = {
      {"missing.plist", "", "cannot open", false},
      {"malformed.plist", "<plist><dict><key>maxParticles</key><real>5", "not well-formed", false},
      {"notplist.plist", "<html><body>hello</body></html>", "no property list", false},
      {"dotdot.plist", stillEffect(str("textureFileName", "../outside.png")), "refused", false},
      {"absolute.plist", stillEffect(str("textureFileName", path("dot.png"))), "refused", false},
      {"deep.plist", stillEffect(str("textureFileName", "a/../../outside.png")), "refused", false},
      {"badbase64.plist", stillEffect(str("textureImageData", "@@@not base64@@@")), "base64",
       false},
      {"bomb.plist", stillEffect(str("textureImageData", base64(bomb))), "decompress", false},
      {"many.plist", stillEffect(real("maxParticles", 1e9) + str("textureFileName", "dot.png")),
       "capped", true},
      {"embedded.plist", stillEffect(str("textureImageData", base64(gzip(readFile("dot.png"))))),
       "", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.content.empty()) writeFile(c.file, c.content);
    logs.clear();
    ParticleSystem* ps = ParticleSystem::create(c.file);
    ASSERT_NE(ps, nullptr);
    if (*c.logWord) {
      // The first count proves the right reason was given, the second that no other line came with
      // it.
      EXPECT_EQ(logsMentioning(c.logWord), 1) << (logs.empty() ? "" : logs[0]);
      EXPECT_EQ(logs.size(), 1u);
    } else {
      EXPECT_TRUE(logs.empty()) << logs[0];
    }
    ps->setPosition(16, 16);
    for (int i = 0; i < 30; ++i) ps->update(1.0f / 60);
    EXPECT_LE(ps->particleCount(), 2000);
    GLRenderer* r = currentGLRenderer();
    r->beginFrame();
    ps->visit();
    r->endFrame();
    EXPECT_EQ(r->drawCallsLastFrame(), c.draws ? 1 : 0);
    if (c.draws) {
      // Rows count from the top, so row 15 of 32 spans 16 to 17 units up, right at the emitter's
      // position.
      EXPECT_EQ(framePixel(16, 15).r, 255);
    }
  }
}

}  // namespace
}  // namespace rt
