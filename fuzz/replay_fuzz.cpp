// Any bytes as a replay file: decoding never leaves the input, and what it accepts encodes back
// to a replay that decodes to the same bytes again. The input is tried twice, as it is and with
// its checksum made to match, so the fuzzer reaches the decoder behind the checksum.
#include "engine/Replay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(std::string_view bytes) {
  kel::ReplayRead read = kel::DecodeReplay(bytes);
  if (!read.replay) {
    if (read.error.empty()) {
      std::fprintf(stderr, "replay refused without a reason\n");
      std::abort();
    }
    return;
  }
  const std::string encoded = kel::EncodeReplay(*read.replay);
  kel::ReplayRead again = kel::DecodeReplay(encoded);
  if (!again.replay || kel::EncodeReplay(*again.replay) != encoded) {
    std::fprintf(stderr, "an accepted replay does not survive being written back\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  if (size >= 4) {
    std::string sealed = bytes.substr(0, size - 4);
    const std::uint32_t crc = kel::ReplayChecksum(sealed);
    for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    Check(sealed);
  }
  return 0;
}
