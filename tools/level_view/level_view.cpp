// Opens the gameplay scene straight at one story mode and level, for authoring the level
// sections: in a window to play it, or offscreen to save a picture after some seconds.
//
//   build/default/tools/level_view/level_view MODE LEVEL                  # play in a window
//   build/default/tools/level_view/level_view MODE LEVEL SECONDS OUT.png  # a picture
//   ... --bot                                     # the level bot plays meanwhile
//
// MODE is 0..5 and LEVEL 1..15, as the level selection sets them. Files (save, settings, log)
// go to a temporary folder, never the player's own.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay/level_bot.h"
#include "app/game_setup.h"
#include "core/GameManager.h"
#include "core/SaveData.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/scene_manager.h"

namespace {

int usage() {
  std::cerr << "usage: level_view MODE LEVEL [SECONDS OUT.png] [--bot]  (MODE 0..5, LEVEL 1..15)\n";
  return 2;
}

bool parseInt(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int mode = 0;
  int level = 1;
  // The bot's play shows a level in motion: shots, pickups, the goal reached.
  const bool withBot = argc > 1 && std::string(argv[argc - 1]) == "--bot";
  if (withBot) --argc;
  if ((argc != 3 && argc != 5) || !parseInt(argv[1], 0, 5, &mode) ||
      !parseInt(argv[2], 1, 15, &level))
    return usage();
  lr::desktop::DesktopOptions options;
  if (argc == 5) {
    char* end = nullptr;
    options.seconds = std::strtod(argv[3], &end);
    if (end == argv[3] || *end != '\0' || options.seconds <= 0) return usage();
    options.screenshot = std::filesystem::path(argv[4]);
  }
  std::string why;
  auto window = lr::desktop::Desktop::open(options, &why);
  if (!window) {
    std::cerr << "level_view: " << why << "\n";
    return 1;
  }
  lr::app::GameOptions gameOptions;
  gameOptions.dataDir = std::filesystem::temp_directory_path() / "lr-level-view";
  gameOptions.headless = false;
  gameOptions.audioOutput = &window->audio();
  lr::app::Game game(gameOptions);
  std::unique_ptr<lr::autoplay::LevelBot> bot;
  if (withBot)
    bot = std::make_unique<lr::autoplay::LevelBot>(game.world(), game.input(),
                                                   [&game] { return game.screenSize(); });
  lr::desktop::DesktopGame frontEnd{game.world(),
                                    game.app(),
                                    game.input(),
                                    [&] {
                                      // A fresh record in the chosen mode; the scene then
                                      // does not load the one on disk.
                                      GameManager::Instance().Initialized = true;
                                      SaveData::Instance = std::make_unique<SaveData>();
                                      SaveData::Instance->ModeNo = mode;
                                      GameManager::Instance().CurrentLevel = level;
                                      return game.scenes().loadScene("GamePlay");
                                    },
                                    [&](double dt) {
                                      if (bot) bot->act();
                                      game.tick(dt);
                                    },
                                    [&](lr::Vec2 size) { game.setScreenSize(size); }};
  return window->run(frontEnd, std::cout);
}
