#include "engine/AtomicFile.h"

#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kel {
namespace {

using test::ReadBytes;
using test::SmallDisk;
using test::TempFilesIn;
using test::TempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheWholeFileAndCreatesItsFolder) {
  TempFolder dir;
  const auto target = dir / "deep/er/file.bin";
  const std::string withZero("first\0one", 9);
  ASSERT_TRUE(ReplaceFileAtomically(target, withZero));
  EXPECT_EQ(ReadBytes(target), withZero);
  ASSERT_TRUE(ReplaceFileAtomically(target, "2"));
  EXPECT_EQ(ReadBytes(target), "2");
  ASSERT_TRUE(ReplaceFileAtomically(target, ""));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(ReadBytes(target), "");
  EXPECT_TRUE(TempFilesIn(target.parent_path()).empty());
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempFolder dir;
  const auto target = dir / "private";
  WriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ReplaceFileAtomically(target, "new"));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicFile, FailureLeavesWhatWasThereAndNoTemporaryFile) {
  TempFolder dir;
  fs::create_directories(dir / "taken");
  WriteBytes(dir / "taken/inside", "keep me");
  WriteBytes(dir / "plain", "a file, not a folder");

  struct Case {
    const char* name;
    fs::path target;
    const char* messagePart;
  };
  const Case cases[] = {
      {"target is a folder", dir / "taken", "cannot replace"},
      {"folder is a file", dir / "plain/save", "cannot create folder"},
      {"no file name", dir.path() / "", "no file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileStatus status = ReplaceFileAtomically(c.target, "new bytes");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find(c.messagePart), std::string::npos) << status.error;
  }
  EXPECT_EQ(ReadBytes(dir / "taken/inside"), "keep me");
  EXPECT_EQ(ReadBytes(dir / "plain"), "a file, not a folder");
  EXPECT_TRUE(TempFilesIn(dir.path()).empty());
}

TEST(AtomicFile, FullDiskLeavesTheOldFile) {
  TempFolder dir;
  SmallDisk disk(dir / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();
  const auto target = dir / "disk/save";
  const std::string old(3000, 'o');
  ASSERT_TRUE(ReplaceFileAtomically(target, old));
  disk.Fill();

  FileStatus status = ReplaceFileAtomically(target, std::string(5000, 'n'));
  EXPECT_FALSE(status);
  EXPECT_NE(status.error.find("No space left"), std::string::npos) << status.error;
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_TRUE(TempFilesIn(dir / "disk").empty());

  // A kept copy needs no space: it is a second name for the same bytes.
  KeptCopy kept = KeepCopyAside(target);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_EQ(ReadBytes(kept.copy), old);
}

TEST(AtomicFile, ReadOnlyFolderLeavesTheOldFile) {
  TempFolder dir;
  SmallDisk disk(dir / "disk");
  const auto folder = disk.Mounted() ? dir / "disk" : dir / "plain";
  const auto target = folder / "save";
  ASSERT_TRUE(ReplaceFileAtomically(target, "old"));
  if (disk.Mounted()) {
    ASSERT_TRUE(disk.MakeReadOnly());
  } else if (geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << "root ignores folder permissions and cannot mount here: " << disk.error();
  }

  FileStatus status = ReplaceFileAtomically(target, "new");
  EXPECT_FALSE(status);
  EXPECT_NE(status.error.find(target.filename().string()), std::string::npos) << status.error;
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_TRUE(TempFilesIn(folder).empty());
}

TEST(AtomicFile, NextReplaceRemovesTemporaryFilesOfWritersThatDied) {
  TempFolder dir;
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(getpid());
  // Pid 1 always runs: its temp file may belong to a save in progress.
  const char* left[] = {"save.tmp-1-0", "save.tmp-notes", "other.tmp-DEAD-0", "save.tmp-12x-0"};
  WriteBytes(dir / ("save.tmp-" + dead + "-0"), "half");
  WriteBytes(dir / ("save.tmp-" + self + "-77"), "half");
  for (std::string name : left) {
    if (auto at = name.find("DEAD"); at != std::string::npos) name.replace(at, 4, dead);
    WriteBytes(dir / name, "not ours to remove");
  }

  ASSERT_TRUE(ReplaceFileAtomically(dir / "save", "new"));
  EXPECT_FALSE(fs::exists(dir / ("save.tmp-" + dead + "-0")));
  EXPECT_FALSE(fs::exists(dir / ("save.tmp-" + self + "-77")));
  EXPECT_TRUE(fs::exists(dir / "save.tmp-1-0"));
  EXPECT_TRUE(fs::exists(dir / "save.tmp-notes"));
  EXPECT_TRUE(fs::exists(dir / ("other.tmp-" + dead + "-0")));
  EXPECT_TRUE(fs::exists(dir / "save.tmp-12x-0"));

  EXPECT_TRUE(IsTempFileOf(dir / "save", dir / "save.tmp-1-0"));
  EXPECT_FALSE(IsTempFileOf(dir / "save", dir / "save.tmp-notes"));
  EXPECT_FALSE(IsTempFileOf(dir / "save", dir / "sub/save.tmp-1-0"));
}

TEST(ReadWholeFile, TellsMissingFromUnreadable) {
  TempFolder dir;
  WriteBytes(dir / "ten", "0123456789");
  fs::create_directories(dir / "folder");

  FileContents ok = ReadWholeFile(dir / "ten", 10);
  EXPECT_EQ(ok.status, FileContents::Status::Ok);
  EXPECT_EQ(ok.bytes, "0123456789");
  EXPECT_EQ(ReadWholeFile(dir / "none", 10).status, FileContents::Status::Missing);
  FileContents big = ReadWholeFile(dir / "ten", 9);
  EXPECT_EQ(big.status, FileContents::Status::Failed);
  EXPECT_TRUE(big.bytes.empty());
  EXPECT_EQ(ReadWholeFile(dir / "folder", 10).status, FileContents::Status::Failed);
}

TEST(KeepCopyAside, NumbersCopiesAndNeverReplacesOne) {
  TempFolder dir;
  const auto file = dir / "dat";
  WriteBytes(file, "damaged one");
  WriteBytes(dir / "dat.damaged-1", "someone else's copy");

  KeptCopy first = KeepCopyAside(file);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_FALSE(first.alreadyKept);
  EXPECT_EQ(first.copy, dir / "dat.damaged-2");
  EXPECT_EQ(ReadBytes(dir / "dat.damaged-1"), "someone else's copy");

  // The same bytes again make no new copy.
  KeptCopy again = KeepCopyAside(file);
  EXPECT_TRUE(again.ok && again.alreadyKept);
  EXPECT_EQ(again.copy, first.copy);

  // The copy keeps the old bytes when the file is replaced, and new damage gets a new copy.
  ASSERT_TRUE(ReplaceFileAtomically(file, "damaged two"));
  EXPECT_EQ(ReadBytes(first.copy), "damaged one");
  KeptCopy second = KeepCopyAside(file);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.copy, dir / "dat.damaged-3");
  EXPECT_EQ(ReadBytes(second.copy), "damaged two");

  EXPECT_FALSE(KeepCopyAside(dir / "missing").ok);
}

}  // namespace
}  // namespace kel
