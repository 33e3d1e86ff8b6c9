// Every input the fuzzers were seeded with or have ever crashed on, through both store parsers
// and the PNG reader, so a fixed crash stays fixed in the normal (and the sanitizer) test build.
#include "fuzz/PngChecks.h"
#include "fuzz/StoreChecks.h"
#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptInputs() {
  std::vector<fs::path> found;
  for (const char* folder : {"fuzz/corpus", "fuzz/crashes"}) {
    const fs::path root = fs::path(KELVANE_SOURCE_DIR) / folder;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file() && it->path().filename() != ".gitkeep") found.push_back(it->path());
    }
  }
  return found;
}

TEST(FuzzReplay, EveryKeptInputPassesBothParsers) {
  const auto inputs = KeptInputs();
  ASSERT_FALSE(inputs.empty()) << "no seed inputs under " << KELVANE_SOURCE_DIR << "/fuzz/corpus";
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.string());
    const std::string bytes = test::ReadBytes(path);
    EXPECT_EQ(fuzz::CheckSaveFileBytes(bytes), "");
    EXPECT_EQ(fuzz::CheckPreferencesText(bytes), "");
  }
}

TEST(FuzzReplay, EveryKeptInputPassesThePngReader) {
  bool seeded = false;
  for (const auto& path : KeptInputs()) {
    SCOPED_TRACE(path.string());
    const std::string bytes = test::ReadBytes(path);
    EXPECT_EQ(fuzz::CheckPngBytes(bytes), "");
    seeded = seeded || path.parent_path().filename() == "png";
  }
  EXPECT_TRUE(seeded) << "no seed pictures under " << KELVANE_SOURCE_DIR << "/fuzz/corpus/png";
}

}  // namespace
}  // namespace kel
