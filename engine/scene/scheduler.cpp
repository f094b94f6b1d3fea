// SPDX-License-Identifier: MIT
#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace reef {

namespace {
constexpr float kTimeEpsilon = 1e-4f;
}

Scheduler& Scheduler::instance() {
  static Scheduler s;
  return s;
}

void Scheduler::add(Node* n) {
  if (!slots_.emplace(n, nodes_.size()).second) return;
  nodes_.push_back(n);
  n->inScheduler_ = true;
}

void Scheduler::remove(Node* n) {
  // Leave a hole; update() compacts. Keeps the order of registration stable, and removing
  // every node of a large tree costs one lookup each.
  n->inScheduler_ = false;
  auto it = slots_.find(n);
  if (it == slots_.end()) return;
  nodes_[it->second] = nullptr;
  slots_.erase(it);
  ++holes_;
}

void Scheduler::compact() {
  if (!holes_) return;
  size_t out = 0;
  for (Node* n : nodes_) {
    if (!n) continue;
    slots_[n] = out;
    nodes_[out++] = n;
  }
  nodes_.resize(out);
  holes_ = 0;
}

void Scheduler::update(float dt) {
  // Keep every node alive for the whole frame, whatever the callbacks do.
  std::vector<RefPtr<Node>> snapshot;
  snapshot.reserve(nodes_.size());
  for (Node* n : nodes_)
    if (n) snapshot.emplace_back(n);

  // Actions.
  std::vector<RefPtr<Action>> acts;
  for (auto& n : snapshot) {
    if (!n->running_ || n->actions_.empty()) continue;
    acts.assign(n->actions_.begin(), n->actions_.end());
    for (auto& a : acts) {
      auto still = [&] {
        return std::find(n->actions_.begin(), n->actions_.end(), a) != n->actions_.end();
      };
      if (!n->running_ || !still()) continue;
      a->step(dt);
      if (a->isDone()) {
        auto it = std::find(n->actions_.begin(), n->actions_.end(), a);
        if (it != n->actions_.end()) {
          n->actions_.erase(it);
          a->stop();
        }
      }
    }
  }

  // Per-frame updates.
  for (auto& n : snapshot)
    if (n->running_ && n->updateScheduled_) n->update(dt);

  // Timers.
  for (auto& n : snapshot) {
    size_t count = n->timers_.size();
    for (size_t i = 0; i < count && i < n->timers_.size(); ++i) {
      if (!n->running_) break;
      Node::Timer& t = n->timers_[i];
      if (t.dead) continue;
      t.elapsed += dt;
      if (t.elapsed + kTimeEpsilon < t.interval) continue;
      if (t.once) {
        t.dead = true;
        auto fn = t.onceFn;  // the timer may be gone once the callback returns
        fn();
      } else {
        float elapsed = t.elapsed;
        t.elapsed = 0;
        auto fn = t.repeatFn;
        fn(elapsed);
      }
    }
    std::erase_if(n->timers_, [](const Node::Timer& t) { return t.dead; });
  }

  compact();
}

}  // namespace reef
