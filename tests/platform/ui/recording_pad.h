#pragma once
// An on-screen control for tests that owns its pointer and writes down what it was told:
// "down 0 150,120", "drag 0 180,120", "up 0 180,120" (pointer id, rounded position).

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/pointer_target.h"

namespace lr::test {

class RecordingPad : public Component, public PointerTarget {
  LR_COMPONENT(RecordingPad)
  std::vector<std::string> events;

  bool pointerDown(const PointerEvent& e) override {
    note("down", e);
    return true;
  }
  void pointerDrag(const PointerEvent& e) override { note("drag", e); }
  void pointerUp(const PointerEvent& e) override { note("up", e); }
  static void describe(TypeBuilder<RecordingPad>&) {}

 private:
  void note(const char* what, const PointerEvent& e) {
    events.push_back(std::string(what) + " " + std::to_string(e.pointer) + " " +
                     std::to_string(std::lround(e.position.x)) + "," +
                     std::to_string(std::lround(e.position.y)));
  }
};

}  // namespace lr::test
