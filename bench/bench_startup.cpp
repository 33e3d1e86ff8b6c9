// Start-up time and peak memory of the game beside the bare SDL2 program (bare_startup), in one
// run. Each run starts the game, then the bare program, so both meet the same machine state (page
// cache, clock speed). A program's start-up runs from just before its exec to its first present,
// which it reports through KELVANE_FIRST_FRAME_FD; then it gets SIGTERM and must exit cleanly.
//   bench_startup windowed|offscreen|headless [runs] [--game PATH] [--bare PATH] [--timeout S]
// windowed uses SDL's own video driver (a display is needed; run_startup_bench.sh brings Xvfb
// when there is none), offscreen SDL_VIDEODRIVER=offscreen. headless times the game's
// `--headless --frames 1` from exec to exit against the bare program's offscreen first frame.
// windowed and headless then hold the peak resident memory of a 12 s bot run of the game against
// 12 s of the bare program. The game always gets a fresh data folder; neither gets a sound device.
// Programs default to kelvane and bare_startup beside this one. A program that shows no first
// frame within the time-out (30 s) is killed and the run fails: exit 1; a bad command line or a
// missing program exits 2.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kMemorySeconds = 12;
// After SIGTERM, how long a program may take to save and close.
constexpr double kExitSeconds = 30;
// How long a program that closed its report descriptor unasked has to exit.
constexpr double kClosedSeconds = 5;

enum class Mode { Windowed, Offscreen, Headless };

struct Settings {
  Mode mode = Mode::Windowed;
  std::string modeName;
  int runs = 5;
  std::string game, bare;
  double timeout = 30;
};

// Set by Ctrl+C, SIGTERM or a closed terminal: the waits give up, so the programs started are
// killed on the way out rather than left running.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

// A measurement that went wrong; main prints it and exits 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was killed by ") + strsignal(WTERMSIG(status));
  return "stopped";
}

class TempDir {
 public:
  TempDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kelvane-startup-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
      throw Failure("cannot make a data folder in the temporary folder: " +
                    std::string(std::strerror(errno)));
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct Exit {
  int status = 0;
  long peakKb = 0;
  long long endNs = 0;
};

// One started program, in a process group of its own. It gets the write end of a pipe as
// KELVANE_FIRST_FRAME_FD. Whatever happens to the measurement, neither the program nor anything
// it started outlives this object unless the program ended by itself.
class Child {
 public:
  Child(std::string label, const std::vector<std::string>& args, std::vector<std::string> env);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // CLOCK_MONOTONIC just before the exec.
  long long startNs() const { return startNs_; }
  // The time the program reported for its first frame.
  long long FirstFrame(double timeout);
  void Terminate() const {
    if (pid_ > 0) kill(-pid_, SIGTERM);
  }
  // False if the program is still running after `timeout` seconds.
  bool TryWait(double timeout, Exit* exit);
  Exit Wait(double timeout);
  // Fails unless the program exited with status 0.
  Exit WaitClean(double timeout);

 private:
  [[noreturn]] void Fail(const std::string& what);

  std::string label_;
  pid_t pid_ = -1;
  int report_ = -1;
  long long startNs_ = 0;
};

// Reads exactly `size` bytes, or fewer at end of file.
size_t ReadAll(int fd, void* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, static_cast<char*>(data) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

Child::Child(std::string label, const std::vector<std::string>& args, std::vector<std::string> env)
    : label_(std::move(label)) {
  int report[2], started[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw Failure(label_ + ": pipe: " + std::strerror(errno));
  if (pipe2(started, O_CLOEXEC) != 0) {
    close(report[0]);
    close(report[1]);
    throw Failure(label_ + ": pipe: " + std::strerror(errno));
  }
  report_ = report[0];
  env.push_back("KELVANE_FIRST_FRAME_FD=" + std::to_string(report[1]));
  std::vector<std::string> argsCopy = args;
  std::vector<char*> argv = Pointers(argsCopy), envp = Pointers(env);
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to the exec. The start time goes to the parent
    // through `started`, which the exec closes; an exec that fails sends its errno after it.
    setpgid(0, 0);
    fcntl(report[1], F_SETFD, 0);
    const long long now = Now();
    if (write(started[1], &now, sizeof now) != sizeof now) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    const int error = errno;
    if (write(started[1], &error, sizeof error) != sizeof error) _exit(127);
    _exit(127);
  }
  const int forkError = errno;
  // Here as well as in the child, so the group exists whichever of the two runs first.
  if (pid_ > 0) setpgid(pid_, pid_);
  close(report[1]);
  close(started[1]);
  if (pid_ < 0) {
    close(started[0]);
    close(report_);
    throw Failure(label_ + ": fork: " + std::strerror(forkError));
  }
  int execError = 0;
  const bool gotStart = ReadAll(started[0], &startNs_, sizeof startNs_) == sizeof startNs_;
  const bool execFailed = ReadAll(started[0], &execError, sizeof execError) == sizeof execError;
  close(started[0]);
  if (!gotStart || execFailed) {
    // The destructor does not run for a constructor that throws.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(report_);
    Fail("cannot start " + args[0] + ": " + (execFailed ? std::strerror(execError) : "no start"));
  }
}

Child::~Child() {
  // While the program is unreaped its pid is still its group's, so this reaches only our own.
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (report_ >= 0) close(report_);
}

void Child::Fail(const std::string& what) {
  throw Failure(label_ + ": " + what);
}

long long Child::FirstFrame(double timeout) {
  const long long deadline = startNs_ + static_cast<long long>(timeout * 1e9);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    const long long left = deadline - Now();
    if (left <= 0) Fail("no first frame within " + Seconds(timeout) + "; killed");
    if (interrupted) Fail("interrupted; killed");
    pollfd p{report_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min(left / 1000000 + 1, 1000LL)));
    if (ready <= 0) continue;
    char buffer[128];
    const ssize_t n = read(report_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The descriptor closed with no line: the program is ending, or closed it without a word.
      Exit exit;
      if (!TryWait(kClosedSeconds, &exit)) {
        Fail("closed KELVANE_FIRST_FRAME_FD without reporting a first frame; killed");
      }
      Fail(Describe(exit.status) + " before reporting a first frame");
    }
    line.append(buffer, static_cast<size_t>(n));
    if (line.size() > 256) Fail("wrote no first_frame line to KELVANE_FIRST_FRAME_FD");
  }
  long long presented = 0;
  char end = 0;
  if (std::sscanf(line.c_str(), "first_frame %lld%c", &presented, &end) != 2 || end != '\n') {
    Fail("wrote \"" + line.substr(0, line.find('\n')) + "\" instead of a first_frame line");
  }
  if (presented < startNs_) Fail("reported a first frame from before it was started");
  return presented;
}

bool Child::TryWait(double timeout, Exit* exit) {
  const long long deadline = Now() + static_cast<long long>(timeout * 1e9);
  while (true) {
    int status = 0;
    rusage usage{};
    const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      pid_ = -1;
      // ru_maxrss is in kilobytes on Linux.
      *exit = Exit{status, usage.ru_maxrss, Now()};
      return true;
    }
    if (done < 0 && errno != EINTR) Fail(std::string("wait4: ") + std::strerror(errno));
    if (Now() >= deadline) return false;
    if (interrupted) Fail("interrupted; killed");
    // A millisecond's steps: the headless game's exit is timed by them.
    const timespec step{0, 1000000};
    nanosleep(&step, nullptr);
  }
}

Exit Child::Wait(double timeout) {
  Exit exit;
  if (!TryWait(timeout, &exit)) Fail("still running after " + Seconds(timeout) + "; killed");
  return exit;
}

Exit Child::WaitClean(double timeout) {
  const Exit exit = Wait(timeout);
  if (!WIFEXITED(exit.status) || WEXITSTATUS(exit.status) != 0) Fail(Describe(exit.status));
  return exit;
}

// This environment without the variables the benchmark sets, plus its own: no sound device, and
// the offscreen video driver where asked (windowed leaves SDL its own choice).
std::vector<std::string> Environment(bool offscreen) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name != "KELVANE_FIRST_FRAME_FD" && name != "SDL_VIDEODRIVER" &&
        name != "SDL_AUDIODRIVER" && name != "ALSOFT_DRIVERS") {
      env.push_back(text);
    }
  }
  env.push_back("ALSOFT_DRIVERS=null");
  env.push_back("SDL_AUDIODRIVER=dummy");
  if (offscreen) env.push_back("SDL_VIDEODRIVER=offscreen");
  return env;
}

std::string Label(const char* who, const Settings& s, int run) {
  return std::string(who) + " (" + s.modeName + ", run " + std::to_string(run + 1) + " of " +
         std::to_string(s.runs) + ")";
}

// Exec to first frame of the game or the bare program, in milliseconds.
double FirstFrameMs(const Settings& s, bool game, int run) {
  const bool offscreen = s.mode != Mode::Windowed;
  TempDir data;
  std::vector<std::string> args{s.bare};
  if (game) args = {s.game, "--data-dir", data.path()};
  Child child(Label(game ? "game" : "bare", s, run), args, Environment(offscreen));
  const long long presented = child.FirstFrame(s.timeout);
  child.Terminate();
  child.WaitClean(kExitSeconds);
  return static_cast<double>(presented - child.startNs()) / 1e6;
}

// Exec to exit of a headless game that runs one frame, in milliseconds.
double HeadlessMs(const Settings& s, int run) {
  TempDir data;
  Child child(Label("game", s, run),
              {s.game, "--headless", "--frames", "1", "--data-dir", data.path()},
              Environment(true));
  const Exit exit = child.WaitClean(s.timeout);
  return static_cast<double>(exit.endNs - child.startNs()) / 1e6;
}

// Peak resident memory in kilobytes over a bot run of the game, or as long of the bare program.
long PeakKb(const Settings& s, bool game) {
  const bool headless = s.mode == Mode::Headless;
  const std::string seconds = std::to_string(static_cast<int>(kMemorySeconds));
  TempDir data;
  std::vector<std::string> args{s.bare, "--seconds", seconds};
  if (game) args = {s.game, "--bot", "--seconds", seconds, "--data-dir", data.path()};
  if (game && headless) args.insert(args.begin() + 1, "--headless");
  Child child(std::string(game ? "game" : "bare") + " (" + s.modeName + ", memory)", args,
              Environment(headless));
  return child.WaitClean(kMemorySeconds + s.timeout).peakKb;
}

struct Spread {
  double median = 0, min = 0;
};

Spread Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return Spread{median, values.front()};
}

void Measure(const Settings& s) {
  std::vector<double> game, bare;
  for (int run = 0; run < s.runs; ++run) {
    game.push_back(s.mode == Mode::Headless ? HeadlessMs(s, run) : FirstFrameMs(s, true, run));
    bare.push_back(FirstFrameMs(s, false, run));
  }
  const Spread g = Summarise(game), b = Summarise(bare);
  std::printf(
      "startup mode=%s game_ms=%.1f bare_ms=%.1f ratio=%.2fx game_min_ms=%.1f "
      "bare_min_ms=%.1f runs=%d\n",
      s.modeName.c_str(), g.median, b.median, g.median / b.median, g.min, b.min, s.runs);
  std::fflush(stdout);
  if (s.mode == Mode::Offscreen) return;
  const long gameKb = PeakKb(s, true), bareKb = PeakKb(s, false);
  std::printf("memory mode=%s game_kb=%ld bare_kb=%ld ratio=%.2fx\n", s.modeName.c_str(), gameKb,
              bareKb, static_cast<double>(gameKb) / static_cast<double>(bareKb));
  std::fflush(stdout);
}

// Where this program lives, to find the game and the bare program beside it.
fs::path OwnFolder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

bool ParseNumber(const char* text, double low, double high, double* value) {
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// False, with the reason, on a bad command line.
bool ParseArguments(int argc, char** argv, Settings* s, std::string* why) {
  auto refuse = [&](std::string reason) {
    *why = std::move(reason);
    return false;
  };
  if (argc < 2) return refuse("no mode");
  s->modeName = argv[1];
  if (s->modeName == "windowed") {
    s->mode = Mode::Windowed;
  } else if (s->modeName == "offscreen") {
    s->mode = Mode::Offscreen;
  } else if (s->modeName == "headless") {
    s->mode = Mode::Headless;
  } else {
    return refuse("unknown mode \"" + s->modeName + "\"");
  }
  const fs::path folder = OwnFolder(argv[0]);
  s->game = (folder / "kelvane").string();
  s->bare = (folder / "bare_startup").string();
  bool runsSeen = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double number = 0;
    if ((arg == "--game" || arg == "--bare" || arg == "--timeout") && !hasValue) {
      return refuse(arg + " needs a value");
    } else if (arg == "--game" || arg == "--bare") {
      (arg == "--game" ? s->game : s->bare) = argv[++i];
    } else if (arg == "--timeout") {
      if (!ParseNumber(argv[++i], 0.1, 3600, &s->timeout)) return refuse("bad --timeout");
    } else if (!runsSeen && arg[0] != '-') {
      if (!ParseNumber(arg.c_str(), 1, 1000, &number) || number != static_cast<int>(number)) {
        return refuse("runs must be a whole number from 1 to 1000, not \"" + arg + "\"");
      }
      s->runs = static_cast<int>(number);
      runsSeen = true;
    } else {
      return refuse("unexpected \"" + arg + "\"");
    }
  }
  return true;
}

bool Runnable(const std::string& path, const char* what) {
  std::error_code ec;
  if (access(path.c_str(), X_OK) == 0 && !fs::is_directory(path, ec)) return true;
  std::fprintf(stderr, "bench_startup: no %s program at %s (build it first)\n", what, path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  std::string why;
  if (!ParseArguments(argc, argv, &settings, &why)) {
    std::fprintf(stderr,
                 "bench_startup: %s\nusage: bench_startup windowed|offscreen|headless [runs] "
                 "[--game PATH] [--bare PATH] [--timeout S]\n",
                 why.c_str());
    return 2;
  }
  if (!Runnable(settings.game, "game") || !Runnable(settings.bare, "bare")) return 2;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) sigaction(stop, &action, nullptr);
  try {
    Measure(settings);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "bench_startup: %s\n", failure.what());
    return 1;
  }
  return 0;
}
