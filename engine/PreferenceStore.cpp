#include "engine/PreferenceStore.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace kel {

namespace {

using nlohmann::json;

// Keys come from a parsed file (valid UTF-8) or from the game; dump them as JSON text so that a
// key with quotes or control characters still reads clearly in the log.
std::string Quoted(const std::string& key) {
  return json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string WithoutExceptionId(std::string what) {
  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." reads better bare.
  if (!what.empty() && what[0] == '[') {
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
  }
  return what;
}

}  // namespace

ParsedPreferences ParsePreferences(std::string_view text) {
  ParsedPreferences parsed;
  try {
    json doc = json::parse(text.begin(), text.end());
    if (!doc.is_object()) {
      parsed.problems.push_back(std::string("the file holds a JSON ") + doc.type_name() +
                                ", not an object");
      return parsed;
    }
    for (auto& [key, value] : doc.items()) {
      if (value.is_string()) {
        parsed.values.insert_or_assign(key, value.get<std::string>());
      } else if (value.is_number_integer()) {
        // Unsigned numbers above the int64 range are held apart by the parser.
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (fits) {
          parsed.values.insert_or_assign(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
        } else {
          parsed.problems.push_back(Quoted(key) + " holds a number too large for 32 bits");
        }
      } else {
        parsed.problems.push_back(Quoted(key) + " holds a " + value.type_name() +
                                  ", not a whole number or text");
      }
    }
  } catch (const std::exception& e) {
    parsed.values.clear();
    parsed.problems.push_back(WithoutExceptionId(e.what()));
  }
  return parsed;
}

std::string SerialisePreferences(const PreferenceValues& values) {
  try {
    json doc = json::object();
    for (const auto& [key, value] : values) {
      if (const auto* i = std::get_if<std::int32_t>(&value)) {
        doc[key] = *i;
      } else {
        doc[key] = std::get<std::string>(value);
      }
    }
    // Text that is not UTF-8 cannot be stored as JSON; such bytes are written as U+FFFD.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  } catch (const std::exception&) {
    // Only running out of memory gets here; an empty object keeps the file readable.
    return "{}\n";
  }
}

std::filesystem::path PreferenceStore::FilePath() const {
  return dataDir_.empty() ? std::filesystem::path() : dataDir_ / kFileName;
}

bool PreferenceStore::Open(const std::filesystem::path& dataDir) {
  dataDir_ = dataDir;
  values_.clear();
  keepBeforeWrite_ = false;
  damage_.clear();
  const auto path = FilePath();
  if (path.empty()) return true;

  FileContents contents = ReadWholeFile(path, kMaxFileBytes);
  if (contents.status == FileContents::Status::Missing) return true;
  std::string damage;
  if (contents.status == FileContents::Status::Failed) {
    damage = contents.error;
  } else {
    ParsedPreferences parsed = ParsePreferences(contents.bytes);
    values_ = std::move(parsed.values);
    for (const auto& problem : parsed.problems) {
      damage += (damage.empty() ? "" : "; ") + problem;
    }
  }
  if (damage.empty()) return true;

  std::string line = "preferences " + path.string() + " cannot be read in full (" + damage +
                     "); what could not be read is unset";
  KeptCopy kept = KeepCopyAside(path);
  if (kept.ok) {
    line +=
        (kept.alreadyKept ? "; its copy " : "; kept a copy as ") + kept.copy.filename().string();
  } else {
    keepBeforeWrite_ = true;
    damage_ = damage;
    line += "; no copy could be kept (" + kept.error + "), so it will not be overwritten";
  }
  LogWarning(line);
  return false;
}

PreferenceStore::Kind PreferenceStore::KindOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Kind::None;
  return std::holds_alternative<std::int32_t>(it->second) ? Kind::Int : Kind::Text;
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* i = std::get_if<std::int32_t>(&it->second);
  return i ? *i : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : fallback;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
  values_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

FileStatus PreferenceStore::Flush() {
  const auto path = FilePath();
  if (path.empty()) return FileStatus::Failed("the preference store has no data folder");
  if (keepBeforeWrite_) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      KeptCopy kept = KeepCopyAside(path);
      if (!kept.ok) {
        return FileStatus::Failed("not replacing " + path.string() +
                                      ", which cannot be read in full (" + damage_ +
                                      "), as no copy of it could be kept: " + kept.error,
                                  "no copy of the unreadable file could be kept");
      }
      LogWarning("preferences " + path.string() + ": kept a copy of the damaged file as " +
                 kept.copy.filename().string());
    }
    keepBeforeWrite_ = false;
  }
  FileStatus status = ReplaceFileAtomically(path, SerialisePreferences(values_));
  Trace& trace = Trace::Global();
  if (trace.enabled()) {
    nlohmann::json fields{{"file", kFileName}, {"ok", status.ok}};
    if (!status.ok) fields["error"] = status.error;
    trace.Event("preferences_write", std::move(fields));
  }
  return status;
}

}  // namespace kel
