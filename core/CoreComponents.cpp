/*
 * Adds core's component types to the registry the caller passes in; a new scene component of core
 * needs its own line here as well as its include.
 */
#include "core/CoreComponents.h"

#include "core/ScreenFader.h"
#include "core/Starter.h"
#include "core/TestGamePlayScript.h"
#include "core/VehicleCatalogue.h"
#include "core/ZKRDemo.h"
#include "core/ZKR_GameController.h"
#include "core/ZKR_SplashScreen.h"
#include "platform/engine/component_registry.h"

void registerCoreComponents(lr::ComponentRegistry& registry) {
  registry.add<ZKR_GameController>();
  registry.add<ZKRDemo>();
  registry.add<ZKR_SplashScreen>();
  registry.add<ScreenFader>();
  registry.add<Starter>();
  registry.add<TestGamePlayScript>();
  registry.add<VehicleCatalogue>();
}
