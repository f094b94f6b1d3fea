// SPDX-License-Identifier: MIT
#include "engine/render/gpu_object.h"

#include <algorithm>
#include <atomic>
#include <vector>
#ifndef REEF_NO_THREADS
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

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

namespace {
// Reading the sources again (decoding pictures) is most of a restore's time, so the reads
// of a rank run on a few threads at once, a wave at a time, while the GL thread puts on the
// GPU what has been read: a wave reads at most this many bytes (or one object), and is on
// the GPU before the next is read (the small pictures of an atlas page go with their page,
// at the end).
constexpr size_t kReadWaveBytes = size_t(48) << 20;

void restoreTogether(const std::vector<GpuObject*>& wave) {
#ifdef REEF_NO_THREADS
  for (GpuObject* o : wave) {
    o->gpuRestoreRead();
    o->gpuRestore();
  }
#else
  // Objects are read in order of the wave, each by whichever thread takes it first; the GL
  // thread restores them in the same order, reading one itself when none is ready.
  const size_t n = wave.size();
  std::atomic<size_t> next{0};
  std::vector<std::atomic<bool> > read(n);
  std::mutex m;
  std::condition_variable readOne;
  auto readNext = [&]() -> bool {
    size_t i = next.fetch_add(1);
    if (i >= n) return false;
    wave[i]->gpuRestoreRead();
    {
      std::lock_guard<std::mutex> lock(m);
      read[i] = true;
    }
    readOne.notify_all();
    return true;
  };
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  size_t helpers = std::min<size_t>({n - 1, cores - 1, 3});
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back([&] {
        while (readNext()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those there are (and the GL thread) read the rest
    }
  }
  for (size_t i = 0; i < n; ++i) {
    while (!read[i] && readNext()) {
    }
    {
      std::unique_lock<std::mutex> lock(m);
      readOne.wait(lock, [&] { return read[i].load(); });
    }
    wave[i]->gpuRestore();
  }
  for (std::thread& t : threads) t.join();
#endif
}
}  // namespace

// Within a rank the objects that read a source come back first, in waves, then the rest
// (an atlas page, which reads nothing itself, after the pictures on it have read theirs).
void GpuObject::restoreAll() {
  for (int rank = 0; rank <= 2; ++rank) {
    std::vector<GpuObject*> rest, wave;
    size_t held = 0;
    auto restoreWave = [&] {
      restoreTogether(wave);
      wave.clear();
      held = 0;
    };
    for (size_t i = 0; i < live().size(); ++i) {
      GpuObject* o = live()[i];
      if (int(o->rank_) != rank) continue;
      size_t bytes = o->gpuRestoreReadSize();
      if (bytes == 0) {
        rest.push_back(o);
        continue;
      }
      if (!wave.empty() && held + bytes > kReadWaveBytes) restoreWave();
      wave.push_back(o);
      held += bytes;
    }
    if (!wave.empty()) restoreWave();
    for (GpuObject* o : rest) o->gpuRestore();
  }
}

}  // namespace reef
