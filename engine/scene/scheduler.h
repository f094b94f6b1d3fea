// SPDX-License-Identifier: MIT
// Steps every node that has actions, timers or a per-frame update. Nodes that are not
// part of the running scene wait. Safe against callbacks that remove nodes, replace the
// scene or free the node that is running them.
#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace reef {

class Node;

class Scheduler {
 public:
  static Scheduler& instance();
  // One frame: actions of every node, then updates, then timers.
  void update(float dt);
  void add(Node* n);
  void remove(Node* n);
  size_t nodeCount() const { return nodes_.size(); }
  void reset() {
    nodes_.clear();
    slots_.clear();
  }

 private:
  // Drops the holes that remove() left, keeping the order of registration.
  void compact();
  std::vector<Node*> nodes_;                 // not retained; nodes remove themselves when they die
  std::unordered_map<Node*, size_t> slots_;  // each registered node's place in nodes_
  size_t holes_ = 0;
};

}  // namespace reef
