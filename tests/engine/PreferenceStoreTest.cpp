#include "engine/PreferenceStore.h"

#include "fuzz/StoreChecks.h"
#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kel {
namespace {

using test::LogCapture;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(PreferenceStore, ValuesSurviveAFlushAndReopen) {
  TempFolder dir;
  const std::string odd = "quote \" back \\ new\nline, nul \0 and \xC3\xA9\xE6\x97\xA5"s;
  const std::string oddKey = "odd key \x01"s;
  {
    PreferenceStore prefs(dir.path());
    prefs.SetInt("FirstTime", 1);
    prefs.SetInt("low", std::numeric_limits<std::int32_t>::min());
    prefs.SetInt("high", std::numeric_limits<std::int32_t>::max());
    prefs.SetString("customButton01", "Joystick8Button19");
    prefs.SetString("empty", "");
    prefs.SetString(oddKey, odd);
    prefs.SetInt("changed", 1);
    prefs.SetString("changed", "now text");
    ASSERT_TRUE(prefs.Flush());
  }
  PreferenceStore again(dir.path());
  EXPECT_EQ(again.GetInt("FirstTime"), 1);
  EXPECT_EQ(again.GetInt("low"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(again.GetInt("high"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(again.GetString("customButton01"), "Joystick8Button19");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.KindOf("empty"), PreferenceStore::Kind::Text);
  EXPECT_EQ(again.GetString(oddKey), odd);
  EXPECT_EQ(again.KindOf("changed"), PreferenceStore::Kind::Text);
  EXPECT_TRUE(test::TempFilesIn(dir.path()).empty());
}

TEST(PreferenceStore, AValueOfTheOtherKindReadsAsTheFallback) {
  PreferenceStore prefs;
  prefs.SetInt("n", 5);
  prefs.SetString("s", "7");
  EXPECT_EQ(prefs.GetInt("s", -1), -1);
  EXPECT_EQ(prefs.GetString("n", "fallback"), "fallback");
  EXPECT_EQ(prefs.GetInt("absent"), 0);
  EXPECT_EQ(prefs.GetString("absent"), "");
  EXPECT_EQ(prefs.KindOf("absent"), PreferenceStore::Kind::None);
  prefs.DeleteKey("n");
  EXPECT_FALSE(prefs.HasKey("n"));
  // Without a folder there is nowhere to write.
  FileStatus flushed = prefs.Flush();
  EXPECT_FALSE(flushed);
  EXPECT_FALSE(flushed.error.empty());
}

TEST(PreferenceStore, ADamagedFileLosesOnlyWhatCannotBeReadAndIsKeptAside) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> readable;
    const char* logPart;
  };
  const Case cases[] = {
      {"cut off", "{\"FirstTime\": 1, \"StarsOn\": ", {}, "parse error"},
      {"not JSON", "\xFF\xFE garbage", {}, "parse error"},
      {"empty file", "", {}, "parse error"},
      {"an array", "[1, 2]", {}, "array"},
      {"wrong types",
       "{\"ok\": 3, \"text\": \"t\", \"real\": 1.5, \"flag\": true, \"none\": null, "
       "\"list\": [1], \"big\": 4294967296, \"small\": -2147483649}",
       {"ok", "text"},
       "\"real\" holds a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteBytes(dir / "prefs.json", c.text);
    LogCapture log;
    PreferenceStore prefs;
    EXPECT_FALSE(prefs.Open(dir.path()));
    ASSERT_EQ(prefs.values().size(), c.readable.size());
    for (const auto& key : c.readable) EXPECT_TRUE(prefs.HasKey(key)) << key;
    EXPECT_TRUE(log.Has(c.logPart)) << log.All();
    EXPECT_TRUE(log.Has("prefs.json.damaged-1")) << log.All();
    EXPECT_EQ(ReadBytes(dir / "prefs.json.damaged-1"), c.text);

    // Mending the file leaves the copy alone, and a new damage gets its own copy.
    prefs.SetInt("FirstTime", 1);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_TRUE(PreferenceStore().Open(dir.path()));
    WriteBytes(dir / "prefs.json", "{oops");
    EXPECT_FALSE(PreferenceStore().Open(dir.path()));
    EXPECT_EQ(ReadBytes(dir / "prefs.json.damaged-1"), c.text);
    EXPECT_EQ(ReadBytes(dir / "prefs.json.damaged-2"), "{oops");
    // The same damage seen again makes no third copy.
    EXPECT_FALSE(PreferenceStore().Open(dir.path()));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.damaged-3"));
  }
}

TEST(PreferenceStore, AMissingFileIsAnEmptyStore) {
  TempFolder dir;
  LogCapture log;
  PreferenceStore prefs;
  EXPECT_TRUE(prefs.Open(dir / "not/yet"));
  EXPECT_TRUE(prefs.values().empty());
  EXPECT_TRUE(log.lines.empty()) << log.All();
  prefs.SetInt("a", 1);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(PreferenceStore(dir / "not/yet").GetInt("a"), 1);
}

TEST(PreferenceParse, WhatIsReadWritesBackToItself) {
  const char* texts[] = {
      "{}",
      "{\"a\": 1, \"b\": \"two\", \"c\": -3}",
      "\xEF\xBB\xBF{\"bom\": 1}",
      "{\"dup\": 1, \"dup\": \"second\"}",
      "{\"esc\": \"\\u0000\\ud83d\\ude00\\n\"}",
      "{\"a\": {\"nested\": [[[[[[]]]]]]}, \"b\": 2}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(fuzz::CheckPreferencesText(text), "");
  }
  EXPECT_EQ(ParsePreferences("{\"dup\": 1, \"dup\": \"second\"}").values.at("dup"),
            PreferenceValue(std::string("second")));
}

}  // namespace
}  // namespace kel
