// SPDX-License-Identifier: MIT
// A picture that is drawn into on the GPU: the texture of a render texture node and of a
// grid pass. Its frame buffer and texture are made through the current renderer when
// first needed.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace reef {

class RenderTarget : public Texture {
 public:
  // A w x h target, fully transparent at first. With `keepContents` what is drawn into
  // it survives a lost drawing context; otherwise it is redrawn every time it is used and
  // starts transparent again.
  //
  // Keeping contents: a copy is read back when the loss is announced while the context
  // still works, and also at rest, at the end of the first frame that draws nothing into
  // the target after frames that did (the end of a stroke), so that a loss that comes
  // without warning costs at most what was drawn since. A copy is restored only if
  // nothing was drawn into the target after it was taken; an older one is dropped.
  // Sizes outside 1 to maxTextureSize() give an empty target (logged).
  static RenderTarget* create(int w, int h, bool keepContents);
  ~RenderTarget() override;

  // Makes the frame buffer now if a renderer exists; false when it cannot be made.
  bool ready();
  // Draws go into this target until end(): its texture shows the design rectangle
  // `area`. False (nothing opened) without a renderer or when already open.
  bool begin(const Rect& area);
  void end();
  bool isOpen() const { return open_; }
  // Fills the whole target with a premultiplied colour (open or not).
  void clear(Color4F color);
  // True while the target is known to hold nothing but transparent pixels: made or
  // cleared so, and not drawn into since. Shown then, it draws nothing (its mesh is empty).
  bool blank() const { return blank_; }
  // Where the picture can differ from what it is shown over: shown, only these parts
  // (fractions of its width and height from its bottom-left corner) are drawn. For a
  // painter that knows where it drew since its picture last matched the scene under it.
  // Until then, or after showAll(), the whole picture is drawn.
  void showOnly(std::vector<Rect> parts);
  void showAll();
  // Premultiplied RGBA pixels, rows bottom first; empty without a renderer.
  std::vector<uint8_t> readPixels();

  uint32_t gpuName() override;
  void gpuSave() override;
  void gpuRelease(bool contextUsable) override;
  void gpuRestore() override;

  // True while a copy of the current contents is held (for tests).
  bool holdsCurrentCopy() const { return hasCopy_ && !copyStale_; }
  // Bytes the copy holds on the CPU side (only the parts of the target with anything in them).
  size_t copyBytes() const;

  // Called by the renderer at the end of every frame: targets that were drawn into
  // before this frame and not during it take their copy now.
  static void frameEnded();

 private:
  RenderTarget() : Texture(Rank::Target) {}
  // The GPU now holds newer contents than any copy taken before.
  void contentsChanged();
  void setBlank(bool blank);
  void takeCopy();

  // A band of rows of the copy, cut to the columns that hold anything: the w x h block
  // whose bottom-left corner is pixel (x, y), rows bottom first. What no band covers is
  // fully transparent.
  struct Band {
    int x, y, w, h;
    std::vector<uint8_t> px;
  };

  GpuTarget target_;
  std::vector<Band> saved_;    // a copy of the contents
  bool hasCopy_ = false;       // saved_ is a copy (an empty one of a transparent target)
  bool copyStale_ = false;     // drawn into after the copy was taken
  uint64_t drawnInFrame_ = 0;  // the frame that last drew into it
  bool keep_ = false;
  bool open_ = false;
  bool blank_ = false;
  bool showParts_ = false;
  std::vector<Rect> parts_;  // what showOnly() last set
};

}  // namespace reef
