#pragma once
// The game's own PNG codec, on zlib alone: a general picture library would map a dozen more
// libraries into every start-up for the one format the game writes and reads.
//
// Pixels are RGBA8, straight alpha, top row first, as a Texture holds them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

struct PngRead {
  std::optional<PngImage> image;
  std::string error;  // why the bytes are not a picture this program can show
};

// Either side may be at most this long; a larger picture is refused before anything is unpacked.
constexpr int kPngMaxSide = 16384;

// Writes an 8-bit RGBA PNG of `rgba` (width * height * 4 bytes) to `png`. False (and why in
// *error) when the size is empty, too large or does not match the pixels, or zlib fails.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::string& png,
               std::string* error = nullptr);

// Reads grey, grey with alpha, RGB, RGBA and palette pictures of any bit depth the format allows,
// without interlacing. A pure function of the bytes: never reads outside them, and refuses,
// saying why, whatever it cannot read exactly (a bad checksum, a cut file, a size the data does
// not fill, a feature it does not know).
PngRead DecodePng(std::string_view bytes);

}  // namespace kel
