#pragma once
// The attribution service's ad-revenue records, with the record shape of an attribution SDK:
//
//   lr::AdRevenue record(lr::AdRevenue::kSourceHouseMediation);
//   record.setRevenue(info.Revenue, "USD");
//   record.setAdRevenueNetwork(info.NetworkName);  // and the ad unit and placement
//   attribution->trackAdRevenue(record);
//
// There is no attribution server behind it: each record is one JSON line appended to a file
// (the state folder's "attribution.jsonl" in the game), for QA to read back:
//   {"source":"house_mediation","revenue":0,"currency":"USD","network":"HouseAds",...}

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "platform/sdk/json_lines.h"

namespace lr {

class AdRevenue {
 public:
  // The source identifier for revenue reported by the game's ad network (AdNetwork).
  static constexpr const char* kSourceHouseMediation = "house_mediation";

  explicit AdRevenue(std::string source) : source_(std::move(source)) {}
  void setRevenue(double revenue, std::string currency) {
    revenue_ = revenue;
    currency_ = std::move(currency);
  }
  void setAdRevenueNetwork(std::string network) { network_ = std::move(network); }
  void setAdRevenueUnit(std::string unit) { unit_ = std::move(unit); }
  void setAdRevenuePlacement(std::string placement) { placement_ = std::move(placement); }
  Json toJson() const;

 private:
  std::string source_, currency_, network_, unit_, placement_;
  double revenue_ = 0;
};

class Attribution final : public System {
 public:
  static constexpr const char* kFileName = "attribution.jsonl";

  // Joins `world`'s loop; records go to `file` (opened on the first record).
  Attribution(World& world, std::filesystem::path file);
  ~Attribution() override;
  Attribution(const Attribution&) = delete;
  Attribution& operator=(const Attribution&) = delete;

  static Attribution* of(const World& world);

  // False, with a warning the first time, when the record could not be written.
  bool trackAdRevenue(const AdRevenue& record);
  const std::filesystem::path& file() const { return path_; }

 private:
  World* world_;
  std::filesystem::path path_;
  std::unique_ptr<JsonLinesFile> file_;
  bool warned_ = false;
};

}  // namespace lr
