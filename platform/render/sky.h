#pragma once
// The scene's sky: a named gradient material that the front end draws behind everything and
// that feeds the ambient light. Game components keep SkyMaterial records in their fields and
// switch the sky with SkySettings::set.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

struct SkyMaterial {
  LR_RECORD(SkyMaterial)
  std::string Name;
  Color TopColor{0.25f, 0.45f, 0.8f, 1};
  Color HorizonColor{0.75f, 0.85f, 0.95f, 1};
  Color BottomColor{0.35f, 0.33f, 0.3f, 1};

  static void describe(RecordBuilder<SkyMaterial>& r) {
    r.field("Name", &SkyMaterial::Name);
    r.field("TopColor", &SkyMaterial::TopColor);
    r.field("HorizonColor", &SkyMaterial::HorizonColor);
    r.field("BottomColor", &SkyMaterial::BottomColor);
  }
  friend bool operator==(const SkyMaterial&, const SkyMaterial&) = default;
};

class SkySettings : public Component {
  LR_COMPONENT(SkySettings)
  SkyMaterial Material;
  Color AmbientColor{0.4f, 0.4f, 0.45f, 1};
  // Distance fog: surfaces fade linearly into FogColor from FogStart to FogEnd metres away.
  bool Fog = false;
  Color FogColor{0.75f, 0.85f, 0.95f, 1};
  float FogStart = 80;
  float FogEnd = 600;

  static void describe(TypeBuilder<SkySettings>& t) {
    t.field("Material", &SkySettings::Material);
    t.field("AmbientColor", &SkySettings::AmbientColor);
    t.field("Fog", &SkySettings::Fog);
    t.field("FogColor", &SkySettings::FogColor);
    t.field("FogStart", &SkySettings::FogStart);
    t.field("FogEnd", &SkySettings::FogEnd);
  }

  // The active scene's sky settings (first found), or nullptr.
  static SkySettings* current(const World& world);
  // Sets the active scene's sky material; a scene without sky settings gets an object "Sky"
  // holding them, so the change is never lost.
  static void set(World& world, const SkyMaterial& material);
};

}  // namespace lr
