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
  bool OpenFile(const std::string& path);
  // Keeps events in memory too (tests read them back).
  void KeepInMemory(bool keep) { keep_ = keep; }
  bool enabled() const { return file_.is_open() || keep_; }

  void Event(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

  const std::vector<nlohmann::json>& events() const { return events_; }
  std::vector<nlohmann::json> EventsOf(const std::string& kind) const;
  void Clear() { events_.clear(); }
  void Flush();

  // The trace of the running program (one per process, like the log).
  static Trace& Global();

 private:
  const Time* time_ = nullptr;
  std::ofstream file_;
  bool keep_ = false;
  std::vector<nlohmann::json> events_;
};

}  // namespace kel
