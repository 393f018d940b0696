#pragma once
// Timed calls by method name on game time. A binary heap keyed by due time, so thousands of
// concurrent repeats stay cheap; cancelled entries are dropped lazily.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"

namespace lr {

class Component;
struct MethodInfo;

class Scheduler {
 public:
  // Once after `delay`, or (with a rate) repeating every `rate` seconds after that. Returns
  // false, with an error line and nothing scheduled, for a bad delay or rate or an unknown
  // method.
  bool schedule(Component& target, std::string_view method, double now, double delay,
                std::optional<double> rate = std::nullopt);
  // All of the target's calls, or those of one method.
  void cancel(const Component& target, std::optional<std::string_view> method = std::nullopt);
  bool isInvoking(const Component& target,
                  std::optional<std::string_view> method = std::nullopt) const;
  // Runs every call due at `now`. Calls scheduled while dispatching wait for the next pass;
  // a repeating call keeps its phase (the next due time is the previous due time + rate).
  void dispatch(double now);
  size_t pendingCount() const { return live_; }

 private:
  struct Entry {
    HandleId target;
    const MethodInfo* method = nullptr;
    double due = 0;
    double rate = -1;
    uint64_t seq = 0;  // 0: free slot
  };
  struct HeapItem {
    double due;
    uint64_t seq;
    uint32_t slot;
  };
  static bool later(const HeapItem& a, const HeapItem& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  uint32_t allocSlot();
  void push(uint32_t slot);
  void release(uint32_t slot);
  void unlinkFromTarget(uint32_t slot);
  void compactIfSparse();
  void siftDown(size_t i);
  void popTop();

  std::vector<Entry> entries_;
  std::vector<uint32_t> freeSlots_;
  std::vector<HeapItem> heap_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> byTarget_;  // handle index -> slots
  uint64_t nextSeq_ = 1;
  size_t live_ = 0;
};

}  // namespace lr
