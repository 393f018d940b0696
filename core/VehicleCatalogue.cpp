/*
 * Looks vehicles up by index with bounds checks, and lets the save record's lock state override
 * the catalogue's.
 */
#include "core/VehicleCatalogue.h"

#include "core/SaveData.h"

void VehicleCatalogue::describe(lr::TypeBuilder<VehicleCatalogue>& t) {
  t.field("Players", &VehicleCatalogue::Players);
}

const PlayerAttributes* VehicleCatalogue::vehicle(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= Players.size()) return nullptr;
  return &Players[static_cast<size_t>(index)];
}

bool VehicleCatalogue::isOpen(int index) const {
  const PlayerAttributes* v = vehicle(index);
  if (!v) return false;
  if (SaveData::Instance) {
    const std::vector<PlayerSaveableAttributes>& saved = SaveData::Instance->players;
    // The saved list may be shorter than the catalogue: with 3 saved entries, index 3 falls
    // through to the catalogue's Locked.
    if (static_cast<size_t>(index) < saved.size()) return !saved[static_cast<size_t>(index)].Locked;
  }
  return !v->Locked;
}
