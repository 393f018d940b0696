#pragma once
// The game's scenes. A scene is loaded by the name of its value.

#include <string>

#include "platform/engine/type_info.h"

enum class Scenes {
  SplashScreen = 0,
  MainMenu = 1,
  LevelSelection = 2,
  PlayerSelection = 3,
  GamePlay = 4,
};

const lr::EnumDesc& describeEnum(Scenes*);

// "SplashScreen", "MainMenu", ...; "" for a value outside the enum.
std::string sceneName(Scenes scene);
