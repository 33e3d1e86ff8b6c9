#pragma once
// One line per message on standard error; tests can capture the lines instead.
#include <functional>
#include <string>
#include <string_view>

namespace kel {

enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) {
  Log(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
  Log(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
  Log(LogLevel::Error, m);
}

// Replaces where log lines go (null restores standard error); returns the previous sink.
using LogSink = std::function<void(LogLevel, std::string_view)>;
LogSink SetLogSink(LogSink sink);
// Info lines are dropped unless asked for; warnings and errors always go out.
void SetLogVerbose(bool verbose);

}  // namespace kel
