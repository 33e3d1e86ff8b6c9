#pragma once
// What the PNG reader must keep for any input at all: a refusal gives a reason, and a picture it
// accepts has the size it claims and survives being written and read again unchanged. The fuzz
// target aborts when one of these breaks; the replay test runs every kept input through it.
#include "engine/Png.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kel::fuzz {

// The format's CRC-32, bit by bit: slow, and independent of the reader's own.
inline std::uint32_t PngCrc(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The bytes with every whole chunk's checksum made to match, so that a fuzzer's changes reach
// what lies behind the checksums.
inline std::string WithChecksumsMended(std::string_view bytes) {
  std::string out(bytes);
  for (std::size_t pos = 8; pos + 12 <= out.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(out.data() + pos);
    const std::uint32_t length = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                 std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
    if (out.size() - pos - 12 < length) break;
    const std::uint32_t crc = PngCrc(std::string_view(out).substr(pos + 4, length + 4));
    for (int i = 0; i < 4; ++i) out[pos + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    pos += 12 + std::size_t{length};
  }
  return out;
}

// Empty when everything holds, else what broke.
inline std::string CheckPngOnce(std::string_view bytes) {
  const PngRead read = DecodePng(bytes);
  if (!read.image) return read.error.empty() ? "refused without a reason" : "";
  const PngImage& image = *read.image;
  if (image.width < 1 || image.height < 1 || image.width > kPngMaxSide ||
      image.height > kPngMaxSide) {
    return "accepted a picture of " + std::to_string(image.width) + "x" +
           std::to_string(image.height);
  }
  if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    return "the pixels do not fill the picture";
  }
  std::string again;
  std::string error;
  if (!EncodePng(image.width, image.height, image.rgba, again, &error)) {
    return "an accepted picture cannot be written: " + error;
  }
  const PngRead reread = DecodePng(again);
  if (!reread.image) return "a written picture is refused: " + reread.error;
  if (reread.image->width != image.width || reread.image->height != image.height ||
      reread.image->rgba != image.rgba) {
    return "a written picture reads back different";
  }
  return "";
}

// The input as it is, and with its checksums mended.
inline std::string CheckPngBytes(std::string_view bytes) {
  std::string failure = CheckPngOnce(bytes);
  if (failure.empty() && bytes.size() >= 8) failure = CheckPngOnce(WithChecksumsMended(bytes));
  return failure;
}

}  // namespace kel::fuzz
