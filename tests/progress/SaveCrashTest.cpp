// Saves that are cut short: the process killed in the middle of one, a full disk, a read-only
// folder. Each leaves the old save or the new one, never a mix or a half-written file.
#include "progress/SaveManager.h"

#include "tests/progress/SaveStoreFixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace kel::test {
namespace {

using S = SaveManager;
namespace fs = std::filesystem;

// Every value the kill test saves follows from one number, so a file that mixes two saves, or
// preferences ahead of the file, shows at once.
void SetGeneration(int g) {
  S::timesOpened = S::gamesPlayed = S::totalPoints = S::bestScore = S::nearMisses = g;
  S::planet21 = g;
  S::language = g % 26;
  S::audioVolume = static_cast<float>(g % 11) / 10.0f;
  S::musicVolume = static_cast<float>((g + 5) % 11) / 10.0f;
  S::planet02dc = S::planet15dc = g;
}

void ExpectGeneration(int g) {
  EXPECT_EQ(S::timesOpened, g);
  EXPECT_EQ(S::gamesPlayed, g);
  EXPECT_EQ(S::bestScore, g);
  EXPECT_EQ(S::nearMisses, g);
  EXPECT_EQ(S::planet21, g);
  EXPECT_EQ(S::language, g % 26);
  EXPECT_EQ(S::audioVolume, static_cast<float>(g % 11) / 10.0f);
  EXPECT_EQ(S::musicVolume, static_cast<float>((g + 5) % 11) / 10.0f);
  // The preferences are written after the file, so a kill between the two leaves them behind
  // (by more than one save when that happens to several children in a row), never ahead.
  EXPECT_EQ(S::planet02dc, S::planet15dc);
  EXPECT_LE(S::planet02dc, g);
}

// Temporary files left in the folder, by the file they were meant to replace.
std::map<std::string, int> OrphansByTarget(const fs::path& dir) {
  std::map<std::string, int> count;
  for (const auto& name : TempFilesIn(dir)) ++count[name.substr(0, name.find(".tmp-"))];
  return count;
}

// Kills and reaps the child however the test leaves its scope, so no writer outlives the folder.
struct ChildGuard {
  pid_t pid = -1;
  int Kill() {
    int status = 0;
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pid = -1;
    }
    return status;
  }
  ~ChildGuard() { Kill(); }
};

// A killed save leaves at most one temporary file per target; the next save of that target
// removes it (the writer's pid in its name shows that it died), and nothing reads it.
TEST(SaveCrash, AKillAtAnyMomentLeavesTheOldOrTheNewSave) {
  S::ResetStatics();
  TempFolder dir;
  {
    PreferenceStore prefs(dir.path());
    SaveFileLibrary files(dir.path());
    S::UseStores(&prefs, &files);
    S::LoadData();
    SetGeneration(0);
    S::SaveData();
    S::ResetStatics();
  }
  int last = 0;
  int lastPrefs = 0;
  int orphansSeen = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ChildGuard child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      close(ready[0]);
      // A child nobody kills does not outlive the test, nor a test that died.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      alarm(60);
      PreferenceStore prefs(dir.path());
      SaveFileLibrary files(dir.path());
      S::UseStores(&prefs, &files);
      S::LoadData();
      if (write(ready[1], "r", 1) != 1) _exit(2);
      for (;;) {
        SetGeneration(S::totalPoints + 1);
        S::SaveData();
      }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // Spread over the child's first save and well into its later ones, so kills land in every
    // step of a save: writing, syncing, renaming, between the two files.
    usleep(static_cast<useconds_t>((round * 997) % 15000));
    const int status = child.Kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    for (const auto& [target, count] : OrphansByTarget(dir.path())) {
      EXPECT_LE(count, 1) << target;
      orphansSeen += count;
    }
    S::ResetStatics();
    PreferenceStore prefs(dir.path());
    SaveFileLibrary files(dir.path());
    S::UseStores(&prefs, &files);
    LogCapture log;
    S::LoadData();
    ASSERT_TRUE(log.lines.empty()) << log.All();
    ASSERT_EQ(ReadBytes(dir / S::kSaveFile).size(), 693u);
    const int g = S::totalPoints;
    ExpectGeneration(g);
    ASSERT_GE(g, last);
    ASSERT_GE(S::planet02dc, lastPrefs);
    last = g;
    lastPrefs = S::planet02dc;
    S::ResetStatics();
  }
  RecordProperty("completed_saves", last);
  RecordProperty("orphans_seen", orphansSeen);
  EXPECT_GT(last, 0) << "no save ever completed before a kill";

  PreferenceStore prefs(dir.path());
  SaveFileLibrary files(dir.path());
  S::UseStores(&prefs, &files);
  S::LoadData();
  S::SaveData();
  EXPECT_TRUE(TempFilesIn(dir.path()).empty());
  S::ResetStatics();
}

class SaveOnABadDisk : public SaveStoreFixture {
 protected:
  fs::path Data() const { return dir / "disk"; }
  std::string Save() const { return ReadBytes(Data() / S::kSaveFile); }
  std::string Prefs() const { return ReadBytes(Data() / PreferenceStore::kFileName); }

  // A first start and one ordinary save, so both files exist.
  void SaveOnce() {
    RestartIn(Data());
    S::LoadData();
    S::bestScore = 10;
    S::SaveData();
    ASSERT_FALSE(S::LastSaveFailed());
  }

  // The failed save changed nothing on disk and the game's values are still there; once the
  // disk works again, the next save stores them.
  void ExpectFailedSaveThenRecovery(const std::string& oldSave, const std::string& oldPrefs,
                                    const LogCapture& log, const std::function<void()>& heal) {
    EXPECT_TRUE(S::LastSaveFailed());
    EXPECT_EQ(Save(), oldSave);
    EXPECT_EQ(Prefs(), oldPrefs);
    EXPECT_TRUE(TempFilesIn(Data()).empty());
    EXPECT_TRUE(log.Has("progress not saved")) << log.All();
    EXPECT_TRUE(log.Has("settings not saved")) << log.All();
    EXPECT_EQ(S::bestScore, 11);

    heal();
    S::SaveData();
    EXPECT_FALSE(S::LastSaveFailed());
    RestartIn(Data());
    S::LoadData();
    EXPECT_EQ(S::bestScore, 11);
    EXPECT_EQ(S::starsOn, 0);
  }
};

TEST_F(SaveOnABadDisk, AFullDiskKeepsTheOldFilesAndTheGameGoesOn) {
  SmallDisk disk(Data());
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();
  SaveOnce();
  const std::string oldSave = Save(), oldPrefs = Prefs();
  disk.Fill();
  S::bestScore = 11;
  S::starsOn = 0;
  LogCapture log;
  S::SaveData();
  EXPECT_TRUE(log.Has("No space left")) << log.All();
  ExpectFailedSaveThenRecovery(oldSave, oldPrefs, log, [&] { disk.Free(); });
}

TEST_F(SaveOnABadDisk, AReadOnlyFolderKeepsTheOldFilesAndTheGameGoesOn) {
  SmallDisk disk(Data());
  if (!disk.Mounted() && geteuid() == 0) {
    GTEST_SKIP() << "root ignores folder permissions and cannot mount here: " << disk.error();
  }
  SaveOnce();
  const std::string oldSave = Save(), oldPrefs = Prefs();
  if (disk.Mounted()) {
    ASSERT_TRUE(disk.MakeReadOnly());
  } else {
    fs::permissions(Data(), fs::perms::owner_read | fs::perms::owner_exec);
  }
  S::bestScore = 11;
  S::starsOn = 0;
  LogCapture log;
  S::SaveData();
  ExpectFailedSaveThenRecovery(oldSave, oldPrefs, log, [&] {
    if (disk.Mounted()) {
      ASSERT_TRUE(disk.MakeWritable());
    } else {
      fs::permissions(Data(), fs::perms::owner_all);
    }
  });
}

// The full disk that may have damaged the file must not cost the copy of it either.
TEST_F(SaveOnABadDisk, ADamagedFileOnAFullDiskIsKeptAndNotOverwritten) {
  SmallDisk disk(Data());
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();
  SaveOnce();
  const std::string damaged = Save().substr(0, 300);
  WriteBytes(Data() / S::kSaveFile, damaged);
  disk.Fill();
  RestartIn(Data());
  LogCapture log;
  S::LoadData();
  S::SaveData();
  EXPECT_TRUE(S::LastSaveFailed());
  EXPECT_EQ(Save(), damaged);
  EXPECT_EQ(ReadBytes(Data() / (std::string(S::kSaveFile) + ".damaged-1")), damaged);
  EXPECT_TRUE(TempFilesIn(Data()).empty());
}

}  // namespace
}  // namespace kel::test
