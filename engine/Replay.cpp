#include "engine/Replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/LocalGamesService.h"
#include "engine/PreferenceStore.h"
#include "engine/Time.h"

namespace kel {

namespace {

constexpr std::string_view kMagic{"KLVRPLY\x1A", 8};
constexpr std::size_t kMaxNameBytes = 256;
constexpr int kEventKinds = static_cast<int>(InputEvent::Kind::ControllerRemoved) + 1;
constexpr std::size_t kMaxEventsInFrame = 4096;
constexpr int kMaxScreenSide = 1 << 16;

// The fields an event carries besides its kind: only those that differ from a fresh event.
enum Field : std::uint8_t {
  kKey = 1,
  kButton = 2,
  kFinger = 4,
  kPosition = 8,
  kName = 16,
  kValue = 32,
  kController = 64,
};

std::uint32_t Crc32Of(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t BitsOf(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float FloatOf(std::uint32_t bits) {
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

class Writer {
 public:
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(static_cast<char>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
  }
  void Signed(std::int64_t v) {
    Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void Fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void Float(float f) { Fixed(BitsOf(f), 4); }
  void String(std::string_view s) {
    Varint(s.size());
    out_.append(s);
  }
  void Raw(std::string_view s) { out_.append(s); }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads until the first fault, then reads nothing more and keeps the first fault's message.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t left() const { return in_.size() - at_; }
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(at_);
  }

  std::uint64_t Varint(std::uint64_t max, const char* what) {
    std::uint64_t v = 0;
    for (int shift = 0; ok(); shift += 7) {
      if (at_ >= in_.size() || shift > 63) {
        Fail(std::string("the ") + what + " is cut off");
        return 0;
      }
      auto b = static_cast<std::uint8_t>(in_[at_++]);
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (ok() && v > max) Fail(std::string("the ") + what + " is out of range");
    return ok() ? v : 0;
  }
  std::int64_t Signed(const char* what) {
    std::uint64_t z = Varint(~std::uint64_t{0}, what);
    return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
  }
  std::uint64_t Fixed(int bytes, const char* what) {
    if (!ok()) return 0;
    if (left() < static_cast<std::size_t>(bytes)) {
      Fail(std::string("the ") + what + " is cut off");
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[at_++])) << (8 * i);
    }
    return v;
  }
  float Finite(const char* what) {
    float f = FloatOf(static_cast<std::uint32_t>(Fixed(4, what)));
    if (ok() && !std::isfinite(f)) Fail(std::string("the ") + what + " is not a number");
    return ok() ? f : 0.0f;
  }
  std::string String(std::size_t max, const char* what) {
    std::size_t n = static_cast<std::size_t>(Varint(max, what));
    if (!ok()) return {};
    if (n > left()) {
      Fail(std::string("the ") + what + " is cut off");
      return {};
    }
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  std::string error_;
};

void WriteEvent(Writer& w, const InputEvent& e) {
  const InputEvent plain;
  std::uint8_t fields = 0;
  if (e.key != plain.key) fields |= kKey;
  if (e.button != plain.button) fields |= kButton;
  if (e.finger != plain.finger) fields |= kFinger;
  if (e.position != plain.position) fields |= kPosition;
  if (!e.name.empty()) fields |= kName;
  if (BitsOf(e.value) != BitsOf(plain.value)) fields |= kValue;
  if (e.controller != plain.controller) fields |= kController;
  w.Fixed(static_cast<std::uint64_t>(e.kind), 1);
  w.Fixed(fields, 1);
  if (fields & kKey) w.Signed(static_cast<int>(e.key));
  if (fields & kButton) w.Signed(e.button);
  if (fields & kFinger) w.Signed(e.finger);
  if (fields & kPosition) {
    w.Float(e.position.x);
    w.Float(e.position.y);
  }
  if (fields & kName) w.String(e.name);
  if (fields & kValue) w.Float(e.value);
  if (fields & kController) w.Signed(e.controller);
}

int Int32(Reader& r, const char* what) {
  std::int64_t v = r.Signed(what);
  if (r.ok() && (v < INT32_MIN || v > INT32_MAX)) {
    r.Fail(std::string("the ") + what + " is out of range");
  }
  return r.ok() ? static_cast<int>(v) : 0;
}

InputEvent ReadEvent(Reader& r) {
  InputEvent e;
  auto kind = static_cast<int>(r.Fixed(1, "event kind"));
  if (r.ok() && kind >= kEventKinds) r.Fail("an event of an unknown kind");
  auto fields = static_cast<std::uint8_t>(r.Fixed(1, "event fields"));
  if (r.ok() && (fields & 0x80)) r.Fail("an event with unknown fields");
  if (!r.ok()) return e;
  e.kind = static_cast<InputEvent::Kind>(kind);
  if (fields & kKey) e.key = static_cast<KeyCode>(Int32(r, "key"));
  if (fields & kButton) e.button = Int32(r, "mouse button");
  if (fields & kFinger) e.finger = Int32(r, "finger");
  if (fields & kPosition) {
    e.position.x = r.Finite("position");
    e.position.y = r.Finite("position");
  }
  if (fields & kName) e.name = r.String(kMaxNameBytes, "event name");
  if (fields & kValue) e.value = r.Finite("axis value");
  if (fields & kController) e.controller = Int32(r, "controller");
  return e;
}

// A plain file name: nothing that could lead a write out of the folder it is meant for.
bool PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

void ReadHeader(Reader& r, Replay& out) {
  auto version = r.Varint(~std::uint64_t{0}, "version");
  if (r.ok() && version != Replay::kVersion) {
    r.Fail("the replay format " + std::to_string(version) + " is not one this program reads");
  }
  auto flags = r.Varint(1, "flags");
  std::uint64_t seed = r.Fixed(8, "seed");
  if (r.ok() && (flags & 1)) out.seed = seed;
  out.programVersion = r.String(kMaxNameBytes, "program version");
  out.watchFrom = static_cast<std::uint32_t>(r.Varint(Replay::kMaxFrames, "watch-from frame"));
  auto stores = r.Varint(Replay::kMaxStoreFiles, "store count");
  for (std::uint64_t i = 0; i < stores && r.ok(); ++i) {
    ReplayStoreFile file;
    file.name = r.String(kMaxNameBytes, "store name");
    if (r.ok() && !PlainName(file.name)) r.Fail("a store name that is not a plain file name");
    file.bytes = r.String(Replay::kMaxStoreBytes, "store");
    out.stores.push_back(std::move(file));
  }
  auto modes = r.Varint(Replay::kMaxModes, "display mode count");
  for (std::uint64_t i = 0; i < modes && r.ok(); ++i) {
    Resolution mode;
    mode.width = static_cast<int>(r.Varint(1 << 16, "display mode width"));
    mode.height = static_cast<int>(r.Varint(1 << 16, "display mode height"));
    mode.refreshRate = static_cast<int>(r.Varint(1000, "display mode refresh rate"));
    out.displayModes.push_back(mode);
  }
}

void ReadTimes(Reader& r, Replay& out) {
  auto runs = r.Varint(out.frameCount, "count of frame-time runs");
  std::uint64_t frames = 0;
  std::int64_t previousBits = 0;
  for (std::uint64_t i = 0; i < runs && r.ok(); ++i) {
    ReplayTimeRun run;
    const std::uint64_t entry = r.Varint(std::uint64_t{1} << 35, "frame time");
    const std::uint64_t zigzag = entry >> 1;
    const std::int64_t delta =
        static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
    const std::int64_t bits = previousBits + delta;
    if (r.ok() && (bits < 0 || bits > 0xFFFFFFFFll)) r.Fail("a frame time out of range");
    run.bits = static_cast<std::uint32_t>(bits);
    previousBits = bits;
    float t = FloatOf(run.bits);
    // Only what the clock could have handed the game: no stall beyond its cap, nothing negative.
    if (r.ok() && !(t >= 0.0f && t <= Time::kMaxFrameTime)) r.Fail("a frame time out of range");
    run.frames =
        (entry & 1)
            ? static_cast<std::uint32_t>(r.Varint(out.frameCount - frames, "frame-time run"))
            : 1;
    if (r.ok() && (entry & 1) && run.frames < 2) r.Fail("a frame-time run of under two frames");
    if (r.ok() && run.frames > out.frameCount - frames) r.Fail("frame times past the last frame");
    frames += run.frames;
    out.times.push_back(run);
  }
  if (r.ok() && frames != out.frameCount) r.Fail("the frame times do not cover every frame");
}

// "Frames skipped" since the previous entry: entries stand in rising frame order, each inside the
// run.
std::uint32_t NextFrame(Reader& r, std::int64_t previous, std::uint32_t frameCount,
                        const char* what) {
  std::uint64_t first = static_cast<std::uint64_t>(previous + 1);
  if (first >= frameCount) {
    r.Fail(std::string("a ") + what + " past the last frame");
    return 0;
  }
  return static_cast<std::uint32_t>(first + r.Varint(frameCount - 1 - first, what));
}

void ReadScreens(Reader& r, Replay& out) {
  auto count = r.Varint(out.frameCount, "count of screen sizes");
  std::int64_t previous = -1;
  for (std::uint64_t i = 0; i < count && r.ok(); ++i) {
    ReplayScreenChange change;
    change.frame = NextFrame(r, previous, out.frameCount, "screen size");
    change.size.x = static_cast<int>(r.Varint(kMaxScreenSide, "screen width"));
    change.size.y = static_cast<int>(r.Varint(kMaxScreenSide, "screen height"));
    previous = change.frame;
    out.screens.push_back(change);
  }
}

void ReadInput(Reader& r, Replay& out) {
  auto count = r.Varint(out.frameCount, "count of frames with input");
  std::int64_t previous = -1;
  for (std::uint64_t i = 0; i < count && r.ok(); ++i) {
    ReplayInputFrame frame;
    frame.frame = NextFrame(r, previous, out.frameCount, "frame of input");
    // Each event takes at least two bytes, so a count beyond that is a lie.
    auto events = r.Varint(std::min(kMaxEventsInFrame, r.left() / 2), "event count");
    if (r.ok() && events == 0) r.Fail("a frame of input without events");
    for (std::uint64_t e = 0; e < events && r.ok(); ++e) frame.events.push_back(ReadEvent(r));
    previous = frame.frame;
    out.input.push_back(std::move(frame));
  }
}

}  // namespace

std::uint32_t ReplayChecksum(std::string_view bytes) {
  return Crc32Of(bytes);
}

std::string EncodeReplay(const Replay& replay) {
  Writer w;
  w.Raw(kMagic);
  w.Varint(Replay::kVersion);
  w.Varint(replay.seed ? 1 : 0);
  w.Fixed(replay.seed.value_or(0), 8);
  w.String(replay.programVersion);
  w.Varint(replay.watchFrom);
  w.Varint(replay.stores.size());
  for (const ReplayStoreFile& file : replay.stores) {
    w.String(file.name);
    w.String(file.bytes);
  }
  w.Varint(replay.displayModes.size());
  for (const Resolution& mode : replay.displayModes) {
    w.Varint(static_cast<std::uint64_t>(std::max(mode.width, 0)));
    w.Varint(static_cast<std::uint64_t>(std::max(mode.height, 0)));
    w.Varint(static_cast<std::uint64_t>(std::max(mode.refreshRate, 0)));
  }
  w.Varint(replay.frameCount);
  w.Varint(replay.times.size());
  std::int64_t previousBits = 0;
  for (const ReplayTimeRun& run : replay.times) {
    // A frame time near the last one differs in its low bits only: the difference is short.
    const std::int64_t delta = static_cast<std::int64_t>(run.bits) - previousBits;
    const std::uint64_t zigzag =
        (static_cast<std::uint64_t>(delta) << 1) ^ static_cast<std::uint64_t>(delta >> 63);
    w.Varint(zigzag << 1 | (run.frames > 1 ? 1 : 0));
    if (run.frames > 1) w.Varint(run.frames);
    previousBits = run.bits;
  }
  std::int64_t previous = -1;
  w.Varint(replay.screens.size());
  for (const ReplayScreenChange& change : replay.screens) {
    w.Varint(static_cast<std::uint64_t>(change.frame - previous - 1));
    w.Varint(static_cast<std::uint64_t>(change.size.x));
    w.Varint(static_cast<std::uint64_t>(change.size.y));
    previous = change.frame;
  }
  previous = -1;
  w.Varint(replay.input.size());
  for (const ReplayInputFrame& frame : replay.input) {
    w.Varint(static_cast<std::uint64_t>(frame.frame - previous - 1));
    w.Varint(frame.events.size());
    for (const InputEvent& e : frame.events) WriteEvent(w, e);
    previous = frame.frame;
  }
  w.Fixed(Crc32Of(w.bytes()), 4);
  return std::move(w.bytes());
}

ReplayRead DecodeReplay(std::string_view bytes) {
  ReplayRead result;
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    result.error = "not a Kelvane replay";
    return result;
  }
  if (bytes.size() < kMagic.size() + 4) {
    result.error = "the replay is cut off";
    return result;
  }
  std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  if (static_cast<std::uint32_t>(tail.Fixed(4, "checksum")) != Crc32Of(body)) {
    result.error = "the replay is damaged or cut off (its checksum does not match)";
    return result;
  }
  Reader r(body.substr(kMagic.size()));
  Replay replay;
  ReadHeader(r, replay);
  replay.frameCount = static_cast<std::uint32_t>(r.Varint(Replay::kMaxFrames, "frame count"));
  ReadTimes(r, replay);
  ReadScreens(r, replay);
  ReadInput(r, replay);
  if (r.ok() && r.left() != 0) r.Fail("bytes after the last frame");
  if (r.ok() && replay.watchFrom > replay.frameCount) r.Fail("a watch-from frame past the end");
  if (!r.ok()) {
    result.error = "the replay is damaged: " + r.error();
    return result;
  }
  result.replay = std::move(replay);
  return result;
}

FileStatus SaveReplay(const std::filesystem::path& path, const Replay& replay) {
  return ReplaceFileAtomically(path, EncodeReplay(replay));
}

ReplayRead LoadReplay(const std::filesystem::path& path, std::string_view programVersion) {
  ReplayRead result;
  FileContents file = ReadWholeFile(path, Replay::kMaxFileBytes);
  if (file.status == FileContents::Status::Missing) {
    result.error = path.string() + ": no such replay";
    return result;
  }
  if (file.status == FileContents::Status::Failed) {
    result.error = path.string() + ": " + file.error;
    return result;
  }
  result = DecodeReplay(file.bytes);
  if (result.replay && result.replay->programVersion != programVersion) {
    result.error = "recorded by kelvane " + result.replay->programVersion +
                   ", which may play it "
                   "differently from this kelvane " +
                   std::string(programVersion);
    result.replay.reset();
  }
  if (!result.replay) result.error = path.string() + ": " + result.error;
  return result;
}

ReplayRecorder::ReplayRecorder(std::optional<std::uint64_t> seed, std::string programVersion,
                               std::vector<ReplayStoreFile> stores) {
  replay_.seed = seed;
  replay_.programVersion = std::move(programVersion);
  replay_.stores = std::move(stores);
}

void ReplayRecorder::AddFrame(float frameTime, glm::ivec2 screen,
                              const std::vector<InputEvent>& events) {
  if (replay_.frameCount >= Replay::kMaxFrames) return;
  const std::uint32_t frame = replay_.frameCount++;
  const std::uint32_t bits = BitsOf(frameTime);
  if (!replay_.times.empty() && replay_.times.back().bits == bits) {
    ++replay_.times.back().frames;
  } else {
    replay_.times.push_back({bits, 1});
  }
  if (screen != lastScreen_) {
    replay_.screens.push_back({frame, screen});
    lastScreen_ = screen;
  }
  if (!events.empty()) replay_.input.push_back({frame, events});
}

ReplayPlayer::Frame ReplayPlayer::Next() {
  Frame out;
  if (finished()) return out;
  if (time_ < replay_.times.size()) {
    out.frameTime = FloatOf(replay_.times[time_].bits);
    if (++timeUsed_ >= replay_.times[time_].frames) {
      ++time_;
      timeUsed_ = 0;
    }
  }
  if (screen_ < replay_.screens.size() && replay_.screens[screen_].frame == frame_) {
    out.screen = replay_.screens[screen_++].size;
  }
  if (input_ < replay_.input.size() && replay_.input[input_].frame == frame_) {
    out.events = std::move(replay_.input[input_++].events);
  }
  ++frame_;
  return out;
}

std::vector<ReplayStoreFile> ReadReplayStores(const std::filesystem::path& dataDir) {
  std::vector<ReplayStoreFile> stores;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dataDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool store = name == PreferenceStore::kFileName || name == LocalGamesService::kFileName ||
                       (name.size() > 8 && name.ends_with(".kelvane"));
    if (stores.size() >= Replay::kMaxStoreFiles) continue;
    // The game only asks whether a best round is kept (the leaderboard offers to show it), so
    // an empty stand-in does; its bytes would carry one recording inside the next.
    if (name == Replay::kBestRoundFile) stores.push_back({name, ""});
    if (!store) continue;
    FileContents file = ReadWholeFile(it->path(), Replay::kMaxStoreBytes);
    if (file.status == FileContents::Status::Ok) stores.push_back({name, std::move(file.bytes)});
  }
  // Directory order is the file system's whim; the replay's bytes should not be.
  std::sort(stores.begin(), stores.end(),
            [](const ReplayStoreFile& a, const ReplayStoreFile& b) { return a.name < b.name; });
  return stores;
}

FileStatus WriteReplayStores(const std::filesystem::path& dataDir,
                             const std::vector<ReplayStoreFile>& stores) {
  for (const ReplayStoreFile& file : stores) {
    if (!PlainName(file.name)) return FileStatus::Failed("a store name that is not a file name");
    FileStatus status = ReplaceFileAtomically(dataDir / file.name, file.bytes);
    if (!status) return status;
  }
  return FileStatus::Ok();
}

}  // namespace kel
