#include "platform/engine/handle.h"

namespace lr {

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> table(1);  // slot 0 stays empty so a zero id is null
  return table;
}

std::vector<uint32_t>& HandleTable::freeList() {
  static std::vector<uint32_t> list;
  return list;
}

HandleId HandleTable::acquire(void* target) {
  auto& s = slots();
  auto& fl = freeList();
  uint32_t index;
  if (!fl.empty()) {
    index = fl.back();
    fl.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].target = target;
  return {index, s[index].generation};
}

void HandleTable::release(HandleId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].target = nullptr;
  // Bumping the generation makes every outstanding handle to this slot dead.
  if (++s[id.index].generation == 0) s[id.index].generation = 1;
  freeList().push_back(id.index);
}

}  // namespace lr
