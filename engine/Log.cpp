#include "engine/Log.h"

#include <cstdio>

namespace kel {

namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
bool verboseLog = false;
}  // namespace

void Log(LogLevel level, std::string_view message) {
  if (Sink()) {
    Sink()(level, message);
    return;
  }
  if (level == LogLevel::Info && !verboseLog) return;
  const char* prefix = level == LogLevel::Error     ? "error: "
                       : level == LogLevel::Warning ? "warning: "
                                                    : "";
  std::fprintf(stderr, "kelvane: %s%.*s\n", prefix, static_cast<int>(message.size()),
               message.data());
}

LogSink SetLogSink(LogSink sink) {
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

void SetLogVerbose(bool verbose) {
  verboseLog = verbose;
}

}  // namespace kel
