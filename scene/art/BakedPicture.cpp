/*
 * Turns a picture's RGBA pixels into alternating runs of clear and kept pixels, and back again.
 * Packing writes its counts through Put32 and unpacking reads them through Get32, one byte at a
 * time, so the machine's byte order does not matter. Unpacking checks each pair of counts against
 * the room left in the picture and the bytes left in the input before it copies.
 */
#include "scene/art/BakedPicture.h"

#include <cstring>

#include "engine/Log.h"

namespace scene::art {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A pixel with zero alpha but some colour is not clear: it is kept, so its colour survives.
bool Clear(const uint8_t* px) {
  return px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0;
}

}  // namespace

std::vector<uint8_t> PackPicture(const kel::Texture& picture) {
  const std::vector<uint8_t>& px = picture.pixels();
  const size_t count = px.size() / 4;
  std::vector<uint8_t> out;
  size_t i = 0;
  // Either count may be zero, but never both. Ten clear pixels then two kept take 8 + 8 = 16 bytes
  // instead of 48.
  while (i < count) {
    size_t clear = 0;
    while (i + clear < count && Clear(&px[(i + clear) * 4])) ++clear;
    size_t kept = 0;
    while (i + clear + kept < count && !Clear(&px[(i + clear + kept) * 4])) ++kept;
    Put32(out, static_cast<uint32_t>(clear));
    Put32(out, static_cast<uint32_t>(kept));
    const uint8_t* from = &px[(i + clear) * 4];
    out.insert(out.end(), from, from + kept * 4);
    i += clear + kept;
  }
  return out;
}

std::shared_ptr<kel::Texture> UnpackPicture(const std::string& name, int width, int height,
                                            const uint8_t* runs, size_t bytes) {
  auto picture = kel::MakeTexture(name, width, height);
  std::vector<uint8_t>& px = picture->pixels();
  const size_t count = px.size() / 4;
  size_t at = 0, read = 0;
  while (read + 8 <= bytes) {
    const size_t clear = Get32(runs + read), kept = Get32(runs + read + 4);
    read += 8;
    // The order matters: at never passes count and clear is tested first, so neither subtraction
    // can wrap.
    if (clear > count - at || kept > count - at - clear || kept * 4 > bytes - read) break;
    at += clear;
    std::memcpy(&px[at * 4], runs + read, kept * 4);
    at += kept;
    read += kept * 4;
  }
  if (at != count || read != bytes) {
    kel::LogWarning("baked picture '" + name + "' does not make a " + std::to_string(width) + "x" +
                    std::to_string(height) + " picture; it is painted instead");
    return nullptr;
  }
  return picture;
}

}  // namespace scene::art
