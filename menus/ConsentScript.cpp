/*
 * Decides at start whether to ask for consent, and leads both answers to the same next scene. A
 * consent already stored takes the No() path, which writes nothing and so leaves the stored yes in
 * place.
 */
#include "menus/ConsentScript.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"

void ConsentScript::describe(lr::TypeBuilder<ConsentScript>& t) {
  t.field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink);
  t.field("TermConditionsLink", &ConsentScript::TermConditionsLink);
  t.field("SplashScreen", &ConsentScript::SplashScreen);
  t.state("dialog", &ConsentScript::dialog);

  t.method("Yes", &ConsentScript::Yes);
  t.method("No", &ConsentScript::No);
  t.method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
  t.method("openTermPolicy", &ConsentScript::openTermPolicy);
}

void ConsentScript::start() {
  // The dialog is found by position, so it has to stay the first child.
  dialog = gameObject().child(0);
  const lr::Application* app = lr::Application::current();
  // Without an application there is no stored answer to read, so the dialog is shown.
  if (app && app->settings().getInt(kConsentKey) != 0) {
    No();
    return;
  }
  showDialog(true);
}

void ConsentScript::Yes() {
  if (lr::Application* app = lr::Application::current()) {
    app->settings().setInt(kConsentKey, 1);
    // Kept at once: an accepted consent must not be asked again after a crash.
    app->settings().save();
  }
  showDialog(false);
  continueToSplash();
}

void ConsentScript::No() {
  showDialog(false);
  continueToSplash();
}

void ConsentScript::openPrivacyPolicy() {
  if (lr::Application* app = lr::Application::current()) app->openURL(PrivacyPolicyLink);
}

void ConsentScript::openTermPolicy() {
  if (lr::Application* app = lr::Application::current()) app->openURL(TermConditionsLink);
}

void ConsentScript::showDialog(bool shown) {
  if (lr::GameObject* d = dialog.get()) d->setActive(shown);
}

void ConsentScript::continueToSplash() {
  // A missing scene manager and a refused load end in the same error line.
  lr::SceneManager* scenes = lr::SceneManager::currentOrNull();
  if (!scenes || !scenes->loadScene(SplashScreen))
    lr::Log::error("ConsentScript: cannot load the scene \"" + SplashScreen + "\"");
}
