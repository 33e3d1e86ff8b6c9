// Bakes the splash's wordmark, its glow and its line of words (as the window's first frame draws
// them) into a source file of the program, so the window shows the splash at once instead of
// painting the word and opening a font first. Where this machine has no font to paint the word
// with, the file bakes nothing and the game paints the pictures when it starts.
//
//   kelvane_splash OUT.cpp
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SdlDisplay.h"
#include "scene/GameScene.h"
#include "scene/art/BakedPicture.h"
#include "scene/art/MenuArt.h"

namespace {

// Writes the bytes as decimal numbers, 32 to a row, in an array whose name the later tables refer
// to. The trailing comma is legal in a C++ initializer.
void WriteBytes(std::ofstream& out, const std::string& name, const std::vector<uint8_t>& bytes) {
  out << "const uint8_t " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 32 == 0) out << "\n";
    out << static_cast<int>(bytes[i]) << ",";
  }
  out << "\n};\n";
}

std::vector<uint8_t> Bytes(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // The closing zero lets the baked array be read as a C string, and means that an empty text
  // still yields an array of one element.
  bytes.push_back(0);
  return bytes;
}

// The words the start-up splash draws in the window's first frame, at the window's first size.
std::vector<kel::Fonts::CachedText> SplashWords() {
  // Default options give the size the window first opens at; text laid out for another size might
  // not match what the first frame asks for.
  const kel::SdlDisplayOptions window;
  kel::Scene splash;
  splash.SetScreenSize({window.width, window.height});
  scene::BuildStartUpSplash(splash);
  // Clearing the cache just before the render means that what Cached returns afterwards comes from
  // drawing this splash, not from earlier font work such as the probe in main.
  kel::Fonts::ClearCache();
  std::string error;
  auto renderer = kel::Renderer::CreateOffscreen(window.width, window.height, &error);
  if (!renderer) {
    std::fprintf(stderr, "kelvane_splash: %s; the game will draw its words\n", error.c_str());
    return {};
  }
  renderer->Render(splash);
  return kel::Fonts::Cached();
}

void WriteWords(std::ofstream& out, const std::vector<kel::Fonts::CachedText>& words) {
  // An array with no elements would not compile, so nothing is written and main passes nullptr
  // with a count of 0 instead of kTexts.
  if (words.empty()) return;
  // The byte arrays go out first because the table below names them and takes their sizes with
  // sizeof. The index ties them together: word 0 uses kWords0, kFont0, kScript0 and kRuns0.
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string n = std::to_string(i);
    WriteBytes(out, "kWords" + n, Bytes(words[i].text));
    WriteBytes(out, "kFont" + n, Bytes(words[i].font.file));
    WriteBytes(out, "kScript" + n, Bytes(words[i].font.script));
    WriteBytes(out, "kRuns" + n, scene::art::PackPicture(*words[i].image.texture));
  }
  out << "const scene::art::BakedText kTexts[] = {\n";
  for (size_t i = 0; i < words.size(); ++i) {
    const kel::Fonts::CachedText& w = words[i];
    const std::string n = std::to_string(i);
    out << "    {reinterpret_cast<const char*>(kWords" << n
        << "), reinterpret_cast<const char*>(kFont" << n << "), " << w.font.faceIndex
        << ", reinterpret_cast<const char*>(kScript" << n << "), "
        << (w.font.direction == kel::TextDirection::RightToLeft ? "true" : "false") << ", "
        << w.lineHeight << ", " << w.maxWidth << ", " << static_cast<int>(w.align) << ", "
        << w.image.lineHeight << ", " << w.image.lineCount << ", {" << w.image.texture->width()
        << ", " << w.image.texture->height() << ", kRuns" << n << ", sizeof kRuns" << n << "}},\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvane_splash OUT.cpp\n");
    return 2;
  }
  const std::string path = argv[1];
  // The output is built under a temporary name and renamed at the end, so a run that fails midway
  // does not leave a half-written source file at the real path.
  const std::string temporary = path + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << "// Made by tools/BakeSplash.cpp when the game is built.\n"
         "#include <cstdint>\n\n#include \"scene/art/BakedPicture.h\"\n#include "
         "\"scene/art/MenuArt.h\"\n\nnamespace {\n";
  // Rendering one letter is the test for a usable font. Without one, the output still holds its
  // includes and an empty namespace, so it compiles, and the run counts as a success.
  const bool fonts = kel::Fonts::RenderUncached("K", kel::Fonts::Default(), 16).texture != nullptr;
  if (fonts) {
    auto logo = scene::menuart::PaintLogo();
    auto glow = scene::menuart::PaintLogoGlow();
    WriteBytes(out, "kLogo", scene::art::PackPicture(*logo));
    WriteBytes(out, "kGlow", scene::art::PackPicture(*glow));
    std::vector<kel::Fonts::CachedText> words = SplashWords();
    // WriteWords dereferences each word's texture, so entries without one must go first. This also
    // keeps the count written below equal to the rows in kTexts.
    std::erase_if(words, [](const kel::Fonts::CachedText& w) { return !w.image.texture; });
    WriteWords(out, words);
    // The baked data registers itself: initialising this constant runs the lambda, which hands
    // over the pictures and the words, so no other source has to call into the generated file.
    out << "const bool baked = [] {\n"
        << "  scene::menuart::UseBakedLogo({" << logo->width() << ", " << logo->height()
        << ", kLogo, sizeof kLogo}, {" << glow->width() << ", " << glow->height()
        << ", kGlow, sizeof kGlow});\n"
        << "  scene::menuart::UseBakedSplashText(" << (words.empty() ? "nullptr" : "kTexts") << ", "
        << words.size() << ");\n  return true;\n}();\n";
  } else {
    std::fprintf(stderr, "kelvane_splash: no fonts here; the game will paint its wordmark\n");
  }
  out << "}  // namespace\n";
  // Closing flushes what is still buffered, so the check after it also catches a late write
  // failure. A failed open shows up here too, since the stream keeps its error state through the
  // writes.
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
