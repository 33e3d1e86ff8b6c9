#include "scene/art/Workers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace scene::art {

namespace {

// Workers run a little below the thread that drives the window, so that on a machine with few
// cores the window still opens and the splash still shows at once while they paint.
thread_local bool isWorker = false;
std::atomic<int> mainNice{0};

void NoteDriver() {
  if (!isWorker) mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

}  // namespace

void BecomeWorker() {
  if (isWorker) return;
  NoteDriver();
  isWorker = true;
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), std::min(19, mainNice + 5));
}

int ContentThreads() {
  if (const char* forced = std::getenv("KELVANE_CONTENT_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(forced, &end, 10);
    if (end != forced && *end == '\0' && n > 0) return static_cast<int>(std::min(n, 256L));
  }
  // The cores this process may run on (taskset narrows them), else what the machine has.
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0 && CPU_COUNT(&cpus) > 0)
    return CPU_COUNT(&cpus);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void RunTasks(const std::vector<std::function<void()>>& tasks) {
  const int threads = std::min(ContentThreads(), static_cast<int>(tasks.size()));
  std::atomic<size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  NoteDriver();
  auto work = [&] {
    for (size_t i = next++; i < tasks.size(); i = next++) {
      try {
        tasks[i]();
      } catch (...) {
        std::lock_guard<std::mutex> hold(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&work] {
        BecomeWorker();
        work();
      });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones there are (and this one) do the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace scene::art
