/*
 * Writes ad-revenue records to a file as JSON lines, from a system that stays registered with its
 * World for as long as it lives; the World must therefore outlive it.
 */
#include "platform/sdk/attribution.h"

#include "platform/engine/log.h"

namespace lr {

Json AdRevenue::toJson() const {
  return Json::object({{"source", source_},
                       {"revenue", revenue_},
                       {"currency", currency_},
                       {"network", network_},
                       {"adUnit", unit_},
                       {"placement", placement_}});
}

Attribution::Attribution(World& world, std::filesystem::path file)
    : world_(&world), path_(std::move(file)) {
  world.addSystem(this);
}

Attribution::~Attribution() { world_->removeSystem(this); }

Attribution* Attribution::of(const World& world) { return world.findSystem<Attribution>(); }

bool Attribution::trackAdRevenue(const AdRevenue& record) {
  std::string error;
  // A failed open leaves file_ null, so the next record tries again. error stays empty when the
  // file is open and only the write fails, which selects the message below.
  if (!file_) file_ = JsonLinesFile::open(path_, "attribution file", &error);
  const bool written = file_ && file_->write(record.toJson());
  if (!written && !warned_) {
    warned_ = true;  // once: a full disk would otherwise add a line per impression
    Log::warning(error.empty() ? "Could not write to the attribution file " + path_.string()
                               : error);
  }
  return written;
}

}  // namespace lr
