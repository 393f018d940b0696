#pragma once
// The game's single analytics hook and the start-up of the attribution SDK's scene object.
//
// Event records and sends nothing itself: it hands each event to the AnalyticsSink of the
// current world's context (a reporting service, a test's recorder), if there is one. The names
// and values the game sends are the table in core/Analytics.h, which core and menus use
// directly.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

class AnalyticsEvents : public lr::Component {
  LR_COMPONENT(AnalyticsEvents)

  // The attribution SDK's set-up object: inactive in the scene, activated 16 s after start
  // (7 s, then 9 s more), so its start-up stays out of the first seconds of play.
  lr::Ref<lr::GameObject> AttributionObject;
  static constexpr double kFirstWait = 7;
  static constexpr double kSecondWait = 9;

  static void describe(lr::TypeBuilder<AnalyticsEvents>& t) {
    t.field("AttributionObject", &AnalyticsEvents::AttributionObject);
  }

  void start() override;
  lr::Routine ActivateAttribution();

  static void Event(const std::string& SceneName, const std::string& Identifier,
                    const std::string& value);
};
