#pragma once
// Pictures to and from PNG files: the screen (window or offscreen) and any Texture.
#include <memory>
#include <string>

#include "engine/Texture.h"

namespace kel {

class Renderer;

// Saves what has been drawn since the last present (so, for a window, call it between Render and
// Present). The file is opaque: the window behind the game is never see-through.
bool SaveScreenshot(const Renderer& renderer, const std::string& path,
                    std::string* error = nullptr);
bool SavePng(const Texture& picture, const std::string& path, std::string* error = nullptr);
// A PNG file (engine/Png.h says which), as straight-alpha RGBA; null (and why in *error) when
// it cannot be read.
std::shared_ptr<Texture> LoadPicture(const std::string& path, std::string* error = nullptr);

}  // namespace kel
