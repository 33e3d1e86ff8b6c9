#pragma once
// Helpers for the store tests: a temporary data folder, whole-file reads and writes, captured log
// lines, and a small mounted file system that can be filled up or made read-only.
#include "engine/AtomicFile.h"
#include "engine/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kel::test {

namespace fs = std::filesystem;

inline constexpr std::uint32_t kIntType = 0xE2A80856;
inline constexpr std::uint32_t kFloatType = 0x6E3ED76B;

inline std::string Le32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// Byte strings joined by appending (GCC 12 at -O3 warns wrongly under -Wrestrict about
// `"\xFF" + Le32(…)`).
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

// Entries built by hand from the layout, independent of the encoder under test. `body` is what
// follows the entry length.
inline std::string RawEntry(std::string_view tag, std::string_view body) {
  std::string out = "\x7E";
  for (std::size_t n = tag.size();; n >>= 7) {
    out.push_back(static_cast<char>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
    if (n < 0x80) break;
  }
  out.append(tag);
  out += Le32(static_cast<std::uint32_t>(body.size()));
  out.append(body);
  return out;
}
inline std::string IntEntry(std::string_view tag, std::int32_t v) {
  return RawEntry(tag, Cat("\xFF", Le32(kIntType), Le32(static_cast<std::uint32_t>(v)), "\x7B"));
}
inline std::string FloatEntry(std::string_view tag, float v) {
  return RawEntry(tag,
                  Cat("\xFF", Le32(kFloatType), Le32(std::bit_cast<std::uint32_t>(v)), "\x7B"));
}
// A value of a type the game never writes, and one written with encryption on.
inline std::string ForeignEntry(std::string_view tag) {
  return RawEntry(tag, Cat("\xFF", Le32(0x12345678), "foreign\x7B"));
}
inline std::string EncipheredEntry(std::string_view tag) {
  return RawEntry(tag, Cat("\x7F\xFF", Le32(kIntType), "\x91\x22\x37\x48\x7B"));
}

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("kelvane-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names of the temporary files a replace may have left in the folder.
inline std::vector<std::string> TempFilesIn(const fs::path& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

class LogCapture {
 public:
  LogCapture() {
    previous_ = SetLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { SetLogSink(std::move(previous_)); }
  bool Has(std::string_view part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string All() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

// A tmpfs of a few pages, so that a test can fill it or make it read-only. Needs the right to
// mount (root in most containers); Mounted() says whether it worked.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where, const char* size = "size=64k") : where_(where) {
    fs::create_directories(where_);
    mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, size) == 0;
    if (!mounted_) error_ = std::strerror(errno);
    size_ = size;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

  bool MakeReadOnly() {
    return mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, size_.c_str()) == 0;
  }
  bool MakeWritable() {
    return mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT, size_.c_str()) == 0;
  }
  // Writes a filler file until the disk is full.
  void Fill() {
    std::FILE* f = std::fopen((where_ / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    // Small writes may still fit in the last page; fill that too.
    int fd = ::open((where_ / "filler").c_str(), O_WRONLY | O_APPEND);
    while (fd >= 0 && ::write(fd, "x", 1) == 1) {
    }
    if (fd >= 0) ::close(fd);
  }
  void Free() { fs::remove(where_ / "filler"); }

 private:
  fs::path where_;
  std::string size_;
  std::string error_;
  bool mounted_ = false;
};

}  // namespace kel::test
