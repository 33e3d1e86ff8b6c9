#pragma once
// Pictures painted when the game is built and carried in the program, for what must be on screen
// before anything could be painted: the splash's wordmark, its glow and its line of words. The
// pixels are stored as runs: transparent pixels are counted, the others kept as they are, so the
// mostly clear wordmark costs a fraction of its size.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace scene::art {

// Repeats of: a little-endian 32-bit count of clear pixels, a 32-bit count of pixels that
// follow, and those pixels' RGBA bytes.
std::vector<uint8_t> PackPicture(const kel::Texture& picture);
// Null, with a log line, where the runs do not make a w × h picture.
std::shared_ptr<kel::Texture> UnpackPicture(const std::string& name, int width, int height,
                                            const uint8_t* runs, size_t bytes);

struct BakedPicture {
  int width = 0;
  int height = 0;
  const uint8_t* runs = nullptr;
  size_t bytes = 0;
};

// Words as the font library drew them for these arguments (kel::Fonts::Render's), with the
// picture it gave.
struct BakedText {
  const char* text = "";
  const char* fontFile = "";
  int faceIndex = 0;
  const char* script = "";
  bool rightToLeft = false;
  int lineHeight = 0;
  int maxWidth = 0;
  int align = 0;  // kel::TextAlign
  int pictureLineHeight = 0;
  int lineCount = 0;
  BakedPicture picture;
};

}  // namespace scene::art
