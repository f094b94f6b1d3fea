// SPDX-License-Identifier: MIT
// The one list of everything that owns objects on the GPU: pictures, atlas pages, render
// targets, and the renderer's own shaders, buffers and grid passes. A lost drawing
// context is handled by walking it (see engine/render/context.h); nothing else keeps GPU
// names across a loss.
#pragma once
#include <cstddef>

namespace reef {

class GpuObject {
 public:
  // The order of rebuilding: the renderer first (the others are made through it), then
  // pictures, then render targets. Releasing runs the other way round.
  enum class Rank { Renderer = 0, Picture = 1, Target = 2 };

  GpuObject(const GpuObject&) = delete;
  GpuObject& operator=(const GpuObject&) = delete;

  // The context still works and is about to go: copy what cannot be made again from its
  // source (what was drawn into a render target).
  virtual void gpuSave() {}
  // Lets go of every GPU name: deletes them while `contextUsable`, otherwise only forgets
  // them (the context that owned them is gone).
  virtual void gpuRelease(bool contextUsable) = 0;
  // A new context is current: make the GPU objects again.
  virtual void gpuRestore() = 0;
  // Before gpuRestore, on the GL thread: the bytes the object will read again from its
  // source for it (a picture's file), 0 when it reads nothing. An object that says so is
  // then asked to read them with gpuRestoreRead, off the GL thread and beside others doing
  // the same: that touches nothing but the object itself.
  virtual size_t gpuRestoreReadSize() { return 0; }
  virtual void gpuRestoreRead() {}

  // The walks over every live object, by rank.
  static void saveAll();
  static void releaseAll(bool contextUsable);
  static void restoreAll();
  static size_t liveCount();

 protected:
  explicit GpuObject(Rank rank);
  virtual ~GpuObject();

 private:
  Rank rank_;
  size_t index_ = 0;  // place in the list
};

}  // namespace reef
