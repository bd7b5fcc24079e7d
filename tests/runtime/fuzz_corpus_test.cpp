// Every input kept in fuzz/corpus (the seeds, and the cases the fuzzers found) runs through
// its target again, under this build's sanitizers: what was mended stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryKeptInputPassesItsTarget) {
  for (const fuzz::Named& t : fuzz::targets()) {
    SCOPED_TRACE(t.name);
    const fs::path dir = fs::path(ZUBBO_SOURCE_DIR) / "fuzz" / "corpus" / t.name;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty());
    for (const fs::path& f : files) {
      SCOPED_TRACE(f.filename().string());
      std::ifstream in(f, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A target aborts when one of its checks fails.
      EXPECT_EQ(t.target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
  }
}

}  // namespace
