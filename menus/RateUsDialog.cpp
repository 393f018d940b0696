/*
 * Stores a marker in the settings and opens this game's store link when an application is running,
 * then hides the dialog in either case.
 */
#include "menus/RateUsDialog.h"

#include "core/StoreLinks.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"

void RateUsDialog::describe(lr::TypeBuilder<RateUsDialog>& t) {
  t.method("RateUs", &RateUsDialog::RateUs);
}

void RateUsDialog::RateUs() {
  if (lr::Application* app = lr::Application::current()) {
    app->settings().setInt(kRateUsKey, kRateUsMarker);
    StoreLinks::Open(StoreLinks::StoreAppLink(app->identifier()));
  }
  gameObject().setActive(false);
}
