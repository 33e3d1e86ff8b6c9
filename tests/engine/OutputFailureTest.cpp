// Outputs that cannot be written say so: the trace and pictures on a full disk or /dev/full.
#include "engine/Screenshot.h"
#include "engine/Trace.h"

#include "tests/engine/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kel {
namespace {

using test::SmallDisk;
using test::TempFolder;
namespace fs = std::filesystem;

TEST(OutputFailure, ATraceThatCannotBeWrittenSaysSo) {
  Trace trace;
  ASSERT_TRUE(trace.OpenFile("/dev/full"));
  for (int i = 0; i < 3; ++i) trace.Event("spawn", {{"what", "Enemy01"}});
  EXPECT_FALSE(trace.Flush());
  EXPECT_TRUE(trace.writeFailed());
  EXPECT_EQ(trace.writeError(), std::strerror(ENOSPC));
  // Reopened on a file that can be written, it is sound again.
  TempFolder dir;
  ASSERT_TRUE(trace.OpenFile((dir / "trace.jsonl").string()));
  trace.Event("spawn");
  EXPECT_TRUE(trace.Flush());
  EXPECT_FALSE(trace.writeFailed());
}

TEST(OutputFailure, APictureThatCannotBeWrittenFailsAndLeavesNoCutFile) {
  Texture picture("shot", 64, 64);
  EXPECT_FALSE(SavePng(picture, "/dev/full"));
  std::string error;
  EXPECT_FALSE(SavePng(picture, "/dev/full", &error));
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;

  TempFolder dir;
  SmallDisk disk(dir / "small", "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.error();
  disk.Fill();
  EXPECT_FALSE(SavePng(picture, (dir / "small" / "shot.png").string()));
  EXPECT_FALSE(fs::exists(dir / "small" / "shot.png"));
  disk.Free();
  EXPECT_TRUE(SavePng(picture, (dir / "small" / "shot.png").string(), &error)) << error;
  EXPECT_GT(fs::file_size(dir / "small" / "shot.png"), 8u);
}

}  // namespace
}  // namespace kel
