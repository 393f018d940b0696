#pragma once
// The vehicle catalogue, one piece of scene data that the garage and the gameplay scene both
// place (assets/templates/VehicleCatalogue.json): every vehicle with its name, stats, price,
// lock rule and model object, in browsing order. The index is the vehicle's identity, as
// GameManager::CurrentPlayer and the save file's vehicle list use it.

#include <vector>

#include "core/PlayerAttributes.h"
#include "platform/engine/component.h"

class VehicleCatalogue : public lr::Component {
  LR_COMPONENT(VehicleCatalogue)

 public:
  std::vector<PlayerAttributes> Players;

  static void describe(lr::TypeBuilder<VehicleCatalogue>& t);

  // The vehicle at `index`, or nullptr when the catalogue has none there.
  const PlayerAttributes* vehicle(int index) const;
  // Whether the vehicle at `index` may be driven: open in the progress record's vehicle list
  // where the list has it, else by the catalogue's own lock state. False with no vehicle.
  bool isOpen(int index) const;
};
