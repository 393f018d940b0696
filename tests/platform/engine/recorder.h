/*
 * Gives the tests components that write their callbacks as text lines into one shared journal. A
 * test drives the world, then takes the journal, which empties it, and compares the lines in
 * order.
 */
#pragma once
// Test components that record what the engine calls on them.

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace lr::test {

// One vector for the whole test program: a static local of an inline function is shared by the
// source files that include it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every lifecycle call as "<object>:<callback>".
class Recorder : public Component {
  LR_COMPONENT(Recorder)
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    note("update");
  }
  // Counted without a journal line, so fixed steps do not show up among the expected lines.
  void fixedUpdate() override { ++fixedUpdates; }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void Ping() { note("Ping"); }
  void Tick() { note("Tick@" + std::to_string(world().time().time)); }
  static void describe(TypeBuilder<Recorder>& t) {
    t.method("Ping", &Recorder::Ping);
    t.method("Tick", &Recorder::Tick);
  }
  int updates = 0;
  int fixedUpdates = 0;

 private:
  void note(const std::string& what) { journal().push_back(gameObject().name() + ":" + what); }
};

// Overrides nothing per frame.
class Passive : public Component {
  LR_COMPONENT(Passive)
  static void describe(TypeBuilder<Passive>&) {}
};

inline std::vector<std::string> takeJournal() {
  // A moved-from vector has no promised contents, so the clear is what makes the next take start
  // empty.
  auto j = std::move(journal());
  journal().clear();
  return j;
}

}  // namespace lr::test
