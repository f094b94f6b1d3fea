// SPDX-License-Identifier: MIT
// The GL renderer's shader programs: one source, built in variants for the kinds of batch
// (quads or point sprites, with the vertex colour or without it, soft rounds worked out
// from their profile), and the attribute slots every variant shares.
#pragma once
#include <cstdint>

#include "engine/render/radial_profile.h"

namespace reef {

class GLPrograms {
 public:
  // Attribute slots, bound alike in every program.
  enum Attrib { kPos = 0, kUV = 1, kColor = 2, kSize = 3 };

  // A picture that is a soft round of one colour: its middle as a texture coordinate, its
  // texels per unit of texture coordinate, and its profile.
  struct Round {
    float middle[2] = {0, 0}, texels[2] = {0, 0};
    RadialProfile profile;
    bool operator==(const Round&) const = default;
  };

  struct Program {
    uint32_t id = 0;
    int proj = -1;  // u_proj: design units to clip space
    // A round's: its middle and scale, colour and top alpha, and its lines.
    int round = -1, colour = -1, top = -1, first = -1, slope = -1;
  };

  // Compiles and links the programs of quads, with and without the vertex colour, for
  // the current context (the others are built by buildNext or when first used). False
  // (logged) when one fails; what was built is then released by release(). `inBrowser`:
  // the context is a browser's WebGL, whose compiler runs in another process (see
  // buildNext).
  bool build(bool inBrowser);
  // What one call of buildNext did.
  enum class Step {
    Built,    // built a program
    Waiting,  // started programs or is waiting for the driver: ask again in a later frame
    Done,     // every program was built already (or one could not be)
  };
  // One more piece of building the programs not built yet. Natively each piece builds one
  // program. In a browser, where the compiler runs in another process, a program is
  // started in one frame and finished in a later one, so no frame waits for the compiler;
  // where the browser can say whether a program is done (KHR_parallel_shader_compile),
  // all are started at once and each finished once it is done.
  Step buildNext();
  // From now on builds the programs as in a browser (see buildNext), asking the driver
  // whether they are done or not; for tests, on a driver that compiles in the calls.
  void compileInBackground(bool ask) {
    background_ = true;
    canAsk_ = ask;
  }
  // Deletes the programs (with a usable context) or forgets them.
  void release(bool contextUsable);
  // A program could not be built when first used (logged; its batches draw nothing).
  bool failed() const { return failed_; }

  // Makes current the program for a batch drawn as point sprites or as triangles, with
  // the vertex colour (tinted) or without it, and for a soft round (always tinted: its
  // colour goes into the vertex colour) with the round's uniforms.
  const Program& use(bool points, bool tinted, const Round* round);
  // The program that drawing starts with after a reset.
  uint32_t first() const { return programs_[0].id; }

 private:
  static constexpr int kRound = 4, kPoints = 2, kTinted = 1, kCount = 8;
  static bool exists(int i) { return !(i & kRound) || (i & kTinted); }  // a round is tinted
  // Compiles and links program i (by kRound | kPoints | kTinted) without asking how it
  // went; finish() then asks (waiting for the driver where it compiles elsewhere) and
  // reads its uniforms. finish() is false (logged) when the program failed.
  void start(int i);
  bool finish(int i);
  bool make(int i) {
    start(i);
    return finish(i);
  }
  // Started and not finished yet: the program and its two shaders, by program.
  struct Started {
    uint32_t program = 0, vertex = 0, fragment = 0;
  };
  Started started_[kCount];
  bool background_ = false, canAsk_ = false;
  int waits_ = 0;  // buildNext's answers of Waiting while started programs were not done
  // By kRound | kPoints | kTinted; none for a round untinted.
  Program programs_[kCount];
  bool failed_ = false;
};

}  // namespace reef
