#pragma once
// The event trace: one JSON object per line for every notable event, each with the unscaled time
// since start ("t"), the frame number and the kind of event. Off unless a file or a test asks.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace kel {

class Time;

class Trace {
 public:
  // Where t and frame come from; events before a clock is attached carry t = 0, frame = 0.
  void AttachClock(const Time* time) { time_ = time; }
  // Opens (or reopens) the file; false when it cannot be made.
  bool OpenFile(const std::string& path);
  // Keeps events in memory too (tests read them back).
  void KeepInMemory(bool keep) { keep_ = keep; }
  bool enabled() const { return file_.is_open() || keep_; }

  void Event(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

  const std::vector<nlohmann::json>& events() const { return events_; }
  std::vector<nlohmann::json> EventsOf(const std::string& kind) const;
  void Clear() { events_.clear(); }
  // Writes what is buffered; false once any line could not be written (a full disk), after which
  // no more lines go to the file, so a trace is never silently cut short.
  bool Flush();
  bool writeFailed() const { return !writeError_.empty(); }
  // Why the file could not be written ("No space left on device"); empty while all is well.
  const std::string& writeError() const { return writeError_; }

  // The trace of the running program (one per process, like the log).
  static Trace& Global();

 private:
  const Time* time_ = nullptr;
  void CheckFile();

  std::ofstream file_;
  std::string writeError_;
  bool keep_ = false;
  std::vector<nlohmann::json> events_;
};

}  // namespace kel
