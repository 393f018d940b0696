/*
 * Maps Scenes values to their names through one static table; the pointer parameter only selects
 * the describeEnum overload, so callers pass null and it is never read.
 */
#include "core/Scenes.h"

const lr::EnumDesc& describeEnum(Scenes*) {
  static const lr::EnumDesc desc{"Scenes",
                                 {{"SplashScreen", 0},
                                  {"MainMenu", 1},
                                  {"LevelSelection", 2},
                                  {"PlayerSelection", 3},
                                  {"GamePlay", 4}}};
  return desc;
}

std::string sceneName(Scenes scene) {
  const std::string* name =
      describeEnum(static_cast<Scenes*>(nullptr)).nameOf(static_cast<int>(scene));
  return name ? *name : std::string();
}
