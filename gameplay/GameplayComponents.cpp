/*
 * Hands the scene's component registry the concrete types that scene files may create. The work is
 * a single pass of add calls with no state kept here, so a type takes part only through its own
 * call, and each call needs that type's full definition from the headers included above it.
 */
#include "gameplay/GameplayComponents.h"

#include "gameplay/AcitivateFirstChild.h"
#include "gameplay/AutoType.h"
#include "gameplay/CutsceneText.h"
#include "gameplay/DestroyObj.h"
#include "gameplay/EnableAfterTime.h"
#include "gameplay/FollowCamera.h"
#include "gameplay/FullScreenOption.h"
#include "gameplay/GameTutorial.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/GunShootAI.h"
#include "gameplay/HealthManager.h"
#include "gameplay/IKControl.h"
#include "gameplay/LookAt.h"
#include "gameplay/MoveBullet.h"
#include "gameplay/ObjectRotator.h"
#include "gameplay/PlaneParkPoint.h"
#include "gameplay/ProjectileScript.h"
#include "gameplay/RandomActivation.h"
#include "gameplay/ReviveOffer.h"
#include "gameplay/Ship.h"
#include "gameplay/ShipBobble.h"
#include "gameplay/ShipController.h"
#include "gameplay/ShipTilt.h"
#include "gameplay/SpeedReadout.h"
#include "gameplay/StopChase.h"
#include "gameplay/TouchShoot.h"
#include "gameplay/TutorialAction.h"
#include "gameplay/WaterCollide.h"
#include "platform/engine/component_registry.h"

// The header only forward-declares ComponentRegistry, so callers need no engine header; the
// template calls here need the full class, hence the include of component_registry.h.
void registerGameplayComponents(lr::ComponentRegistry& registry) {
  registry.add<GameplayHandler>();
  registry.add<PlaneParkPoint>();
  registry.add<ReviveOffer>();
  registry.add<AutoType>();
  registry.add<CutsceneText>();
  registry.add<GameTutorial>();
  registry.add<TutorialAction>();
  registry.add<AcitivateFirstChild>();
  registry.add<EnableAfterTime>();
  registry.add<DestroyObj>();
  registry.add<LookAt>();
  registry.add<ObjectRotator>();
  registry.add<RandomActivation>();
  // No include above carries this name or that of Level2 further down; both arrive through the
  // other headers, so check for such extra types before dropping an include.
  registry.add<RandomActivationRectangle>();
  registry.add<IKControl>();
  registry.add<FullScreenOption>();
  registry.add<FollowCamera>();
  registry.add<ShipController>();
  registry.add<ShipBobble>();
  registry.add<SpeedReadout>();
  registry.add<ShipTilt>();
  registry.add<Ship>();
  registry.add<WaterCollide>();
  registry.add<GunShootAI>();
  registry.add<TouchShoot>();
  registry.add<MoveBullet>();
  registry.add<ProjectileScript>();
  registry.add<HealthManager>();
  registry.add<StopChase>();
  registry.add<Level2>();
}
