/*
 * Builds a playable scene as JSON text and writes it to disk, so tests run the game through its
 * normal asset loading. writeBotLevel turns each BotLevel field into a JSON fragment, using vec
 * for coordinates, then splices the fragments and two button() texts into one scene literal.
 * Nothing here parses the result or keeps state between calls. The folder must be filled before a
 * test starts a run or a driver command that reads it.
 */
#pragma once
// A small gameplay scene for the level bot, written into a temporary assets folder: the real
// level controller, gameplay handler and typed instruction, a flat field, the two road
// vehicles of mode 0 hidden under a player container that the instruction's OK shows, and
// level 7 with one parking point. Its shape is a parameter, so a test can put the point out
// of reach or give the level a countdown.

#include <optional>
#include <string>

#include "tests/app/test_game.h"

namespace lr::test {

// The defaults describe a level the bot can win: an open field with the point 40 units ahead of
// the spawn point. Tests change single fields to make it unwinnable or to add a distraction.
struct BotLevel {
  // The parking point's centre; a Block, when set, is a solid box under it of that height.
  Vec3 finish{0, 0, 40};
  // Zero or less leaves the block out. It does not lift the finish, so the caller must set
  // finish.y as well: a block of 10 goes with a finish at y 10.5, whose 2-high trigger then spans
  // 9.5 to 11.5.
  float block = 0;
  int countdownSeconds = 0;  // 0: not timed
  // A point that never completes (a trigger volume without the parking behaviour), as a bay
  // that stays locked until something else is done.
  bool locked = false;
  // An enemy car standing there (tagged "Enemy"), when set.
  std::optional<Vec3> enemy;
};

// Gives a JSON array, since the result is pasted straight into the scene text. std::to_string
// writes six decimals, so 10.5 becomes 10.500000 and anything finer is lost.
inline std::string vec(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A 200 × 60 button in the middle of its parent, bound to `bindings` (JSON objects).
inline std::string button(const std::string& name, bool active, const std::string& bindings) {
  // The name and bindings go in unescaped, so a quote in the name would break the JSON. Several
  // bindings must already be separated by commas, as for the OK button; an empty string gives an
  // empty OnClick list.
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [
    {"type": "RectTransform", "fields": {"AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
                                         "SizeDelta": [200, 60]}},
    {"type": "Image", "fields": {"Color": "#2e7d32"}},
    {"type": "Button", "fields": {"OnClick": [)" +
         bindings + "]}}]}";
}

// Writes all three files under fixed names on every call, so a test can call it again on the same
// folder with another level.
inline void writeBotLevel(const TempDir& dir, const BotLevel& level) {
  writeAsset(dir, "scenes/build_list.json", R"({"scenes": ["GamePlay", "LevelSelection"]})");
  // A bare scene is enough here: it is the controller's NextScene, and the driver test also starts
  // its own session in it.
  writeAsset(dir, "scenes/LevelSelection.json", R"({"objects": [{"name": "Title"}]})");
  // Spelled as a JSON literal because it is spliced in without quotes. A countdown of 40 gives
  // isTimeBased true and Seconds 40.
  const std::string timed = level.countdownSeconds > 0 ? "true" : "false";
  // The box is centred at half its height so that it stands on the ground, whose top face is at y
  // 0: a height of 10 puts the centre at 5. The leading comma belongs to the fragment, so an empty
  // one still leaves a valid object list.
  const std::string block =
      level.block > 0 ? R"(, {"name": "Block", "transform": {"position": )" +
                            vec({level.finish.x, level.block / 2, level.finish.z}) +
                            R"(}, "components": [{"type": "BoxCollider", "fields": {"size": )" +
                            vec({8, level.block, 8}) + "}}]}"
                      : std::string();
  // Joins the finish's component list after its trigger box, hence the leading comma. A locked
  // point keeps the box but has nothing to report the parking.
  const std::string parking =
      level.locked ? "" : R"(, {"type": "PlaneParkPoint", "fields": {"carparking": true}})";
  // Placed among the top-level objects rather than under Level7, so it is active from the start
  // and does not wait for the level to be shown.
  const std::string enemy =
      level.enemy
          ? R"(, {"name": "EnemyCar", "tag": "Enemy", "transform": {"position": )" +
                vec(*level.enemy) +
                R"(}, "components": [{"type": "BoxCollider", "fields": {"size": [1.8, 1.4, 4.2]}}]})"
          : std::string();
  // Objects refer to each other by slash-separated paths such as Canvas/Controls, so renaming or
  // moving one means changing each path to it. A level's number is its place in the lists: six
  // empty entries come before level 7 in both Levels and the AutoType Instruction list. The cars
  // are inactive themselves as well as under an inactive Player, so both must be switched on
  // before one appears. Tests compare the "Time is up" reason word for word.
  std::string scene = R"({
  "templates": {
    "Car": {
      "tag": "Player",
      "components": [
        {"type": "BoxCollider", "fields": {"size": [1.8, 0.7, 4.2], "center": [0, 0.45, 0]}},
        {"type": "Rigidbody", "fields": {"mass": 1200}},
        {"type": "VehicleController"},
        {"type": "PlayerControls"}]}
  },
  "objects": [
    {"name": "GameController", "tag": "GameController", "components": [{"type": "ZKR_GameController",
     "fields": {
      "NextScene": "LevelSelection",
      "Game_Elements": {
        "LevelComplete": "Canvas/LevelComplete", "FinalComplete": "Canvas/FinalComplete",
        "LevelFailed": "Canvas/LevelFailed", "ReasonObject": "Canvas/LevelFailed/ReasonObject",
        "GameOverText": "Canvas/LevelFailed/ReasonObject/GameOverText",
        "Timer": "Canvas/Timer", "Timer_txt": "Canvas/Timer/Timer_txt",
        "InstructionText": "Canvas/InstructionText"},
      "Levels": [{}, {}, {}, {}, {}, {},
        {"LevelObject": "Level7", "playerSpawnPoint": "Level7/SpawnPoint",
         "Objectives": [{"FinishPoint": "Level7/Finish", "Instruction": "Park on the marker"}],
         "isTimeBased": )" +
                      timed + R"(, "Seconds": )" + std::to_string(level.countdownSeconds) + R"(}],
      "ReasonBased": true,
      "States": [{"Reason": "Time is up"}],
      "GameWinDelay": 1, "GameLooseDelay": 1}}]},
    {"name": "GameplayHandler", "components": [{"type": "GameplayHandler", "fields": {
      "PlayerVehicles": ["Player/Car0", "Player/Car1"],
      "Controls": "Canvas/Controls", "ParkBar": "Canvas/ParkBar",
      "Instruction_Panel": "Canvas/Instruction_Panel", "VehicleCamera": "VehicleCamera"}}]},
    {"name": "Instructions", "components": [{"type": "AutoType", "fields": {
      "OkButtonTime": 0.5, "letterPause": 0.01,
      "Instruction": ["", "", "", "", "", "", "Park on the green marker ahead."],
      "insTructionText": "Canvas/Instruction_Panel/Text", "okBtn": "Canvas/Instruction_Panel/OK",
      "playerparent": "Player", "Controls": "Canvas/Controls"}}]},
    {"name": "SFXController"},
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 8, -14]},
     "components": [{"type": "Camera"}]},
    {"name": "VehicleCamera"},
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [600, 1, 600]}}]})" +
                      block + R"(,
    {"name": "Player", "active": false, "children": [
      {"template": "Car", "name": "Car0", "active": false},
      {"template": "Car", "name": "Car1", "active": false}]},
    {"name": "Level7", "active": false, "children": [
      {"name": "SpawnPoint", "transform": {"position": [0, 0.6, 0]}},
      {"name": "Finish", "active": false, "transform": {"position": )" +
                      vec(level.finish) + R"(},
       "components": [
         {"type": "BoxCollider", "fields": {"size": [5, 2, 7], "isTrigger": true}})" +
                      parking + R"(]}]})" + enemy + R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "InstructionText", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Timer", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Timer_txt", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "ParkBar", "components": [{"type": "RectTransform"},
                                           {"type": "Image", "fields": {"FillAmount": 0}}]},
      {"name": "Controls", "active": false},
      {"name": "Instruction_Panel", "components": [{"type": "RectTransform",
         "fields": {"AnchorMin": [0, 0], "AnchorMax": [1, 1]}}], "children": [
        {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        )" + button("OK", false, R"({"target": "Instructions", "method": "OnOKClick"},
           {"target": "Canvas/Instruction_Panel", "component": "GameObject",
            "method": "SetActive", "arg": 0})") +
                      R"(]},
      {"name": "LevelComplete", "active": false, "components": [{"type": "RectTransform"}],
       "children": [
        )" + button("Next", true, R"({"target": "GameController", "method": "NextLevel"})") +
                      R"(]},
      {"name": "FinalComplete", "active": false},
      {"name": "LevelFailed", "active": false, "components": [{"type": "RectTransform"}],
       "children": [
        {"name": "ReasonObject", "active": false, "children": [
          {"name": "GameOverText", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        )" +
                      button("Levels", true,
                             R"({"target": "GameController", "method": "OnLevelSelection"})") +
                      R"(]}
    ]}
  ]})";
  // A misplaced comma or bracket in the fragments goes unnoticed here and shows only once the
  // scene is loaded. The file name matches the GamePlay entry in the build list.
  writeAsset(dir, "scenes/GamePlay.json", scene);
}

}  // namespace lr::test
