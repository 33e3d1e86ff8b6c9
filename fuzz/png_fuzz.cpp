// Any bytes as a PNG file: the reader never leaves the input, refuses with a reason, and what it
// accepts writes back to the same pixels.
#include "fuzz/PngChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = kel::fuzz::CheckPngBytes({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "png check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
