#include "app/FirstFrameReport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kel::app {
namespace {

// The descriptor the variable names, or -1. Only 3 and up: writing to and then closing our own
// stdin, stdout or stderr on a mistyped variable would lose the game's messages.
int ReportDescriptor() {
  const char* text = std::getenv("KELVANE_FIRST_FRAME_FD");
  if (!text || *text == '\0') return -1;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || fd < 3 || fd > INT_MAX) return -1;
  if (fcntl(static_cast<int>(fd), F_GETFD) == -1) return -1;
  return static_cast<int>(fd);
}

// A reader that has gone away must not end the game by SIGPIPE: the signal is held back on this
// thread for the write, and the one the write raised is taken away again.
void WriteWithoutSigpipe(int fd, const char* text, size_t size) {
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  bool brokenPipe = false;
  while (size > 0) {
    const ssize_t written = write(fd, text, size);
    if (written < 0 && errno == EINTR) continue;
    brokenPipe = written < 0 && errno == EPIPE;
    if (written <= 0) break;
    text += written;
    size -= static_cast<size_t>(written);
  }
  if (brokenPipe) {
    const timespec noWait{};
    sigtimedwait(&pipeOnly, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void ReportFirstFramePresented() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  const int fd = ReportDescriptor();
  if (fd < 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[64];
  const int size = std::snprintf(line, sizeof line, "first_frame %lld\n",
                                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  WriteWithoutSigpipe(fd, line, static_cast<size_t>(size));
  close(fd);
}

}  // namespace kel::app
