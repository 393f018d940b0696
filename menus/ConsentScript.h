#pragma once
// The consent dialog of the scene before the splash. Until the player has accepted it once
// ("IsFirsttime" = 1) it is shown each time its scene starts; afterwards the scene passes
// straight on. Declining continues without recording anything. The privacy policy and the
// terms open in the browser and leave the dialog up.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class ConsentScript : public lr::Component {
  LR_COMPONENT(ConsentScript)

  static constexpr const char* kConsentKey = "IsFirsttime";

  std::string PrivacyPolicyLink;
  std::string TermConditionsLink;
  std::string SplashScreen = "SplashScreen";
  lr::Ref<lr::GameObject> dialog;  // the first child, found at start

  static void describe(lr::TypeBuilder<ConsentScript>& t);

  void start() override;

  void Yes();
  void No();
  void openPrivacyPolicy();
  void openTermPolicy();

 private:
  void showDialog(bool shown);
  void continueToSplash();
};
