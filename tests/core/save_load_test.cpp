/*
 * Checks how progress is written to disk, read back and guarded by a digest over its values. Most
 * tests save a record through the game, change or replace the file, load it as a new process
 * would, and then compare the log, the live SaveData::Instance and the file. Two outcomes are kept
 * apart: a JSON object whose values don't match the digest is reset with a warning, while a file
 * that can't be read or parsed is moved aside as .corrupt with an error. The log and the live
 * record outlast a single load, so both are cleared between the steps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/file_io.h"
#include "platform/engine/json.h"
#include "platform/sdk/sha256.h"
#include "tests/core/core_fixture.h"

namespace {

using core_test::CoreTest;
using lr::Json;

// Spelled out here, so that a change to the game's wording shows up as a failed count.
const char* const kTamperWarning = "Save file modification detected, Resetting your progress !";
// The order in which the writer puts the members. The digest is made over the written text, so
// moving a member would change the digest of every record and turn existing saves into modified
// ones.
const char* const kMemberOrder[] = {"RemoveAds",  "Mode2Lock",  "Mode3Lock",  "Mode4Lock",
                                    "Mode5Lock",  "Mode6Lock",  "Level",      "Mode2Level",
                                    "Mode3Level", "Mode4Level", "Mode5Level", "Mode6Level",
                                    "Coins",      "ModeNo",     "players",    "hashOfSaveData"};

// A SHA-256 digest has 256 bits, which at four bits a digit makes 64 digits. Upper case is
// refused, as the digest is compared as text.
bool isLowerHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A record away from the new-game values, with an empty digest. Coins (2350) and ModeNo (2) differ
// on purpose: the digest is made with the two exchanged, which equal values would hide.
SaveData progressedRecord() {
  return SaveData(false, true, true, false, false, false, 7, 3, 1, 1, 1, 1, 2350, 2,
                  {{"Jeep", false}, {"Truck", true}});
}

class SaveLoadTest : public CoreTest {
 protected:
  // Saves `record` through the game, as a previous run would have.
  void saveAsGame(const SaveData& record) {
    *SaveData::Instance = record;
    // Stamps the digest into the live record and writes the file. The record is then replaced by a
    // new one, so whatever a test finds after loading comes from disk, and the log is cleared so
    // that only the load's own lines are counted.
    ZKR_SaveLoad::SaveProgress();
    SaveData::Instance = std::make_unique<SaveData>();
    log_.clear();
  }
  // A file that doesn't parse fails the test here with the parser's message, and the caller goes
  // on with an empty Json.
  Json savedJson() const {
    std::string error;
    auto parsed = Json::parse(readSave(), &error);
    EXPECT_TRUE(parsed) << error;
    return parsed.value_or(Json());
  }
  // The live record holds a new game and the file on disk is a verified new game.
  void expectNewGameEverywhere() {
    // The digest can't be predicted by hand, so it is copied from the live record to let the other
    // members be compared. Its form is checked separately, and the last line ties the file to the
    // record, digest included.
    ASSERT_TRUE(SaveData::Instance);
    SaveData expected;
    expected.hashOfSaveData = SaveData::Instance->hashOfSaveData;
    EXPECT_EQ(*SaveData::Instance, expected);
    EXPECT_TRUE(isLowerHex64(SaveData::Instance->hashOfSaveData));
    EXPECT_EQ(readSave(), ZKR_SaveLoad::ToJson(*SaveData::Instance));
  }
  std::string pathText() const { return savePath().string(); }
};

TEST_F(SaveLoadTest, NoFileCreatesANewGameWhoseDigestVerifies) {
  ZKR_SaveLoad::LoadProgress();
  EXPECT_EQ(log_.count("New Game Creation Successful --> " + pathText()), 1u);
  EXPECT_FALSE(log_.contains("Game Load Successful"));
  ASSERT_TRUE(std::filesystem::exists(savePath()));

  const Json saved = savedJson();
  // Fifteen values and the digest. A new member in the record has to be added to kMemberOrder as
  // well.
  ASSERT_EQ(saved.members().size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(saved.members()[i].key, kMemberOrder[i]) << i;
  for (const char* lock :
       {"RemoveAds", "Mode2Lock", "Mode3Lock", "Mode4Lock", "Mode5Lock", "Mode6Lock"}) {
    EXPECT_EQ(*saved.find(lock), Json(false)) << lock;
  }
  for (const char* level :
       {"Level", "Mode2Level", "Mode3Level", "Mode4Level", "Mode5Level", "Mode6Level"}) {
    EXPECT_EQ(*saved.find(level), Json(1)) << level;
  }
  EXPECT_EQ(*saved.find("Coins"), Json(0));
  EXPECT_EQ(*saved.find("ModeNo"), Json(0));
  EXPECT_EQ(*saved.find("players"), Json::array());
  const std::string digest = saved.find("hashOfSaveData")->asString();
  EXPECT_TRUE(isLowerHex64(digest)) << digest;
  EXPECT_EQ(digest, SaveData::Instance->hashOfSaveData);

  // The next process loads it without the warning.
  log_.clear();
  // Loads the file just written. The unchanged digest shows that a load which verifies leaves it
  // as it was.
  freshLoad();
  EXPECT_EQ(log_.count("Game Load Successful --> " + pathText()), 1u);
  EXPECT_FALSE(log_.contains(kTamperWarning));
  EXPECT_EQ(SaveData::Instance->hashOfSaveData, digest);
}

TEST_F(SaveLoadTest, DigestIsOverTheExchangedCopyInThePrettyLayout) {
  *SaveData::Instance = progressedRecord();
  ZKR_SaveLoad::SaveProgress();
  // Independently built canonical text: Coins and ModeNo exchanged, digest empty.
  SaveData copy = progressedRecord();
  // Coins becomes 2 and ModeNo 2350, which are the numbers looked for in the text below.
  std::swap(copy.Coins, copy.ModeNo);
  // The live record already carries its digest at this point, while the copy made for hashing has
  // to come out with an empty one.
  EXPECT_EQ(ZKR_SaveLoad::SaveObjectCreator(), copy);
  const std::string canonical = ZKR_SaveLoad::ToJson(copy);
  EXPECT_NE(canonical.find("\n    \"Coins\": 2,\n    \"ModeNo\": 2350,\n"), std::string::npos)
      << canonical;
  // The member stays in the hashed text with no value, since a digest can't cover itself. Leaving
  // the member out would give another digest.
  EXPECT_NE(canonical.find("\"hashOfSaveData\": \"\""), std::string::npos);
  EXPECT_EQ(SaveData::Instance->hashOfSaveData, lr::sha256Hex(canonical));
  // The file is the live record, digest included, in the same writer's layout.
  EXPECT_EQ(readSave(), ZKR_SaveLoad::ToJson(*SaveData::Instance));
  // Only the hashed copy is exchanged; the file keeps both numbers under their own names.
  EXPECT_NE(readSave().find("\n    \"Coins\": 2350,\n    \"ModeNo\": 2,\n"), std::string::npos);
  // The published SHA-256 result for "abc". It ties HashGenerator to the plain hash of its
  // argument, with nothing added before or after.
  EXPECT_EQ(ZKR_SaveLoad::HashGenerator("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(SaveLoadTest, ProgressSurvivesARestart) {
  saveAsGame(progressedRecord());
  freshLoad();
  SaveData expected = progressedRecord();
  // progressedRecord() has no digest, so the loaded one is taken over and the comparison covers
  // the values.
  expected.hashOfSaveData = SaveData::Instance->hashOfSaveData;
  EXPECT_EQ(*SaveData::Instance, expected);
  EXPECT_FALSE(log_.contains(kTamperWarning));
  EXPECT_EQ(log_.count("Game Load Successful --> " + pathText()), 1u);
}

TEST_F(SaveLoadTest, EachValueChangedByHandResetsProgressWithTheWarning) {
  // One member and the value that replaces it in an otherwise intact file.
  struct Edit {
    const char* member;
    Json value;
  };
  // Jeep is unlocked in the saved record already; the change is Truck, which goes from locked to
  // unlocked.
  Json unlockedJeep = Json::array();
  unlockedJeep.push(Json::object().set("Name", "Jeep").set("Locked", false));
  unlockedJeep.push(Json::object().set("Name", "Truck").set("Locked", false));
  const std::vector<Edit> edits = {
      {"RemoveAds", true}, {"Mode2Lock", false}, {"Mode3Lock", false},
      {"Mode4Lock", true}, {"Mode5Lock", true},  {"Mode6Lock", true},
      {"Level", 15},       {"Mode2Level", 4},    {"Mode3Level", 2},
      {"Mode4Level", 9},   {"Mode5Level", 3},    {"Mode6Level", 16},
      {"Coins", 999999},   {"ModeNo", 5},        {"players", unlockedJeep},
  };
  // One edit for each member except the digest. A value added to the record needs an edit of its
  // own here, or nothing shows that the digest covers it.
  ASSERT_EQ(edits.size(), 15u);
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.member);
    // Saved anew on each pass, because the reset at the end of the last one has overwritten the
    // file with a new game.
    saveAsGame(progressedRecord());
    Json file = savedJson();
    // An edit equal to the saved value would verify and look like a fault in the loader. Coins,
    // for example, must not be set to 2350.
    ASSERT_NE(*file.find(edit.member), edit.value) << "the edit must change the value";
    file.set(edit.member, edit.value);
    // Four spaces, as the game writes it, so the value is the only difference from the saved file.
    writeSave(file.dump(4));

    freshLoad();
    EXPECT_EQ(log_.count(kTamperWarning), 1u);
    // A reset load still reports success, so this line alone doesn't tell that the progress was
    // kept. The warning does.
    EXPECT_EQ(log_.count("Game Load Successful --> " + pathText()), 1u);
    expectNewGameEverywhere();
  }
}

TEST_F(SaveLoadTest, LayoutChangesWithoutValueChangesVerify) {
  saveAsGame(progressedRecord());
  const Json file = savedJson();
  // The same members from last to first, which puts the digest at the front.
  Json reordered = Json::object();
  for (auto it = file.members().rbegin(); it != file.members().rend(); ++it)
    reordered.set(it->key, it->value);
  std::string spaced = file.dump(1);
  // Each colon is replaced by five characters with the new colon at offset 2. Searching on from
  // offset 4 passes it; a search from the old place would find it again and not end. The names and
  // the digest contain no colon, so only separators change.
  for (size_t at = spaced.find(':'); at != std::string::npos; at = spaced.find(':', at + 4))
    spaced.replace(at, 1, " \t: \n");
  const std::vector<std::string> layouts = {file.dump(), file.dump(2), "\n\n" + file.dump(8),
                                            reordered.dump(4), spaced};
  // These all verify because the loader hashes the values it has read, written out again in its
  // own layout, and not the bytes of the file.
  for (const std::string& text : layouts) {
    SCOPED_TRACE(text);
    writeSave(text);
    log_.clear();
    freshLoad();
    EXPECT_FALSE(log_.contains(kTamperWarning));
    EXPECT_EQ(SaveData::Instance->Coins, 2350);
    EXPECT_EQ(SaveData::Instance->ModeNo, 2);
    EXPECT_EQ(SaveData::Instance->players, progressedRecord().players);
  }
}

TEST_F(SaveLoadTest, DigestWithoutTheExchangeOnlyVerifiesWhenCoinsEqualModeNo) {
  struct Case {
    int coins;
    int modeNo;
    bool verifies;
  };
  // With 500 and 1 the exchange changes the hashed text, so a digest made without it fails. With 2
  // and 2 the text is the same either way and the digest holds.
  for (const Case& c : {Case{500, 1, false}, Case{0, 3, false}, Case{2, 2, true}}) {
    SCOPED_TRACE(c.coins);
    SaveData record = progressedRecord();
    record.Coins = c.coins;
    record.ModeNo = c.modeNo;
    // The digest is made over a text whose digest member is empty, so it has to be cleared before
    // hashing.
    record.hashOfSaveData.clear();
    // A writer that forgot the exchange.
    record.hashOfSaveData = lr::sha256Hex(ZKR_SaveLoad::ToJson(record));
    writeSave(ZKR_SaveLoad::ToJson(record));
    log_.clear();
    freshLoad();
    EXPECT_EQ(log_.contains(kTamperWarning), !c.verifies);
    // A reset gives 0 coins. In the case that starts with 0 this can't tell the two outcomes
    // apart, and the warning checked above decides.
    EXPECT_EQ(SaveData::Instance->Coins, c.verifies ? c.coins : 0);
  }
}

TEST_F(SaveLoadTest, UnusableFilesAreKeptAsCorruptAndANewGameStarts) {
  // The bytes put in place of the save, and the part of the error message that tells one kind of
  // damage from another.
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Run once, on the spot, to get the bytes of a save that verifies. The truncated, array and NUL
  // cases are built from it, so the damage is the only thing wrong with them.
  const std::string valid = [&] {
    saveAsGame(progressedRecord());
    return readSave();
  }();
  // The strings with a NUL byte are given their length, 4 and 3, because a plain literal would end
  // at the first NUL. The deep case nests 100000 arrays and has to be stopped by the parser's
  // limit of 256 rather than exhaust the stack.
  const std::vector<Case> cases = {
      {"empty", "", "is empty"},
      {"truncated", valid.substr(0, valid.size() / 2), "is not JSON"},
      {"not JSON", "Coins = 5000\n", "is not JSON"},
      {"binary", std::string("\0\xff\x10{", 4), "is not JSON"},
      {"array", "[" + valid + "]", "is not a JSON object"},
      {"string", "\"SavedGame\"", "is not a JSON object"},
      {"null", "null", "is not a JSON object"},
      {"deep", "{\"players\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "is not JSON (nested deeper than 256 levels)"},
      // A NUL byte is never JSON, and what follows it is not ignored.
      {"NUL inside", valid + std::string("\0{}", 3), "is not JSON (NUL byte at line"},
  };
  // Where the bad file ends up. When it is missing, the comparison below reads "<missing>", which
  // is none of the cases' bytes; an empty default would let the empty case pass without any file.
  const std::filesystem::path corrupt = savePath().string() + ".corrupt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSave(c.bytes);
    log_.clear();
    freshLoad();
    // Level, path and reason have to be on one line. Three separate searches could each be
    // satisfied by a different line.
    bool namedError = false;
    for (const lr::LogLine& line : log_.lines())
      if (line.level == lr::LogLevel::Error && line.text.find(pathText()) != std::string::npos &&
          line.text.find(c.reason) != std::string::npos)
        namedError = true;
    EXPECT_TRUE(namedError) << "an error line naming the path and \"" << c.reason << "\"";
    EXPECT_EQ(log_.count("New Game Creation Successful --> " + pathText()), 1u);
    // Damage is not reported as modification: the warning belongs to files that parse but don't
    // match their digest.
    EXPECT_FALSE(log_.contains(kTamperWarning));
    // The bad bytes are kept (replacing an older .corrupt), the save is a verified new game.
    EXPECT_EQ(lr::readFile(corrupt, lr::kMaxPlayerFileBytes).value_or("<missing>"), c.bytes);
    expectNewGameEverywhere();
    log_.clear();
    // Loads the new game that replaced the bad file, which has to verify without a warning or an
    // error.
    freshLoad();
    EXPECT_FALSE(log_.contains(kTamperWarning));
    EXPECT_FALSE(log_.contains(lr::LogLevel::Error, ""));
  }
}

TEST_F(SaveLoadTest, SpecialOrOversizedFilesAreKeptAsCorruptWithoutBlocking) {
  namespace fs = std::filesystem;
  // Each case makes its own kind of entry at the path it is given, since these can't be written as
  // plain bytes.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;
  };
  // Each would harm a plain read: a FIFO without a writer blocks when opened, and /dev/zero has no
  // end. The reason for the link names a character device, so the type is that of the link's
  // target.
  const Case cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file (a FIFO)"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file (a character device)"},
      {"oversized",
       [](const fs::path& p) {
         // One byte over the limit, the smallest file that is too large.
         ASSERT_TRUE(lr::writeFileAtomic(p, std::string(lr::kMaxPlayerFileBytes + 1, ' ')));
       },
       "larger than the limit of"},
  };
  const fs::path corrupt = savePath().string() + ".corrupt";
  ::alarm(20);  // a load that blocks on the FIFO would otherwise hang the test run
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mkfifo and create_symlink both fail on a path that exists, and the last pass left a new game
    // there. The old .corrupt goes too, so the one found below is from this pass.
    fs::remove(savePath());
    fs::remove(corrupt);
    c.make(savePath());
    log_.clear();
    freshLoad();
    EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "Save file " + pathText() + " cannot be read"));
    EXPECT_TRUE(log_.contains(lr::LogLevel::Error, c.reason));
    EXPECT_EQ(log_.count("New Game Creation Successful --> " + pathText()), 1u);
    // symlink_status looks at the entry itself, so in the link case it is the moved link that is
    // found and not its target.
    EXPECT_TRUE(fs::exists(fs::symlink_status(corrupt)));
    expectNewGameEverywhere();
  }
  ::alarm(0);
}

TEST_F(SaveLoadTest, MembersOfTheWrongTypeCountAsModified) {
  // Each file stays a valid JSON object, but one member has a type or range the record can't hold.
  // 7.0 is refused although it equals the saved 7, and 3000000000 is above 2147483647, the largest
  // 32-bit int. The players cases go wrong at three depths: the list, an entry and an entry's
  // member.
  const std::vector<std::pair<const char*, Json>> edits = {
      {"Coins", "2350"},
      {"Level", 7.0},
      {"Level", int64_t{3000000000}},
      {"Mode2Lock", 1},
      {"players", Json::object()},
      {"players", Json::array().push(5)},
      {"players", Json::array().push(Json::object().set("Name", 3))},
      {"players", Json::array().push(Json::object().set("Locked", "no"))},
      {"hashOfSaveData", nullptr},
  };
  for (const auto& [member, value] : edits) {
    SCOPED_TRACE(std::string(member) + " = " + value.dump());
    saveAsGame(progressedRecord());
    Json file = savedJson();
    file.set(member, value);
    writeSave(file.dump(4));
    freshLoad();
    EXPECT_EQ(log_.count(kTamperWarning), 1u);
    // The file could be parsed, so it counts as modified and is not set aside; the new game
    // replaces it.
    EXPECT_FALSE(std::filesystem::exists(savePath().string() + ".corrupt"));
    expectNewGameEverywhere();
  }
}

TEST_F(SaveLoadTest, AbsentMembersKeepTheirNewGameValues) {
  // A file from an earlier release without Mode6Level and players: the digest was made over
  // the values, which include the new-game ones for those members.
  SaveData record = progressedRecord();
  // The digest made next has to cover what the loader fills in for the absent members: an empty
  // list here, and 1 for Mode6Level, which the record already has.
  record.players.clear();
  *SaveData::Instance = record;
  ZKR_SaveLoad::SaveProgress();
  const Json full = savedJson();
  Json older = Json::object();
  // Copies the digest unchanged. The loader keeps the new-game values for the two dropped members,
  // so the text it hashes is the one hashed at saving.
  for (const Json::Member& m : full.members())
    if (m.key != "Mode6Level" && m.key != "players") older.set(m.key, m.value);
  writeSave(older.dump(4));

  log_.clear();
  freshLoad();
  EXPECT_FALSE(log_.contains(kTamperWarning));
  EXPECT_EQ(SaveData::Instance->Mode6Level, 1);
  EXPECT_TRUE(SaveData::Instance->players.empty());
  EXPECT_EQ(SaveData::Instance->Coins, 2350);
  EXPECT_EQ(SaveData::Instance->Level, 7);

  // Without the digest nothing can verify.
  Json noDigest = full;
  // An absent digest also keeps its new-game value, which is empty and so can't equal a hash of 64
  // digits.
  Json stripped = Json::object();
  for (const Json::Member& m : noDigest.members())
    if (m.key != "hashOfSaveData") stripped.set(m.key, m.value);
  writeSave(stripped.dump(4));
  log_.clear();
  freshLoad();
  EXPECT_EQ(log_.count(kTamperWarning), 1u);
  expectNewGameEverywhere();
}

TEST_F(SaveLoadTest, UnknownMembersAreIgnored) {
  saveAsGame(progressedRecord());
  Json file = savedJson();
  // The record has no place for this member, so it doesn't reach the text that is hashed and the
  // digest still holds.
  file.set("SomethingNew", 42);
  writeSave(file.dump(4));
  freshLoad();
  EXPECT_FALSE(log_.contains(kTamperWarning));
  EXPECT_EQ(SaveData::Instance->Coins, 2350);
}

TEST_F(SaveLoadTest, DeleteProgress) {
  // Without a file: nothing happens.
  *SaveData::Instance = progressedRecord();
  // The missing file is not worth a log line either, as the empty log shows.
  ZKR_SaveLoad::DeleteProgress();
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  EXPECT_TRUE(log_.lines().empty());
  // With one: only the file goes; the live record stays.
  ZKR_SaveLoad::SaveProgress();
  ASSERT_TRUE(std::filesystem::exists(savePath()));
  // A copy, digest included, to show that deleting the file leaves the record in memory untouched.
  const SaveData live = *SaveData::Instance;
  ZKR_SaveLoad::DeleteProgress();
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  EXPECT_EQ(*SaveData::Instance, live);
}

TEST_F(SaveLoadTest, MainMenuResetWritesANewGame) {
  saveAsGame(progressedRecord());
  freshLoad();
  // DeleteProgress() runs here while there is no live record, so it must not reach for one. A new
  // record is in place again before LoadProgress(), which then finds no file and starts a new
  // game.
  SaveData::Instance.reset();
  ZKR_SaveLoad::DeleteProgress();
  SaveData::Instance = std::make_unique<SaveData>();
  log_.clear();
  ZKR_SaveLoad::LoadProgress();
  EXPECT_EQ(log_.count("New Game Creation Successful --> " + pathText()), 1u);
  expectNewGameEverywhere();
}

TEST_F(SaveLoadTest, AFailedWriteKeepsTheRecordAndTheNextSaveRetries) {
  const std::filesystem::path data = app_.persistentDataPath();
  // The folder has to go first, because a plain file can't take the place of a folder that exists.
  std::filesystem::remove_all(data);
  // A plain file where the data folder belongs: every write there fails.
  ASSERT_TRUE(lr::writeFileAtomic(data, "not a folder"));
  *SaveData::Instance = progressedRecord();
  // The failure is logged and the call returns normally, so play goes on with the record in
  // memory.
  ZKR_SaveLoad::SaveProgress();
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "Progress not saved"));
  EXPECT_EQ(SaveData::Instance->Coins, 2350);

  std::filesystem::remove(data);
  std::filesystem::create_directories(data);
  log_.clear();
  // 2350 + 500 = 2850, an amount no earlier save held, so reading it back shows that the second
  // save reached the disk.
  SaveData::Instance->Coins += 500;
  ZKR_SaveLoad::SaveProgress();
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, ""));
  freshLoad();
  EXPECT_EQ(SaveData::Instance->Coins, 2850);
  EXPECT_FALSE(log_.contains(kTamperWarning));
}

// The exact bytes an earlier release wrote for this progress: the writer may change inside, the
// file may not, or every player's digest stops verifying.
TEST_F(SaveLoadTest, AProgressedSaveIsWrittenByteForByteAsBefore) {
  saveAsGame(SaveData(true, true, true, true, false, false, 15, 9, 2, 1, 1, 1, 123456, 3,
                      {{"Jeep", false}, {"Truck \"T\"", true}, {"V\xc3\xa9lo", false}}));
  // In a raw string a backslash stands for itself, so the text is exactly what the file holds, and
  // it ends at the closing brace without a newline. The digest was made with Coins 3 and ModeNo
  // 123456, the exchanged pair.
  const std::string expected = R"({
    "RemoveAds": true,
    "Mode2Lock": true,
    "Mode3Lock": true,
    "Mode4Lock": true,
    "Mode5Lock": false,
    "Mode6Lock": false,
    "Level": 15,
    "Mode2Level": 9,
    "Mode3Level": 2,
    "Mode4Level": 1,
    "Mode5Level": 1,
    "Mode6Level": 1,
    "Coins": 123456,
    "ModeNo": 3,
    "players": [
        {
            "Name": "Jeep",
            "Locked": false
        },
        {
            "Name": "Truck \"T\"",
            "Locked": true
        },
        {
            "Name": "Vélo",
            "Locked": false
        }
    ],
    "hashOfSaveData": "beb3a58c12243be35be303d900c58b89b4675e03b4f2e928d1a52ce9674faf4a"
})";
  EXPECT_EQ(readSave(), expected);
  // And it loads back as the same progress, verified.
  freshLoad();
  EXPECT_FALSE(log_.contains(kTamperWarning));
  EXPECT_EQ(SaveData::Instance->Coins, 123456);
  EXPECT_EQ(SaveData::Instance->players[2].Name, "V\xc3\xa9lo");
}

TEST_F(SaveLoadTest, FullConstructorCopiesEveryValueInOrder) {
  // Neighbouring parameters share a type, so two exchanged arguments would still compile. The
  // levels run from 2 to 7 without a repeat, which makes any mix-up among them show.
  const SaveData d(true, true, false, true, false, true, 2, 3, 4, 5, 6, 7, 800, 4, {{"Bus", true}});
  EXPECT_TRUE(d.RemoveAds);
  EXPECT_TRUE(d.Mode2Lock);
  EXPECT_FALSE(d.Mode3Lock);
  EXPECT_TRUE(d.Mode4Lock);
  EXPECT_FALSE(d.Mode5Lock);
  EXPECT_TRUE(d.Mode6Lock);
  EXPECT_EQ(d.Level, 2);
  EXPECT_EQ(d.Mode2Level, 3);
  EXPECT_EQ(d.Mode3Level, 4);
  EXPECT_EQ(d.Mode4Level, 5);
  EXPECT_EQ(d.Mode5Level, 6);
  EXPECT_EQ(d.Mode6Level, 7);
  EXPECT_EQ(d.Coins, 800);
  EXPECT_EQ(d.ModeNo, 4);
  ASSERT_EQ(d.players.size(), 1u);
  EXPECT_EQ(d.players[0], PlayerSaveableAttributes("Bus", true));
  // The constructor takes no digest; the member stays empty until the record is saved.
  EXPECT_TRUE(d.hashOfSaveData.empty());
  const SaveData fresh;
  // Levels count from 1, so a new game starts there and not at 0. Files without a level member
  // rely on these same defaults.
  EXPECT_EQ(fresh.Level, 1);
  EXPECT_EQ(fresh.Mode6Level, 1);
  EXPECT_EQ(fresh.Coins, 0);
  EXPECT_TRUE(fresh.players.empty());
  EXPECT_TRUE(fresh.hashOfSaveData.empty());
}

}  // namespace
