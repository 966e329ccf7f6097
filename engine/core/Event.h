#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Identifies one subscription of an Event, for unsubscribing.
using SubscriptionToken = std::uint64_t;

// A typed event. Handlers added or removed while the event is being raised take effect for the
// next raise; a handler removed during a raise is not called afterwards in that raise.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionToken subscribe(Handler handler) {
    const SubscriptionToken token = ++lastToken_;
    handlers_.push_back({token, std::move(handler)});
    return token;
  }

  // Returns false when the token was not subscribed.
  bool unsubscribe(SubscriptionToken token) {
    for (auto& entry : handlers_) {
      if (entry.token == token) {
        entry.token = 0;
        dirty_ = true;
        if (raising_ == 0) compact();
        return true;
      }
    }
    return false;
  }

  void unsubscribeAll() {
    for (auto& entry : handlers_) entry.token = 0;
    dirty_ = true;
    if (raising_ == 0) compact();
  }

  void invoke(Args... args) {
    ++raising_;
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (handlers_[i].token == 0) continue;
      // Copy: the handler may unsubscribe itself and the vector may grow.
      Handler handler = handlers_[i].handler;
      handler(args...);
    }
    if (--raising_ == 0 && dirty_) compact();
  }

  std::size_t subscriberCount() const {
    std::size_t n = 0;
    for (const auto& entry : handlers_) n += entry.token != 0 ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    SubscriptionToken token;
    Handler handler;
  };

  void compact() {
    std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
    dirty_ = false;
  }

  std::vector<Entry> handlers_;
  SubscriptionToken lastToken_ = 0;
  int raising_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
