#include "engine/render/gpu_object.h"

#include <vector>

namespace reef {
namespace {
std::vector<GpuObject*>& live() {
  static auto* v = new std::vector<GpuObject*>();  // outlives every static object
  return *v;
}
}  // namespace

GpuObject::GpuObject(Rank rank) : rank_(rank), index_(live().size()) { live().push_back(this); }

GpuObject::~GpuObject() {
  auto& v = live();
  v[index_] = v.back();
  v[index_]->index_ = index_;
  v.pop_back();
}

size_t GpuObject::liveCount() { return live().size(); }

// No step of a walk makes or destroys a GPU object, so the list holds still while it runs.
void GpuObject::saveAll() {
  for (int rank = 2; rank >= 0; --rank)
    for (size_t i = 0; i < live().size(); ++i)
      if (int(live()[i]->rank_) == rank) live()[i]->gpuSave();
}

void GpuObject::releaseAll(bool contextUsable) {
  for (int rank = 2; rank >= 0; --rank)
    for (size_t i = 0; i < live().size(); ++i)
      if (int(live()[i]->rank_) == rank) live()[i]->gpuRelease(contextUsable);
}

void GpuObject::restoreAll() {
  for (int rank = 0; rank <= 2; ++rank)
    for (size_t i = 0; i < live().size(); ++i)
      if (int(live()[i]->rank_) == rank) live()[i]->gpuRestore();
}

}  // namespace reef
