// The program as a player or a script runs it: the real binary, headless, on a scratch data folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

RunResult RunProgram(const std::string& arguments) {
  std::string command = std::string(KELVANE_BINARY) + " " + arguments + " 2>&1";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// One entry of the save file, written here independently of the game's own writer.
void AppendEntry(std::vector<uint8_t>& out, const std::string& tag, uint32_t typeCode,
                 uint32_t bits) {
  out.push_back(0x7E);
  out.push_back(static_cast<uint8_t>(tag.size()));
  out.insert(out.end(), tag.begin(), tag.end());
  auto le32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le32(10);
  out.push_back(0xFF);
  le32(typeCode);
  le32(bits);
  out.push_back(0x7B);
}
void AppendInt(std::vector<uint8_t>& out, const std::string& tag, int32_t v) {
  AppendEntry(out, tag, 0xE2A80856u, static_cast<uint32_t>(v));
}
void AppendFloat(std::vector<uint8_t>& out, const std::string& tag, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  AppendEntry(out, tag, 0x6E3ED76Bu, bits);
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kelvane-program-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Dir() const { return dir_.string(); }
  fs::path dir_;
};

TEST_F(Program, FirstStartWritesTheWholeSaveFileAndCountsEachStart) {
  fs::path data = dir_ / "data";
  RunResult first = RunProgram("--headless --frames 3 --data-dir " + data.string());
  ASSERT_EQ(first.status, 0) << first.output;
  std::vector<uint8_t> bytes = ReadBytes(data / "dat01.kelvane");
  ASSERT_EQ(bytes.size(), 693u);
  // Entries run "dat33" down to "dat01", 21 bytes each.
  for (int i = 0; i < 33; ++i) {
    char tag[6];
    std::snprintf(tag, sizeof tag, "dat%02d", 33 - i);
    EXPECT_EQ(std::string(bytes.begin() + i * 21 + 2, bytes.begin() + i * 21 + 7), tag);
  }
  auto valueOf = [&bytes](int tagNumber) {
    size_t at = static_cast<size_t>(33 - tagNumber) * 21 + 16;
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                bytes[at + 3] << 24);
  };
  EXPECT_EQ(valueOf(4), 1);           // one start counted
  EXPECT_EQ(valueOf(11), 1);          // planet 1 chosen
  EXPECT_EQ(valueOf(12), 1);          // and owned
  EXPECT_EQ(valueOf(8), 0x3F800000);  // effect volume 1.0

  RunResult second = RunProgram("--headless --frames 3 --data-dir " + data.string());
  ASSERT_EQ(second.status, 0) << second.output;
  bytes = ReadBytes(data / "dat01.kelvane");
  ASSERT_EQ(bytes.size(), 693u);
  EXPECT_EQ(valueOf(4), 2);
}

TEST_F(Program, AFileFromAnotherWriterLoadsAndShowsInTheStateDump) {
  fs::path data = dir_ / "data";
  fs::create_directories(data);
  // The preference store must know this is not the first start, or nothing is read.
  {
    std::ofstream prefs(data / "prefs.json");
    prefs << R"({"FirstTime": 1, "AudioEnabled": 1, "MusicEnabled": 1, "StarsOn": 1})";
  }
  std::vector<uint8_t> file;
  // Any order; "dat27" … "dat33" left out.
  AppendInt(file, "dat07", 123);
  AppendFloat(file, "dat09", 0.5f);
  AppendInt(file, "dat06", 456);
  for (int tag = 1; tag <= 26; ++tag) {
    if (tag == 6 || tag == 7 || tag == 9) continue;
    char name[6];
    std::snprintf(name, sizeof name, "dat%02d", tag);
    if (tag == 8) {
      AppendFloat(file, name, 0.3f);
    } else {
      AppendInt(file, name,
                tag == 3    ? 13
                : tag == 5  ? 9
                : tag == 11 ? 2
                : tag == 13 ? 1
                : tag == 12 ? 1
                            : 0);
    }
  }
  {
    std::ofstream out(data / "dat01.kelvane", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  fs::path state = dir_ / "state.json";
  RunResult run = RunProgram("--headless --frames 2 --data-dir " + data.string() +
                             " --dump-state " + state.string());
  ASSERT_EQ(run.status, 0) << run.output;
  nlohmann::json dump = ReadJson(state);
  ASSERT_TRUE(dump.is_object());
  const auto& save = dump["SaveManager"];
  EXPECT_EQ(save["bestScore"], 123);
  EXPECT_EQ(save["totalPoints"], 456);
  EXPECT_EQ(save["language"], 13);
  EXPECT_EQ(save["gamesPlayed"], 9);
  EXPECT_EQ(save["currentPlanet"], 2);
  EXPECT_EQ(save["planet02"], 1);
  EXPECT_NEAR(save["musicVolume"].get<double>(), 0.5, 1e-6);
  EXPECT_NEAR(save["audioVolume"].get<double>(), 0.3, 1e-6);
  EXPECT_EQ(save["timesOpened"], 1);
  EXPECT_EQ(save["nearMisses"], 0);
  EXPECT_TRUE(dump.contains("t"));
  EXPECT_TRUE(dump.contains("frame"));
}

TEST_F(Program, ScreenshotsNeedNoDisplay) {
  fs::path shot = dir_ / "shot.png";
  RunResult run = RunProgram("--headless --seconds 1 --data-dir " + Dir() +
                             " --screenshot 0.5:" + shot.string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<uint8_t> bytes = ReadBytes(shot);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(bytes[2], 'N');
  EXPECT_EQ(bytes[3], 'G');
}

TEST_F(Program, AScreenshotAfterTheRunEndsIsAFailure) {
  RunResult run = RunProgram("--headless --frames 2 --data-dir " + Dir() +
                             " --screenshot 5:" + (dir_ / "late.png").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("late.png"), std::string::npos) << run.output;
}

TEST_F(Program, BadArgumentsAndScriptLinesExitWithStatusTwo) {
  RunResult unknown = RunProgram("--headless --warp 9");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("--warp"), std::string::npos) << unknown.output;

  fs::path script = dir_ / "bad.script";
  {
    std::ofstream out(script);
    out << "# fine\n1 key down space\n2 key down warpdrive\n";
  }
  RunResult bad =
      RunProgram("--headless --frames 5 --data-dir " + Dir() + " --script " + script.string());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("line 3"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("warpdrive"), std::string::npos) << bad.output;
  EXPECT_FALSE(fs::exists(dir_ / "dat01.kelvane"))
      << "a bad script must stop the run before anything is written";
}

TEST_F(Program, AScriptQuitEndsTheRunAndTheTraceRecordsIt) {
  fs::path script = dir_ / "quit.script";
  {
    std::ofstream out(script);
    out << "0.5 quit\n";
  }
  fs::path trace = dir_ / "trace.jsonl";
  RunResult run = RunProgram("--headless --seconds 30 --data-dir " + Dir() + " --script " +
                             script.string() + " --trace " + trace.string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(trace);
  std::string line, last;
  while (std::getline(in, line)) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << line;
    ASSERT_TRUE(event.contains("t") && event.contains("frame") && event.contains("event")) << line;
    last = line;
  }
  nlohmann::json quit = nlohmann::json::parse(last);
  EXPECT_EQ(quit["event"], "quit");
  EXPECT_NEAR(quit["t"].get<double>(), 0.5, 0.05);
}

}  // namespace
