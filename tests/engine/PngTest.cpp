// The PNG codec: pictures come back exact to the byte, pictures from another encoder read as the
// format defines them, and damaged files are refused with a reason, never a crash or a hang.
#include "engine/Png.h"
#include "engine/Screenshot.h"

#include "fuzz/PngChecks.h"
#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kel {
namespace {

using test::Cat;
using namespace std::string_view_literals;

std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::vector<uint8_t> Pixels(std::string_view bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// Files built by hand from the format, independent of the codec under test.
std::string Chunk(std::string_view type, std::string_view data) {
  return Cat(Be32(static_cast<uint32_t>(data.size())), type, data,
             Be32(fuzz::PngCrc(Cat(type, data))));
}

std::string Ihdr(uint32_t width, uint32_t height, int depth, int colour, int interlace = 0) {
  const char rest[5] = {static_cast<char>(depth), static_cast<char>(colour), 0, 0,
                        static_cast<char>(interlace)};
  return Chunk("IHDR", Cat(Be32(width), Be32(height), std::string_view(rest, 5)));
}

// A zlib stream of stored blocks, so the test says exactly which bytes inflate. `final` false
// leaves the stream unfinished.
std::string Stored(std::string_view raw, bool final = true) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const auto n = static_cast<uint16_t>(raw.size());
  const char block[5] = {static_cast<char>(final ? 1 : 0), static_cast<char>(n & 0xFF),
                         static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
                         static_cast<char>((~n >> 8) & 0xFF)};
  std::string out = Cat("\x78\x01", std::string_view(block, 5), raw);
  if (final) out += Be32(b << 16 | a);
  return out;
}

std::string Png(std::initializer_list<std::string> chunks) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  for (const auto& c : chunks) out += c;
  return out;
}

const std::string kIend = Chunk("IEND", "");

// Two rows of two RGBA pixels, each row led by its filter byte (0, none).
std::string TwoByTwoRows(char firstFilter = 0) {
  std::string raw;
  raw.push_back(firstFilter);
  raw += "\x10\x20\x30\x40\x50\x60\x70\x80";
  raw.push_back(0);
  raw += "\x90\xa0\xb0\xc0\xd0\xe0\xf0\xff";
  return raw;
}

std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  for (auto& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

struct Picture {
  const char* what;
  int width, height;
  std::vector<uint8_t> rgba;
};

std::vector<Picture> RoundTripPictures() {
  std::vector<Picture> out;
  // Straight alpha: a see-through pixel keeps its colour, which a premultiplying path would lose.
  out.push_back({"one see-through pixel", 1, 1, {200, 10, 30, 0}});
  Picture steps{"alpha in steps", 4, 3, {}};
  for (int i = 0; i < 12; ++i) {
    steps.rgba.insert(steps.rgba.end(),
                      {static_cast<uint8_t>(i * 20), 255, static_cast<uint8_t>(7 * i),
                       static_cast<uint8_t>(i * 23)});
  }
  out.push_back(steps);
  Picture row{"a single row", 64, 1, {}};
  for (int x = 0; x < 64; ++x) {
    row.rgba.insert(row.rgba.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(255 - x), 0,
                                     static_cast<uint8_t>(x < 32 ? 255 : x * 3)});
  }
  out.push_back(row);
  out.push_back({"a single column", 1, 64, Noise(64 * 4, 7)});
  out.push_back({"noise over every alpha", 37, 23, Noise(37 * 23 * 4, 99)});
  return out;
}

TEST(Png, PicturesComeBackExactlyAsWritten) {
  for (const Picture& p : RoundTripPictures()) {
    SCOPED_TRACE(p.what);
    std::string png, error;
    ASSERT_TRUE(EncodePng(p.width, p.height, p.rgba, png, &error)) << error;
    const PngRead read = DecodePng(png);
    ASSERT_TRUE(read.image) << read.error;
    EXPECT_EQ(read.image->width, p.width);
    EXPECT_EQ(read.image->height, p.height);
    EXPECT_EQ(read.image->rgba, p.rgba);
  }
  // And through a file, as the game saves and loads them.
  const Picture p = RoundTripPictures().back();
  Texture picture("noise", p.width, p.height);
  picture.pixels() = p.rgba;
  test::TempFolder dir;
  const std::string path = (dir / "noise.png").string();
  std::string error;
  ASSERT_TRUE(SavePng(picture, path, &error)) << error;
  auto loaded = LoadPicture(path, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->width(), p.width);
  EXPECT_EQ(loaded->height(), p.height);
  EXPECT_EQ(loaded->pixels(), p.rgba);
}

TEST(Png, SmoothPicturesPackSmall) {
  // A flat colour, and a gradient down the picture that only the row filters make cheap.
  std::vector<uint8_t> flat, ramp;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      flat.insert(flat.end(), {40, 90, 200, 128});
      ramp.insert(ramp.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                               static_cast<uint8_t>((x + y) / 2), static_cast<uint8_t>(255 - x)});
    }
  }
  std::string png;
  ASSERT_TRUE(EncodePng(256, 256, flat, png));
  EXPECT_LT(png.size(), 1000u);
  ASSERT_TRUE(EncodePng(256, 256, ramp, png));
  EXPECT_LT(png.size(), 40000u);  // of 262144 bytes of pixels
}

TEST(Png, EncodingRefusesPixelsThatDoNotMakeThePicture) {
  std::string png, error;
  EXPECT_FALSE(EncodePng(0, 4, {}, png, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
  EXPECT_FALSE(EncodePng(2, 2, std::vector<uint8_t>(15), png, &error));
  EXPECT_NE(error.find("do not match"), std::string::npos) << error;
  EXPECT_FALSE(
      EncodePng(kPngMaxSide + 1, 1, std::vector<uint8_t>((kPngMaxSide + 1) * 4), png, &error));
}

// Pictures made with Python's zlib and a filter step written by hand, and the pixels the format
// says they hold. In the 5x5 ones row y has filter y % 5 (none, sub, up, average, Paeth); Grey8
// carries a text chunk and GreyAlpha8 splits its image data over two chunks. Grey8Paeth is all
// Paeth, with many of the ties where its choice between neighbours matters.
struct Fixture {
  const char* name;
  int side;
  const char* png;
  const char* rgba;
};
const Fixture kFixtures[] = {
    {"Grey8", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000050800000000a80479390000001474455874436f6d"
     "6d656e74006d6164652062792068616e642ca8fa29000000234944415478da63606066e3e461ac8d0302a6da"
     "1bc67d2f997f7d5309fccf529b0f04007f420abae575d04c0000000049454e44ae426082",
     "000000ff030303ff060606ff090909ff0c0c0cff7d7d7dffdbdbdbff393939ff979797fff5f5f5fffafafaff"
     "b3b3b3ff6c6c6cff252525ffdededeff777777ff8b8b8bff9f9f9fffb3b3b3ffc7c7c7fff4f4f4ff636363ff"
     "d2d2d2ff414141ffb0b0b0ff"},
    {"Grey8Keyed", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000050800000000a80479390000000274524e53003929"
     "964530000000234944415478da63606066e3e461ac8d0302a6da1bc67d2f997f7d5309fccf529b0f04007f42"
     "0abae575d04c0000000049454e44ae426082",
     "000000ff030303ff060606ff090909ff0c0c0cff7d7d7dffdbdbdbff39393900979797fff5f5f5fffafafaff"
     "b3b3b3ff6c6c6cff252525ffdededeff777777ff8b8b8bff9f9f9fffb3b3b3ffc7c7c7fff4f4f4ff636363ff"
     "d2d2d2ff414141ffb0b0b0ff"},
    {"Grey2", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000050200000000e2b46198000000174944415478da63"
     "b064602c3fc964e5c0bc9c91c5ea3800187203a74acafd0c0000000049454e44ae426082",
     "000000ffffffffffaaaaaaff555555ff000000ff555555ffffffffff555555ffffffffff555555ffaaaaaaff"
     "ffffffff000000ff555555ffaaaaaaffffffffffffffffffffffffffffffffffffffffff000000ffffffffff"
     "aaaaaaff555555ff000000ff"},
    {"GreyAlpha8", 5,
     "89504e470d0a1a0a0000000d49484452000000050000000508040000002766ee6e0000001c4944415478da63"
     "6028662e63abe4ace1a967acfd1007054cb5b5376e181bf7f5619d3d5e0000001d49444154bd7cc9fc6bcbb7"
     "321595c08bffffb3d4d6e6e7e71b03713e004a091799d0f1263e0000000049454e44ae426082",
     "0000007303030376060606790909097c0c0c0c7f7d7d7df0dbdbdb4e393939ac9797970af5f5f568fafafa6d"
     "b3b3b3266c6c6cdf25252598dedede51777777ea8b8b8bfe9f9f9f12b3b3b326c7c7c73af4f4f467636363d6"
     "d2d2d245414141b4b0b0b023"},
    {"Rgb8", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000050802000000020db1b20000004a49444154780163"
     "60287ec65cf692adf20d67cd7b9efa4f8cb51f92e39000536d6ded8d1b378c8d8dfbfafa5ebe7cc9fc6bcbdb"
     "6f65df545454022f06feffff9f05289f0f04c620020800df49269fce1d5de40000000049454e44ae426082",
     "0073e6ff0376e9ff0679ecff097cefff0c7ff2ff7df063ffdb4ec1ff39ac1fff970a7dfff568dbfffa6de0ff"
     "b32699ff6cdf52ff25980bffde51c4ff77ea5dff8bfe71ff9f1285ffb32699ffc73aadfff467daff63d649ff"
     "d245b8ff41b427ffb02396ff"},
    {"Rgb8Keyed", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000050802000000020db1b20000000674524e53007700"
     "ea005d94fb43710000004a4944415478da6360287ec65cf692adf20d67cd7b9efa4f8cb51f92e39000536d6d"
     "ed8d1b378c8d8dfbfafa5ebe7cc9fc6bcbdb6f65df545454022f06feffff9f05289f0f04c6f9100000df4926"
     "9fdb65adf80000000049454e44ae426082",
     "0073e6ff0376e9ff0679ecff097cefff0c7ff2ff7df063ffdb4ec1ff39ac1fff970a7dfff568dbfffa6de0ff"
     "b32699ff6cdf52ff25980bffde51c4ff77ea5d008bfe71ff9f1285ffb32699ffc73aadfff467daff63d649ff"
     "d245b8ff41b427ffb02396ff"},
    {"Rgb16", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000051002000000529d6df1000000704944415478da63"
     "6060602c667ac6c8cc54c6fc92898db992e50d33274b0deb7b161ed67ab64f8c4cb5cc1f589319e398e25031"
     "043201a56b81f806181a83204b1f731f4b1fcb4b106466fdc5ba85fd2df337a0e1df9855585498559803992f"
     "02f17f106481eace67ca076363280dc5008b0a2770e2b5a8460000000049454e44ae426082",
     "000102ff010203ff020304ff030405ff040506ff020305ff030506ff050608ff060809ff07090aff040607ff"
     "060809ff08090bff0a0b0dff0b0d0eff07080aff090a0cff0b0d0eff0d0f10ff0f1112ff090b0cff0c0d0fff"
     "0e1011ff111214ff131516ff"},
    {"Rgba8", 5,
     "89504e470d0a1a0a0000000d49484452000000050000000508060000008d6f26e5000000514944415478da63"
     "60287e16c95cf63286adf24d3c67cdfb249efa4fa98cb51f92afc5a101a65a20b80104c640d007042f8180f9"
     "d796b7cbbf957d2b530182c08b8181ff818005a4321f048cc1641f880000162132b04268a135000000004945"
     "4e44ae426082",
     "0073e6590376e95c0679ec5f097cef620c7ff2657df063d6db4ec13439ac1f92970a7df0f568db4efa6de053"
     "b326990c6cdf52c525980b7ede51c43777ea5dd08bfe71e49f1285f8b326990cc73aad20f467da4d63d649bc"
     "d245b82b41b4279ab0239609"},
    {"Palette8Transparent", 5,
     "89504e470d0a1a0a0000000d4948445200000005000000050803000000bab1d6d700000015504c54450000ff"
     "325ae164b4c3960ea5c86887fac2692c1c4bab602eeb0000000474524e53004080c86d353993000000164944"
     "415478da636000014630c9042699c1240b9804000096000b3c26163f0000000049454e44ae426082",
     "0000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff00"
     "0000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff00"
     "0000ff000000ff000000ff00"},
    {"Palette4Transparent", 5,
     "89504e470d0a1a0a0000000d49484452000000050000000504030000007f413bd600000015504c54450000ff"
     "325ae164b4c3960ea5c86887fac2692c1c4bab602eeb0000000474524e53004080c86d353993000000164944"
     "415478da636060606004622620660662162006000064000b3297bcf70000000049454e44ae426082",
     "0000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff00"
     "0000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff000000ff00"
     "0000ff000000ff000000ff00"},
    {"Grey8Paeth", 8,
     "89504e470d0a1a0a0000000d4948445200000008000000080800000000e164e157000000394944415478da0d"
     "8a4111000008c27810c638c421827188431cfd6dbbd1eb021902adea25f4140df7158ef8e19786951075a84c"
     "67614611dc1edb5d1c117e2fa94b0000000049454e44ae426082",
     "787878ff000000ff787878ff505050ff505050ff505050ff000000ff282828ff787878ff000000ff505050ff"
     "282828ff787878ff505050ff787878ff000000ff787878ff505050ff505050ff000000ff505050ff000000ff"
     "505050ff282828ff000000ff505050ff282828ff787878ff787878ff787878ff282828ff787878ff505050ff"
     "505050ff000000ff787878ff787878ff282828ff000000ff282828ff282828ff787878ff505050ff787878ff"
     "282828ff787878ff505050ff787878ff787878ff282828ff505050ff505050ff505050ff000000ff000000ff"
     "787878ff282828ff787878ff282828ff787878ff787878ff787878ff505050ff505050ff"},
};

TEST(Png, ReadsPicturesFromAnotherEncoder) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const PngRead read = DecodePng(FromHex(f.png));
    ASSERT_TRUE(read.image) << read.error;
    EXPECT_EQ(read.image->width, f.side);
    EXPECT_EQ(read.image->height, f.side);
    EXPECT_EQ(read.image->rgba, Pixels(FromHex(f.rgba)));
  }
}

TEST(Png, ReadsWhatTheFormatAllowsAtItsEdges) {
  // A pixel past the end of the palette shows opaque black, as other readers show it.
  const std::string palette = Png({Ihdr(3, 1, 8, 3), Chunk("PLTE", "\xff\x00\x00\x00\xff\x00"sv),
                                   Chunk("IDAT", Stored("\0\0\1\7"sv)), kIend});
  PngRead read = DecodePng(palette);
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(read.image->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255}));

  // Image data a byte a chunk, an unknown chunk that may be skipped, and bytes after the end.
  const std::string stream = Stored(TwoByTwoRows());
  std::string file = Png({Ihdr(2, 2, 8, 6), Chunk("prVt", "private")});
  for (char c : stream) file += Chunk("IDAT", std::string(1, c));
  file += kIend + "trailing bytes";
  read = DecodePng(file);
  ASSERT_TRUE(read.image) << read.error;
  const std::string rows = TwoByTwoRows();
  EXPECT_EQ(read.image->rgba, Pixels(rows.substr(1, 8) + rows.substr(10, 8)));
}

TEST(Png, DamagedFilesAreRefusedWithAReason) {
  const std::string idat = Chunk("IDAT", Stored(TwoByTwoRows()));
  const std::string sound = Png({Ihdr(2, 2, 8, 6), idat, kIend});
  ASSERT_TRUE(DecodePng(sound).image) << DecodePng(sound).error;
  std::string badCrc = sound;
  badCrc[8 + 8 + 13] ^= 1;  // the header's checksum
  std::string badData = sound;
  badData[8 + 25 + 8 + 9] ^= 0x40;  // a pixel inside the image data

  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"nothing", "", "not a PNG"},
      {"another format", std::string("GIF89a\x02\x00\x02\x00 and so on"sv), "not a PNG"},
      {"a bad header checksum", badCrc, "checksum"},
      {"a bad image data checksum", badData, "checksum"},
      {"a huge picture with little data", Png({Ihdr(16384, 16384, 8, 6), idat, kIend}),
       "less image data"},
      {"a side past the limit", Png({Ihdr(16385, 1, 8, 6), idat, kIend}), "larger than"},
      {"no width", Png({Ihdr(0, 2, 8, 6), idat, kIend}), "empty"},
      {"a byte short",
       Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", Stored(TwoByTwoRows().substr(1))), kIend}),
       "less image data"},
      {"a byte over", Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", Stored(TwoByTwoRows() + "x")), kIend}),
       "more image data"},
      {"an unknown row filter",
       Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", Stored(TwoByTwoRows(5))), kIend}), "unknown filter"},
      {"an unfinished stream",
       Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", Stored(TwoByTwoRows(), false)), kIend}), "cut short"},
      {"a damaged stream", Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", "\x78\x01\x07garbage"), kIend}),
       "damaged"},
      {"a bit depth the colour type lacks", Png({Ihdr(2, 2, 3, 0), idat, kIend}), "bit depth"},
      {"a 16-bit palette", Png({Ihdr(2, 2, 16, 3), idat, kIend}), "bit depth"},
      {"an unknown colour type", Png({Ihdr(2, 2, 8, 5), idat, kIend}), "colour type"},
      {"interlacing", Png({Ihdr(2, 2, 8, 6, 1), idat, kIend}), "interlaced"},
      {"a short header", Png({Chunk("IHDR", "\0\0\0\2\0\0\0\2\x08\x06"sv), idat, kIend}),
       "wrong length"},
      {"data before the header", Png({idat, Ihdr(2, 2, 8, 6), kIend}), "start with a header"},
      {"two headers", Png({Ihdr(2, 2, 8, 6), Ihdr(2, 2, 8, 6), idat, kIend}), "two header"},
      {"an unknown critical chunk",
       Png({Ihdr(2, 2, 8, 6), Chunk("CgBI", "\0\0\0\0"sv), idat, kIend}), "does not know"},
      {"a chunk without a name", Png({Ihdr(2, 2, 8, 6), Chunk("12@4", ""), idat, kIend}),
       "no name"},
      {"a chunk longer than any", Png({Ihdr(2, 2, 8, 6), Be32(0xFFFFFFFFu) + "IDAT...."}),
       "impossible length"},
      {"no image data", Png({Ihdr(2, 2, 8, 6), kIend}), "no image data"},
      {"image data split by another chunk",
       Png({Ihdr(2, 2, 8, 6), Chunk("IDAT", ""), Chunk("tEXt", "a\0b"sv), idat, kIend}), "split"},
      {"a palette picture without its palette", Png({Ihdr(2, 2, 8, 3), idat, kIend}),
       "without a palette"},
      {"more transparency than colours",
       Png({Ihdr(2, 2, 8, 3), Chunk("PLTE", "\1\2\3"sv), Chunk("tRNS", "\1\2"sv), idat, kIend}),
       "more transparency"},
      {"a key of the wrong size", Png({Ihdr(2, 2, 8, 2), Chunk("tRNS", "\0\1"sv), idat, kIend}),
       "wrong length"},
      {"no end chunk", Png({Ihdr(2, 2, 8, 6), idat}), "cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PngRead read = DecodePng(c.bytes);
    EXPECT_FALSE(read.image);
    EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
  }
}

TEST(Png, EveryCutOfAFileIsRefused) {
  std::string written;
  ASSERT_TRUE(EncodePng(7, 5, Noise(7 * 5 * 4, 3), written));
  for (const std::string& file : {FromHex(kFixtures[0].png), written}) {
    for (size_t n = 0; n < file.size(); ++n) {
      const PngRead read = DecodePng(std::string_view(file).substr(0, n));
      EXPECT_FALSE(read.image) << n;
      EXPECT_FALSE(read.error.empty()) << n;
    }
  }
}

TEST(Png, AnyChangedByteIsReadSafely) {
  // Every byte of every fixture set to a few values, with the checksums as they are and mended:
  // what is accepted has its claimed size and writes back the same, what is refused says why.
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const std::string file = FromHex(f.png);
    for (size_t i = 0; i < file.size(); ++i) {
      for (unsigned char v : {0x00, 0x05, 0x80, 0xff}) {
        std::string changed = file;
        changed[i] = static_cast<char>(v);
        const std::string failure = fuzz::CheckPngBytes(changed);
        ASSERT_EQ(failure, "") << "byte " << i << " set to " << int{v};
      }
    }
  }
}

TEST(Png, LoadingSaysWhichFileAndWhy) {
  test::TempFolder dir;
  const std::string text = (dir / "notes.png").string();
  test::WriteBytes(text, "not a picture at all");
  std::string error;
  EXPECT_FALSE(LoadPicture(text, &error));
  EXPECT_NE(error.find(text), std::string::npos) << error;
  EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
  EXPECT_FALSE(LoadPicture(dir.path().string(), &error));
  EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
}

}  // namespace
}  // namespace kel
