#pragma once

namespace lr {
class ComponentRegistry;
}

// Registers the service components and connects the level controller's hooks for the
// interstitial and the analytics events to them (see core/GameHooks.h).
void registerServicesComponents(lr::ComponentRegistry& registry);
