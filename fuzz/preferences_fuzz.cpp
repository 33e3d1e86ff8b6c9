// Any text as a preference file: reading never throws, and what it reads writes back to itself.
#include "fuzz/StoreChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      kel::fuzz::CheckPreferencesText({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "preferences check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
