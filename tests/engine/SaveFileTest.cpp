#include "engine/SaveFile.h"

#include "engine/Trace.h"
#include "fuzz/StoreChecks.h"
#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace kel {
namespace {

using test::LogCapture;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

using test::EncipheredEntry;
using test::FloatEntry;
using test::ForeignEntry;
using test::IntEntry;
using test::kFloatType;
using test::kIntType;
using test::Le32;
using test::RawEntry;

TEST(SaveFileLayout, EntriesAreByteExact) {
  const unsigned char dat07[] = {0x7E, 0x05, 'd',  'a',  't',  '0',  '7',  0x0A, 0x00, 0x00, 0x00,
                                 0xFF, 0x56, 0x08, 0xA8, 0xE2, 0x05, 0x00, 0x00, 0x00, 0x7B};
  EXPECT_EQ(EncodeSaveEntry("dat07", 5), std::string(reinterpret_cast<const char*>(dat07), 21));
  EXPECT_EQ(EncodeSaveEntry("dat08", 1.0f),
            "\x7E\x05"
            "dat08" +
                Le32(10) + "\xFF\x6B\xD7\x3E\x6E" + std::string("\x00\x00\x80\x3F", 4) + "\x7B");
  EXPECT_EQ(EncodeSaveEntry("n", -2), IntEntry("n", -2));

  // The tag length takes seven bits a byte, low bits first.
  struct Case {
    std::size_t length;
    std::string count;
  };
  const Case cases[] = {
      {0, std::string(1, '\0')}, {127, "\x7F"}, {128, "\x80\x01"}, {300, "\xAC\x02"}};
  for (const auto& c : cases) {
    const std::string tag(c.length, 't');
    const std::string entry = EncodeSaveEntry(tag, 1);
    EXPECT_EQ(entry.substr(1, c.count.size()), c.count) << c.length;
    EXPECT_EQ(entry.size(), 1 + c.count.size() + c.length + 4 + 10);
    SaveFileImage back = ParseSaveFile(entry);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].tag, tag);
    EXPECT_EQ(back.entries[0].AsInt(), 1);
  }
}

TEST(SaveFileLibrary, AWritePutsItsEntryFirstAndKeepsEveryOtherByteForByte) {
  TempFolder dir;
  SaveFileLibrary lib(dir.path());
  const std::string longTag(200, 'L');
  const std::string foreign = ForeignEntry("theirs") + EncipheredEntry("secret") +
                              FloatEntry(longTag, 0.5f) + IntEntry("dat01", 4);
  WriteBytes(dir / "f", foreign);

  ASSERT_TRUE(lib.SaveInt("f", "dat02", 7));
  ASSERT_TRUE(lib.SaveFloat("f", "dat01", 2.5f));
  EXPECT_EQ(ReadBytes(dir / "f"), FloatEntry("dat01", 2.5f) + IntEntry("dat02", 7) +
                                      ForeignEntry("theirs") + EncipheredEntry("secret") +
                                      FloatEntry(longTag, 0.5f));

  ASSERT_TRUE(lib.SaveInt("new", "a", 1));
  EXPECT_EQ(ReadBytes(dir / "new"), IntEntry("a", 1));
  EXPECT_TRUE(test::TempFilesIn(dir.path()).empty());
}

TEST(SaveFileLibrary, ABatchLeavesTheBytesOfSingleWritesWithOneReplace) {
  TempFolder one, many;
  const std::string start = IntEntry("dat05", 1) + ForeignEntry("x") + IntEntry("dat01", 2);
  WriteBytes(one / "f", start);
  WriteBytes(many / "f", start);
  SaveFileLibrary single(one.path()), batched(many.path());

  SaveFileLibrary::Batch batch;
  batch.SetInt("dat01", 10).SetFloat("dat02", 0.25f).SetInt("dat05", 11).SetInt("dat01", 12);
  ASSERT_TRUE(single.SaveInt("f", "dat01", 10));
  ASSERT_TRUE(single.SaveFloat("f", "dat02", 0.25f));
  ASSERT_TRUE(single.SaveInt("f", "dat05", 11));
  ASSERT_TRUE(single.SaveInt("f", "dat01", 12));

  Trace& trace = Trace::Global();
  trace.KeepInMemory(true);
  trace.Clear();
  ASSERT_TRUE(batched.Apply("f", batch));
  EXPECT_EQ(trace.EventsOf("save_file_write").size(), 1u);
  trace.KeepInMemory(false);
  trace.Clear();

  EXPECT_EQ(ReadBytes(many / "f"), ReadBytes(one / "f"));
  EXPECT_EQ(ReadBytes(many / "f"), IntEntry("dat01", 12) + IntEntry("dat05", 11) +
                                       FloatEntry("dat02", 0.25f) + ForeignEntry("x"));
}

TEST(SaveFileLibrary, ReadsTellMissingWrongTypeAndDamaged) {
  TempFolder dir;
  SaveFileLibrary lib(dir.path());
  WriteBytes(dir / "f",
             IntEntry("i", 42) + IntEntry("i", 43) + FloatEntry("f", 0.5f) + ForeignEntry("other") +
                 EncipheredEntry("enc") +
                 RawEntry("badend", "\xFF" + Le32(kIntType) + Le32(1) + std::string(1, '\0')) +
                 RawEntry("short", "\xFF" + Le32(kIntType)) + RawEntry("empty", "") +
                 "\x7E\x04late" + Le32(1000) + "cut off");

  struct Case {
    const char* tag;
    SaveReadStatus asInt;
    SaveReadStatus asFloat;
    bool has;
  };
  using St = SaveReadStatus;
  const Case cases[] = {
      {"i", St::Ok, St::WrongType, true},
      {"f", St::WrongType, St::Ok, true},
      {"other", St::WrongType, St::WrongType, true},
      {"enc", St::Damaged, St::Damaged, true},
      {"badend", St::Damaged, St::Damaged, true},
      {"short", St::Damaged, St::Damaged, true},
      {"empty", St::Damaged, St::Damaged, true},
      {"late", St::Damaged, St::Damaged, false},
      {"absent", St::Damaged, St::Damaged, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(lib.LoadInt("f", c.tag).status, c.asInt);
    EXPECT_EQ(lib.LoadFloat("f", c.tag).status, c.asFloat);
    EXPECT_EQ(lib.HasTag("f", c.tag), c.has);
  }
  // The first entry with a tag is the one read.
  EXPECT_EQ(lib.LoadInt("f", "i").value, 42);
  EXPECT_EQ(lib.LoadFloat("f", "f").value, 0.5f);

  WriteBytes(dir / "clean", IntEntry("i", 1));
  EXPECT_EQ(lib.LoadInt("clean", "absent").status, St::Missing);
  EXPECT_EQ(lib.LoadInt("nofile", "i").status, St::Missing);
  EXPECT_FALSE(lib.Exists("nofile"));
  EXPECT_TRUE(lib.Exists("clean"));
}

TEST(SaveFileParse, StopsWhereAnEntryCannotBeWalkedOver) {
  const std::string good = IntEntry("a", 1);
  const std::string value = "\xFF" + Le32(kIntType) + Le32(1) + "\x7B";
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t entries;
    bool damaged;
    std::size_t damagedAt;
  };
  const Case cases[] = {
      {"empty file", "", 0, false, 0},
      {"no entry marker", good + "\x7Dxyz", 1, true, good.size()},
      {"tag length cut off", good + "\x7E", 1, true, good.size()},
      {"tag length of six bytes", "\x7E\x80\x80\x80\x80\x80\x01" + value, 0, true, 0},
      {"tag length over 31 bits", "\x7E\xFF\xFF\xFF\xFF\x0F" + value, 0, true, 0},
      {"huge tag length", "\x7E\xFF\xFF\xFF\xFF\x07" + value, 0, true, 0},
      {"tag cut off",
       "\x7E\x05"
       "da",
       0, true, 0},
      {"entry length cut off",
       "\x7E\x01"
       "a\x0A\x00",
       0, true, 0},
      {"negative entry length",
       "\x7E\x01"
       "a" +
           Le32(0xFFFFFFF6) + value,
       0, true, 0},
      {"entry length past the end",
       good +
           "\x7E\x01"
           "a" +
           Le32(11) + value,
       1, true, good.size()},
      {"largest entry length",
       "\x7E\x01"
       "a" +
           Le32(0x7FFFFFFF) + value,
       0, true, 0},
      {"empty value", RawEntry("a", "") + good, 2, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFileImage image = ParseSaveFile(c.bytes);
    EXPECT_EQ(image.entries.size(), c.entries);
    EXPECT_EQ(image.damaged, c.damaged);
    if (c.damaged) {
      EXPECT_EQ(image.damagedAt, c.damagedAt);
      EXPECT_NE(image.problem.find("at byte " + std::to_string(c.damagedAt)), std::string::npos)
          << image.problem;
    }
    EXPECT_EQ(fuzz::CheckSaveFileBytes(c.bytes), "");
  }
}

TEST(SaveFileParse, KnowsWhatEachEntryHolds) {
  struct Case {
    const char* name;
    std::string body;
    SaveEntryKind kind;
  };
  const Case cases[] = {
      {"int", "\xFF" + Le32(kIntType) + Le32(5) + "\x7B", SaveEntryKind::Int},
      {"float", "\xFF" + Le32(kFloatType) + Le32(0x3F800000) + "\x7B", SaveEntryKind::Float},
      {"enciphered", "\x7F" + std::string(12, 'x'), SaveEntryKind::Enciphered},
      {"second cipher", "\x79" + std::string(3, 'x'), SaveEntryKind::Enciphered},
      {"other type", "\xFF" + Le32(7) + "text\x7B", SaveEntryKind::OtherType},
      {"no end marker", "\xFF" + Le32(kIntType) + Le32(5) + "\x7C", SaveEntryKind::Damaged},
      {"int one byte long", "\xFF" + Le32(kIntType) + Le32(5) + "\x7B\x7B", SaveEntryKind::Damaged},
      {"no value marker", "\xFE" + Le32(kIntType) + Le32(5) + "\x7B", SaveEntryKind::Damaged},
      {"type cut off", "\xFF\x56\x08", SaveEntryKind::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFileImage image = ParseSaveFile(RawEntry("t", c.body) + IntEntry("next", 9));
    ASSERT_EQ(image.entries.size(), 2u);
    EXPECT_FALSE(image.damaged);
    EXPECT_EQ(image.entries[0].kind, c.kind);
    EXPECT_EQ(image.entries[1].AsInt(), 9);
  }
}

// The game's own file: 33 entries, values whose bytes never look like markers.
std::string FullFile() {
  SaveFileImage image;
  for (int n = 1; n <= 33; ++n) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "dat%02d", n);
    if (n == 8 || n == 9) {
      image.Set(tag, 0.1f * static_cast<float>(n - 5));
    } else {
      image.Set(tag, 1000 + n);
    }
  }
  return image.Serialise();
}

TEST(SaveFileParse, ACutFileReadsItsWholeEntriesAndNothingElse) {
  const std::string full = FullFile();
  ASSERT_EQ(full.size(), 693u);
  const SaveFileImage original = ParseSaveFile(full);
  for (std::size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string part = full.substr(0, cut);
    SaveFileImage image = ParseSaveFile(part);
    EXPECT_EQ(image.entries.size(), cut / 21);
    EXPECT_EQ(image.damaged, cut % 21 != 0);
    for (std::size_t i = 0; i < image.entries.size(); ++i) {
      EXPECT_TRUE(fuzz::SameEntry(image.entries[i], original.entries[i]));
    }
    ASSERT_EQ(fuzz::CheckSaveFileBytes(part), "");
  }
}

TEST(SaveFileParse, AFlippedByteSpoilsAtMostWhatItTouches) {
  const std::string full = FullFile();
  const SaveFileImage original = ParseSaveFile(full);
  for (std::size_t at = 0; at < full.size(); ++at) {
    SCOPED_TRACE(at);
    std::string flipped = full;
    flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
    SaveFileImage image = ParseSaveFile(flipped);
    std::size_t offset = 0;
    for (const auto& e : image.entries) {
      const bool touched = at >= offset && at < offset + e.raw.size();
      offset += e.raw.size();
      if (touched || (e.kind != SaveEntryKind::Int && e.kind != SaveEntryKind::Float)) continue;
      const SaveEntry* was = original.Find(e.tag);
      ASSERT_NE(was, nullptr) << "a readable entry appeared from nowhere: " << e.tag;
      EXPECT_TRUE(fuzz::SameEntry(e, *was));
    }
    ASSERT_EQ(fuzz::CheckSaveFileBytes(flipped), "");
  }
}

TEST(SaveFileLibrary, KeepsADamagedFileAsideBeforeAWriteDropsItsTail) {
  TempFolder dir;
  SaveFileLibrary lib(dir.path());
  const std::string damaged =
      IntEntry("dat01", 1) + ForeignEntry("x") + "\x7E\x01y" + Le32(500) + "short";
  WriteBytes(dir / "f", damaged);

  LogCapture log;
  ASSERT_TRUE(lib.SaveInt("f", "dat02", 5));
  EXPECT_EQ(ReadBytes(dir / "f.damaged-1"), damaged);
  EXPECT_EQ(ReadBytes(dir / "f"), IntEntry("dat02", 5) + IntEntry("dat01", 1) + ForeignEntry("x"));
  EXPECT_TRUE(log.Has("f.damaged-1")) << log.All();
  const auto at = IntEntry("dat01", 1).size() + ForeignEntry("x").size();
  EXPECT_TRUE(log.Has("at byte " + std::to_string(at))) << log.All();

  ASSERT_TRUE(lib.SaveInt("f", "dat03", 6));
  EXPECT_FALSE(std::filesystem::exists(dir / "f.damaged-2"));
}

TEST(SaveFileLibrary, RefusesWhatItCannotReadOrName) {
  TempFolder dir;
  SaveFileLibrary lib(dir.path());
  std::filesystem::create_directories(dir / "folder");
  WriteBytes(dir / "folder/inside", "keep");
  LogCapture log;
  FileStatus status = lib.SaveInt("folder", "a", 1);
  EXPECT_FALSE(status);
  EXPECT_NE(status.error.find("not replacing"), std::string::npos) << status.error;
  EXPECT_EQ(ReadBytes(dir / "folder/inside"), "keep");
  EXPECT_EQ(lib.LoadInt("folder", "a").status, SaveReadStatus::Damaged);

  for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(lib.SaveInt(name, "a", 1));
    EXPECT_FALSE(lib.Exists(name));
    EXPECT_EQ(lib.LoadInt(name, "a").status, SaveReadStatus::Missing);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape"));
}

}  // namespace
}  // namespace kel
