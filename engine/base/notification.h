// SPDX-License-Identifier: MIT
// Named notifications with no payload; observers are keyed by an owner pointer.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace reef {

class NotificationCenter {
 public:
  static NotificationCenter& instance();
  void addObserver(const void* owner, const std::string& name, std::function<void()> fn);
  // Removes every observer the owner registered.
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, const std::string& name);
  // Calls every observer of the name; observers may add or remove observers meanwhile.
  void post(const std::string& name);
  // Number of posts of a name since start (for tests and diagnostics).
  int postCount(const std::string& name) const;

 private:
  struct Entry {
    const void* owner;
    std::string name;
    std::function<void()> fn;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, int>> counts_;
};

}  // namespace reef
