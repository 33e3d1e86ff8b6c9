// Any bytes as a save file: the walk never leaves the input, what it accepts writes back to the
// same values, and a batch of writes leaves the bytes that single writes would.
#include "fuzz/StoreChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      kel::fuzz::CheckSaveFileBytes({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "save file check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
