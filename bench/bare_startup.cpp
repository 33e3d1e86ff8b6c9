// The yardstick for the game's start-up: a bare SDL2 program that opens a 1280×720 window and a
// renderer the way the game does (accelerated with vsync, software where there is none; SDL takes
// SDL_RENDER_DRIVER from the environment), clears and presents. After its first present it
// reports the time as the game does (KELVANE_FIRST_FRAME_FD), then keeps presenting until SIGTERM
// or until --seconds have passed, so bench_startup can also hold its peak memory against the
// game's over the same stretch. It links SDL2 alone.
//   bare_startup [--seconds N]
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
  stopSignal = signal;
}

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The same line, to the same descriptor, as the game's report.
void ReportFirstFramePresented() {
  const char* text = std::getenv("KELVANE_FIRST_FRAME_FD");
  if (!text || *text == '\0') return;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || fd < 3 || fd > INT_MAX) return;
  char line[64];
  const int size = std::snprintf(line, sizeof line, "first_frame %lld\n", MonotonicNanoseconds());
  if (write(static_cast<int>(fd), line, static_cast<size_t>(size)) != size) {
    std::fprintf(stderr, "bare_startup: cannot report the first frame: %s\n", std::strerror(errno));
  }
  close(static_cast<int>(fd));
}

// Seconds to run, or 0 for until SIGTERM; -1 on a bad command line.
double SecondsToRun(int argc, char** argv) {
  if (argc == 1) return 0;
  if (argc != 3 || std::strcmp(argv[1], "--seconds") != 0) return -1;
  char* end = nullptr;
  const double seconds = std::strtod(argv[2], &end);
  return *end == '\0' && seconds > 0 && seconds < 1e6 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = SecondsToRun(argc, argv);
  if (seconds < 0) {
    std::fprintf(stderr, "usage: bare_startup [--seconds N]\n");
    return 2;
  }
  // Before SDL_Init, which then leaves our handler in place, as the game's does.
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_startup: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
             : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bare_startup: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // Without working vsync (offscreen, Xvfb) the loop holds itself to 60 frames a second, as the
  // game's frame limiter does, rather than spin a core.
  const bool paced = (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0;
  const long long start = MonotonicNanoseconds();
  const long long stop = seconds > 0 ? start + static_cast<long long>(seconds * 1e9) : 0;
  bool first = true;
  while (stopSignal == 0 && (stop == 0 || MonotonicNanoseconds() < stop)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) stopSignal = SIGTERM;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (first) ReportFirstFramePresented();
    first = false;
    if (paced) SDL_Delay(16);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
