#pragma once
// Whole-file reads and writes for the stores. A replace never leaves a half-written file behind:
// the old bytes stay in place until the new ones are complete and on disk, so a crash, a full
// disk or a read-only folder costs at most the change that was being saved.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kel {

// Success, or a message that names the file and the reason ("... : No space left on device").
struct FileStatus {
  bool ok = true;
  std::string error;
  // The failure without names of files ("cannot write: No space left on device"): the same for
  // every attempt that fails the same way, so a caller can report each kind of failure once.
  std::string kind;

  explicit operator bool() const { return ok; }
  static FileStatus Ok() { return {}; }
  static FileStatus Failed(std::string message, std::string kind = {}) {
    if (kind.empty()) kind = message;
    return {false, std::move(message), std::move(kind)};
  }
};

// Writes `bytes` to a new file beside `target`, syncs it, renames it over `target` and syncs the
// folder; the folder is created when missing. The new file has the old one's permissions, and is
// always readable and writable by its owner (a file made unreadable is not made so again). On
// failure the temporary file is removed and `target` keeps its old bytes. One writer per target:
// temporary files of `target` left by a process that has died (killed mid-save) are removed by the
// next replace of the same target.
FileStatus ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// True when `candidate` is a temporary file that ReplaceFileAtomically made for `target`.
bool IsTempFileOf(const std::filesystem::path& target, const std::filesystem::path& candidate);

struct FileContents {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Missing;
  std::string bytes;
  std::string error;  // why it could not be read (Failed only)
};

// Reads a whole regular file; larger than `maxBytes`, a folder or unreadable counts as Failed.
FileContents ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

struct KeptCopy {
  bool ok = false;
  bool alreadyKept = false;  // an earlier copy with the same bytes was found and reused
  std::filesystem::path copy;
  std::string error;
};

// Keeps the file's current bytes beside it as "<name>.damaged-N" with the first free N, so a
// damaged file survives the save that mends it. Never replaces an earlier copy; when one already
// holds the same bytes (or is a second name of the same file, which a file that cannot be read
// gets), that one is reported and nothing new is made. A symbolic link's copy holds the bytes
// it points to.
KeptCopy KeepCopyAside(const std::filesystem::path& path);

}  // namespace kel
