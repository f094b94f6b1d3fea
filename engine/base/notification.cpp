// SPDX-License-Identifier: MIT
#include "engine/base/notification.h"

#include "engine/base/log.h"

namespace reef {

// Keeps one process-wide list of observers and calls those whose name matches a post, in the order
// they were added. Posts are also counted by name, whether or not anyone observes them. Adding the
// same owner and name twice makes two entries, and both are called.
NotificationCenter& NotificationCenter::instance() {
  static NotificationCenter c;
  return c;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     std::function<void()> fn) {
  entries_.push_back({owner, name, std::move(fn)});
}

void NotificationCenter::removeObserver(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.removed = true;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  for (auto& e : entries_)
    if (e.owner == owner && e.name == name) e.removed = true;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void NotificationCenter::post(const std::string& name) {
  bool found = false;
  for (auto& c : counts_)
    if (c.first == name) {
      ++c.second;
      found = true;
    }
  // The count goes up before the observers run, so one that asks for postCount() sees the current
  // post included.
  if (!found) counts_.emplace_back(name, 1);
  trace("notification: %s", name.c_str());
  // Copy so observers may change the list while we call them.
  std::vector<std::function<void()>> fns;
  // A function added by one of these calls is not in the copy and waits for a later post.
  for (auto& e : entries_)
    if (!e.removed && e.name == name) fns.push_back(e.fn);
  for (auto& fn : fns) fn();
}

int NotificationCenter::postCount(const std::string& name) const {
  for (auto& c : counts_)
    if (c.first == name) return c.second;
  return 0;
}

}  // namespace reef
