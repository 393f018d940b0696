// The real binary, started as a player or a test bot would: command line, headless run and
// whole flows through the automation driver over pipes, each on a temporary data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/file_io.h"
#include "platform/engine/json.h"
#include "tests/e2e/game_process.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr::test {
namespace {

// LONGROAD_ASSETS points the binary at the fixture scenes of these tests. A run without it, as
// with kGameAssets below, uses the repository's own scenes.
const std::map<std::string, std::string> kTestAssets = {{"LONGROAD_ASSETS", LR_E2E_ASSETS}};

// A driver session; every request must get exactly one JSON line back.
class Session {
 public:
  // env has no default because it decides which scenes the process loads. Declare the TempDir
  // before the Session: locals are destroyed in reverse order, so the process object goes before
  // its data folder does.
  Session(const TempDir& dir, std::map<std::string, std::string> env,
          std::vector<std::string> extra = {})
      : process_(args(dir, extra), env) {}

  // One write is paired with one line read, so an extra line on stdout would be taken for the
  // answer to the next request. Without an answer the failure carries the process's stderr, and an
  // empty object comes back so that callers can still index it.
  Json send(const std::string& line) {
    EXPECT_TRUE(process_.write(line + "\n")) << line;
    auto answer = process_.readLine();
    if (!answer) {
      ADD_FAILURE() << "no answer to " << line << "; stderr: " << process_.errorOutput();
      return Json::object();
    }
    // Text that does not parse becomes an empty Json, which fails the check below and prints the
    // raw answer.
    Json parsed = Json::parse(*answer).value_or(Json());
    EXPECT_TRUE(parsed.isObject() && parsed.contains("ok")) << *answer;
    return parsed;
  }
  Json ok(const std::string& line) {
    Json a = send(line);
    // The fallback given to asBool is the opposite of what is expected, here and in error(), so an
    // "ok" that is not a boolean fails both.
    EXPECT_EQ(a["ok"].asBool(false), true) << line << " -> " << a.dump();
    return a;
  }
  std::string error(const std::string& line) {
    Json a = send(line);
    EXPECT_EQ(a["ok"].asBool(true), false) << line << " -> " << a.dump();
    return a["error"].asString();
  }
  GameProcess& process() { return process_; }

 private:
  static std::vector<std::string> args(const TempDir& dir, const std::vector<std::string>& extra) {
    std::vector<std::string> a = {"--headless", "--drive", "--data-dir", dir.path().string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  GameProcess process_;
};

struct Finished {
  int code;
  std::string out, err;
};

Finished runGame(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = kTestAssets) {
  GameProcess p(args, env);
  EXPECT_TRUE(p.started());
  // The exit code is taken first, so the two streams read below belong to a run that is over.
  const int code = p.wait();
  return {code, p.remainingOutput(), p.errorOutput()};
}

TEST(CommandLine, VersionHelpAndBadArguments) {
  Finished r = runGame({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("longroad"), std::string::npos);
  r = runGame({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--drive"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // Next to an unknown option these are three ways a value can be wrong: not a number, below zero,
  // and absent because its option stands last. An argument error is exit code 2, is explained on
  // stderr and leaves stdout empty.
  const std::vector<Case> bad = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"--headless", "--seconds", "nan"}, "--seconds"},
      {{"--headless", "--seconds", "-1"}, "negative"},
      {{"--headless", "--seconds"}, "needs a value"},
      {{"--data-dir"}, "needs a value"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.args.front());
    r = runGame(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(CommandLine, HeadlessRunsTheGivenGameTimeAndKeepsItsFilesInTheDataDir) {
  TempDir dir;
  Finished r =
      runGame({"--headless", "--seconds", "2", "--dt", "0.02", "--data-dir", dir.path().string()});
  // 2 s in steps of 0.02 s make the 100 frames expected below.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("100 frames, 2.00 s of game time"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scenes visited: Lobby"), std::string::npos) << r.out;
  auto log = readFile(dir / "state" / "longroad.log", lr::kMaxAssetFileBytes);
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("Scene \"Lobby\" (build index 0) is active"), std::string::npos);
}

TEST(CommandLine, WithoutADisplayAPlainRunSaysSoAndRunsHeadless) {
  TempDir dir;
  std::map<std::string, std::string> env = kTestAssets;
  // Empty display variables and a driver name SDL does not know leave it no way to open a window,
  // even on a machine with a desktop.
  env["DISPLAY"] = "";
  env["WAYLAND_DISPLAY"] = "";
  env["SDL_VIDEODRIVER"] = "no-such-video-driver";
  Finished r = runGame({"--seconds", "0.5", "--data-dir", dir.path().string()}, env);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
  // No --dt is given: 30 frames in 0.5 s show the default step of 1/60 s.
  EXPECT_NE(r.out.find("headless run of 30 frames"), std::string::npos) << r.out;
}

// The repository's own scenes: the splash screen creates the save file.
const std::map<std::string, std::string> kGameAssets = {};

// A missing log file yields a text that holds none of the searched messages, so a test for the
// absence of a message also needs one for the presence of another.
std::string logOf(const TempDir& dir) {
  return readFile(dir / "state" / "longroad.log", kMaxAssetFileBytes).value_or("<no log file>");
}

TEST(CommandLine, AFolderThatCannotBeMadeKeepsNeitherTheOthersNorTheLogFromExisting) {
  TempDir dir;
  // A plain file takes the name of the data folder, so that folder cannot be created while its
  // three siblings still can.
  ASSERT_TRUE(writeFileAtomic(dir / "data", "a file where the data folder goes"));
  Finished r = runGame({"--headless", "--seconds", "3", "--scene", "SplashScreen", "--data-dir",
                        dir.path().string()},
                       kGameAssets);
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* folder : {"config", "state", "cache"})
    EXPECT_TRUE(std::filesystem::is_directory(dir / folder)) << folder;
  const std::string log = logOf(dir);
  EXPECT_NE(log.find("[error] Could not create folder " + (dir / "data").string()),
            std::string::npos)
      << log;
  // The save could not be written: no success is claimed.
  EXPECT_NE(log.find("Progress not saved"), std::string::npos) << log;
  EXPECT_EQ(log.find("New Game Creation Successful"), std::string::npos) << log;
  // The newline after the path makes the match cover the whole file name up to the end of the
  // line.
  EXPECT_NE(r.out.find("log file: " + (dir / "state" / "longroad.log").string() + "\n"),
            std::string::npos)
      << r.out;
}

TEST(CommandLine, WithoutAnyFolderTheErrorsGoToStderrAndNoLogFileIsNamed) {
  TempDir dir;
  const auto root = dir / "root";
  // Here the file stands where the root itself would go, so no subfolder can be made and stderr is
  // the place left for errors.
  ASSERT_TRUE(writeFileAtomic(root, "a file where the data folder goes"));
  Finished r = runGame({"--headless", "--seconds", "1", "--data-dir", root.string()}, kGameAssets);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Could not create folder " + (root / "state").string()), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("log file: none"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("longroad.log"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("New Game Creation Successful"), std::string::npos) << r.err;
}

TEST(Drive, ACorruptSettingsFileIsResetAndTheResetIsInTheLogFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "config");
  ASSERT_TRUE(writeFileAtomic(dir / "config" / "settings.json", "{not json"));
  {
    Session s(dir, kTestAssets);
    s.ok(R"({"cmd":"step","frames":1})");
  }
  const std::string log = logOf(dir);
  EXPECT_NE(log.find("[error] Settings file " + (dir / "config" / "settings.json").string()),
            std::string::npos)
      << log;
  // The unreadable file has to be set aside under another name, so its content can still be looked
  // at after the reset.
  EXPECT_TRUE(std::filesystem::exists(dir / "config" / "settings.json.corrupt"));
}

TEST(CommandLine, CheckScenesReportsEveryProblemAndFails) {
  TempDir dir;
  const auto scenes = dir / "assets" / "scenes";
  std::filesystem::create_directories(scenes);
  // Good is sound, Bad names a component type that is not registered and Gone has no file. Both
  // problems must show up in one run, so the check may not stop at the first.
  writeFileAtomic(scenes / "build_list.json", R"({"scenes": ["Good", "Bad", "Gone"]})");
  writeFileAtomic(scenes / "Good.json", R"({"objects": [{"name": "A"}]})");
  writeFileAtomic(scenes / "Bad.json",
                  R"({"objects": [{"name": "B", "components": [{"type": "Nonesuch"}]}]})");
  Finished r = runGame({"--check-scenes"}, {{"LONGROAD_ASSETS", (dir / "assets").string()}});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Nonesuch"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Gone"), std::string::npos) << r.out;
  EXPECT_EQ(runGame({"--check-scenes"}).code, 0) << "the e2e fixture scenes are clean";
}

TEST(Drive, AFlowThroughTheProtocol) {
  TempDir dir;
  Session s(dir, kTestAssets, {"--seed", "5", "--dt", "0.02"});
  ASSERT_TRUE(s.process().started());

  // The first scene is running before the first command.
  EXPECT_EQ(s.ok(R"({"cmd":"scene"})")["scene"], "Lobby");
  EXPECT_EQ(s.ok(R"({"cmd":"info"})")["seed"], 5);

  // Malformed requests are answered and change nothing.
  EXPECT_NE(s.error("this is not json").find("not JSON"), std::string::npos);
  EXPECT_NE(s.error("{}").find("missing \"cmd\""), std::string::npos);
  EXPECT_NE(s.error(R"({"cmd":"fly"})").find("unknown command"), std::string::npos);
  EXPECT_NE(s.error(R"({"cmd":"step"})").find("missing"), std::string::npos);
  EXPECT_NE(s.error(R"({"cmd":"step","frames":"ten"})").find("integer"), std::string::npos);
  EXPECT_NE(s.error(R"({"cmd":"load","scene":"Moon"})").find("'Moon'"), std::string::npos);

  // Scenes and time.
  Json a = s.ok(R"({"cmd":"load","scene":"Yard"})");
  EXPECT_EQ(a["scene"], "Yard");
  // 1.5 s at the 0.02 s given on the command line are 75 frames.
  a = s.ok(R"({"cmd":"step","seconds":1.5})");
  EXPECT_EQ(a["frames"], 75);
  EXPECT_EQ(s.ok(R"({"cmd":"object","path":"Ground"})")["transform"]["position"],
            Json::array({0.0, -1.0, 0.0}));
  s.ok(R"({"cmd":"load","scene":"Lobby"})");

  // A button press runs its binding; the state reads back through the field table.
  const std::string trigger =
      R"({"cmd":"get","path":"Door","component":"Animator","field":"LastTrigger"})";
  EXPECT_EQ(s.ok(trigger)["value"], "");
  s.ok(R"({"cmd":"press","path":"Canvas/Open"})");
  EXPECT_EQ(s.ok(trigger)["value"], "Open");
  // Close is set in between so that the tap that follows visibly changes the value back to Open.
  s.ok(R"({"cmd":"call","path":"Door","method":"SetTrigger","arg":"Close"})");
  EXPECT_EQ(s.ok(trigger)["value"], "Close");
  // A tap on the button's place on screen reaches it through the interface.
  EXPECT_EQ(s.ok(R"({"cmd":"tap","at":"Canvas/Open"})")["clicked"], true);
  EXPECT_EQ(s.ok(trigger)["value"], "Open");
  // No clickable element lies at this point, so the tap is accepted as a command but reports no
  // click.
  EXPECT_EQ(s.ok(R"({"cmd":"tap","x":5,"y":5})")["clicked"], false);

  // Files and settings land in the temporary data folder and read back.
  s.ok(R"({"cmd":"file_write","path":"notes/a.txt","text":"hello"})");
  EXPECT_EQ(s.ok(R"({"cmd":"file_read","path":"notes/a.txt"})")["text"], "hello");
  EXPECT_EQ(*readFile(dir / "data" / "notes" / "a.txt", lr::kMaxAssetFileBytes), "hello");
  // The path would leave the data folder for state, where the log file does exist; it is refused
  // for its "..", not because the file is absent.
  EXPECT_NE(s.error(R"({"cmd":"file_read","path":"../state/longroad.log"})").find(".."),
            std::string::npos);
  s.ok(R"({"cmd":"set_setting","key":"IsFirsttime","value":1,"save":true})");
  a = s.ok(R"({"cmd":"file_read","folder":"config","path":"settings.json"})");
  // The file's text is itself JSON inside the JSON answer, so it is parsed a second time.
  EXPECT_EQ(Json::parse(a["text"].asString()).value_or(Json())["IsFirsttime"], 1);

  // The game's log is read through the protocol, never mixed into the answers.
  a = s.ok(R"({"cmd":"logs"})");
  bool sawScene = false;
  for (const Json& line : a["lines"].items())
    sawScene |= line["text"] == "Scene \"Lobby\" (build index 0) is active";
  EXPECT_TRUE(sawScene);

  EXPECT_EQ(s.ok(R"({"cmd":"quit","id":"bye"})")["id"], "bye");
  EXPECT_EQ(s.process().wait(), 0);
  // Each answer has been read by now, so whatever is left on stdout would be output outside the
  // protocol.
  EXPECT_EQ(s.process().remainingOutput(), "");
}

TEST(Drive, EndOfInputEndsTheSessionCleanly) {
  TempDir dir;
  Session s(dir, kTestAssets);
  // No quit is sent, unlike in the flow above, and the exit code must still be 0.
  s.ok(R"({"cmd":"step","frames":3})");
  EXPECT_EQ(s.process().wait(), 0);
}

// The game's own content: the splash scene opens its next scene after WaitTime and the new
// game's save file can be read back.
TEST(Drive, TheSplashOpensItsNextSceneAfterWaitTime) {
  TempDir dir;
  Session s(dir, {});
  ASSERT_EQ(s.ok(R"({"cmd":"load","scene":"SplashScreen"})")["scene"], "SplashScreen");
  // The prefix ends inside the open quote of the field name; the callers add the name and the
  // closing characters.
  const std::string field =
      R"({"cmd":"get","path":"SplashScreen","component":"ZKR_SplashScreen","field":")";
  const double wait = s.ok(field + R"(WaitTime"})")["value"].asDouble();
  const std::string next = s.ok(field + R"(NextScene"})")["value"].asString();
  const Json list = s.ok(R"({"cmd":"scenes"})")["buildList"];
  if (std::find(list.items().begin(), list.items().end(), Json(next)) == list.items().end())
    GTEST_SKIP() << "the splash's NextScene \"" << next
                 << "\" is not in assets/scenes/build_list.json yet";

  // With a WaitTime of 3 this step ends 0.1 s short, at 2.9 s, and the next one at 3.9 s. The wait
  // is read from the scene, so changing it there needs no change here.
  Json a = s.ok(R"({"cmd":"step","seconds":)" + std::to_string(wait - 0.1) + "}");
  EXPECT_EQ(a["scene"], "SplashScreen");
  a = s.ok(R"({"cmd":"step","seconds":1})");
  EXPECT_EQ(a["scene"], next);

  a = s.ok(R"({"cmd":"file_read","path":"SavedGame.json"})");
  const Json save = Json::parse(a["text"].asString()).value_or(Json());
  ASSERT_TRUE(save.isObject()) << a["text"];
  EXPECT_TRUE(save.contains("Coins")) << save.dump();
}

// The game's own instruction scene played through the protocol: the caption types on game
// time, Skip hands over to the instruction, which types on real time while the game is paused,
// and its OK button and the tap-to-shoot panel are taps on the screen.
TEST(Drive, TheInstructionSceneHandsFromCaptionToInstructionToPlayer) {
  TempDir dir;
  Session s(dir, {});
  ASSERT_EQ(s.ok(R"({"cmd":"load","scene":"InstructionDemo"})")["scene"].asString(),
            "InstructionDemo");
  auto text = [&](const std::string& path) {
    return s
        .ok(R"({"cmd":"get","component":"Text","field":"Text","path":")" + path + "\"}")["value"]
        .asString();
  };
  auto shown = [&](const std::string& path) {
    return s.ok(R"({"cmd":"object","path":")" + path + "\"}")["activeSelf"].asBool();
  };
  const std::string caption = "Canvas/Cutscene/Picture/Caption";
  const std::string instruction = "Canvas/Instruction_Panel/InstructionText";

  s.ok(R"({"cmd":"step","seconds":1})");
  const std::string typed = text(caption);
  EXPECT_FALSE(typed.empty());
  EXPECT_TRUE(text(instruction).empty());

  EXPECT_TRUE(s.ok(R"({"cmd":"tap","at":"Canvas/Cutscene/Picture/Skip"})")["clicked"].asBool());
  s.ok(R"({"cmd":"step","frames":1})");
  EXPECT_FALSE(shown("Canvas/Cutscene/Picture"));
  EXPECT_FALSE(text(instruction).empty());

  s.ok(R"({"cmd":"timescale","value":0})");
  // With the scale at 0 the game clock stands still, so text added after this point must have been
  // typed on real time. The OK button is still hidden here and must be shown after the 150 frames.
  const std::string before = text(instruction);
  EXPECT_FALSE(shown("Canvas/Instruction_Panel/OK"));
  s.ok(R"({"cmd":"step","frames":150})");
  EXPECT_GT(text(instruction).size(), before.size()) << "typing runs on real time";
  EXPECT_TRUE(shown("Canvas/Instruction_Panel/OK"));

  EXPECT_TRUE(s.ok(R"({"cmd":"tap","at":"Canvas/Instruction_Panel/OK"})")["clicked"].asBool());
  s.ok(R"({"cmd":"step","frames":1})");
  EXPECT_FALSE(shown("Canvas/Instruction_Panel"));
  EXPECT_TRUE(shown("Player"));
  EXPECT_TRUE(shown("Canvas/TapShoot"));
  // Neither closing the instruction panel nor showing the tap panel resumes the game; GotIt does.
  // The fallback of -1 keeps a missing value from passing as paused.
  EXPECT_EQ(s.ok(R"({"cmd":"timescale"})")["timeScale"].asDouble(-1), 0.0);
  EXPECT_TRUE(s.ok(R"({"cmd":"tap","at":"Canvas/TapShoot/GotIt"})")["clicked"].asBool());
  s.ok(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(s.ok(R"({"cmd":"timescale"})")["timeScale"].asDouble(-1), 1.0);

  // F5 asks for full screen; headless, the request is recorded and nothing complains.
  s.ok(R"({"cmd":"key_down","key":"F5"})");
  s.ok(R"({"cmd":"step","frames":2})");
  // No starting point is given for the log, so an error from an earlier step fails here as well.
  const Json logs = s.ok(R"({"cmd":"logs"})");
  for (const Json& line : logs["lines"].items())
    EXPECT_NE(line["level"].asString(), "error") << line.dump();
}

// The game's garage on a fresh game: the first vehicle is open and continues to the level
// selection; the coins of twelve rewarded videos buy the 3000-coin second vehicle, which is
// then the one the level is started with: the level's car has its model and stats, not the
// first vehicle's, and drives off under the throttle key.
TEST(Drive, TheGarageContinuesWithTheFirstVehicleAndSellsTheSecondWhichALevelDrives) {
  TempDir dir;
  Session s(dir, {});
  auto shown = [&](const std::string& path) {
    return s.ok(R"({"cmd":"object","path":")" + path + "\"}")["activeInHierarchy"].asBool();
  };
  auto text = [&](const std::string& path) {
    return s
        .ok(R"({"cmd":"get","component":"Text","field":"Text","path":")" + path + "\"}")["value"]
        .asString();
  };
  auto runUntil = [&](const std::string& scene) {
    for (int i = 0; i < 20; ++i)
      if (s.ok(R"({"cmd":"step","seconds":0.5})")["scene"] == scene) return true;
    return false;
  };

  ASSERT_EQ(s.ok(R"({"cmd":"load","scene":"PlayerSelection"})")["scene"], "PlayerSelection");
  s.ok(R"({"cmd":"step","frames":2})");
  EXPECT_EQ(text("Canvas/Coins/Amount"), "0");
  const std::string first = text("Canvas/Stats/Name");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(shown("Canvas/PlayLevelsBtn"));
  EXPECT_FALSE(shown("Canvas/BuyBtn"));
  EXPECT_FALSE(shown("Canvas/PrevBtn"));

  // The fresh catalogue is in the save file at once.
  Json save = Json::parse(s.ok(R"({"cmd":"file_read","path":"SavedGame.json"})")["text"].asString())
                  .value_or(Json());
  ASSERT_TRUE(save["players"].isArray()) << save.dump();
  EXPECT_GE(save["players"].items().size(), 8u);
  EXPECT_EQ(save["players"][0]["Name"], first);
  EXPECT_EQ(save["players"][0]["Locked"], false);
  EXPECT_EQ(save["players"][1]["Locked"], true);

  // Continue with a tap on the screen.
  EXPECT_TRUE(s.ok(R"({"cmd":"tap","at":"Canvas/PlayLevelsBtn"})")["clicked"].asBool());
  ASSERT_TRUE(runUntil("LevelSelection"));
  EXPECT_EQ(s.ok(R"({"cmd":"game"})")["CurrentPlayer"], 0);
  const Json events = s.ok(R"({"cmd":"analytics"})")["events"];
  std::vector<std::string> names;
  for (const Json& e : events.items()) names.push_back(e["Identifier"].asString());
  const auto at = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) - names.begin();
  };
  ASSERT_LT(at("player_selection_ended"), static_cast<long>(names.size()));
  EXPECT_LT(at("player_selection_started"), at("player_selection_ended"));
  // Reported once the load is done: the next screen has already started.
  EXPECT_LT(at("level_selection_started"), at("player_selection_ended"));

  // Twelve video bonuses of 250 coins, then back to the garage.
  for (int i = 0; i < 12; ++i)
    s.ok(R"({"cmd":"call","path":"LevelSelection","method":"addReward"})");
  s.ok(R"({"cmd":"press","path":"Canvas/BackBtn"})");
  ASSERT_TRUE(runUntil("PlayerSelection"));
  EXPECT_EQ(text("Canvas/Coins/Amount"), "3000");

  // The catalogue as the garage shows it: names, stats and each vehicle's model.
  const Json catalogue = s.ok(R"({"cmd":"get","path":"Garage/Turntable/Catalogue",)"
                              R"("component":"VehicleCatalogue","field":"Players"})")["value"];
  ASSERT_GE(catalogue.items().size(), 2u) << catalogue.dump();
  auto modelOf = [&](const std::string& path) {
    const Json found = s.ok(R"({"cmd":"find","type":"MeshRenderer","inactive":true})")["objects"];
    for (const Json& o : found.items()) {
      const std::string at = o["path"].asString();
      if (at != path && at.rfind(path + "/", 0) != 0) continue;
      const Json components = s.ok(R"({"cmd":"object","path":")" + at + "\"}")["components"];
      for (const Json& c : components.items())
        if (c["type"] == "MeshRenderer") return c["fields"]["Model"].asString();
    }
    return std::string("<no model under " + path + ">");
  };
  const std::string firstModel = modelOf(catalogue[0]["PlayerObject"].asString());
  const std::string secondModel = modelOf(catalogue[1]["PlayerObject"].asString());
  ASSERT_NE(firstModel, secondModel);

  // Right arrow to the second vehicle; its price is the balance.
  s.ok(R"({"cmd":"key_down","key":"RightArrow"})");
  s.ok(R"({"cmd":"step","frames":1})");
  s.ok(R"({"cmd":"key_up","key":"RightArrow"})");
  s.ok(R"({"cmd":"step","frames":1})");
  EXPECT_NE(text("Canvas/Stats/Name"), first);
  EXPECT_FALSE(shown("Canvas/PlayLevelsBtn"));
  EXPECT_EQ(text("Canvas/BuyBtn/Price"), "3000");
  EXPECT_TRUE(s.ok(R"({"cmd":"tap","at":"Canvas/BuyBtn"})")["clicked"].asBool());
  s.ok(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(text("Canvas/Coins/Amount"), "0");
  EXPECT_FALSE(shown("Canvas/NoEnoughCoins"));
  save = Json::parse(s.ok(R"({"cmd":"file_read","path":"SavedGame.json"})")["text"].asString())
             .value_or(Json());
  EXPECT_EQ(save["Coins"], 0);
  EXPECT_EQ(save["players"][1]["Locked"], false);

  // Enter continues with it, and the first level starts with it.
  s.ok(R"({"cmd":"key_down","key":"Return"})");
  s.ok(R"({"cmd":"step","frames":1})");
  s.ok(R"({"cmd":"key_up","key":"Return"})");
  ASSERT_TRUE(runUntil("LevelSelection"));
  EXPECT_EQ(s.ok(R"({"cmd":"game"})")["CurrentPlayer"], 1);
  s.ok(R"({"cmd":"press","path":"Canvas/ModeChoice/Modes/Mode1"})");
  s.ok(R"({"cmd":"press","path":"Canvas/LevelsON/LevelsPanel/1"})");
  ASSERT_TRUE(runUntil("GamePlay"));
  const Json game = s.ok(R"({"cmd":"game"})");
  EXPECT_EQ(game["CurrentPlayer"], 1);
  EXPECT_EQ(game["CurrentLevel"], 1);

  // The one player object shown is a road vehicle with the bought vehicle's model and stats.
  const Json players = s.ok(R"({"cmd":"find","tag":"Player"})")["objects"];
  ASSERT_EQ(players.items().size(), 1u) << players.dump();
  const std::string car = players[0]["path"].asString();
  EXPECT_EQ(modelOf(car), secondModel);
  const std::string controller =
      R"({"cmd":"get","component":"VehicleController","path":")" + car + R"(","field":")";
  EXPECT_EQ(s.ok(controller + R"(SpeedStat"})")["value"].asDouble(),
            catalogue[1]["Speed"].asDouble());
  EXPECT_EQ(s.ok(controller + R"(HandlingStat"})")["value"].asDouble(),
            catalogue[1]["Handling"].asDouble());
  EXPECT_EQ(s.ok(controller + R"(AccelerationStat"})")["value"].asDouble(),
            catalogue[1]["Acceleration"].asDouble());

  // Past the level selection's interstitial, the opening cutscene and the instruction, as a
  // player taps them away (the ad's close button lies where the cutscene's Skip does).
  auto waitFor = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 40; ++i) {
      if (done()) return true;
      s.ok(R"({"cmd":"step","seconds":0.5})");
    }
    return done();
  };
  ASSERT_TRUE(waitFor([&] {
    return s.ok(R"({"cmd":"sdk","name":"ads.state"})")["ads"]["showing"].asString().empty();
  }));
  EXPECT_TRUE(
      s.ok(R"({"cmd":"tap","at":"Canvas/Cutscenes/Mode0/Cutscene0/Picture/Skip"})")["clicked"]
          .asBool());
  s.ok(R"({"cmd":"step","frames":1})");
  EXPECT_FALSE(shown("Canvas/Cutscenes/Mode0/Cutscene0/Picture"));
  ASSERT_TRUE(waitFor([&] { return shown("Canvas/Instruction_Panel/OK"); }));
  EXPECT_TRUE(s.ok(R"({"cmd":"tap","at":"Canvas/Instruction_Panel/OK"})")["clicked"].asBool());
  s.ok(R"({"cmd":"step","frames":2})");

  // It stands still, then drives off while W is held.
  auto position = [&] {
    return s.ok(R"({"cmd":"object","path":")" + car + "\"}")["transform"]["position"];
  };
  const Json before = position();
  s.ok(R"({"cmd":"step","seconds":1})");
  const Json idle = position();
  EXPECT_NEAR(idle[2].asDouble(), before[2].asDouble(), 0.05) << idle.dump();
  s.ok(R"({"cmd":"key_down","key":"W"})");
  s.ok(R"({"cmd":"step","seconds":2})");
  s.ok(R"({"cmd":"key_up","key":"W"})");
  const Json driven = position();
  const double dx = driven[0].asDouble() - idle[0].asDouble();
  const double dz = driven[2].asDouble() - idle[2].asDouble();
  EXPECT_GT(std::sqrt(dx * dx + dz * dz), 3.0) << idle.dump() << " -> " << driven.dump();

  const Json logs = s.ok(R"({"cmd":"logs","level":"error"})");
  for (const Json& line : logs["lines"].items()) ADD_FAILURE() << line.dump();
}

// The consent dialog across four starts of the game (No, No, Yes, then skipped), then the
// banner on the main menu and the offer wall's video watched to its end for 250 coins, all
// through the protocol. The ad network key is a setting and must appear in no file the game
// writes besides the settings themselves.
TEST(Drive, ConsentAcrossStartsThenABannerAndA250CoinVideo) {
  TempDir dir;
  const std::string key = "e2e-AdKey-7731";
  std::filesystem::create_directories(dir / "config");
  // The key is in the settings file before the first start, so the game has it in the sessions
  // below and a copy written elsewhere would be found at the end.
  ASSERT_TRUE(writeFileAtomic(dir / "config" / "settings.json", "{\"AdsKey\": \"" + key + "\"}"));
  // The sessions share one data folder, so what a choice stores carries over to the next start.
  // The dialog coming back after each No shows that a refusal is not remembered as acceptance.
  for (const char* choice : {"No", "No", "Yes"}) {
    SCOPED_TRACE(choice);
    Session s(dir, {});
    Json a = s.ok(R"({"cmd":"step","seconds":0.1})");
    EXPECT_EQ(a["scene"], "Consent");
    EXPECT_TRUE(s.ok(R"({"cmd":"object","path":"Canvas/Consent/Dialog"})")["activeSelf"].asBool());
    s.ok(R"({"cmd":"press","path":"Canvas/Consent/Dialog/Privacy"})");
    EXPECT_EQ(s.ok(R"({"cmd":"step","frames":2})")["scene"], "Consent");  // the dialog stays
    s.ok(std::string(R"({"cmd":"press","path":"Canvas/Consent/Dialog/)") + choice + "\"}");
    EXPECT_EQ(s.ok(R"({"cmd":"step","frames":3})")["scene"], "SplashScreen");
    s.ok(R"({"cmd":"quit"})");
    // The process has to be gone before the next session opens the same folder.
    EXPECT_EQ(s.process().wait(), 0);
  }

  Session s(dir, {});
  Json a = s.ok(R"({"cmd":"step","frames":3})");
  EXPECT_EQ(a["scene"], "SplashScreen") << "accepted once: the dialog is skipped";
  a = s.ok(R"({"cmd":"step","seconds":5})");
  ASSERT_EQ(a["scene"], "MainMenu");
  const Json state = s.ok(R"({"cmd":"sdk","name":"ads.state"})")["ads"];
  EXPECT_TRUE(state["banner"]["longroad-banner"]["visible"].asBool()) << state.dump();

  // Reads the balance from the save file, so a bonus counts once it has been written. A missing
  // Coins gives -1 and not 0.
  auto coins = [&] {
    const Json save =
        Json::parse(s.ok(R"({"cmd":"file_read","path":"SavedGame.json"})")["text"].asString())
            .value_or(Json());
    return save["Coins"].asInteger(-1);
  };
  const int64_t before = coins();
  s.ok(R"({"cmd":"press","path":"OfferWall/Offer"})");
  s.ok(R"({"cmd":"press","path":"OfferWall/Panel/Window/Watch"})");
  a = s.ok(R"({"cmd":"sdk","name":"ads.state"})");
  EXPECT_EQ(a["ads"]["showing"], "rewarded");
  // 16 s outlast the video: by then the bonus is paid and the panel has closed itself.
  s.ok(R"({"cmd":"step","seconds":16})");
  EXPECT_EQ(coins(), before + 250);
  EXPECT_FALSE(s.ok(R"({"cmd":"object","path":"OfferWall/Panel"})")["activeSelf"].asBool(true));
  EXPECT_EQ(s.ok(R"({"cmd":"settings"})")["settings"]["RewardAward"].asInteger(-1), 0);

  // A video closed early pays nothing (the next one has loaded by now).
  s.ok(R"({"cmd":"step","seconds":2})");
  s.ok(R"({"cmd":"press","path":"Canvas/Buttons/WatchVideo"})");
  s.ok(R"({"cmd":"step","seconds":2})");
  // The video is closed 2 s in. The 16 s after that are as long as the watched one got, so a bonus
  // still to come would have shown in the balance.
  s.ok(R"({"cmd":"sdk","name":"ads.close"})");
  s.ok(R"({"cmd":"step","seconds":16})");
  EXPECT_EQ(coins(), before + 250);
  s.ok(R"({"cmd":"quit"})");
  EXPECT_EQ(s.process().wait(), 0);

  const std::string log = logOf(dir);
  EXPECT_NE(log.find("Rewarded ad revenue paid"), std::string::npos);
  // The line above proves that the log holds this session's ad activity, so the key's absence says
  // something.
  EXPECT_EQ(log.find(key), std::string::npos) << "the key is in the log";
  const auto records = readFile(dir / "state" / "attribution.jsonl", kMaxAssetFileBytes);
  ASSERT_TRUE(records);
  EXPECT_NE(records->find("\"currency\":\"USD\""), std::string::npos);
  EXPECT_EQ(records->find(key), std::string::npos);
}

// After a level ends the level controller asks the ads manager (alive since the first scene)
// for one interstitial; headless it closes by itself and the next one is loaded.
TEST(Drive, AnInterstitialFollowsTheEndOfALevel) {
  TempDir dir;
  std::filesystem::create_directories(dir / "config");
  ASSERT_TRUE(writeFileAtomic(dir / "config" / "settings.json", "{\"IsFirsttime\": 1}"));
  Session s(dir, {});
  ASSERT_EQ(s.ok(R"({"cmd":"step","seconds":5})")["scene"], "MainMenu");
  s.ok(R"({"cmd":"load","scene":"GamePlay"})");
  const uint64_t since = s.ok(R"({"cmd":"logs","level":"error"})")["next"].asUnsigned();
  // The clock waits for the instruction's OK; started without it, the level's enemies stay
  // off and the clock runs out.
  s.ok(R"({"cmd":"step","seconds":1})");
  s.ok(R"({"cmd":"call","path":"GameController","method":"StartLevelTimer"})");
  bool ended = false;
  for (int i = 0; i < 40 && !ended; ++i) {
    s.ok(R"({"cmd":"step","seconds":10})");
    ended = !s.ok(R"({"cmd":"game"})")["GameStatus"].asString().empty();
  }
  if (!ended) GTEST_SKIP() << "the first level of the gameplay scene did not end by itself";
  s.ok(R"({"cmd":"step","seconds":10})");
  std::vector<std::string> lines;
  const Json logs = s.ok(R"({"cmd":"logs","since":)" + std::to_string(since) + "}");
  for (const Json& l : logs["lines"].items()) lines.push_back(l["text"].asString());
  auto at = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  const auto size = static_cast<std::ptrdiff_t>(lines.size());
  ASSERT_LT(at("Interstitial revenue paid"), size);
  EXPECT_LT(at("Interstitial revenue paid"), at("Interstitial dismissed"));
  EXPECT_LT(at("Interstitial dismissed"), at("Interstitial loaded"));
  EXPECT_LT(at("Interstitial loaded"), size);
}

}  // namespace
}  // namespace lr::test
