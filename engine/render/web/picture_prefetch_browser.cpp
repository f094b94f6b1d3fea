// SPDX-License-Identifier: MIT
// The browser build's prefetcher: there is no worker thread, so the pictures asked for are
// decoded on the main thread in short tasks between the browser's frames (the quiet time
// after a tap that decides the next screen), one picture a task. Everything else is the
// threaded prefetcher's contract: take() hands over a decoded picture, or says no and the
// cache decodes it itself with the same decoder, so what is drawn never depends on timing.
#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "engine/base/assets.h"
#include "engine/render/picture_prefetch.h"

namespace reef {

struct PicturePrefetch::State {
  struct Job {
    bool done = false;
    std::string path;
    int maxSide = 0;
    uint64_t order = 0;
    DecodedPicture result;
  };
  std::unordered_map<std::string, Job> jobs;
  std::deque<std::string> queue;  // names in the order asked for
  size_t held = 0, budget = size_t(96) << 20;
  uint64_t next = 0;
  bool scheduled = false;

  static size_t bytes(const DecodedPicture& p) { return p.image.rgba.size(); }

  // Decodes the next queued picture. False when there is nothing to do now.
  bool step() {
    while (!queue.empty() && held < budget) {
      std::string name = queue.front();
      queue.pop_front();
      auto it = jobs.find(name);
      if (it == jobs.end() || it->second.done) continue;  // taken or forgotten meanwhile
      it->second.result = decodePicture(it->second.path, it->second.maxSide);
      it->second.done = true;
      held += bytes(it->second.result);
      return true;
    }
    return false;
  }

  static void task(void* arg) {
    State* s = static_cast<State*>(arg);
    s->scheduled = false;
    if (s->step()) s->schedule();
  }
  void schedule() {
    if (scheduled || queue.empty() || held >= budget) return;
    scheduled = true;
    emscripten_async_call(task, this, 0);
  }
};

PicturePrefetch::PicturePrefetch() : s_(new State) {}
// The instance lives as long as the page; a task still scheduled would find it gone.
PicturePrefetch::~PicturePrefetch() = default;

void PicturePrefetch::request(const std::vector<std::string>& names, int maxSide) {
  for (const std::string& name : names) {
    if (!isSafeAssetName(name) || s_->jobs.count(name)) continue;
    std::string path = resolveAsset(name);
    if (path.empty()) continue;  // the cache logs the missing picture when it is asked for
    State::Job job;
    job.path = path;
    job.maxSide = maxSide;
    job.order = s_->next++;
    s_->jobs.emplace(name, std::move(job));
    s_->queue.push_back(name);
  }
  s_->schedule();
}

bool PicturePrefetch::take(const std::string& name, const std::string& path, int maxSide,
                           DecodedPicture& out) {
  auto it = s_->jobs.find(name);
  if (it == s_->jobs.end()) return false;
  bool fits = it->second.done && it->second.maxSide == maxSide && it->second.path == path;
  if (it->second.done) s_->held -= State::bytes(it->second.result);
  if (fits) out = std::move(it->second.result);
  s_->jobs.erase(it);  // a queued one is skipped when its turn comes
  s_->schedule();
  return fits;
}

void PicturePrefetch::finish() {
  while (s_->step()) {
  }
}

std::vector<std::string> PicturePrefetch::ready() const {
  std::vector<std::pair<uint64_t, std::string> > done;
  for (const auto& [name, job] : s_->jobs)
    if (job.done && job.result.ok) done.emplace_back(job.order, name);
  std::sort(done.begin(), done.end());
  std::vector<std::string> names;
  for (auto& d : done) names.push_back(std::move(d.second));
  return names;
}

void PicturePrefetch::clear() {
  s_->queue.clear();
  s_->jobs.clear();
  s_->held = 0;
}

void PicturePrefetch::retainOnly(const std::unordered_set<std::string>& keep) {
  for (auto it = s_->jobs.begin(); it != s_->jobs.end();) {
    if (keep.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.done) s_->held -= State::bytes(it->second.result);
    it = s_->jobs.erase(it);
  }
  s_->schedule();
}

size_t PicturePrefetch::heldBytes() const { return s_->held; }

void PicturePrefetch::setBudget(size_t bytes) {
  s_->budget = bytes;
  s_->schedule();
}

}  // namespace reef
