/*
 * Hides the offer panel at start, tags the next video through the settings, and credits the
 * session and closes the panel on completion.
 */
#include "menus/ZKR_OfferWall.h"

#include "core/GameManager.h"
#include "platform/engine/application.h"

void ZKR_OfferWall::describe(lr::TypeBuilder<ZKR_OfferWall>& t) {
  t.field("OfferWall", &ZKR_OfferWall::OfferWall);
  t.method("ShowRewardedVideo", &ZKR_OfferWall::ShowRewardedVideo);
  t.method("RewardedVideoCompleted", &ZKR_OfferWall::RewardedVideoCompleted);
}

void ZKR_OfferWall::start() {
  if (lr::GameObject* panel = OfferWall.get()) panel->setActive(false);
}

void ZKR_OfferWall::ShowRewardedVideo() {
  if (lr::Application* app = lr::Application::current())
    app->settings().setInt(kRewardAwardKey, kRewardToOfferWall);
}

// The session is credited even when the panel reference is empty; only the hiding depends on it.
void ZKR_OfferWall::RewardedVideoCompleted() {
  GameManager::Instance().SessionAd = true;
  if (lr::GameObject* panel = OfferWall.get()) panel->setActive(false);
}
