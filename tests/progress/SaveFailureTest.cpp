// Saves that cannot be made as they should: a save file nobody can read, one that is a symbolic
// link, and a data folder that takes no writes, which the log tells once per kind of failure.
#include "progress/SaveManager.h"

#include "tests/engine/OrdinaryUser.h"
#include "tests/progress/SaveStoreFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kel::test {
namespace {

using S = SaveManager;
namespace fs = std::filesystem;

int LinesWith(const LogCapture& log, std::string_view part) {
  int n = 0;
  for (const auto& line : log.lines) n += line.find(part) != std::string::npos;
  return n;
}

std::vector<fs::path> CopiesIn(const fs::path& folder) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(std::string(S::kSaveFile) + ".damaged-", 0) == 0) {
      copies.push_back(entry.path());
    }
  }
  return copies;
}

class SaveFailure : public SaveStoreFixture {
 protected:
  // A start of the program as the menus make it: load, count the start, save; then `saves`
  // more saves (options closed, rounds left).
  void Run(int saves) {
    RestartIn(dir.path());
    S::LoadData();
    S::timesOpened += 1;
    S::SaveData();
    for (int i = 0; i < saves; ++i) S::SaveData();
  }
};

TEST_F(SaveFailure, AnUnreadableSaveFileIsKeptOnceAndMendedReadable) {
  WritePrefs({{"FirstTime", 1}});
  WriteSave(IntEntry("dat04", 7));
  RunAsOrdinaryUser(dir.path(), [&](ChildChecks& checks) {
    chmod(SavePath().c_str(), 0);
    Run(3);
    Run(3);
    const std::vector<fs::path> copies = CopiesIn(dir.path());
    checks.Expect(copies.size() == 1, "copies after two runs: " + std::to_string(copies.size()));
    struct stat st {};
    checks.Expect(
        stat(SavePath().c_str(), &st) == 0 && (st.st_mode & S_IRUSR) && (st.st_mode & S_IWUSR),
        "the rewritten save file is not readable and writable by its owner");
    checks.Expect(!S::LastSaveFailed(), "the last save failed");
    // The second run read what the first one wrote.
    checks.Expect(S::timesOpened == 2, "starts counted: " + std::to_string(S::timesOpened));
  });
  if (geteuid() == 0 && !IsSkipped() && !HasFailure()) {
    EXPECT_EQ(ReadBytes(dir / (std::string(S::kSaveFile) + ".damaged-1")), IntEntry("dat04", 7));
  }
}

TEST_F(SaveFailure, ASymbolicLinkedSaveFileIsCopiedByItsBytes) {
  WritePrefs({{"FirstTime", 1}});
  const fs::path real = dir / "elsewhere.kelvane";
  const std::string damaged = IntEntry("dat04", 7) + "junk";
  WriteBytes(real, damaged);
  fs::create_symlink(real, SavePath());
  Run(1);
  const std::vector<fs::path> copies = CopiesIn(dir.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_FALSE(fs::is_symlink(copies[0])) << "the copy is a link to the link";
  EXPECT_EQ(ReadBytes(copies[0]), damaged);
  EXPECT_EQ(S::timesOpened, 8) << "what could be read was read";
}

TEST_F(SaveFailure, EachKindOfFailureIsLoggedOnce) {
  // Both stores' folder lies under a plain file: nothing can be made there.
  WriteBytes(dir / "blocker", "a file, not a folder");
  const fs::path folder = dir / "blocker" / "data";
  RestartIn(folder);
  LogCapture log;
  S::LoadData();
  for (int i = 0; i < 4; ++i) S::SaveData();
  EXPECT_TRUE(S::LastSaveFailed());
  EXPECT_EQ(LinesWith(log, "progress not saved"), 1) << log.All();
  EXPECT_EQ(LinesWith(log, "settings not saved"), 1) << log.All();

  // Another kind of failure is told once more: a folder where the preferences should be. The
  // save file can be written now, and says nothing.
  fs::remove(dir / "blocker");
  fs::create_directories(folder / PreferenceStore::kFileName);
  for (int i = 0; i < 4; ++i) S::SaveData();
  EXPECT_TRUE(fs::is_regular_file(folder / S::kSaveFile));
  EXPECT_EQ(LinesWith(log, "progress not saved"), 1) << log.All();
  EXPECT_EQ(LinesWith(log, "settings not saved"), 2) << log.All();
}

}  // namespace
}  // namespace kel::test
