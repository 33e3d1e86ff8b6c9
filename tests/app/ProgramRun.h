#pragma once
// Runs the real program headless on a scratch folder, to the end or until a test stops it, and
// reads back its trace.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace program_test {

namespace fs = std::filesystem;

struct Finished {
  bool exited = false;  // false when a signal ended it
  int status = -1;
  int signal = 0;
  std::string output;  // stdout and stderr together
};

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The trace's events in order; lines that are not JSON are left out.
inline std::vector<nlohmann::json> TraceOf(const fs::path& path) {
  std::vector<nlohmann::json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_discarded()) events.push_back(std::move(event));
  }
  return events;
}

inline std::vector<nlohmann::json> EventsOf(const std::vector<nlohmann::json>& events,
                                            const std::string& kind) {
  std::vector<nlohmann::json> found;
  for (const auto& e : events) {
    if (e.value("event", "") == kind) found.push_back(e);
  }
  return found;
}

// A scratch folder of the test's own, removed afterwards.
class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("kelvane-run-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Starts the program with these arguments (after the program's name); its output goes to a file.
  pid_t Start(const std::vector<std::string>& arguments) {
    output_ = dir_ / ("output-" + std::to_string(++runs_) + ".txt");
    std::vector<std::string> all{KELVANE_BINARY};
    all.insert(all.end(), arguments.begin(), arguments.end());
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  Finished Wait(pid_t pid) const {
    Finished done;
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return done;
    done.exited = WIFEXITED(raw);
    done.status = done.exited ? WEXITSTATUS(raw) : -1;
    done.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    done.output = ReadText(output_);
    return done;
  }

  Finished Run(const std::vector<std::string>& arguments) { return Wait(Start(arguments)); }

  // Polls until `ready` holds, for at most `seconds` of wall-clock time.
  static bool WaitFor(const std::function<bool()>& ready, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
  }

  fs::path dir_;
  fs::path output_;
  int runs_ = 0;
};

}  // namespace program_test
