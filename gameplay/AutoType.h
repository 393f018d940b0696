#pragma once
// The level's typed instruction (one per gameplay scene). Activate_levels types the mode's
// instruction for the level letter by letter on real time, so it types out while the game is
// paused too, and shows the OK button after OkButtonTime seconds of real time. OK hands the
// controls to the player, switches on the level's enemies and starts a timed level's clock;
// level 2 also opens the tap-to-shoot tutorial, which pauses the game until its button (with
// a cutscene first in some modes: the clock starts after it).

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/kits/ai_driver.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"

class AutoType : public lr::Component {
  LR_COMPONENT(AutoType)

  // Levels whose instruction also shows the tap-to-shoot carrier.
  static bool isTapToShootLevel(int level);
  static constexpr float kFarClip = 280;
  static constexpr float kLevel2CutsceneSeconds = 4;

  float OkButtonTime = 0;  // real-time seconds until okBtn shows
  float letterPause = 1;   // real-time seconds between letters
  std::string letterSound;
  lr::Ref<lr::AudioSource> sound;
  std::vector<std::string> Instruction;  // mode 0, entry level - 1
  std::vector<std::string> Mode2Instruction;
  std::vector<std::string> Mode3Instruction;
  std::vector<std::string> Mode4Instruction;
  std::vector<std::string> Mode5Instruction;
  std::vector<std::string> Mode6Instruction;
  lr::Ref<lr::Text> insTructionText;
  lr::Ref<lr::GameObject> okBtn;
  std::vector<lr::Ref<lr::SphereCollider>> Col;  // enemy range triggers of level 2
  lr::Ref<lr::GameObject> h;                     // the plane; kept for the scene
  // The AI drivers of the enemy cars, authored switched off.
  std::vector<lr::Ref<lr::AIDriver>> level6;
  std::vector<lr::Ref<lr::AIDriver>> leve12;
  std::vector<lr::Ref<lr::AIDriver>> leve13;
  lr::Ref<lr::Camera> cam;
  lr::Ref<lr::GameObject> TouchShoot;
  lr::Ref<lr::GameObject> TapShoot;
  std::vector<lr::Ref<lr::AIDriver>> Ai;  // enemy cars of level 2
  lr::Ref<lr::GameObject> playerparent;
  lr::Ref<lr::GameObject> Controls;
  lr::Ref<lr::GameObject> L2_CutScene;
  lr::Ref<lr::GameObject> Mode5_L2_CutScene;
  lr::Ref<lr::GameObject> Mode6_L2_CutScene;

  static void describe(lr::TypeBuilder<AutoType>& t);

  void Activate_levels();
  void OnOKClick();
  void OnclickTutorial(lr::GameObject* obj);

  // The instruction array of a mode (0..5); nullptr for another number.
  const std::vector<std::string>* instructionsOf(int mode) const;
  const std::string& typedMessage() const { return message; }
  // The level-2 cutscene of modes 2, 4 and 5; nullptr for the modes that have none.
  const lr::Ref<lr::GameObject>* levelTwoCutscene(int mode) const;

 private:
  void L2Delay();
  void startLevelTimer();
  lr::Routine TypeText();
  lr::Routine StartButton();
  void enableLevel2Enemies();
  // Switches on the AI drivers of the first `count` entries of `cars`.
  void enableAiDrivers(const std::vector<lr::Ref<lr::AIDriver>>& drivers, size_t count,
                       const char* field);

  std::string message;
  bool letterSoundOn_ = true;  // OK silences the letters still to come
  lr::RoutineId typing_;
  lr::RoutineId button_;
};
