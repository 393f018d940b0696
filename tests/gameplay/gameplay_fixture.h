#pragma once
// A fresh game (see core_test::CoreTest) with the systems in-level components talk to:
// physics, input, a recording audio output and a headless screen. Objects are made in code;
// time moves only through advance().

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "tests/core/core_fixture.h"

namespace gameplay_test {

class GameplayTest : public core_test::CoreTest {
 protected:
  GameplayTest() : physics_(world_), input_(world_), audio_(world_, sounds_), screen_(world_) {}

  lr::GameObject& make(const std::string& name, lr::GameObject* parent = nullptr) {
    return world_.createObject(name, parent);
  }
  lr::GameObject& makeHidden(const std::string& name, lr::GameObject* parent = nullptr) {
    lr::GameObject& o = make(name, parent);
    o.setActive(false);
    return o;
  }

  void setLevel(int mode, int level) {
    SaveData::Instance->ModeNo = mode;
    GameManager::Instance().CurrentLevel = level;
  }

  // Frames of `dt` until `seconds` of real time have passed; game time follows the time scale.
  void advance(double seconds, double dt = 0.01) {
    const auto frames = static_cast<long>(std::llround(seconds / dt));
    for (long i = 0; i < frames; ++i) world_.tick(dt);
  }

  lr::PhysicsSystem physics_;
  lr::Input input_;
  lr::RecordingAudioBackend sounds_;
  lr::AudioSystem audio_;
  lr::Screen screen_;
};

}  // namespace gameplay_test
