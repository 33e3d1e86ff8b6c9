#pragma once
// What the two store formats must keep for any input at all. The fuzz targets abort when one of
// these breaks; the replay test runs every kept input through them in the normal test build.
#include "engine/PreferenceStore.h"
#include "engine/SaveFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kel::fuzz {

inline bool SameEntry(const SaveEntry& a, const SaveEntry& b) {
  return a.tag == b.tag && a.raw == b.raw && a.kind == b.kind && a.bits == b.bits;
}

// A few writes drawn from the input itself, so the fuzzer steers them too: tags the game uses,
// tags the file already holds, and values of both types.
inline std::vector<SaveFileLibrary::Batch::Write> WritesFor(std::string_view bytes,
                                                            const SaveFileImage& image) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  auto next = [&] {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  };
  std::vector<SaveFileLibrary::Batch::Write> writes;
  const int count = 1 + static_cast<int>(next() % 4);
  for (int i = 0; i < count; ++i) {
    std::string tag;
    const auto pick = next() % 3;
    if (pick == 0 && !image.entries.empty()) {
      tag = image.entries[next() % image.entries.size()].tag;
    } else {
      const int n = 1 + static_cast<int>(next() % 33);
      tag = std::string("dat") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
    }
    const auto bits = static_cast<std::uint32_t>(next());
    if (next() % 2) {
      writes.push_back({tag, static_cast<std::int32_t>(bits)});
    } else {
      writes.push_back({tag, static_cast<float>(bits % 1000) / 10.0f});
    }
  }
  return writes;
}

// Empty when everything holds, else what broke.
inline std::string CheckSaveFileBytes(std::string_view bytes) {
  const SaveFileImage image = ParseSaveFile(bytes);
  if (image.damaged && image.damagedAt >= bytes.size()) return "damage reported past the end";
  // The entries are the input's own bytes, one after another, up to where the walk stopped.
  const std::string written = image.Serialise();
  if (written != bytes.substr(0, image.damaged ? image.damagedAt : bytes.size())) {
    return "entries are not the bytes they were read from";
  }
  for (const auto& e : image.entries) {
    const SaveFileImage alone = ParseSaveFile(e.raw);
    if (alone.damaged || alone.entries.size() != 1 || !SameEntry(alone.entries[0], e)) {
      return "an entry does not read the same on its own";
    }
  }

  // What was accepted writes back to the same entries and values.
  const SaveFileImage reread = ParseSaveFile(written);
  if (reread.damaged) return "the written-back file is damaged: " + reread.problem;
  if (reread.entries.size() != image.entries.size()) return "the written-back file lost entries";
  for (std::size_t i = 0; i < image.entries.size(); ++i) {
    if (!SameEntry(reread.entries[i], image.entries[i])) return "an entry changed on writing back";
  }

  // A batch leaves the bytes that the same writes made one at a time leave.
  const auto writes = WritesFor(bytes, image);
  SaveFileImage batch = image;
  for (const auto& w : writes) batch.Set(w.tag, w.value);
  const std::string batchBytes = batch.Serialise();
  std::string single(bytes);
  for (const auto& w : writes) {
    SaveFileImage step = ParseSaveFile(single);
    step.Set(w.tag, w.value);
    single = step.Serialise();
  }
  if (single != batchBytes) return "a batch differs from the same writes one at a time";

  // Every written tag reads its last value; every other tag reads what it read before.
  const SaveFileImage after = ParseSaveFile(batchBytes);
  if (after.damaged) return "the file after writing is damaged: " + after.problem;
  for (const auto& w : writes) {
    const SaveEntry* e = after.Find(w.tag);
    SaveValue last = w.value;
    for (const auto& later : writes) {
      if (later.tag == w.tag) last = later.value;
    }
    if (!e || e->raw != EncodeSaveEntry(w.tag, last)) return "a written tag does not read back";
  }
  for (const auto& e : image.entries) {
    bool rewritten = false;
    for (const auto& w : writes) rewritten = rewritten || w.tag == e.tag;
    if (rewritten) continue;
    const SaveEntry* now = after.Find(e.tag);
    const SaveEntry* before = image.Find(e.tag);
    if (!now || !SameEntry(*now, *before)) return "writing changed a tag it did not write";
  }
  return {};
}

inline std::string CheckPreferencesText(std::string_view text) {
  const ParsedPreferences parsed = ParsePreferences(text);
  const std::string written = SerialisePreferences(parsed.values);
  const ParsedPreferences reread = ParsePreferences(written);
  if (!reread.problems.empty()) {
    return "written-back preferences do not read: " + reread.problems.front();
  }
  if (reread.values != parsed.values) return "written-back preferences hold other values";
  if (SerialisePreferences(reread.values) != written) return "writing preferences is not stable";
  return {};
}

}  // namespace kel::fuzz
