// SPDX-License-Identifier: MIT
// Reference counting for engine objects, with a pool that releases objects at the end
// of the frame (so a freshly created object lives until someone retains it).
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace reef {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;

  void retain() { ++refCount_; }
  // Destroys the object when the count reaches zero.
  void release();
  // Hands one reference to the current pool, which releases it when drained.
  Ref* autorelease();
  int referenceCount() const { return refCount_; }

 private:
  int refCount_ = 1;
};

// Objects awaiting their deferred release. The director drains it after every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* r) { objects_.push_back(r); }
  void drain();
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Strong reference holder.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(RefPtr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

}  // namespace reef
