// Bakes the splash's wordmark and its glow into a source file of the program, so the window
// shows the splash at once instead of painting the word first. Where this machine has no font to
// paint the word with, the file bakes nothing and the game paints the pictures when it starts.
//
//   kelvane_splash OUT.cpp
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "scene/art/BakedPicture.h"
#include "scene/art/MenuArt.h"

namespace {

void WriteBytes(std::ofstream& out, const std::string& name, const std::vector<uint8_t>& bytes) {
  out << "const uint8_t " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 32 == 0) out << "\n";
    out << static_cast<int>(bytes[i]) << ",";
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvane_splash OUT.cpp\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string temporary = path + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << "// Made by tools/BakeSplash.cpp when the game is built.\n"
         "#include <cstdint>\n\n#include \"scene/art/MenuArt.h\"\n\nnamespace {\n";
  const bool fonts = kel::Fonts::RenderUncached("K", kel::Fonts::Default(), 16).texture != nullptr;
  if (fonts) {
    auto logo = scene::menuart::PaintLogo();
    auto glow = scene::menuart::PaintLogoGlow();
    WriteBytes(out, "kLogo", scene::art::PackPicture(*logo));
    WriteBytes(out, "kGlow", scene::art::PackPicture(*glow));
    out << "const bool baked = [] {\n"
        << "  scene::menuart::UseBakedLogo({" << logo->width() << ", " << logo->height()
        << ", kLogo, sizeof kLogo}, {" << glow->width() << ", " << glow->height()
        << ", kGlow, sizeof kGlow});\n  return true;\n}();\n";
  } else {
    std::fprintf(stderr, "kelvane_splash: no fonts here; the game will paint its wordmark\n");
  }
  out << "}  // namespace\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "kelvane_splash: cannot write \"%s\"\n", temporary.c_str());
    return 1;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "kelvane_splash: cannot write \"%s\"\n", path.c_str());
    return 1;
  }
  return 0;
}
