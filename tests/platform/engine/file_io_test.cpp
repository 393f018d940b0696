/*
 * Checks the helpers that write, read, remove, move and probe files, first against a real
 * temporary folder and then with MemoryFiles standing in for part of it. A write fills a temporary
 * file in the target's folder and renames it over the target, so many tests compare the folder
 * listing as well as the content: an extra name means a step did not clean up. WriteFault values
 * stop a write at a chosen step. Failures come back as an IoResult that tests false and carries a
 * message, or from readFile as nullopt with an optional error string.
 */
#include "platform/engine/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// Lists the names directly inside a folder, temporary files and dot files included. They are
// sorted because directory_iterator promises no order, which lets a test compare the whole listing
// at once.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileAtomic, CreatesAndReplacesWholeContent) {
  test::TempDir dir;
  const auto file = dir / "SavedGame.json";
  ASSERT_TRUE(writeFileAtomic(file, "a much longer first version of the file"));
  EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), "a much longer first version of the file");
  ASSERT_TRUE(writeFileAtomic(file, "short"));
  EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), "short");  // no tail of the old content
  // Empty content is valid: reading it back gives an empty string, not the nullopt that marks a
  // failure.
  ASSERT_TRUE(writeFileAtomic(file, ""));
  EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), "");
  // One name after three writes shows that each temporary file was renamed away.
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"SavedGame.json"});

  // The explicit length of 5 keeps the leading zero byte; built from the literal alone, the string
  // would be empty. The other bytes would show up any text conversion or line-end translation.
  const std::string binary("\0\x01\xff\n\r", 5);
  ASSERT_TRUE(writeFileAtomic(file, binary));
  EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), binary);
}

TEST(WriteFileAtomic, NewFilesArePrivateToTheUser) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "f", "x"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// With FollowUmask the mode is 0666 less the bits of the umask: 022 gives 0644 and 027 gives 0640.
// The default mode stays at 0600 in each case, even with a umask of 0, which takes nothing away.
TEST(WriteFileAtomic, FilesForTheUserFollowTheUmask) {
  test::TempDir dir;
  struct Case {
    mode_t umask;
    unsigned mode;
  };
  for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}, Case{0, 0666}}) {
    SCOPED_TRACE(c.umask);
    // The umask belongs to the whole process, so it is put back before the ASSERT lines, which can
    // leave the test early.
    const mode_t old = ::umask(c.umask);
    const IoResult written = writeFileAtomic(dir / "picture.png", "png", NewFileMode::FollowUmask);
    const IoResult privateOne = writeFileAtomic(dir / "save.json", "{}");
    ::umask(old);
    ASSERT_TRUE(written) << written.error;
    ASSERT_TRUE(privateOne) << privateOne.error;
    struct stat st {};
    ASSERT_EQ(::stat((dir / "picture.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    ASSERT_EQ(::stat((dir / "save.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST(WriteFileAtomic, MissingOrBrokenFolderFailsWithPathAndReasonAndCreatesNothing) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "plain-file", "x"));
  struct Case {
    fs::path target;
    std::string reason;
  };
  // The two targets fail for different reasons: in the first the parent folder is missing, in the
  // second the parent is a regular file.
  const Case cases[] = {
      {dir / "no-such-folder" / "f.json", "No such file or directory"},
      {dir / "plain-file" / "f.json", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    const IoResult r = writeFileAtomic(c.target, "data");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.target.string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
  // Only the setup file remains, so the helper neither made the missing folder nor left a
  // temporary file.
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"plain-file"});
}

TEST(WriteFileAtomic, ReadOnlyFolderFailsAndCreatesNothing) {
  if (test::runningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
  test::TempDir dir;
  const auto folder = dir / "ro";
  fs::create_directory(folder);
  ASSERT_TRUE(writeFileAtomic(folder / "f", "old"));
  // Without the write bit, no entry can be added to the folder or renamed in it. The file f itself
  // stays writable by its owner, so overwriting it in place would succeed here; the failure shows
  // that a write really goes through a new file.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const IoResult r = writeFileAtomic(folder / "f", "new");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find((folder / "f").string()), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
  EXPECT_EQ(readFile(folder / "f", lr::kMaxAssetFileBytes), "old");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"f"});
}

// A rename cannot put a regular file over a folder, so a write may get as far as a finished
// temporary file before it fails. That file must be gone afterwards.
TEST(WriteFileAtomic, TargetThatIsAFolderFailsAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  fs::create_directory(dir / "settings.json");
  const IoResult r = writeFileAtomic(dir / "settings.json", "{}");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find((dir / "settings.json").string()), std::string::npos) << r.error;
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"settings.json"});
  EXPECT_TRUE(fs::is_directory(dir / "settings.json"));
}

// Simulates a full disk at the write step and an I/O error at the rename step. Unlike the crashes
// in the next test, these are errors the writer lives through, so it has to delete its temporary
// file itself.
TEST(WriteFileAtomic, InjectedErrorsKeepTheOldFileAndRemoveTheTemporaryFile) {
  struct Case {
    WriteFault fault;
    std::string reason;
  };
  const Case cases[] = {
      {WriteFault::FailWrite, "No space left on device"},
      {WriteFault::FailRename, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    test::TempDir dir;
    const auto file = dir / "SavedGame.json";
    ASSERT_TRUE(writeFileAtomic(file, "old content"));
    const IoResult r = writeFileAtomic(file, "new content", c.fault);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), "old content");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"SavedGame.json"});
  }
}

// A simulated crash returns without cleaning up, as a killed process would, so the folder then
// holds the target, other.json and one leftover. The next write to the same target removes the
// leftover and must not touch the unrelated file.
TEST(WriteFileAtomic, CrashMidWriteLeavesTheOldFileAndTheNextWriteSweepsTheLeftover) {
  for (const WriteFault crash :
       {WriteFault::CrashAfterPartialWrite, WriteFault::CrashBeforeRename}) {
    SCOPED_TRACE(static_cast<int>(crash));
    test::TempDir dir;
    const auto file = dir / "SavedGame.json";
    ASSERT_TRUE(writeFileAtomic(file, "old content"));
    ASSERT_TRUE(writeFileAtomic(dir / "other.json", "unrelated"));

    EXPECT_FALSE(writeFileAtomic(file, "new content that never lands", crash));
    EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), "old content");
    EXPECT_EQ(entries(dir.path()).size(), 3u);  // the crashed writer's temporary file is there

    ASSERT_TRUE(writeFileAtomic(file, "next content"));
    EXPECT_EQ(readFile(file, lr::kMaxAssetFileBytes), "next content");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"SavedGame.json", "other.json"}));
  }
}

// With no earlier file to fall back on, a crash just before the rename must leave the name unused,
// so a later reader finds no save instead of a broken one.
TEST(WriteFileAtomic, CrashBeforeTheFirstSaveLeavesNoTarget) {
  test::TempDir dir;
  const auto file = dir / "SavedGame.json";
  EXPECT_FALSE(writeFileAtomic(file, "content", WriteFault::CrashBeforeRename));
  EXPECT_FALSE(fs::exists(file));  // never an empty or partial target
}

// A missing file is reported with the system's error text, while a folder is turned down for its
// type in readFile's own words.
TEST(ReadFile, FailuresNameThePathAndReason) {
  test::TempDir dir;
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "missing.json", "No such file or directory"},
      {dir.path(), "not a regular file (a folder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_EQ(readFile(c.path, lr::kMaxAssetFileBytes, &error), std::nullopt);
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(readFile(dir / "missing.json", lr::kMaxAssetFileBytes),
            std::nullopt);  // error pointer is optional
}

TEST(ReadFile, RefusesWhatIsNotARegularFileWithoutBlockingOrReading) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/zero", dir / "zero-link");
  fs::create_symlink(dir / "folder", dir / "folder-link");
  fs::create_symlink(dir / "fifo", dir / "fifo-link");
  struct Case {
    fs::path path;
    std::string kind;
  };
  // /dev/null is listed because reading it would succeed with zero bytes and pass for an empty
  // file.
  const Case cases[] = {
      {dir / "fifo", "a FIFO"},  // no writer: a blocking open would wait forever
      {dir / "fifo-link", "a FIFO"},
      {dir / "zero-link", "a character device"},  // endless: reading it would exhaust memory
      {"/dev/null", "a character device"},
      {dir / "folder-link", "a folder"},
  };
  // A regression here blocks rather than fails: end the test process instead of hanging it.
  ::alarm(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_EQ(readFile(c.path, kMaxAssetFileBytes, &error), std::nullopt);
    // The whole message is compared, so for a link it must show the path the caller gave together
    // with the kind of thing the link leads to.
    EXPECT_EQ(error, "Could not read " + c.path.string() + ": not a regular file (" + c.kind + ")");
  }
  ::alarm(0);
}

// The counterpart of the test above: what counts is the type at the end of the link, not that the
// path is a link.
TEST(ReadFile, FollowsSymlinksToRegularFiles) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "target.json", "{}"));
  fs::create_symlink(dir / "target.json", dir / "link.json");
  EXPECT_EQ(readFile(dir / "link.json", kMaxAssetFileBytes), "{}");
}

// The cap is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. A file over the limit
// yields nothing at all, not its first 999 bytes.
TEST(ReadFile, HoldsToTheCallersSizeCap) {
  test::TempDir dir;
  const std::string content(1000, 'x');
  ASSERT_TRUE(writeFileAtomic(dir / "f", content));
  EXPECT_EQ(readFile(dir / "f", 1000), content);  // the cap itself is allowed
  std::string error;
  EXPECT_EQ(readFile(dir / "f", 999, &error), std::nullopt);
  EXPECT_EQ(error,
            "Could not read " + (dir / "f").string() + ": larger than the limit of 999 bytes");
  // A cap of 0 is a real limit, not a request for no limit.
  EXPECT_EQ(readFile(dir / "f", 0, &error), std::nullopt);
}

TEST(RemoveFile, RemovesAndTreatsMissingAsDone) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "f", "x"));
  EXPECT_TRUE(removeFile(dir / "f"));
  EXPECT_FALSE(fs::exists(dir / "f"));
  // The file is already gone, and that counts as success, so a caller need not check first.
  EXPECT_TRUE(removeFile(dir / "f"));

  // Even an empty folder is refused, so removeFile cannot take away a directory.
  fs::create_directory(dir / "folder");
  const IoResult r = removeFile(dir / "folder");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find((dir / "folder").string()), std::string::npos) << r.error;
}

TEST(MoveAside, ReplacesTheDestination) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "a", "bad file"));
  ASSERT_TRUE(writeFileAtomic(dir / "a.corrupt", "older bad file"));
  ASSERT_TRUE(moveAside(dir / "a", dir / "a.corrupt"));
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_EQ(readFile(dir / "a.corrupt", lr::kMaxPlayerFileBytes), "bad file");

  // The source was moved away above. Where removeFile accepts a missing file, moveAside reports it
  // as a failure.
  const IoResult r = moveAside(dir / "a", dir / "b");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find((dir / "a").string()), std::string::npos) << r.error;
}

// A dangling link counts as present: the question is whether the name is taken, not whether the
// link leads anywhere.
TEST(PathExists, TellsPresentMissingAndDanglingLinks) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "f", "x"));
  fs::create_symlink(dir / "gone", dir / "dangling");
  EXPECT_EQ(pathExists(dir / "f"), true);
  EXPECT_EQ(pathExists(dir / "dangling"), true);
  EXPECT_EQ(pathExists(dir / "missing"), false);
  // The system reports this differently from a missing name, since the parent is a regular file,
  // but the answer is still a plain no.
  EXPECT_EQ(pathExists(dir / "f" / "below-a-file"), false);
}

TEST(MemoryFiles, KeepsFilesUnderTheRootOffTheDiskAndTheRestOnIt) {
  test::TempDir dir;
  const auto root = dir / "data";
  // The folder has to exist on disk, or entries(root) below would throw instead of returning an
  // empty list.
  fs::create_directory(root);
  const auto file = root / "SavedGame.json";
  const auto outside = dir / "outside.txt";
  {
    // The store is not passed to the helpers. While it lives, the same free functions keep paths
    // under its root in memory and send others to the disk.
    MemoryFiles memory(root);
    ASSERT_TRUE(writeFileAtomic(file, "first"));
    // The path must be resolved by its text alone: there is no folder called sub on the disk, yet
    // sub/.. has to lead back to the root.
    ASSERT_TRUE(writeFileAtomic(root / "sub" / ".." / "SavedGame.json", "second"));
    EXPECT_EQ(readFile(file, kMaxPlayerFileBytes), "second");  // one file, however it is named
    EXPECT_EQ(pathExists(file), true);
    EXPECT_TRUE(entries(root).empty());  // nothing reached the disk

    ASSERT_TRUE(writeFileAtomic(outside, "on disk"));
    // The store lists only what it holds itself, so outside.txt does not appear.
    EXPECT_EQ(memory.paths(), std::vector<fs::path>{file});

    ASSERT_TRUE(moveAside(file, root / "SavedGame.json.corrupt"));
    EXPECT_EQ(pathExists(file), false);
    EXPECT_EQ(readFile(root / "SavedGame.json.corrupt", kMaxPlayerFileBytes), "second");
    // The source is in memory and the destination would be on disk, so the move is refused.
    EXPECT_FALSE(moveAside(root / "SavedGame.json.corrupt", dir / "escaped"));  // no mixing
    ASSERT_TRUE(removeFile(root / "SavedGame.json.corrupt"));
    EXPECT_TRUE(memory.paths().empty());
  }
  EXPECT_EQ(readFile(outside, kMaxAssetFileBytes), "on disk");
  EXPECT_EQ(pathExists(file), false);  // gone with the store
}

// Puts the four faults of the disk tests, the size cap and a missing file through the memory
// store. Error texts must match the disk's exactly, so that code tested in memory sees the same
// messages.
TEST(MemoryFiles, FaultsAndCapsBehaveAsOnDisk) {
  test::TempDir dir;
  MemoryFiles memory(dir.path());
  const auto file = dir / "f";
  ASSERT_TRUE(writeFileAtomic(file, "old content"));
  // The old content must survive each fault, which is why one file can serve all four rounds.
  for (WriteFault fault : {WriteFault::CrashAfterPartialWrite, WriteFault::CrashBeforeRename,
                           WriteFault::FailWrite, WriteFault::FailRename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const IoResult r = writeFileAtomic(file, "next content", fault);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
    EXPECT_EQ(readFile(file, kMaxAssetFileBytes), "old content");
  }
  std::string error;
  // "old content" is 11 bytes long, well over the limit of 3.
  EXPECT_EQ(readFile(file, 3, &error), std::nullopt);
  EXPECT_EQ(error, "Could not read " + file.string() + ": larger than the limit of 3 bytes");
  EXPECT_EQ(readFile(dir / "missing", kMaxAssetFileBytes, &error), std::nullopt);
  EXPECT_EQ(error, "Could not read " + (dir / "missing").string() + ": No such file or directory");
}

}  // namespace
}  // namespace lr
