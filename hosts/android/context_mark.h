// SPDX-License-Identifier: MIT
// Tells the drawing context a phone's surface view hands the library apart from the one
// it had: a surface view announces a new surface, a size change and a rotation the same
// way, whether the GL ES context survived or not.
#pragma once
#include <cstdint>

namespace phone {

class ContextMark {
 public:
  // Leaves a mark in the context current now (letting go of an earlier mark in it).
  void place();
  // True when the context current now is the one the mark was left in, still working.
  bool stillHere() const;
  // The context the mark was in is gone: its mark goes with it.
  void forget();

 private:
  uintptr_t context_ = 0;  // the EGL context the mark is in
  unsigned texture_ = 0;   // a texture object that only that context knows
};

}  // namespace phone
