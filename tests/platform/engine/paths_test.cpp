/*
 * Checks how the four folders for data, config, state and cache are chosen and then created on
 * disk. The choice is tested from environment variables and from one given root, by comparing
 * paths. Creation is tested on real temporary folders and returns a list of error texts, empty on
 * success, so one failed folder does not hide the others.
 */
#include "platform/engine/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

TEST(Paths, FromEnvironmentFollowsXdgBaseDirectories) {
  struct Case {
    std::string name;
    std::optional<std::string> data, config, state, cache;
    std::string wantData, wantConfig, wantState, wantCache;
  };
  // nullopt stands for a variable that is not set. An empty or relative value counts the same:
  // "rel/config" gives the fallback under HOME, while the absolute cache value in the same row is
  // still used.
  const Case cases[] = {
      {"all set", "/x/data", "/x/config", "/x/state", "/x/cache", "/x/data/longroad",
       "/x/config/longroad", "/x/state/longroad", "/x/cache/longroad"},
      {"unset", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       "/home/tester/.local/share/longroad", "/home/tester/.config/longroad",
       "/home/tester/.local/state/longroad", "/home/tester/.cache/longroad"},
      {"empty or relative are ignored", "", "rel/config", "./state", "/x/cache",
       "/home/tester/.local/share/longroad", "/home/tester/.config/longroad",
       "/home/tester/.local/state/longroad", "/x/cache/longroad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv state("XDG_STATE_HOME", c.state);
    ScopedEnv cache("XDG_CACHE_HOME", c.cache);
    const Paths p = Paths::fromEnvironment();
    EXPECT_EQ(p.data(), c.wantData);
    EXPECT_EQ(p.config(), c.wantConfig);
    EXPECT_EQ(p.state(), c.wantState);
    EXPECT_EQ(p.cache(), c.wantCache);
  }
}

TEST(Paths, UnderRootUsesSubfoldersOfAnAbsoluteRoot) {
  const Paths p = Paths::underRoot("/tmp/portable");
  EXPECT_EQ(p.data(), "/tmp/portable/data");
  EXPECT_EQ(p.config(), "/tmp/portable/config");
  EXPECT_EQ(p.state(), "/tmp/portable/state");
  EXPECT_EQ(p.cache(), "/tmp/portable/cache");

  const Paths relative = Paths::underRoot("rel");
  EXPECT_TRUE(relative.data().is_absolute());
  EXPECT_EQ(relative.data(), fs::current_path() / "rel" / "data");
}

// The mask 07777 drops the file type that stat also keeps in st_mode. If stat fails, the zeroed
// struct makes the result 0 and the test goes on.
mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(Paths, EnsureCreatedMakesPrivateFoldersWhateverTheUmask) {
  test::TempDir dir;
  // 0700 & ~0277 is 0500, which takes write access from the owner, so an ordinary user could not
  // make subfolders in the root until its mode is corrected. The umask belongs to the whole
  // process, so it is put back before the first ASSERT, which can leave the test early.
  const mode_t oldMask = ::umask(0277);  // would give 0500 without the fix-up
  const Paths p = Paths::underRoot(dir / "root");
  const std::vector<std::string> errors = p.ensureCreated();
  ::umask(oldMask);
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (const fs::path& f : {dir / "root", p.data(), p.config(), p.state(), p.cache()}) {
    EXPECT_TRUE(fs::is_directory(f)) << f;
    EXPECT_EQ(modeOf(f), 0700u) << f;
  }
  EXPECT_TRUE(p.ensureCreated().empty());  // again: nothing to do
}

TEST(Paths, EnsureCreatedLeavesExistingFoldersAlone) {
  test::TempDir dir;
  const Paths p = Paths::underRoot(dir.path());
  // create_directory is subject to the umask, so chmod sets the mode exactly. 0755 differs from
  // the 0700 given to new folders, which shows whether an existing one was touched.
  fs::create_directory(p.data());
  ::chmod(p.data().c_str(), 0755);
  ASSERT_TRUE(p.ensureCreated().empty());
  EXPECT_EQ(modeOf(p.data()), 0755u);
  EXPECT_EQ(modeOf(p.config()), 0700u);
}

TEST(Paths, EnsureCreatedReportsAFileInTheWay) {
  test::TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir / "root", "not a folder"));
  const std::vector<std::string> errors = Paths::underRoot(dir / "root").ensureCreated();
  ASSERT_EQ(errors.size(), 4u);  // every folder lies under the file
  for (const std::string& e : errors)
    EXPECT_NE(e.find((dir / "root").string()), std::string::npos) << e;
  EXPECT_EQ(Paths().ensureCreated(),
            std::vector<std::string>{"No folder set for the game's files"});
}

TEST(Paths, EachFolderIsCreatedWhateverHappensToTheOthers) {
  test::TempDir dir;
  const Paths p = Paths::underRoot(dir.path());
  // A plain file takes the data folder's place, so that folder alone fails and the other three
  // must still be made.
  ASSERT_TRUE(writeFileAtomic(p.data(), "a file where the data folder goes"));
  const std::vector<std::string> errors = p.ensureCreated();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Could not create folder " + p.data().string() + ": " + p.data().string() +
                           " is not a folder");
  for (const fs::path& f : {p.config(), p.state(), p.cache()})
    EXPECT_TRUE(fs::is_directory(f)) << f;
}

}  // namespace
}  // namespace lr
