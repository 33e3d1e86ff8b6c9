#include "engine/AtomicFile.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr int kMaxKeptCopies = 10000;

std::string Reason(int err) {
  return std::strerror(err);
}

std::string Describe(const fs::path& path, std::string_view what, int err) {
  return std::string(what) + " " + path.string() + ": " + Reason(err);
}

FileStatus Failure(const fs::path& path, std::string_view what, int err) {
  return FileStatus::Failed(Describe(path, what, err), std::string(what) + ": " + Reason(err));
}

fs::path FolderOf(const fs::path& target) {
  fs::path dir = target.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "<name>.tmp-<pid>-<sequence>": the pid tells whether the writer may still be at work.
bool ParseTempName(std::string_view targetName, std::string_view name, long* pid) {
  if (name.size() <= targetName.size() + kTempMarker.size()) return false;
  if (name.substr(0, targetName.size()) != targetName) return false;
  name.remove_prefix(targetName.size());
  if (name.substr(0, kTempMarker.size()) != kTempMarker) return false;
  name.remove_prefix(kTempMarker.size());
  auto dash = name.find('-');
  if (dash == std::string_view::npos) return false;
  std::string_view pidText = name.substr(0, dash);
  if (!AllDigits(pidText) || pidText.size() > 9 || !AllDigits(name.substr(dash + 1))) return false;
  *pid = std::stol(std::string(pidText));
  return true;
}

// A temp file of ours with this process's pid cannot belong to a save in progress (saves run one
// at a time on the game thread), so it was left by an earlier process that had the same pid.
bool WriterIsGone(long pid) {
  if (pid == static_cast<long>(getpid())) return true;
  if (pid <= 0) return true;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveOrphanTemps(const fs::path& target) {
  std::error_code ec;
  const std::string targetName = target.filename().string();
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    long pid = 0;
    if (!ParseTempName(targetName, it->path().filename().string(), &pid)) continue;
    if (!WriterIsGone(pid)) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

// Folder syncs make the rename itself durable; some file systems cannot sync a folder at all.
void SyncFolder(const fs::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS) {
    LogWarning(Describe(dir, "could not sync folder", errno));
  }
  close(fd);
}

bool WriteAll(int fd, std::string_view bytes, int* err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    if (n == 0) {
      *err = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::atomic<unsigned> tempSequence{0};

}  // namespace

bool IsTempFileOf(const fs::path& target, const fs::path& candidate) {
  long pid = 0;
  return FolderOf(candidate) == FolderOf(target) &&
         ParseTempName(target.filename().string(), candidate.filename().string(), &pid);
}

FileStatus ReplaceFileAtomically(const fs::path& target, std::string_view bytes) {
  if (target.filename().empty()) return FileStatus::Failed("no file name in " + target.string());
  const fs::path dir = FolderOf(target);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    return FileStatus::Failed("cannot create folder " + dir.string() + ": " + ec.message(),
                              "cannot create folder: " + ec.message());
  }

  RemoveOrphanTemps(target);

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir / (target.filename().string() + std::string(kTempMarker) + std::to_string(getpid()) +
                  "-" + std::to_string(tempSequence++));
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Failure(temp, "cannot create", errno);

  auto fail = [&](std::string_view what, int err) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return Failure(target, what, err);
  };

  // The new file keeps the permissions the old one had, but its owner can always read it back:
  // an unreadable file kept unreadable would be found damaged, and kept aside, at every save.
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR);
  }

  int err = 0;
  if (!WriteAll(fd, bytes, &err)) return fail("cannot write", err);
  if (fsync(fd) != 0) return fail("cannot sync", errno);
  int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot finish writing", errno);
  if (rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", errno);
  SyncFolder(dir);
  return FileStatus::Ok();
}

FileContents ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  FileContents result;
  auto failed = [&](std::string message) {
    result.status = FileContents::Status::Failed;
    result.bytes.clear();
    result.error = std::move(message);
    return result;
  };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return result;
    return failed(Describe(path, "cannot open", errno));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int e = errno;
    close(fd);
    return failed(Describe(path, "cannot inspect", e));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return failed(path.string() + " is not a regular file");
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      return failed(Describe(path, "cannot read", e));
    }
    if (n == 0) break;
    if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      close(fd);
      return failed(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  result.status = FileContents::Status::Ok;
  return result;
}

KeptCopy KeepCopyAside(const fs::path& path) {
  KeptCopy kept;
  // Copies are compared in full, so the cap only has to cover what a store would ever read.
  constexpr std::size_t kCompareLimit = std::size_t{1} << 30;
  FileContents original = ReadWholeFile(path, kCompareLimit);
  const bool canCompare = original.status == FileContents::Status::Ok;
  if (original.status == FileContents::Status::Missing) {
    kept.error = path.string() + " does not exist";
    return kept;
  }
  // A second name of a link would be a link too, which keeps nothing once the file it points to
  // changes: its bytes are copied instead.
  struct stat self {};
  const bool known = lstat(path.c_str(), &self) == 0;
  const bool isLink = known && S_ISLNK(self.st_mode);
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    fs::path copy = path;
    copy += ".damaged-" + std::to_string(n);
    struct stat st {};
    if (lstat(copy.c_str(), &st) == 0) {
      // An earlier keep of bytes that could not be read left a second name of this very file.
      if (known && !isLink && st.st_dev == self.st_dev && st.st_ino == self.st_ino) {
        kept.ok = kept.alreadyKept = true;
        kept.copy = copy;
        return kept;
      }
      if (canCompare && S_ISREG(st.st_mode) &&
          static_cast<std::size_t>(st.st_size) == original.bytes.size()) {
        FileContents earlier = ReadWholeFile(copy, kCompareLimit);
        if (earlier.status == FileContents::Status::Ok && earlier.bytes == original.bytes) {
          kept.ok = kept.alreadyKept = true;
          kept.copy = copy;
          return kept;
        }
      }
      continue;
    }
    // A second name for the same bytes: atomic, never replaces a name that exists, and needs no
    // free space, so it works on the full disk that may have damaged the file.
    int linkError = EPERM;
    if (!isLink) {
      if (link(path.c_str(), copy.c_str()) == 0) {
        SyncFolder(FolderOf(path));
        kept.ok = true;
        kept.copy = copy;
        return kept;
      }
      if (errno == EEXIST) continue;
      linkError = errno;
    }
    if (!canCompare) {
      kept.error = isLink ? "cannot copy " + path.string() + " (" + original.error + ")"
                          : Describe(copy, "cannot make", linkError) + " (" + original.error + ")";
      return kept;
    }
    // File systems without hard links get a copy instead.
    int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      kept.error = Describe(copy, "cannot create", errno);
      return kept;
    }
    int err = 0;
    bool written = WriteAll(fd, original.bytes, &err);
    if (written && fsync(fd) != 0) {
      written = false;
      err = errno;
    }
    if (close(fd) != 0 && written) {
      written = false;
      err = errno;
    }
    if (!written) {
      unlink(copy.c_str());
      kept.error = Describe(copy, "cannot write", err);
      return kept;
    }
    SyncFolder(FolderOf(path));
    kept.ok = true;
    kept.copy = copy;
    return kept;
  }
  kept.error = "too many kept copies of " + path.string();
  return kept;
}

}  // namespace kel
