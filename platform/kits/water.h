#pragma once
// A water surface: a large animated sheet drawn by the desktop (waves moved in the vertex
// shader, a fresnel-like tint between a deep and a shallow colour, see-through) with a solid
// collider on its own layer just under the surface. Cars and planes that fall in collide with
// it; the boats' shallow-water probes cast against the ground layers only, so they pass
// through the water and hit the ground under it.
//
//   {"type": "WaterSurface", "fields": {"Size": [400, 400], "Quality": "High"}}

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

// The layer the water's collider is put on (leave it out of a probe's mask).
constexpr int kWaterLayer = 4;

// How finely the surface is cut for its waves: more cells, smoother waves, more vertices.
enum class WaterQuality { Low, Medium, High };
const EnumDesc& describeEnum(WaterQuality*);

class WaterSurface : public Component {
  LR_COMPONENT(WaterSurface)
 public:
  Vec2 Size{200, 200};  // metres along x and z, centred on the object
  float Depth = 2;      // thickness of the collider below the surface
  int Layer = kWaterLayer;
  float WaveHeight = 0.2f;  // crest above the rest level
  float WaveLength = 14;
  float WaveSpeed = 1.2f;  // metres a second
  Color ShallowColor{0.22f, 0.6f, 0.68f, 0.55f};
  Color DeepColor{0.03f, 0.2f, 0.38f, 0.85f};
  WaterQuality Quality = WaterQuality::Medium;

  static void describe(TypeBuilder<WaterSurface>& t) {
    t.field("Size", &WaterSurface::Size);
    t.field("Depth", &WaterSurface::Depth);
    t.field("Layer", &WaterSurface::Layer);
    t.field("WaveHeight", &WaterSurface::WaveHeight);
    t.field("WaveLength", &WaterSurface::WaveLength);
    t.field("WaveSpeed", &WaterSurface::WaveSpeed);
    t.field("ShallowColor", &WaterSurface::ShallowColor);
    t.field("DeepColor", &WaterSurface::DeepColor);
    t.field("Quality", &WaterSurface::Quality);
  }

  // Puts the object on Layer and gives it its collider (or sizes the one it has).
  void awake() override;

  // Cells along each side of the drawn grid for the quality; Low draws a flat sheet.
  int gridCells() const;
  // The surface's height above its rest level at world (x, z) and game time `time`: the same
  // waves the desktop draws (so floating things can follow them).
  float waveHeightAt(float x, float z, double time) const;
};

}  // namespace lr
