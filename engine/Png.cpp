#include "engine/Png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace kel {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t kSignatureSize = 8;
// The format caps a chunk's length at 2^31 - 1.
constexpr uint32_t kMaxChunk = 0x7fffffffu;
// Small enough that no chunk is ever near that cap, large enough that headers cost nothing.
constexpr size_t kIdatPiece = 256 * 1024;

enum Colour { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

uint32_t ReadU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

void PutU32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  out.append(bytes, 4);
}

uint32_t Crc(const char* bytes, size_t size) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

void PutChunk(std::string& out, const char* type, const char* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.append(type, 4);
  out.append(data, size);
  PutU32(out, Crc(out.data() + start, size + 4));
}

// The byte a row filter predicts from the one to the left (a), above (b) and above-left (c).
int Predict(int filter, int a, int b, int c) {
  switch (filter) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return (a + b) / 2;
    case 4: {
      const int p = a + b - c;
      const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      if (pa <= pb && pa <= pc) return a;
      return pb <= pc ? b : c;
    }
    default:
      return 0;
  }
}

// `prior` is the row above, unfiltered (zeros above the top row); `step` the bytes per pixel.
void FilterRow(int filter, const uint8_t* row, const uint8_t* prior, size_t size, size_t step,
               uint8_t* out) {
  for (size_t i = 0; i < size; ++i) {
    const int a = i >= step ? row[i - step] : 0;
    const int c = i >= step ? prior[i - step] : 0;
    out[i] = static_cast<uint8_t>(row[i] - Predict(filter, a, prior[i], c));
  }
}

void UnfilterRow(int filter, uint8_t* row, const uint8_t* prior, size_t size, size_t step) {
  for (size_t i = 0; i < size; ++i) {
    const int a = i >= step ? row[i - step] : 0;
    const int c = i >= step ? prior[i - step] : 0;
    row[i] = static_cast<uint8_t>(row[i] + Predict(filter, a, prior[i], c));
  }
}

// Small filtered bytes, read as signed, are what deflate packs best: each row gets the filter
// whose output sums smallest, as most encoders choose.
size_t FilteredCost(const uint8_t* bytes, size_t size) {
  size_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
  return sum;
}

// Each row as its filter byte and the filtered pixels.
std::vector<uint8_t> FilterRows(int width, int height, const std::vector<uint8_t>& rgba) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> out(static_cast<size_t>(height) * (rowBytes + 1));
  const std::vector<uint8_t> zeros(rowBytes, 0);
  std::vector<uint8_t> trial(rowBytes);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba.data() + static_cast<size_t>(y) * rowBytes;
    const uint8_t* prior = y > 0 ? row - rowBytes : zeros.data();
    uint8_t* dest = out.data() + static_cast<size_t>(y) * (rowBytes + 1);
    size_t best = SIZE_MAX;
    for (int filter = 0; filter <= 4; ++filter) {
      FilterRow(filter, row, prior, rowBytes, 4, trial.data());
      const size_t cost = FilteredCost(trial.data(), rowBytes);
      if (cost >= best) continue;
      best = cost;
      dest[0] = static_cast<uint8_t>(filter);
      std::copy(trial.begin(), trial.end(), dest + 1);
    }
  }
  return out;
}

// What IHDR says, and the sizes that follow from it.
struct Header {
  int width = 0;
  int height = 0;
  int depth = 0;
  int colour = 0;
  int channels = 0;
  size_t rowBytes = 0;  // one unpacked row, without its filter byte
  size_t step = 0;      // bytes per pixel, at least 1, as the filters count them
  size_t Inflated() const { return static_cast<size_t>(height) * (rowBytes + 1); }
};

int ChannelsOf(int colour) {
  switch (colour) {
    case kGrey:
    case kPalette:
      return 1;
    case kGreyAlpha:
      return 2;
    case kRgb:
      return 3;
    case kRgba:
      return 4;
    default:
      return 0;
  }
}

bool DepthAllowed(int colour, int depth) {
  switch (colour) {
    case kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default:
      return depth == 8 || depth == 16;
  }
}

std::string ReadHeader(std::string_view data, Header& h) {
  if (data.size() != 13) return "the header chunk has the wrong length";
  const uint32_t width = ReadU32(data.data()), height = ReadU32(data.data() + 4);
  if (width == 0 || height == 0) return "the picture is empty";
  if (width > kPngMaxSide || height > kPngMaxSide) {
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           ", larger than " + std::to_string(kPngMaxSide) + " on a side";
  }
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  h.depth = static_cast<unsigned char>(data[8]);
  h.colour = static_cast<unsigned char>(data[9]);
  h.channels = ChannelsOf(h.colour);
  if (h.channels == 0) return "unknown colour type " + std::to_string(h.colour);
  if (!DepthAllowed(h.colour, h.depth)) {
    return "bit depth " + std::to_string(h.depth) + " is not allowed for colour type " +
           std::to_string(h.colour);
  }
  if (data[10] != 0 || data[11] != 0) return "unknown compression or filter method";
  if (data[12] == 1) return "interlaced PNGs are not supported";
  if (data[12] != 0) return "unknown interlace method";
  const size_t bits = static_cast<size_t>(h.channels) * static_cast<size_t>(h.depth);
  h.rowBytes = (static_cast<size_t>(h.width) * bits + 7) / 8;
  h.step = std::max<size_t>(1, bits / 8);
  return "";
}

// Inflates the image data as it arrives into exactly the bytes the header asks for, growing the
// buffer only as data comes, so a small file that claims a huge picture costs nothing.
class Inflater {
 public:
  explicit Inflater(size_t expected) : expected_(expected) { ok_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Empty, or why the data cannot be the picture. Bytes after the end of the stream are ignored.
  std::string Feed(std::string_view data) {
    if (!ok_) return "cannot start zlib";
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    uInt consumed = 0;
    while (stream_.avail_in > 0 && !ended_) {
      if (produced_ == out_.size()) {
        // One byte of room beyond the picture shows data that runs over.
        out_.resize(std::min(expected_ + 1, std::max<size_t>(out_.size() * 2, 64 * 1024)));
      }
      stream_.next_out = out_.data() + produced_;
      stream_.avail_out = static_cast<uInt>(std::min<size_t>(out_.size() - produced_, UINT32_MAX));
      const uInt room = stream_.avail_out;
      const int result = inflate(&stream_, Z_NO_FLUSH);
      const uInt taken = static_cast<uInt>(data.size()) - stream_.avail_in;
      produced_ += room - stream_.avail_out;
      if (produced_ > expected_) return "there is more image data than the picture holds";
      if (result == Z_BUF_ERROR && room == stream_.avail_out && taken == consumed) {
        return "the image data is damaged";
      }
      consumed = taken;
      if (result == Z_STREAM_END) {
        ended_ = true;
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        return std::string("the image data is damaged") + (stream_.msg ? ": " : "") +
               (stream_.msg ? stream_.msg : "");
      }
    }
    return "";
  }

  std::string Finish() {
    if (!ended_) return "the image data is cut short";
    if (produced_ != expected_) return "there is less image data than the picture holds";
    out_.resize(expected_);
    return "";
  }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
  bool ended_ = false;
  size_t expected_;
  size_t produced_ = 0;
  std::vector<uint8_t> out_;
};

PngRead Refuse(std::string why) {
  return {std::nullopt, std::move(why)};
}

// One sample of an unfiltered row, at the picture's bit depth.
unsigned Sample(const uint8_t* row, size_t index, int depth) {
  if (depth == 8) return row[index];
  if (depth == 16) return unsigned{row[2 * index]} << 8 | row[2 * index + 1];
  const size_t bit = index * static_cast<size_t>(depth);
  const unsigned shift = 8 - static_cast<unsigned>(depth) - bit % 8;
  return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

uint8_t ToByte(unsigned sample, int depth) {
  if (depth == 16) return static_cast<uint8_t>(sample >> 8);
  return static_cast<uint8_t>(sample * 255 / ((1u << depth) - 1));
}

// Everything read from the chunks besides the image data.
struct Extras {
  // RGBA, four bytes a colour. The format says a pixel may not name a colour past the end of the
  // palette; those show opaque black, as libpng shows them.
  std::vector<uint8_t> palette;
  bool keyed = false;  // a grey or RGB picture with one colour that is see-through
  std::array<unsigned, 3> key{};
};

void ConvertRow(const Header& h, const Extras& x, const uint8_t* row, uint8_t* out) {
  if (h.colour == kRgba && h.depth == 8) {
    std::copy(row, row + h.rowBytes, out);
    return;
  }
  const size_t channels = static_cast<size_t>(h.channels);
  for (size_t px = 0; px < static_cast<size_t>(h.width); ++px, out += 4) {
    unsigned s[4] = {};
    for (size_t c = 0; c < channels; ++c) s[c] = Sample(row, px * channels + c, h.depth);
    switch (h.colour) {
      case kGrey:
        out[0] = out[1] = out[2] = ToByte(s[0], h.depth);
        out[3] = x.keyed && s[0] == x.key[0] ? 0 : 255;
        break;
      case kRgb:
        for (int c = 0; c < 3; ++c) out[c] = ToByte(s[c], h.depth);
        out[3] = x.keyed && s[0] == x.key[0] && s[1] == x.key[1] && s[2] == x.key[2] ? 0 : 255;
        break;
      case kPalette:
        if (s[0] * 4 < x.palette.size()) {
          std::copy_n(x.palette.data() + s[0] * 4, 4, out);
        } else {
          out[0] = out[1] = out[2] = 0;
          out[3] = 255;
        }
        break;
      case kGreyAlpha:
        out[0] = out[1] = out[2] = ToByte(s[0], h.depth);
        out[3] = ToByte(s[1], h.depth);
        break;
      default:
        for (int c = 0; c < 4; ++c) out[c] = ToByte(s[c], h.depth);
        break;
    }
  }
}

PngRead Unpack(const Header& h, const Extras& x, std::vector<uint8_t>& raw) {
  PngImage image;
  image.width = h.width;
  image.height = h.height;
  image.rgba.resize(static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 4);
  const std::vector<uint8_t> zeros(h.rowBytes, 0);
  const uint8_t* prior = zeros.data();
  for (size_t y = 0; y < static_cast<size_t>(h.height); ++y) {
    uint8_t* row = raw.data() + y * (h.rowBytes + 1) + 1;
    if (row[-1] > 4) return Refuse("row " + std::to_string(y) + " has an unknown filter");
    UnfilterRow(row[-1], row, prior, h.rowBytes, h.step);
    ConvertRow(h, x, row, image.rgba.data() + y * static_cast<size_t>(h.width) * 4);
    prior = row;
  }
  return {std::move(image), ""};
}

std::string ReadPalette(std::string_view data, const Header& h, Extras& x) {
  if (!x.palette.empty()) return "two palette chunks";
  if (data.empty() || data.size() % 3 != 0 || data.size() > 256 * 3) {
    return "the palette chunk has a wrong length";
  }
  // Grey and true-colour pictures may suggest a palette for small screens; they do not use it.
  if (h.colour != kPalette) return "";
  for (size_t i = 0; i < data.size(); i += 3) {
    x.palette.insert(x.palette.end(), data.begin() + i, data.begin() + i + 3);
    x.palette.push_back(255);
  }
  return "";
}

std::string ReadTransparency(std::string_view data, const Header& h, Extras& x, bool& seen) {
  if (seen) return "two transparency chunks";
  seen = true;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  if (h.colour == kPalette) {
    if (x.palette.empty()) return "transparency before the palette";
    if (data.size() > x.palette.size() / 4) return "more transparency entries than colours";
    for (size_t i = 0; i < data.size(); ++i) x.palette[i * 4 + 3] = b[i];
    return "";
  }
  const size_t samples = h.colour == kGrey ? 1 : h.colour == kRgb ? 3 : 0;
  if (samples == 0) return "a transparency chunk on a picture that has alpha";
  if (data.size() != samples * 2) return "the transparency chunk has a wrong length";
  for (size_t i = 0; i < samples; ++i) x.key[i] = unsigned{b[2 * i]} << 8 | b[2 * i + 1];
  x.keyed = true;
  return "";
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::string& png,
               std::string* error) {
  if (width <= 0 || height <= 0) return Fail(error, "the picture is empty");
  if (width > kPngMaxSide || height > kPngMaxSide) return Fail(error, "the picture is too large");
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return Fail(error, "the pixels do not match the picture's size");
  }
  const std::vector<uint8_t> rows = FilterRows(width, height, rgba);
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 6) !=
      Z_OK) {
    return Fail(error, "cannot compress the picture");
  }

  png.assign(kSignature, kSignatureSize);
  std::string header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  const char rest[5] = {8, kRgba, 0, 0, 0};  // depth, colour, compression, filter, interlace
  header.append(rest, sizeof rest);
  PutChunk(png, "IHDR", header.data(), header.size());
  const char* data = reinterpret_cast<const char*>(packed.data());
  for (size_t done = 0; done < packedSize; done += kIdatPiece) {
    PutChunk(png, "IDAT", data + done, std::min<size_t>(kIdatPiece, packedSize - done));
  }
  PutChunk(png, "IEND", "", 0);
  return true;
}

PngRead DecodePng(std::string_view bytes) {
  if (bytes.size() < kSignatureSize || bytes.substr(0, kSignatureSize) != kSignature) {
    return Refuse("not a PNG file");
  }
  Header header;
  Extras extras;
  std::optional<Inflater> inflater;
  bool transparencySeen = false, dataSeen = false, dataDone = false;
  size_t pos = kSignatureSize;
  for (;;) {
    if (bytes.size() - pos < 12) return Refuse("the file is cut short");
    const uint32_t length = ReadU32(bytes.data() + pos);
    if (length > kMaxChunk) return Refuse("a chunk claims an impossible length");
    if (bytes.size() - pos - 12 < length) return Refuse("the file is cut short");
    const std::string_view type = bytes.substr(pos + 4, 4);
    const std::string_view data = bytes.substr(pos + 8, length);
    if (!std::all_of(type.begin(), type.end(), IsLetter)) return Refuse("a chunk has no name");
    const std::string name(type);
    if (Crc(bytes.data() + pos + 4, length + 4) != ReadU32(bytes.data() + pos + 8 + length)) {
      return Refuse("the " + name + " chunk's checksum does not match");
    }
    pos += 12 + size_t{length};

    if (!inflater && name != "IHDR") return Refuse("the file does not start with a header");
    if (dataSeen && name != "IDAT") dataDone = true;
    std::string problem;
    if (name == "IHDR") {
      if (inflater) return Refuse("two header chunks");
      problem = ReadHeader(data, header);
      if (problem.empty()) inflater.emplace(header.Inflated());
    } else if (name == "PLTE" || name == "tRNS") {
      if (dataSeen) return Refuse("the " + name + " chunk comes after the image data");
      problem = name == "PLTE" ? ReadPalette(data, header, extras)
                               : ReadTransparency(data, header, extras, transparencySeen);
    } else if (name == "IDAT") {
      if (dataDone) return Refuse("the image data is split by other chunks");
      if (header.colour == kPalette && extras.palette.empty()) {
        return Refuse("a palette picture without a palette");
      }
      dataSeen = true;
      problem = inflater->Feed(data);
    } else if (name == "IEND") {
      if (!dataSeen) return Refuse("there is no image data");
      problem = inflater->Finish();
      if (!problem.empty()) return Refuse(problem);
      return Unpack(header, extras, inflater->bytes());
    } else if (!(type[0] & 0x20)) {
      // A critical chunk changes how the picture reads; guessing would show a wrong picture.
      return Refuse("the file needs the " + name + " chunk, which this reader does not know");
    }
    if (!problem.empty()) return Refuse(problem);
  }
}

}  // namespace kel
