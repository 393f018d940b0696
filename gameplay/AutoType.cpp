/*
 * Types a level's instruction letter by letter, reveals the OK button after a delay, then switches
 * on what the level needs once OK is pressed. Activate_levels picks the text by mode and level and
 * starts two independent routines, one typing and one for the button. OnOKClick shows the controls
 * and player and enables level-specific enemies. At level 2 some modes play a cutscene first, and
 * L2Delay then finishes the work OnOKClick left undone. Level 2 also pauses the world, and
 * OnclickTutorial resumes it.
 */
#include "gameplay/AutoType.h"

#include <array>
#include <string>

#include "core/ZKR_GameController.h"
#include "gameplay/LevelContext.h"
#include "gameplay/TypedText.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

void AutoType::describe(lr::TypeBuilder<AutoType>& t) {
  t.field("OkButtonTime", &AutoType::OkButtonTime);
  t.field("letterPause", &AutoType::letterPause);
  t.field("letterSound", &AutoType::letterSound);
  t.field("sound", &AutoType::sound);
  t.field("Instruction", &AutoType::Instruction);
  t.field("Mode2Instruction", &AutoType::Mode2Instruction);
  t.field("Mode3Instruction", &AutoType::Mode3Instruction);
  t.field("Mode4Instruction", &AutoType::Mode4Instruction);
  t.field("Mode5Instruction", &AutoType::Mode5Instruction);
  t.field("Mode6Instruction", &AutoType::Mode6Instruction);
  t.state("message", &AutoType::message);
  t.field("insTructionText", &AutoType::insTructionText);
  t.field("okBtn", &AutoType::okBtn);
  t.field("Col", &AutoType::Col);
  t.field("h", &AutoType::h);
  t.field("level6", &AutoType::level6);
  t.field("leve12", &AutoType::leve12);
  t.field("leve13", &AutoType::leve13);
  t.field("cam", &AutoType::cam);
  t.field("TouchShoot", &AutoType::TouchShoot);
  t.field("TapShoot", &AutoType::TapShoot);
  t.field("Ai", &AutoType::Ai);
  t.field("playerparent", &AutoType::playerparent);
  t.field("Controls", &AutoType::Controls);
  t.field("L2_CutScene", &AutoType::L2_CutScene);
  t.field("Mode5_L2_CutScene", &AutoType::Mode5_L2_CutScene);
  t.field("Mode6_L2_CutScene", &AutoType::Mode6_L2_CutScene);
  t.method("Activate_levels", &AutoType::Activate_levels);
  t.method("OnOKClick", &AutoType::OnOKClick);
  t.method("OnclickTutorial", &AutoType::OnclickTutorial);
  t.method("L2Delay", &AutoType::L2Delay);
}

// Levels listed here get the TouchShoot object as soon as their instruction starts. Level 2
// additionally gets TapShoot, but only later, from enableLevel2Enemies.
bool AutoType::isTapToShootLevel(int level) {
  switch (level) {
    case 2:
    case 4:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 15:
      return true;
    default:
      return false;
  }
}

// Modes count from zero while the field names count from one, so mode 0 gives Instruction and mode
// 5 gives Mode6Instruction. Any other mode gives null, which the caller must check.
const std::vector<std::string>* AutoType::instructionsOf(int mode) const {
  const std::array<const std::vector<std::string>*, 6> byMode{&Instruction,      &Mode2Instruction,
                                                              &Mode3Instruction, &Mode4Instruction,
                                                              &Mode5Instruction, &Mode6Instruction};
  if (mode < 0 || mode >= static_cast<int>(byMode.size())) return nullptr;
  return byMode[static_cast<size_t>(mode)];
}

// Uses the same zero-based mode, so mode 4 maps to Mode5_L2_CutScene. Null means the mode has no
// level 2 cutscene and OnOKClick goes straight to the enemies.
const lr::Ref<lr::GameObject>* AutoType::levelTwoCutscene(int mode) const {
  switch (mode) {
    case 2:
      return &L2_CutScene;
    case 4:
      return &Mode5_L2_CutScene;
    case 5:
      return &Mode6_L2_CutScene;
    default:
      return nullptr;
  }
}

void AutoType::Activate_levels() {
  const int mode = level::mode();
  const int levelNo = level::level();
  const std::vector<std::string>* texts = instructionsOf(mode);
  // Levels count from one: level 3 reads entry 2, and with 10 entries level 11 is refused. The
  // null test must come first because the size is read through the pointer. A refusal returns
  // before any text, camera or routine is touched.
  if (!texts || levelNo < 1 || levelNo > static_cast<int>(texts->size())) {
    lr::Log::error("AutoType on " + gameObject().path() + ": no instruction for mode " +
                   std::to_string(mode) + ", level " + std::to_string(levelNo) + " (index " +
                   std::to_string(levelNo - 1) + " of " +
                   std::to_string(texts ? texts->size() : 0) + " entries)");
    return;
  }
  message = (*texts)[static_cast<size_t>(levelNo - 1)];
  if (lr::Camera* camera = cam.get()) camera->setFarClip(kFarClip);
  if (lr::Text* text = insTructionText.get()) text->setText("");
  // Starting again replaces the instruction being typed rather than interleaving with it.
  stopRoutine(typing_);
  stopRoutine(button_);
  // An earlier OnOKClick may have cleared this, which would leave the new text silent.
  letterSoundOn_ = true;
  typing_ = startRoutine(TypeText());
  button_ = startRoutine(StartButton());
  if (isTapToShootLevel(levelNo)) level::show(TouchShoot, true);
}

lr::Routine AutoType::TypeText() {
  // The callback gets the text to display so far and replaces the whole label with it. The sound
  // flag is read at each call, so pressing OK mid-sentence silences later letters while the typing
  // itself carries on.
  return typeLetters(message, letterPause, TypingClock::RealTime, [this](const std::string& typed) {
    if (lr::Text* text = insTructionText.get()) text->setText(typed);
    lr::AudioSource* source = sound.get();
    if (letterSoundOn_ && source && !letterSound.empty()) source->playOneShot(letterSound);
  });
}

lr::Routine AutoType::StartButton() {
  // Counted from the start of the instruction, not from the end of typing, so the button can
  // appear before the last letter.
  co_await lr::waitRealtime(OkButtonTime);
  level::show(okBtn, true);
}

void AutoType::OnOKClick() {
  if (lr::AudioSource* source = sound.get()) source->stop();
  letterSoundOn_ = false;
  const int levelNo = level::level();
  if (levelNo != 5) level::show(Controls, true);
  level::show(playerparent, true);
  switch (levelNo) {
    case 2:
      if (const lr::Ref<lr::GameObject>* cutscene = levelTwoCutscene(level::mode())) {
        level::show(*cutscene, true);
        // Takes back the controls shown a few lines above; L2Delay shows them again after the
        // cutscene.
        level::show(Controls, false);
        // The string must match the name registered in describe.
        invoke("L2Delay", kLevel2CutsceneSeconds);
        return;  // the clock starts once the cutscene has played
      }
      enableLevel2Enemies();
      level::pause(world());
      break;
    case 6:
      enableAiDrivers(level6, 3, "level6");
      break;
    case 12:
      enableAiDrivers(leve12, 4, "leve12");
      break;
    case 13:
      enableAiDrivers(leve13, 3, "leve13");
      break;
    default:
      break;
  }
  startLevelTimer();
}

void AutoType::L2Delay() {
  enableLevel2Enemies();
  // Hides all three cutscenes whatever the mode, so it need not know which one played.
  level::show(L2_CutScene, false);
  level::show(Mode5_L2_CutScene, false);
  level::show(Mode6_L2_CutScene, false);
  level::show(Controls, true);
  level::pause(world());
  startLevelTimer();
}

// A timed level's clock waits for the player to have read what to do.
void AutoType::startLevelTimer() {
  // Without a controller in the world this does nothing.
  if (auto* controller = world().findObjectOfType<ZKR_GameController>())
    controller->StartLevelTimer();
}

void AutoType::OnclickTutorial(lr::GameObject* obj) {
  if (obj) obj->setActive(false);
  level::resume(world());
}

// Level 2: the enemies' range triggers and cars come on, and the tap-to-shoot panel shows.
void AutoType::enableLevel2Enemies() {
  for (size_t i = 0; i < 2; ++i) {
    // An empty reference with a null id was never assigned and is logged; one with an id had a
    // target that is now gone. With a single entry in Col, index 1 is logged as missing.
    if (i < Col.size() && Col[i]) {
      Col[i]->setEnabled(true);
    } else if (i >= Col.size() || Col[i].id().isNull()) {
      lr::Log::error("AutoType on " + gameObject().path() + ": Col[" + std::to_string(i) +
                     "] is missing");
    }  // else shot down before its turn came: nothing to switch on
  }
  enableAiDrivers(Ai, 2, "Ai");
  level::show(TapShoot, true);
}

void AutoType::enableAiDrivers(const std::vector<lr::Ref<lr::AIDriver>>& drivers, size_t count,
                               const char* field) {
  // Checks exactly count slots: a shorter list logs each absent index, and entries beyond count
  // are left alone. One missing driver does not stop the rest from being enabled.
  for (size_t i = 0; i < count; ++i) {
    lr::AIDriver* driver = i < drivers.size() ? drivers[i].get() : nullptr;
    // A car shot down before its turn came (a tap during the cutscene) is no authoring fault.
    if (!driver && i < drivers.size() && !drivers[i].id().isNull()) continue;
    if (!driver) {
      lr::Log::error("AutoType on " + gameObject().path() + ": " + field + "[" + std::to_string(i) +
                     "] is missing");
      continue;
    }
    driver->setEnabled(true);
  }
}
