#include "platform/engine/game_context.h"

namespace lr {

GameContext::~GameContext() = default;

void GameContext::deliver(detail::ContextKeyId key, const void* signal) {
  auto it = signals_.find(key);
  if (it == signals_.end()) return;
  std::vector<Subscription>& list = it->second;
  ++delivering_;
  // Indexes, not iterators: a handler may subscribe (the list grows) or destroy a subscriber.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    if (HandleTable::lookup(list[i].subscriber) == nullptr) continue;
    const auto call = list[i].call;
    (*call)(signal);
  }
  --delivering_;
  if (delivering_ == 0) {
    std::erase_if(
        list, [](const Subscription& s) { return HandleTable::lookup(s.subscriber) == nullptr; });
  }
}

}  // namespace lr
