#pragma once
// The preference store: string keys to 32-bit integers or text, held in memory and written to
// the data folder's "prefs.json" (one JSON object, a number or a string per key) when flushed.
// A file that cannot be read in full is kept beside under another name, and what could not be
// read is simply absent, as if it had never been set.
#include "engine/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kel {

using PreferenceValue = std::variant<std::int32_t, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

struct ParsedPreferences {
  PreferenceValues values;  // every value that could be read
  // One line per thing that could not be read; empty for a sound file.
  std::vector<std::string> problems;
};

// Pure functions of the text, so they can be fuzzed; neither throws.
ParsedPreferences ParsePreferences(std::string_view text);
std::string SerialisePreferences(const PreferenceValues& values);

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.json";
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  enum class Kind { None, Int, Text };

  // A store with no folder: it keeps values in memory and cannot be flushed.
  PreferenceStore() = default;
  explicit PreferenceStore(const std::filesystem::path& dataDir) { Open(dataDir); }

  // Forgets what is held and loads the folder's file; false when the file could not be read in
  // full (the store then holds what could be read, and a line went to the log).
  bool Open(const std::filesystem::path& dataDir);
  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path FilePath() const;

  bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
  Kind KindOf(std::string_view key) const;
  // The fallback also when the key holds a value of the other kind.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  std::string GetString(std::string_view key, std::string fallback = "") const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetString(std::string_view key, std::string value);
  void DeleteKey(std::string_view key);
  const PreferenceValues& values() const { return values_; }

  // Writes every value to the file. When that fails the file on disk is as it was and the
  // values stay in memory, so a later flush can still store them.
  FileStatus Flush();

 private:
  std::filesystem::path dataDir_;
  PreferenceValues values_;
  // A damaged file that could not be kept aside yet must not be overwritten.
  bool keepBeforeWrite_ = false;
  std::string damage_;
};

}  // namespace kel
