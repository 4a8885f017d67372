// Intrusive reference counting.
//
// A `Ref` starts with a count of zero and is deleted when the last `RefPtr`
// (or explicit retain) lets go of it. Factories (`Sprite::create(...)` and the
// like) return a `RefPtr`, so a freshly created object that nobody keeps is
// freed at the end of the statement that made it.
//
// Ownership in the engine: a parent owns its children, the director owns the
// scenes on its stack, a running action owns its target for as long as it
// runs, a listener's node is not owned. Raw pointers kept by game code in
// members and globals do not own.
//
// Not thread-safe: everything runs on the main thread.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace stage {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain() { ++refCount_; }
  // Deletes the object when the count drops to zero.
  void release() {
    assert(refCount_ > 0 && "release() of an object nobody retained");
    if (--refCount_ == 0) delete this;
  }
  uint32_t getReferenceCount() const { return refCount_; }

 protected:
  Ref() = default;
  virtual ~Ref() = default;

 private:
  uint32_t refCount_ = 0;
};

// A retaining pointer to a Ref-derived object.
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  explicit RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }
  RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
  RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
  template <typename U>
  RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
  template <typename U>
  RefPtr(RefPtr<U>&& o) noexcept : ptr_(static_cast<T*>(o.detach())) {}
  ~RefPtr() { if (ptr_) ptr_->release(); }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(ptr_, o.ptr_);
    return *this;
  }
  void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // Gives up ownership without releasing: the caller now holds one count.
  T* detach() { return std::exchange(ptr_, nullptr); }

  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.ptr_ == nullptr; }

 private:
  T* ptr_ = nullptr;
};

// Wraps a new object in a RefPtr. The usual way for factories to build objects:
// `auto node = makeRef<Node>();`
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace stage
