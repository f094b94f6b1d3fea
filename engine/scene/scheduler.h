// Steps every node that has actions, timers or a per-frame update. Nodes that are not
// part of the running scene wait. Safe against callbacks that remove nodes, replace the
// scene or free the node that is running them.
#pragma once
#include <cstddef>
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
  void reset() { nodes_.clear(); }

 private:
  std::vector<Node*> nodes_;  // not retained; nodes remove themselves when they die
};

}  // namespace reef
