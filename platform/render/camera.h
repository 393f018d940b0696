#pragma once
// Perspective cameras. Screen points are in pixels with the origin at the bottom-left corner
// and y growing upwards; the front end converts its window coordinates to this.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

enum class CameraClear { Sky, SolidColor };
const EnumDesc& describeEnum(CameraClear*);

class Camera : public Component {
  LR_COMPONENT(Camera)
  float FieldOfView = 60;  // vertical, degrees
  float NearClip = 0.3f;
  float FarClip = 1000;
  float Depth = 0;  // cameras draw in increasing depth; the last one is on top
  CameraClear Clear = CameraClear::Sky;
  Color Background{0.19f, 0.3f, 0.47f, 1};
  // The scene's distance fog starts and closes this many times farther for this camera: a
  // plane's view must reach the strip it flies to, a car's need not.
  float FogScale = 1;

  static void describe(TypeBuilder<Camera>& t) {
    t.field("FieldOfView", &Camera::FieldOfView);
    t.field("NearClip", &Camera::NearClip);
    t.field("FarClip", &Camera::FarClip);
    t.field("Depth", &Camera::Depth);
    t.field("Clear", &Camera::Clear);
    t.field("Background", &Camera::Background);
    t.field("FogScale", &Camera::FogScale);
  }

  void setFarClip(float distance) { FarClip = distance; }

  // The ray from the near plane through `screenPoint` for a screen of `screenSize` pixels;
  // the direction has unit length. A degenerate screen size gives the forward ray.
  Ray screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
  // Pixel position of a world point and its depth along the view axis (z; negative behind
  // the camera, where x and y mean nothing).
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;

  // The first active, enabled camera on an object tagged "MainCamera" in the current world,
  // or nullptr.
  static Camera* main();
  static Camera* main(const World& world);
  // Every active, enabled camera, sorted by Depth (stable for equal depths).
  static std::vector<Camera*> allCameras(const World& world);
};

}  // namespace lr
