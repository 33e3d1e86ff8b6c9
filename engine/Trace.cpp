#include "engine/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/Time.h"

namespace kel {

bool Trace::OpenFile(const std::string& path) {
  if (file_.is_open()) file_.close();
  file_.clear();
  writeError_.clear();
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

void Trace::CheckFile() {
  if (file_.good()) return;
  // The stream keeps no reason; errno still holds the failed write's.
  const int err = errno;
  writeError_ = err != 0 ? std::strerror(err) : "the file could not be written";
  file_.close();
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
    errno = 0;
    file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    CheckFile();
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

bool Trace::Flush() {
  if (file_.is_open()) {
    errno = 0;
    file_.flush();
    CheckFile();
  }
  return !writeFailed();
}

Trace& Trace::Global() {
  static Trace trace;
  return trace;
}

}  // namespace kel
