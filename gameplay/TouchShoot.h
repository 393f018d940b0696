#pragma once
// The player's tap-to-shoot. On the frame the primary pointer goes down on the game (a press
// the interface did not take: a tap, or a left click on the desktop), a ray from the
// "MainCamera" camera through that point looks for an "Enemy" collider. On a hit both guns
// (look on the first vehicle set, Mode2look on the second) take one smoothed step towards it
// and a projectile leaves each muzzle, whichever gun is in use, with one shot sound.
//
// While the component is active, Crosshair (an interface image under a screen-filling canvas)
// follows the pointer: the mouse's aim on the desktop. It never takes a press itself.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lr {
class AudioSource;
class Camera;
class GameObject;
class RectTransform;
}  // namespace lr

class LookAt;

class TouchShoot : public lr::Component {
  LR_COMPONENT(TouchShoot)

 public:
  static constexpr const char* kCameraTag = "MainCamera";
  static constexpr const char* kEnemyTag = "Enemy";
  static constexpr float kLookSpeed = 38;

  lr::Ref<LookAt> look;       // gun of the PlayerVehicles set
  lr::Ref<LookAt> Mode2look;  // gun of the Mode2PlayerVehicles set
  std::string Bullet;         // projectile template
  lr::Ref<lr::GameObject> Point;
  lr::Ref<lr::GameObject> Mode2Point;
  lr::Ref<lr::Camera> cam;  // found at start
  lr::Ref<lr::AudioSource> source;
  std::string Clip;
  lr::Ref<lr::RectTransform> Crosshair;  // may be empty

  static void describe(lr::TypeBuilder<TouchShoot>& t);

  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

  // Taps that hit an enemy so far.
  int shots() const { return shots_; }

 private:
  void fireFrom(const lr::Ref<lr::GameObject>& muzzle);
  void showCrosshair(bool shown);
  void placeCrosshair(lr::Vec2 pointer, lr::Vec2 screen);

  int shots_ = 0;
};
