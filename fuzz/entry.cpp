// A libFuzzer binary for one target of targets.h, named by ZUBBO_FUZZ_TARGET.
#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ZUBBO_FUZZ_TARGET(data, size);
}
