#include "engine/Trace.h"

#include <algorithm>

#include "engine/Time.h"

namespace kel {

bool Trace::OpenFile(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

void Trace::Event(const std::string& kind, nlohmann::json fields) {
  if (!enabled()) return;
  nlohmann::json line = fields.is_object() ? std::move(fields) : nlohmann::json::object();
  // Every line carries these three; a field of the same name never replaces them.
  line["t"] = time_ ? time_->realtimeSinceStartup() : 0.0;
  line["frame"] = time_ ? std::max(0L, time_->frameCount()) : 0L;
  line["event"] = kind;
  // Text that is not UTF-8 (a bad name from a file) is written with replacement characters
  // rather than throwing out of the game.
  if (file_.is_open()) {
    file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  if (keep_) events_.push_back(std::move(line));
}

std::vector<nlohmann::json> Trace::EventsOf(const std::string& kind) const {
  std::vector<nlohmann::json> found;
  for (const auto& e : events_) {
    if (e["event"] == kind) found.push_back(e);
  }
  return found;
}

void Trace::Flush() {
  if (file_.is_open()) file_.flush();
}

Trace& Trace::Global() {
  static Trace trace;
  return trace;
}

}  // namespace kel
