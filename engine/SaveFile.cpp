/*
 * Reads and writes save files as a run of tagged entries, each holding one int or float, and edits
 * them by tag. Parsing turns the bytes into an image of entries that keep their own raw bytes, so
 * a rewrite carries over untouched entries exactly, even those of a kind this code cannot read.
 * Loads and saves both go through Inspect, which reads and parses the whole file on each call, as
 * no image is cached. A save applies its batch to that image and replaces the file in one step,
 * after keeping a copy aside if the old file could not be read in full.
 */
#include "engine/SaveFile.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <algorithm>
#include <bit>

namespace kel {

namespace {

constexpr std::uint8_t kEntryMarker = 0x7E;
constexpr std::uint8_t kValueMarker = 0xFF;
constexpr std::uint8_t kEndMarker = 0x7B;
constexpr std::uint8_t kCipherMarker = 0x7F;
constexpr std::uint8_t kSecondCipherMarker = 0x79;
constexpr std::uint32_t kIntType = 0xE2A80856;
constexpr std::uint32_t kFloatType = 0x6E3ED76B;
// Value marker, type code, value, end marker.
constexpr std::int32_t kValueLength = 10;

// The cast matters where char is signed: without it 0xFF would widen to -1 and match no marker.
std::uint8_t Byte(std::string_view b, std::size_t i) {
  return static_cast<std::uint8_t>(b[i]);
}

// Checks no bounds, so callers must first make sure that four bytes remain from i on.
std::uint32_t ReadU32(std::string_view b, std::size_t i) {
  return static_cast<std::uint32_t>(Byte(b, i)) | static_cast<std::uint32_t>(Byte(b, i + 1)) << 8 |
         static_cast<std::uint32_t>(Byte(b, i + 2)) << 16 |
         static_cast<std::uint32_t>(Byte(b, i + 3)) << 24;
}

void AppendU32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Writes bits only for Int and Float. The type is tested before the length because another type's
// body may have another size: any body with the value marker and a foreign type code is OtherType,
// while an int or float must be exactly 10 bytes and close with the end marker.
SaveEntryKind Classify(std::string_view body, std::uint32_t* bits) {
  if (body.empty()) return SaveEntryKind::Damaged;
  const std::uint8_t marker = Byte(body, 0);
  if (marker == kCipherMarker || marker == kSecondCipherMarker) return SaveEntryKind::Enciphered;
  if (marker != kValueMarker || body.size() < 5) return SaveEntryKind::Damaged;
  const std::uint32_t type = ReadU32(body, 1);
  if (type != kIntType && type != kFloatType) return SaveEntryKind::OtherType;
  if (body.size() != static_cast<std::size_t>(kValueLength) || Byte(body, 9) != kEndMarker) {
    return SaveEntryKind::Damaged;
  }
  *bits = ReadU32(body, 5);
  return type == kIntType ? SaveEntryKind::Int : SaveEntryKind::Float;
}

// Trace lines must be valid UTF-8; tags and names of foreign files need not be.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  return out;
}

}  // namespace

std::int32_t SaveEntry::AsInt() const {
  return std::bit_cast<std::int32_t>(bits);
}
float SaveEntry::AsFloat() const {
  return std::bit_cast<float>(bits);
}

// Stops at the first entry whose frame does not hold together, since the next entry can only be
// found through this one's lengths. The entries before it stay in the image, and damagedAt is the
// offset of the broken entry's marker, not of the byte that failed. Empty input gives an empty,
// undamaged image.
SaveFileImage ParseSaveFile(std::string_view bytes) {
  SaveFileImage image;
  const std::size_t size = bytes.size();
  std::size_t pos = 0;
  while (pos < size) {
    const std::size_t start = pos;
    auto stop = [&](const char* why) {
      image.damaged = true;
      image.damagedAt = start;
      image.problem = std::string(why) + " at byte " + std::to_string(start);
      return image;
    };
    if (Byte(bytes, pos) != kEntryMarker) return stop("no entry marker");
    ++pos;
    // At most five bytes of seven bits; the count must fit a non-negative int32.
    std::uint32_t tagLength = 0;
    bool complete = false;
    for (int i = 0; i < 5; ++i) {
      if (pos >= size) return stop("tag length cut off");
      const std::uint8_t c = Byte(bytes, pos++);
      // The fifth byte supplies bits 28 and up, so only its low three bits fit: 0x07 there gives
      // at most 0x7FFFFFFF. A set continuation bit is refused by the same test.
      if (i == 4 && c > 0x07) return stop("tag length out of range");
      tagLength |= static_cast<std::uint32_t>(c & 0x7F) << (7 * i);
      if ((c & 0x80) == 0) {
        complete = true;
        break;
      }
    }
    if (!complete) return stop("tag length out of range");
    // Compared with what remains rather than by adding to pos, so a huge length cannot wrap
    // around; pos never exceeds size here.
    if (tagLength > size - pos) return stop("tag runs past the end");
    std::string_view tag = bytes.substr(pos, tagLength);
    pos += tagLength;
    if (size - pos < 4) return stop("entry length cut off");
    const auto entryLength = static_cast<std::int32_t>(ReadU32(bytes, pos));
    pos += 4;
    // Tested before the cast to size_t, which would turn -1 into a huge length and report it as
    // running past the end.
    if (entryLength < 0) return stop("negative entry length");
    if (static_cast<std::size_t>(entryLength) > size - pos) {
      return stop("entry length runs past the end");
    }
    SaveEntry entry;
    entry.tag = std::string(tag);
    // A bad body marks only this entry as Damaged and leaves image.damaged alone: its length still
    // tells where the next entry starts, so parsing goes on.
    entry.kind = Classify(bytes.substr(pos, static_cast<std::size_t>(entryLength)), &entry.bits);
    pos += static_cast<std::size_t>(entryLength);
    // From the entry marker to the end of the body, which is what Serialise writes back.
    entry.raw = std::string(bytes.substr(start, pos - start));
    image.entries.push_back(std::move(entry));
  }
  return image;
}

// The tag length goes out seven bits at a time, low bits first, with the top bit set while more
// follow: 300 becomes AC 02. Tag "hp" with the int 5 gives 7E 02 68 70, 0A 00 00 00, FF, 56 08 A8
// E2, 05 00 00 00, 7B. That is 18 bytes, the reserved tag size plus 16, which is exact for tags
// under 128 bytes.
std::string EncodeSaveEntry(std::string_view tag, SaveValue value) {
  std::string out;
  out.reserve(tag.size() + 16);
  out.push_back(static_cast<char>(kEntryMarker));
  for (auto n = static_cast<std::uint64_t>(tag.size());;) {
    if (n < 0x80) {
      out.push_back(static_cast<char>(n));
      break;
    }
    out.push_back(static_cast<char>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.append(tag);
  AppendU32(out, static_cast<std::uint32_t>(kValueLength));
  out.push_back(static_cast<char>(kValueMarker));
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    AppendU32(out, kIntType);
    AppendU32(out, std::bit_cast<std::uint32_t>(*i));
  } else {
    AppendU32(out, kFloatType);
    AppendU32(out, std::bit_cast<std::uint32_t>(std::get<float>(value)));
  }
  out.push_back(static_cast<char>(kEndMarker));
  return out;
}

// With duplicate tags the first entry in the file wins. The pointer goes stale once entries
// changes.
const SaveEntry* SaveFileImage::Find(std::string_view tag) const {
  for (const auto& e : entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

void SaveFileImage::Set(std::string_view tag, SaveValue value) {
  // Removes every duplicate, so no older value of the tag remains behind the new one.
  std::erase_if(entries, [&](const SaveEntry& e) { return e.tag == tag; });
  SaveEntry entry;
  entry.tag = std::string(tag);
  entry.raw = EncodeSaveEntry(tag, value);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    entry.kind = SaveEntryKind::Int;
    entry.bits = std::bit_cast<std::uint32_t>(*i);
  } else {
    entry.kind = SaveEntryKind::Float;
    entry.bits = std::bit_cast<std::uint32_t>(std::get<float>(value));
  }
  // New values go to the front: setting a and then b in a file holding x and a leaves b, a, x.
  entries.insert(entries.begin(), std::move(entry));
  // What lay past the damage is gone from this image once it is written back.
  damaged = false;
  damagedAt = 0;
  problem.clear();
}

std::string SaveFileImage::Serialise() const {
  std::string out;
  for (const auto& e : entries) out += e.raw;
  return out;
}

const char* SaveReadStatusName(SaveReadStatus status) {
  switch (status) {
    case SaveReadStatus::Ok:
      return "ok";
    case SaveReadStatus::Missing:
      return "missing";
    case SaveReadStatus::WrongType:
      return "wrong type";
    case SaveReadStatus::Damaged:
      return "damaged";
  }
  return "?";
}

SaveFileLibrary::SaveFileLibrary(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

// An empty path means the name was refused, and callers must test for it before touching the disk.
std::filesystem::path SaveFileLibrary::PathOf(std::string_view file) const {
  // The explicit length 3 keeps the NUL in the set of refused characters; without it the view
  // would end before the NUL.
  if (file.empty() || file == "." || file == ".." ||
      file.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return {};
  }
  return dataDir_ / std::filesystem::path(std::string(file));
}

bool SaveFileLibrary::Exists(std::string_view file) const {
  auto path = PathOf(file);
  // With an error code the check does not throw, and a failed lookup counts as not existing.
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

// A refused name sets only the error and a missing file sets nothing, while a file that is there
// but cannot be read sets exists without readable. Readable means the bytes were obtained; the
// image may still be damaged.
SaveFileLibrary::Inspection SaveFileLibrary::Inspect(std::string_view file) const {
  Inspection result;
  auto path = PathOf(file);
  if (path.empty()) {
    result.error = "not a plain file name: \"" + std::string(file) + "\"";
    return result;
  }
  FileContents contents = ReadWholeFile(path, kMaxFileBytes);
  switch (contents.status) {
    case FileContents::Status::Missing:
      return result;
    case FileContents::Status::Failed:
      result.exists = true;
      result.error = contents.error;
      return result;
    case FileContents::Status::Ok:
      break;
  }
  result.exists = result.readable = true;
  result.image = ParseSaveFile(contents.bytes);
  return result;
}

template <class T>
SaveRead<T> SaveFileLibrary::Load(std::string_view file, std::string_view tag) const {
  SaveRead<T> read;
  Inspection found = Inspect(file);
  if (!found.exists) return read;
  if (!found.readable) {
    read.status = SaveReadStatus::Damaged;
    return read;
  }
  const SaveEntry* entry = found.image.Find(tag);
  if (!entry) {
    // In a damaged file the tag may have lain past the break, so its absence cannot be reported as
    // Missing.
    read.status = found.image.damaged ? SaveReadStatus::Damaged : SaveReadStatus::Missing;
    return read;
  }
  // Nothing is converted: an int 5 asked for as a float gives WrongType, and value is assigned
  // only when the kinds match.
  constexpr SaveEntryKind wanted =
      std::is_same_v<T, float> ? SaveEntryKind::Float : SaveEntryKind::Int;
  if (entry->kind == wanted) {
    read.status = SaveReadStatus::Ok;
    if constexpr (std::is_same_v<T, float>) {
      read.value = entry->AsFloat();
    } else {
      read.value = entry->AsInt();
    }
  } else if (entry->kind == SaveEntryKind::Int || entry->kind == SaveEntryKind::Float ||
             entry->kind == SaveEntryKind::OtherType) {
    read.status = SaveReadStatus::WrongType;
  } else {
    // Reached by enciphered entries as well as damaged ones.
    read.status = SaveReadStatus::Damaged;
  }
  return read;
}

// True for an entry of any kind, so a load of the same tag can still fail.
bool SaveFileLibrary::HasTag(std::string_view file, std::string_view tag) const {
  Inspection found = Inspect(file);
  return found.readable && found.image.Find(tag) != nullptr;
}

SaveRead<std::int32_t> SaveFileLibrary::LoadInt(std::string_view file, std::string_view tag) const {
  return Load<std::int32_t>(file, tag);
}

SaveRead<float> SaveFileLibrary::LoadFloat(std::string_view file, std::string_view tag) const {
  return Load<float>(file, tag);
}

FileStatus SaveFileLibrary::SaveInt(std::string_view file, std::string_view tag,
                                    std::int32_t value) {
  // Each single save rewrites the whole file; values that belong together should share one batch,
  // which costs one rewrite and lands as a whole.
  return Apply(file, Batch().SetInt(tag, value));
}

FileStatus SaveFileLibrary::SaveFloat(std::string_view file, std::string_view tag, float value) {
  return Apply(file, Batch().SetFloat(tag, value));
}

SaveFileLibrary::Batch& SaveFileLibrary::Batch::SetInt(std::string_view tag, std::int32_t value) {
  // The tag is copied, so the caller's view need not outlive the call. Writes are applied in this
  // order, so the last one for a tag wins.
  writes_.push_back({std::string(tag), value});
  return *this;
}

SaveFileLibrary::Batch& SaveFileLibrary::Batch::SetFloat(std::string_view tag, float value) {
  writes_.push_back({std::string(tag), value});
  return *this;
}

KeptCopy SaveFileLibrary::KeepDamagedCopy(std::string_view file) const {
  auto path = PathOf(file);
  if (path.empty()) {
    KeptCopy none;
    none.error = "not a plain file name: \"" + std::string(file) + "\"";
    return none;
  }
  return KeepCopyAside(path);
}

FileStatus SaveFileLibrary::Apply(std::string_view file, const Batch& batch) {
  auto path = PathOf(file);
  if (path.empty())
    return FileStatus::Failed("not a plain file name: \"" + std::string(file) + "\"");
  // Returns before anything is read, so an empty batch neither creates a file nor replaces one.
  if (batch.writes().empty()) return FileStatus::Ok();
  // Every attempt is traced, the refused ones too.
  FileStatus status = Rewrite(path, file, batch);
  Trace& trace = Trace::Global();
  if (trace.enabled()) {
    nlohmann::json tags = nlohmann::json::array();
    for (const auto& write : batch.writes()) tags.push_back(Printable(write.tag));
    nlohmann::json fields{{"file", Printable(file)}, {"tags", tags}, {"ok", status.ok}};
    if (!status.ok) fields["error"] = Printable(status.error);
    trace.Event("save_file_write", std::move(fields));
  }
  return status;
}

FileStatus SaveFileLibrary::Rewrite(const std::filesystem::path& path, std::string_view file,
                                    const Batch& batch) {
  // A missing file gives an empty image, so the first save creates the file from the batch alone.
  Inspection old = Inspect(file);
  // Entries past the damage (or a file that cannot be read at all) would be lost by the rewrite,
  // so the old bytes are kept aside first, and without that copy the old file stays as it is.
  std::string unreadable;
  if (old.exists && !old.readable) unreadable = old.error;
  // Only a break in the framing counts here. A single entry of kind Damaged needs no copy, as its
  // raw bytes are carried over.
  if (old.readable && old.image.damaged) unreadable = old.image.problem;
  if (!unreadable.empty()) {
    KeptCopy kept = KeepCopyAside(path);
    if (!kept.ok) {
      return FileStatus::Failed("not replacing " + path.string() +
                                    ", which cannot be read in full (" + unreadable +
                                    "), as no copy of it could be kept: " + kept.error,
                                "no copy of the unreadable file could be kept");
    }
    // Warns only when this call made the copy, so repeated saves do not log the same damage again.
    if (!kept.alreadyKept) {
      LogWarning("save file " + path.string() + " cannot be read in full (" + unreadable +
                 "); kept a copy as " + kept.copy.filename().string() + " before rewriting it");
    }
  }

  // For a file that could not be read this image is empty, and the new file holds just the batch's
  // values.
  SaveFileImage image = std::move(old.image);
  for (const auto& write : batch.writes()) image.Set(write.tag, write.value);
  return ReplaceFileAtomically(path, image.Serialise());
}

}  // namespace kel
