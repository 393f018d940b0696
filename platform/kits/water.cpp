#include "platform/kits/water.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace lr {

const EnumDesc& describeEnum(WaterQuality*) {
  static const EnumDesc d{"WaterQuality", {{"Low", 0}, {"Medium", 1}, {"High", 2}}};
  return d;
}

void WaterSurface::awake() {
  GameObject& o = gameObject();
  o.setLayer(std::clamp(Layer, 0, 31));
  BoxCollider* box = o.getComponent<BoxCollider>();
  if (!box) box = &o.addComponent<BoxCollider>();
  // The top face lies on the rest level, so what falls in meets the surface, not the sea bed.
  const float depth = std::max(Depth, 0.01f);
  box->size = {std::max(Size.x, 0.01f), depth, std::max(Size.y, 0.01f)};
  box->center = {0, -depth / 2, 0};
}

int WaterSurface::gridCells() const {
  switch (Quality) {
    case WaterQuality::Low:
      return 1;
    case WaterQuality::Medium:
      return 48;
    case WaterQuality::High:
      return 128;
  }
  return 1;
}

float WaterSurface::waveHeightAt(float x, float z, double time) const {
  if (Quality == WaterQuality::Low || WaveLength <= 0) return 0;
  // Two crossing swells; the shader uses the same sum.
  const float k = 2 * kPi / WaveLength;
  const float t = static_cast<float>(time) * WaveSpeed * k;
  return WaveHeight * 0.5f *
         (std::sin(k * x + t) + std::sin(k * 0.8f * (0.6f * x + 0.8f * z) + 1.3f * t));
}

}  // namespace lr
