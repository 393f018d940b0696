#include "platform/engine/scheduler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace lr {

namespace {
// Frame times are sums of float steps; a call due "at 3 s" must not slip a frame for 1e-12.
constexpr double kTimeEpsilon = 1e-9;
const MethodArg kNoArg{};
}  // namespace

uint32_t Scheduler::allocSlot() {
  if (!freeSlots_.empty()) {
    const uint32_t s = freeSlots_.back();
    freeSlots_.pop_back();
    return s;
  }
  entries_.emplace_back();
  return static_cast<uint32_t>(entries_.size() - 1);
}

void Scheduler::push(uint32_t slot) {
  Entry& e = entries_[slot];
  e.seq = nextSeq_++;
  heap_.push_back({e.due, e.seq, slot});
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::release(uint32_t slot) {
  entries_[slot] = Entry{};
  freeSlots_.push_back(slot);
  --live_;
}

void Scheduler::unlinkFromTarget(uint32_t slot) {
  auto it = byTarget_.find(entries_[slot].target.index);
  if (it == byTarget_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), slot), v.end());
  if (v.empty()) byTarget_.erase(it);
}

bool Scheduler::schedule(Component& target, std::string_view method, double now, double delay,
                         std::optional<double> rate) {
  const std::string who = target.gameObject().name() + "." + target.type().name();
  if (!std::isfinite(delay) || delay < 0) {
    Log::error("Timed call " + who + "." + std::string(method) +
               " refused: the delay must be a finite number of seconds >= 0");
    return false;
  }
  const bool repeating = rate.has_value();
  if (repeating && (!std::isfinite(*rate) || *rate <= 0)) {
    Log::error("Timed call " + who + "." + std::string(method) +
               " refused: the repeat rate must be a finite number of seconds > 0");
    return false;
  }
  const MethodInfo* m = target.type().findMethod(method);
  if (!m) {
    Log::error("Timed call refused: " + who + " has no method \"" + std::string(method) + "\"");
    return false;
  }
  if (!m->params.empty()) {
    Log::error("Timed call refused: " + who + "." + std::string(method) + " takes an argument");
    return false;
  }
  const uint32_t slot = allocSlot();
  Entry& e = entries_[slot];
  e.target = target.handleId();
  e.method = m;
  e.due = now + delay;
  e.rate = repeating ? *rate : -1;
  ++live_;
  push(slot);
  byTarget_[e.target.index].push_back(slot);
  return true;
}

void Scheduler::cancel(const Component& target, std::optional<std::string_view> method) {
  auto it = byTarget_.find(target.handleId().index);
  if (it == byTarget_.end()) return;
  std::vector<uint32_t> keep;
  for (uint32_t slot : it->second) {
    Entry& e = entries_[slot];
    if (e.target != target.handleId()) continue;  // stale: the slot was reused
    if (method && e.method->name != *method) {
      keep.push_back(slot);
      continue;
    }
    release(slot);  // its heap item turns stale (seq no longer matches)
  }
  if (keep.empty()) {
    byTarget_.erase(it);
  } else {
    it->second = std::move(keep);
  }
  compactIfSparse();
}

bool Scheduler::isInvoking(const Component& target, std::optional<std::string_view> method) const {
  auto it = byTarget_.find(target.handleId().index);
  if (it == byTarget_.end()) return false;
  for (uint32_t slot : it->second) {
    const Entry& e = entries_[slot];
    if (e.target == target.handleId() && (!method || e.method->name == *method)) return true;
  }
  return false;
}

void Scheduler::compactIfSparse() {
  if (heap_.size() < 64 || heap_.size() < live_ * 2) return;
  std::erase_if(heap_, [&](const HeapItem& h) { return entries_[h.slot].seq != h.seq; });
  std::make_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::siftDown(size_t i) {
  // Bottom-up: walk the hole down along the earlier child (one comparison per level), then
  // lift the item back up; re-keyed repeats belong near the bottom, so the lift is short.
  const size_t n = heap_.size();
  const HeapItem item = heap_[i];
  const size_t start = i;
  for (size_t child = 2 * i + 1; child < n; child = 2 * i + 1) {
    if (child + 1 < n && later(heap_[child], heap_[child + 1])) ++child;
    heap_[i] = heap_[child];
    i = child;
  }
  while (i > start) {
    const size_t parent = (i - 1) / 2;
    if (!later(heap_[parent], item)) break;
    heap_[i] = heap_[parent];
    i = parent;
  }
  heap_[i] = item;
}

void Scheduler::popTop() {
  heap_.front() = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) siftDown(0);
}

void Scheduler::dispatch(double now) {
  const uint64_t passStart = nextSeq_;
  std::vector<HeapItem> deferred;
  while (!heap_.empty() && heap_.front().due <= now + kTimeEpsilon) {
    const HeapItem item = heap_.front();
    Entry& e = entries_[item.slot];
    if (e.seq != item.seq) {  // cancelled or rescheduled
      popTop();
      continue;
    }
    if (item.seq >= passStart) {  // added during this pass: runs on the next one
      deferred.push_back(item);
      popTop();
      continue;
    }
    auto* target = static_cast<Component*>(HandleTable::lookup(e.target));
    if (!target) {  // died without cancelling: never call a corpse
      popTop();
      unlinkFromTarget(item.slot);
      release(item.slot);
      continue;
    }
    const MethodInfo* method = e.method;
    if (e.rate > 0) {
      // Re-key the top in place: one sift instead of a pop and a push.
      e.due += e.rate;
      e.seq = nextSeq_++;
      heap_.front() = {e.due, e.seq, item.slot};
      siftDown(0);
    } else {
      popTop();
      unlinkFromTarget(item.slot);
      release(item.slot);
    }
    // Timed calls keep running on a disabled component or an inactive object (a delayed
    // re-activation relies on it); they end with the component.
    method->call(*target, kNoArg);
  }
  for (const HeapItem& h : deferred) {
    heap_.push_back(h);
    std::push_heap(heap_.begin(), heap_.end(), later);
  }
}

}  // namespace lr
