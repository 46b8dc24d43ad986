#pragma once

#include <any>
#include <cstring>
#include <type_traits>

namespace gf::Observer {

// A handler bound to its owner: a member function taking the untyped payload.
// Two callbacks are equal when owner and handler are the same, so a listener
// can build a fresh callback to remove the one it registered.
class EventCallback {
 public:
  EventCallback() = default;

  template <class T>
  static EventCallback Of(T* owner, void (T::*handler)(const std::any&)) {
    static_assert(sizeof(handler) <= kHandlerBytes, "member pointer larger than expected");
    EventCallback cb;
    if (!owner || !handler) return cb;
    cb.owner_ = owner;
    cb.invoke_ = &Invoke<T>;
    std::memcpy(cb.handler_, &handler, sizeof(handler));
    return cb;
  }

  bool empty() const { return invoke_ == nullptr; }
  void operator()(const std::any& payload) const { invoke_(owner_, handler_, payload); }

  friend bool operator==(const EventCallback& a, const EventCallback& b) {
    return a.owner_ == b.owner_ && a.invoke_ == b.invoke_ &&
           std::memcmp(a.handler_, b.handler_, kHandlerBytes) == 0;
  }

 private:
  static constexpr size_t kHandlerBytes = 2 * sizeof(void*);
  using Invoker = void (*)(void* owner, const unsigned char* handler, const std::any& payload);

  template <class T>
  static void Invoke(void* owner, const unsigned char* handler, const std::any& payload) {
    void (T::*fn)(const std::any&);
    std::memcpy(&fn, handler, sizeof(fn));
    (static_cast<T*>(owner)->*fn)(payload);
  }

  void* owner_ = nullptr;
  Invoker invoke_ = nullptr;
  unsigned char handler_[kHandlerBytes] = {};
};

}  // namespace gf::Observer
