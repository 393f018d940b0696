#pragma once
// A cutscene's caption, typed letter by letter on game time (pausing stops it). Three seconds
// after the last letter an opening cutscene hides its picture and hands over to the level's
// instruction; a closing one (lastlevel) completes a task instead. Skip does the same at once.

#include <string>

#include "gameplay/AutoType.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphics.h"

class CutsceneText : public lr::Component {
  LR_COMPONENT(CutsceneText)

  static constexpr float kHoldSeconds = 3;

  std::string TextToShow;
  float TextTime = 0;  // game-time seconds between letters
  lr::Ref<lr::Text> message;
  lr::Ref<lr::GameObject> CutSceneImage;
  bool lastlevel = false;
  std::string Clip;
  lr::Ref<AutoType> Type;  // its sound source plays Clip

  static void describe(lr::TypeBuilder<CutsceneText>& t);

  void start() override;
  void Skip();

 private:
  lr::Routine Typing();
  void finish();

  lr::RoutineId typing_;
  bool finished_ = false;  // handed over or completed (by the end or by Skip)
};
