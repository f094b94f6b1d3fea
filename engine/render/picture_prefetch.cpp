// SPDX-License-Identifier: MIT
#include "engine/render/picture_prefetch.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#if !defined(REEF_NO_THREADS) && !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/base/assets.h"
#include "engine/render/texture.h"

namespace reef {
namespace {
// Shared tail of both decodePicture overloads. `d` is a reference because the decoder call that
// fills it is an argument of the same call; it has run by the time the body starts. A failed
// decode returns with its reason and an unbuilt mesh, which stands for the whole picture.
DecodedPicture prepared(bool ok, DecodedPicture& d) {
  d.ok = ok;
  if (!ok) return std::move(d);
  // Must come before the two measurements: PictureMesh::build expects premultiplied pixels.
  premultiplyAlpha(d.image.rgba);
  d.visible = Texture::measureVisible(d.image.rgba.data(), d.image.width, d.image.height);
  d.mesh = PictureMesh::build(d.image.rgba.data(), d.image.width, d.image.height);
  return std::move(d);
}
}  // namespace

DecodedPicture decodePicture(const std::string& path, int maxSide) {
  DecodedPicture d;
  return prepared(decodePNGFile(path, maxSide, d.image, d.why), d);
}

DecodedPicture decodePicture(const uint8_t* png, size_t size, int maxSide) {
  DecodedPicture d;
  return prepared(decodePNGMemory(png, size, maxSide, d.image, d.why), d);
}

#if defined(__EMSCRIPTEN__)
// The browser's prefetcher is render/web/picture_prefetch_browser.cpp.
#elif defined(REEF_NO_THREADS)

struct PicturePrefetch::State {};
// The null state is never dereferenced, since every method of this build is a stub.
PicturePrefetch::PicturePrefetch() : s_(nullptr) {}
PicturePrefetch::~PicturePrefetch() = default;
void PicturePrefetch::request(const std::vector<std::string>&, int) {}
bool PicturePrefetch::take(const std::string&, const std::string&, int, DecodedPicture&) {
  return false;
}
void PicturePrefetch::finish() {}
std::vector<std::string> PicturePrefetch::ready() const { return {}; }
void PicturePrefetch::clear() {}
void PicturePrefetch::retainOnly(const std::unordered_set<std::string>&) {}
size_t PicturePrefetch::heldBytes() const { return 0; }
void PicturePrefetch::setBudget(size_t) {}

#else

// Everything the worker and the callers share, guarded by `mu`. A name's job in `jobs` is the
// truth; `queue` only gives the order and may hold names whose job is gone.
struct PicturePrefetch::State {
  enum class Phase { Queued, Decoding, Done };
  struct Job {
    Phase phase = Phase::Queued;
    std::string path;
    int maxSide = 0;
    uint64_t order = 0;
    DecodedPicture result;
  };
  mutable std::mutex mu;
  std::condition_variable wake;  // the worker: new work, room in the budget, or stop
  std::condition_variable done;  // takers: a decode finished
  std::unordered_map<std::string, Job> jobs;
  std::deque<std::string> queue;  // names in the order asked for
  // `held` is the sum of bytes() over jobs in phase Done, so whatever removes such a job must
  // subtract its size.
  size_t held = 0, budget = size_t(96) << 20;
  uint64_t next = 0;
  bool stop = false;
  std::thread worker;

  // Counts pixels only, not the mesh: a 1024 x 1024 RGBA picture is 4 MiB, so 24 of them fill the
  // default budget.
  static size_t bytes(const DecodedPicture& p) { return p.image.rgba.size(); }

  void run() {
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      // The budget is checked before a decode, not against its result, so `held` can pass it by
      // one picture: at 95 MiB a 4 MiB picture is still decoded, giving 99.
      wake.wait(lock, [&] { return stop || (!queue.empty() && held < budget); });
      if (stop) return;
      std::string name = queue.front();
      queue.pop_front();
      auto it = jobs.find(name);
      if (it == jobs.end() || it->second.phase != Phase::Queued) continue;
      it->second.phase = Phase::Decoding;
      // Copied, because the job can be erased while the lock is released for decoding.
      std::string path = it->second.path;
      int maxSide = it->second.maxSide;
      lock.unlock();
      DecodedPicture result = decodePicture(path, maxSide);
      lock.lock();
      // The job may have been forgotten meanwhile (and perhaps asked for again); the result
      // is then dropped.
      it = jobs.find(name);
      // With a single worker, phase Decoding can only mean this very decode; a job asked for anew
      // is Queued and keeps its own queue entry.
      if (it != jobs.end() && it->second.phase == Phase::Decoding) {
        it->second.result = std::move(result);
        it->second.phase = Phase::Done;
        held += bytes(it->second.result);
      }
      // Sent for a dropped result too, so that a take() waiting on a forgotten job wakes and finds
      // it gone.
      done.notify_all();
    }
  }
};

PicturePrefetch::PicturePrefetch() : s_(new State) {}

PicturePrefetch::~PicturePrefetch() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard<std::mutex> lock(s_->mu);
    s_->stop = true;
  }
  s_->wake.notify_all();
  // Joined with the lock released, as the worker needs it to see `stop`. A decode in progress runs
  // to its end first, and the state is deleted only after that.
  if (s_->worker.joinable()) s_->worker.join();
  delete s_;
}

void PicturePrefetch::request(const std::vector<std::string>& names, int maxSide) {
  std::lock_guard<std::mutex> lock(s_->mu);
  bool added = false;
  for (const std::string& name : names) {
    // A name that already has a job keeps its first maxSide, even if asked for again with another.
    if (!isSafeAssetName(name) || s_->jobs.count(name)) continue;
    std::string path = resolveAsset(name);
    if (path.empty()) continue;  // the cache logs the missing picture when it is asked for
    State::Job job;
    job.path = path;
    job.maxSide = maxSide;
    job.order = s_->next++;
    s_->jobs.emplace(name, std::move(job));
    s_->queue.push_back(name);
    added = true;
  }
  if (!added) return;
  // The thread starts with the first picture queued, so a program that prefetches nothing has
  // none.
  if (!s_->worker.joinable()) s_->worker = std::thread([s = s_] { s->run(); });
  s_->wake.notify_all();
}

bool PicturePrefetch::take(const std::string& name, const std::string& path, int maxSide,
                           DecodedPicture& out) {
  std::unique_lock<std::mutex> lock(s_->mu);
  auto it = s_->jobs.find(name);
  if (it == s_->jobs.end()) return false;
  if (it->second.phase == State::Phase::Queued) {
    s_->jobs.erase(it);  // its queue entry is skipped by the worker
    return false;
  }
  s_->done.wait(lock, [&] {
    // Looked up afresh at each wake, since other calls may change the map while the wait has
    // released the lock.
    it = s_->jobs.find(name);
    return it == s_->jobs.end() || it->second.phase == State::Phase::Done;
  });
  if (it == s_->jobs.end()) return false;
  bool fits = it->second.maxSide == maxSide && it->second.path == path;
  // Subtracted before the move below, which would leave the pixel vector empty and its size lost.
  s_->held -= State::bytes(it->second.result);
  if (fits) out = std::move(it->second.result);
  // The job goes even when path or maxSide differ: the unfit pixels are freed and the caller
  // decodes for itself.
  s_->jobs.erase(it);
  s_->wake.notify_all();
  return fits;
}

void PicturePrefetch::finish() {
  std::unique_lock<std::mutex> lock(s_->mu);
  s_->done.wait(lock, [&] {
    // With the budget full the worker starts nothing more, so waiting for the remaining jobs could
    // last forever.
    if (s_->held >= s_->budget) return true;
    return std::all_of(s_->jobs.begin(), s_->jobs.end(),
                       [](const auto& j) { return j.second.phase == State::Phase::Done; });
  });
}

std::vector<std::string> PicturePrefetch::ready() const {
  std::lock_guard<std::mutex> lock(s_->mu);
  std::vector<std::pair<uint64_t, std::string> > done;
  for (const auto& [name, job] : s_->jobs)
    if (job.phase == State::Phase::Done && job.result.ok) done.emplace_back(job.order, name);
  // The map has no useful order; `order` is unique for each job, so sorting restores the order of
  // the requests.
  std::sort(done.begin(), done.end());
  std::vector<std::string> names;
  for (auto& d : done) names.push_back(std::move(d.second));
  return names;
}

void PicturePrefetch::clear() {
  std::lock_guard<std::mutex> lock(s_->mu);
  s_->queue.clear();
  s_->jobs.clear();
  // A decode still running has not been counted yet, and its result is dropped, so zero is exact.
  s_->held = 0;
}

void PicturePrefetch::retainOnly(const std::unordered_set<std::string>& keep) {
  // A decode in progress for a forgotten name is dropped when it finishes.
  std::lock_guard<std::mutex> lock(s_->mu);
  for (auto it = s_->jobs.begin(); it != s_->jobs.end();) {
    if (keep.count(it->first)) {
      ++it;
      continue;
    }
    // Only finished jobs were added to `held`. Queue entries of erased names stay behind and are
    // skipped by the worker.
    if (it->second.phase == State::Phase::Done) s_->held -= State::bytes(it->second.result);
    it = s_->jobs.erase(it);
  }
  s_->wake.notify_all();
}

size_t PicturePrefetch::heldBytes() const {
  std::lock_guard<std::mutex> lock(s_->mu);
  return s_->held;
}

void PicturePrefetch::setBudget(size_t bytes) {
  std::lock_guard<std::mutex> lock(s_->mu);
  // Lowering the budget discards nothing; the worker just pauses until enough is taken or
  // forgotten.
  s_->budget = bytes;
  s_->wake.notify_all();
}

#endif

PicturePrefetch& PicturePrefetch::instance() {
  // Destroyed at process exit, which stops and joins the worker.
  static PicturePrefetch p;
  return p;
}

}  // namespace reef
