#include "engine/Trace.h"

#include "engine/Time.h"

namespace kel {

bool Trace::OpenFile(const std::string& path) {
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

void Trace::Event(const std::string& kind, nlohmann::json fields) {
  if (!enabled()) return;
  nlohmann::json line = nlohmann::json::object();
  line["t"] = time_ ? time_->realtimeSinceStartup() : 0.0;
  line["frame"] = time_ ? std::max(0L, time_->frameCount()) : 0L;
  line["event"] = kind;
  if (fields.is_object()) {
    for (auto& [key, value] : fields.items()) line[key] = value;
  }
  if (file_.is_open()) file_ << line.dump() << '\n';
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
