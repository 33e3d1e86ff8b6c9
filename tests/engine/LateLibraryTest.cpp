// Libraries opened when first needed: a function binds by name, and a missing library or
// function is refused with a reason instead of leaving a null pointer to be called.
#include "engine/LateLibrary.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

using GetTicks = unsigned (*)();

TEST(LateLibrary, BindsAFunctionByNameFromTheFirstNameThatLoads) {
  LateLibrary sdl("SDL", {"libkelvane-no-such-library.so", "libSDL2-2.0.so.0"});
  GetTicks ticks = nullptr;
  ASSERT_TRUE(sdl.Bind(ticks, "SDL_GetTicks")) << sdl.failure();
  EXPECT_TRUE(sdl.ok());
  EXPECT_NE(ticks, nullptr);
}

TEST(LateLibrary, AMissingLibraryOrFunctionIsRefusedWithItsReason) {
  LateLibrary missing("the nothing library", {"libkelvane-no-such-library.so"});
  GetTicks ticks = reinterpret_cast<GetTicks>(1);
  EXPECT_FALSE(missing.Bind(ticks, "SDL_GetTicks"));
  EXPECT_EQ(ticks, nullptr);
  EXPECT_NE(missing.failure().find("cannot load the nothing library"), std::string::npos);

  LateLibrary sdl("SDL", {"libSDL2-2.0.so.0"});
  EXPECT_FALSE(sdl.Bind(ticks, "SDL_NoSuchFunction"));
  EXPECT_EQ(sdl.failure(), "this SDL lacks SDL_NoSuchFunction");
  // Once refused, always refused: a chain of binds fails as a whole.
  EXPECT_FALSE(sdl.Bind(ticks, "SDL_GetTicks"));
  EXPECT_FALSE(sdl.ok());
}

}  // namespace
}  // namespace kel
