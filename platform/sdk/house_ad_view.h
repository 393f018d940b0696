#pragma once
// How a house ad looks: a canvas of interface objects (Image, Text, Button) that survives scene
// loads, drawn by the front end like any other interface. The ad network owns one per ad on
// screen and one for the banner; destroying the view destroys its objects.
//
//   HouseAd.<kind>            Canvas (sorted above the game's), RectTransform
//     Panel                   Image: the creative's colour; a Button, pressing it is a click
//       Title, Body, Status   Text
//       Close                 Image + Button, child Text "Close"; hidden until offered

#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/json.h"
#include "platform/engine/math.h"

namespace lr {

class World;

class HouseAdView {
 public:
  enum class Kind { Interstitial, Rewarded, Banner };
  static constexpr int kSortOrder = 1000;

  // `creative`: {"title": ..., "body": ..., "color": [r, g, b]} (members optional).
  HouseAdView(World& world, Kind kind, const Json& creative, Color background,
              std::function<void()> onClose, std::function<void()> onClick);
  ~HouseAdView();
  HouseAdView(const HouseAdView&) = delete;
  HouseAdView& operator=(const HouseAdView&) = delete;

  void setStatus(std::string text);
  void offerClose(bool offered);
  void setCloseLabel(std::string text);
  void setVisible(bool visible);
  GameObject* root() const { return root_.get(); }

 private:
  World& world_;
  Ref<GameObject> root_;
  Ref<GameObject> close_;
  Ref<GameObject> status_;
};

}  // namespace lr
