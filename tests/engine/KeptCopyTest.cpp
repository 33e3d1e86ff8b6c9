// Copies of damaged files: a file that cannot be read is kept once however often it is saved
// over, its rewrite can be read again, and a symbolic link's copy holds the bytes themselves.
#include "engine/AtomicFile.h"

#include "tests/engine/OrdinaryUser.h"
#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kel {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;

int CopiesOf(const fs::path& file) {
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0) {
      ++copies;
    }
  }
  return copies;
}

TEST(KeptCopy, AnUnreadableFileIsKeptOnceAndItsRewriteCanBeRead) {
  TempFolder dir;
  const fs::path file = dir / "dat";
  WriteBytes(file, "the player's bytes");
  test::RunAsOrdinaryUser(dir.path(), [&](test::ChildChecks& checks) {
    chmod(file.c_str(), 0);
    KeptCopy first = KeepCopyAside(file);
    checks.Expect(first.ok, "no copy of the unreadable file: " + first.error);
    KeptCopy again = KeepCopyAside(file);
    checks.Expect(again.ok && again.alreadyKept && again.copy == first.copy,
                  "a second keep made another copy: " + again.copy.string());
    checks.Expect(CopiesOf(file) == 1, "copies: " + std::to_string(CopiesOf(file)));

    FileStatus rewritten = ReplaceFileAtomically(file, "mended");
    checks.Expect(rewritten.ok, "the rewrite failed: " + rewritten.error);
    FileContents back = ReadWholeFile(file, 100);
    checks.Expect(back.status == FileContents::Status::Ok && back.bytes == "mended",
                  "the rewritten file cannot be read by its owner: " + back.error);
    checks.Expect(KeepCopyAside(file).ok && CopiesOf(file) == 2,
                  "the mended file's bytes get a copy of their own");
  });
  if (geteuid() == 0 && !HasFatalFailure() && !IsSkipped()) {
    // The copy is the old file under a second name, so it holds the old bytes.
    EXPECT_EQ(ReadBytes(dir / "dat.damaged-1"), "the player's bytes");
  }
}

TEST(KeptCopy, ASymbolicLinksCopyHoldsItsBytes) {
  TempFolder dir;
  const fs::path real = dir / "elsewhere";
  const fs::path file = dir / "dat";
  WriteBytes(real, "damaged bytes");
  fs::create_symlink(real, file);

  KeptCopy kept = KeepCopyAside(file);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_FALSE(fs::is_symlink(kept.copy)) << "the copy is a link to the link";
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept.copy)));
  // The file the link points to may change; the copy keeps what was damaged.
  WriteBytes(real, "something else");
  EXPECT_EQ(ReadBytes(kept.copy), "damaged bytes");

  WriteBytes(real, "damaged bytes");
  KeptCopy again = KeepCopyAside(file);
  EXPECT_TRUE(again.ok && again.alreadyKept) << "the same bytes are kept once";
  EXPECT_EQ(CopiesOf(file), 1);
}

TEST(KeptCopy, ARewriteLeavesTheFileReadableByItsOwner) {
  TempFolder dir;
  const fs::path file = dir / "dat";
  WriteBytes(file, "old");
  fs::permissions(file, fs::perms::group_read);
  ASSERT_TRUE(ReplaceFileAtomically(file, "new"));
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(KeptCopy, AFailureNamesItsKindTheSameEachTime) {
  TempFolder dir;
  WriteBytes(dir / "file", "not a folder");
  FileStatus first = ReplaceFileAtomically(dir / "file" / "dat", "x");
  FileStatus second = ReplaceFileAtomically(dir / "file" / "dat", "x");
  ASSERT_FALSE(first.ok);
  EXPECT_EQ(first.kind, second.kind);
  EXPECT_EQ(first.kind.find(dir.path().string()), std::string::npos) << first.kind;
  fs::create_directories(dir / "taken" / "dat");
  FileStatus other = ReplaceFileAtomically(dir / "taken" / "dat", "x");
  ASSERT_FALSE(other.ok);
  EXPECT_NE(other.kind, first.kind);
  EXPECT_EQ(other.kind, ReplaceFileAtomically(dir / "taken" / "dat", "x").kind)
      << "the temporary file's name differs each time, the kind does not";
}

}  // namespace
}  // namespace kel
