#pragma once
// The game has no push notifications: this component marks the place in the scene where a
// notification service would start, and does nothing.

#include "platform/engine/component.h"

class PushNotifications : public lr::Component {
  LR_COMPONENT(PushNotifications)
  static void describe(lr::TypeBuilder<PushNotifications>&) {}
};
