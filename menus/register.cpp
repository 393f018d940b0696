/*
 * Adds each menu component type to the registry the caller passes in, so that scene files can use
 * them. A new menu component needs its own include and its own add call here.
 */
#include "menus/register.h"

#include "menus/ConsentScript.h"
#include "menus/InAppReview.h"
#include "menus/MenuOptions.h"
#include "menus/RateUsDialog.h"
#include "menus/ZKR_LevelSelection.h"
#include "menus/ZKR_MainMenu.h"
#include "menus/ZKR_OfferWall.h"
#include "menus/ZKR_PlayerSelection.h"
#include "platform/engine/component_registry.h"

void registerMenusComponents(lr::ComponentRegistry& registry) {
  registry.add<ZKR_LevelSelection>();
  registry.add<ZKR_PlayerSelection>();
  registry.add<ZKR_MainMenu>();
  registry.add<MenuOptions>();
  registry.add<ZKR_OfferWall>();
  registry.add<RateUsDialog>();
  registry.add<InAppReview>();
  registry.add<ConsentScript>();
}
