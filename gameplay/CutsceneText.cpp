#include "gameplay/CutsceneText.h"

#include "core/GameManager.h"
#include "gameplay/LevelContext.h"
#include "gameplay/TypedText.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

void CutsceneText::describe(lr::TypeBuilder<CutsceneText>& t) {
  t.field("TextToShow", &CutsceneText::TextToShow);
  t.field("TextTime", &CutsceneText::TextTime);
  t.field("message", &CutsceneText::message);
  t.field("CutSceneImage", &CutsceneText::CutSceneImage);
  t.field("lastlevel", &CutsceneText::lastlevel);
  t.field("Clip", &CutsceneText::Clip);
  t.field("Type", &CutsceneText::Type);
  t.method("Skip", &CutsceneText::Skip);
}

void CutsceneText::start() {
  if (lr::Text* text = message.get()) text->setText("");
  typing_ = startRoutine(Typing());
}

lr::Routine CutsceneText::Typing() {
  co_await typeLetters(TextToShow, TextTime, TypingClock::GameTime,
                       [this](const std::string& typed) {
                         if (lr::Text* text = message.get()) text->setText(typed);
                         AutoType* type = Type.get();
                         lr::AudioSource* source = type ? type->sound.get() : nullptr;
                         if (source && !Clip.empty()) source->playOneShot(Clip);
                       });
  co_await lr::wait(kHoldSeconds);
  finish();
}

void CutsceneText::Skip() {
  stopRoutine(typing_);
  finish();
}

// Once per cutscene: a Skip pressed after the caption ended (or twice) must neither start the
// instruction again nor complete a second task. A skipped closing cutscene still completes
// its task, or the level could never end.
void CutsceneText::finish() {
  if (finished_) return;
  finished_ = true;
  if (lastlevel) {
    GameManager::Instance().TaskComplete();
    return;
  }
  level::show(CutSceneImage, false);
  if (AutoType* type = Type ? Type.get() : world().findObjectOfType<AutoType>()) {
    type->Activate_levels();
  } else {
    lr::Log::error("CutsceneText on " + gameObject().path() +
                   ": the scene has no AutoType to start the instruction");
  }
}
