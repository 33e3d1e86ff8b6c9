#pragma once
// The tagged save-file library: files of named entries, each holding one 32-bit integer or float,
// kept in the data folder. The byte layout is the one the game's save files have always had, so
// old files load and new ones stay readable by older builds:
//
//   7E  tag length (7 bits a byte, low bits first)  tag (UTF-8)  entry length (int32 LE)
//   FF  type code (E2A80856 int, 6E3ED76B float, LE)  value (LE)  7B
//
// The entry length counts the bytes after it, up to and including the 7B; it is 10 for every
// entry the game writes, so a 5-letter tag makes a 21-byte entry. There is no header or trailer.
#include "engine/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kel {

using SaveValue = std::variant<std::int32_t, float>;

// What an entry holds, as far as this library can tell. Entries it cannot read are still
// walked over and kept byte for byte when the file is rewritten.
enum class SaveEntryKind {
  Int,
  Float,
  OtherType,   // a well-formed value of a type the game never writes
  Enciphered,  // written with the library's encryption on (marker 7F or 79)
  Damaged,     // the entry's length is sound but its value part is not
};

struct SaveEntry {
  std::string tag;
  std::string raw;  // the whole entry, exactly as it stands in the file
  SaveEntryKind kind = SaveEntryKind::Damaged;
  std::uint32_t bits = 0;  // the value of an Int or Float entry

  std::int32_t AsInt() const;
  float AsFloat() const;
};

// A save file as a list of entries. Parsing walks from the first byte, skipping each entry by its
// length; where an entry cannot be walked over (no marker, a length that runs past the end or is
// negative, a cut-off tag) the walk stops and everything from there on cannot be reached.
struct SaveFileImage {
  std::vector<SaveEntry> entries;
  bool damaged = false;       // the walk stopped before the end of the bytes
  std::size_t damagedAt = 0;  // offset of the entry it stopped at
  std::string problem;        // why, for the log ("entry length runs past the end at byte 42")

  // The first entry with this tag, as a reader walking from the start finds it.
  const SaveEntry* Find(std::string_view tag) const;
  // The new entry goes first, then every other entry in its old order; entries with the same
  // tag are dropped. The unreachable rest of a damaged file is not carried over.
  void Set(std::string_view tag, SaveValue value);
  std::string Serialise() const;
};

// A pure function of the bytes: never reads outside them, whatever they hold.
SaveFileImage ParseSaveFile(std::string_view bytes);
std::string EncodeSaveEntry(std::string_view tag, SaveValue value);

enum class SaveReadStatus {
  Ok,
  Missing,    // no such file, or the file has no such tag
  WrongType,  // the tag holds a value of another type
  Damaged,    // the tag's entry, or the part of the file it may be in, cannot be read
};
const char* SaveReadStatusName(SaveReadStatus status);

template <class T>
struct SaveRead {
  SaveReadStatus status = SaveReadStatus::Missing;
  T value{};
  explicit operator bool() const { return status == SaveReadStatus::Ok; }
};

class SaveFileLibrary {
 public:
  // Larger files are not read: no save file of the game comes near this.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  explicit SaveFileLibrary(std::filesystem::path dataDir);
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // Where a file of the library lives; empty for a name that is not a plain file name.
  std::filesystem::path PathOf(std::string_view file) const;

  bool Exists(std::string_view file) const;
  bool HasTag(std::string_view file, std::string_view tag) const;
  SaveRead<std::int32_t> LoadInt(std::string_view file, std::string_view tag) const;
  SaveRead<float> LoadFloat(std::string_view file, std::string_view tag) const;

  FileStatus SaveInt(std::string_view file, std::string_view tag, std::int32_t value);
  FileStatus SaveFloat(std::string_view file, std::string_view tag, float value);

  // Several writes applied in memory in order and stored with one replace of the file: the bytes
  // are those that the same writes made one by one would leave.
  class Batch {
   public:
    Batch& SetInt(std::string_view tag, std::int32_t value);
    Batch& SetFloat(std::string_view tag, float value);
    struct Write {
      std::string tag;
      SaveValue value;
    };
    const std::vector<Write>& writes() const { return writes_; }

   private:
    std::vector<Write> writes_;
  };
  FileStatus Apply(std::string_view file, const Batch& batch);

  // The whole file as the library sees it, for callers that want to know what is wrong with it.
  struct Inspection {
    bool exists = false;
    bool readable = false;  // the bytes could be read (they may still be damaged)
    SaveFileImage image;
    std::string error;  // why the bytes could not be read
  };
  Inspection Inspect(std::string_view file) const;

  // Keeps the file's current bytes beside it ("<file>.damaged-N"), once per distinct content.
  KeptCopy KeepDamagedCopy(std::string_view file) const;

 private:
  template <class T>
  SaveRead<T> Load(std::string_view file, std::string_view tag) const;
  FileStatus Rewrite(const std::filesystem::path& path, std::string_view file, const Batch& batch);

  std::filesystem::path dataDir_;
};

}  // namespace kel
