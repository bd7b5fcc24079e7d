// The fuzz targets: each takes any bytes as the file or text it stands for, runs the
// loader on them and checks what must hold whatever the input; a check that fails aborts.
// Built into libFuzzer binaries (fuzz_NAME, with clang) and into the test suite, which
// runs every kept input of fuzz/corpus/NAME/ through them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

// The ini reader and writer: parse, render, parse again.
int ini_doc(const std::uint8_t* data, std::size_t size);
// The save file as the game loads it: `general` made from it, a few frames, a save.
int save_loader(const std::uint8_t* data, std::size_t size);
// The notification schedule's file.
int schedule(const std::uint8_t* data, std::size_t size);
// The settings file.
int settings(const std::uint8_t* data, std::size_t size);
// The simulator's input file.
int input_script(const std::uint8_t* data, std::size_t size);

struct Named {
  const char* name;
  Target target;
};
const std::vector<Named>& targets();

}  // namespace fuzz
