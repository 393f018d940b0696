#pragma once
// Who a completed rewarded video pays, as the ads manager (services) sees them without
// including the screens. The main menu and the level selection publish themselves in their
// world's context as the video bonus of their kind; the gameplay handler and the offer wall are
// found in the loaded scene by the interface they implement. The ads manager pays the two
// bonuses first, then the target the "RewardAward" key routes to.

// The routing key's settings-store name and its values.
inline constexpr const char* kRewardAwardKey = "RewardAward";
inline constexpr int kRewardToNobody = 0;
inline constexpr int kRewardToOfferWall = 1;
inline constexpr int kRewardToRevive = 2;

// The main menu's coin bonus for a watched video.
class MainMenuVideoBonus {
 public:
  virtual ~MainMenuVideoBonus() = default;
  virtual void addReward() = 0;
};

// The level selection's coin bonus for a watched video.
class LevelSelectionVideoBonus {
 public:
  virtual ~LevelSelectionVideoBonus() = default;
  virtual void addReward() = 0;
};

// The in-level revive (key 2).
class ReviveVideoTarget {
 public:
  virtual ~ReviveVideoTarget() = default;
  virtual void RewardedVideoCompleted() = 0;
};

// The offer wall's offer (key 1).
class OfferWallVideoTarget {
 public:
  virtual ~OfferWallVideoTarget() = default;
  virtual void RewardedVideoCompleted() = 0;
};
