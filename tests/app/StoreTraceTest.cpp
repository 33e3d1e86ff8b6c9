// Every write of the save file and the preferences shows in the program's --trace, with whether
// it worked.
#include "tests/app/ProgramRun.h"

namespace program_test {
namespace {

class StoreTrace : public ProgramFixture {};

TEST_F(StoreTrace, EverySaveAndPreferenceWriteIsTraced) {
  const fs::path data = dir_ / "data";
  const fs::path trace = dir_ / "trace.jsonl";
  Finished run =
      Run({"--headless", "--frames", "5", "--data-dir", data.string(), "--trace", trace.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<nlohmann::json> events = TraceOf(trace);
  // The first start writes the defaults, counts the start and saves, and the run's end saves.
  std::vector<nlohmann::json> saves = EventsOf(events, "save_file_write");
  std::vector<nlohmann::json> prefs = EventsOf(events, "preferences_write");
  ASSERT_GE(saves.size(), 2u);
  ASSERT_EQ(prefs.size(), saves.size()) << "every save writes both";
  for (const auto& save : saves) {
    EXPECT_EQ(save.value("file", ""), "dat01.kelvane");
    EXPECT_TRUE(save.value("ok", false));
    EXPECT_EQ(save["tags"].size(), 33u);
  }
  for (const auto& pref : prefs) EXPECT_TRUE(pref.value("ok", false));
  EXPECT_GT(saves.back().value("frame", 0), 0) << "the end's save is in the trace too";
}

TEST_F(StoreTrace, AFailedSaveIsTracedWithItsReason) {
  const fs::path data = dir_ / "data";
  // A folder where the save file should be: nothing can be written over it.
  fs::create_directories(data / "dat01.kelvane");
  const fs::path trace = dir_ / "trace.jsonl";
  Finished run =
      Run({"--headless", "--frames", "3", "--data-dir", data.string(), "--trace", trace.string()});
  std::vector<nlohmann::json> saves = EventsOf(TraceOf(trace), "save_file_write");
  ASSERT_FALSE(saves.empty()) << run.output;
  for (const auto& save : saves) {
    EXPECT_FALSE(save.value("ok", true));
    EXPECT_NE(save.value("error", "").find("dat01.kelvane"), std::string::npos) << save.dump();
  }
}

}  // namespace
}  // namespace program_test
