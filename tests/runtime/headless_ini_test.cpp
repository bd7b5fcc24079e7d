// The save file: content, key order, atomic replacement, failures and bad numbers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rt/ini_file.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zubbo-ini-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    ini = std::make_unique<rt::IniFile>(dir.string());
    ini->set_debug([this](const std::string& s) { debug.push_back(s); });
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the file the way the game's first save does.
  void write_first() {
    ini->open("info.ini");
    ini->write_real("main", "candys", 120);
    ini->write_real("main", "level", 3);
    ini->write_real("upgrade", "upgr1", 2);
    ini->write_string("main", "starttime", "46023.4166666667");
    ASSERT_TRUE(ini->close());
  }
  std::vector<fs::path> leftovers() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "info.ini") out.push_back(e.path());
    return out;
  }

  fs::path dir;
  std::unique_ptr<rt::IniFile> ini;
  std::vector<std::string> debug;
};

TEST_F(IniFileTest, WritesSectionsAndKeysInTheOrderFirstWritten) {
  write_first();
  EXPECT_EQ(slurp(dir / "info.ini"),
            "[main]\ncandys = 120\nlevel = 3\nstarttime = 46023.4166666667\n\n\n[upgrade]\nupgr1 = 2\n");
  // Rewriting a key keeps its place; a new key goes last in its section.
  ini->open("info.ini");
  ini->write_real("main", "music", 2);
  ini->write_real("main", "candys", 7.5);
  ASSERT_TRUE(ini->close());
  EXPECT_EQ(slurp(dir / "info.ini"),
            "[main]\ncandys = 7.50\nlevel = 3\nstarttime = 46023.4166666667\nmusic = 2\n\n\n"
            "[upgrade]\nupgr1 = 2\n");
  EXPECT_TRUE(leftovers().empty());
  EXPECT_TRUE(debug.empty());
}

TEST_F(IniFileTest, ReadsBackWhatWasWrittenAndDefaultsForTheRest) {
  write_first();
  ini->open("info.ini");
  EXPECT_EQ(ini->read_real("main", "candys", 0), 120);
  EXPECT_EQ(ini->read_real("upgrade", "upgr1", 0), 2);
  EXPECT_EQ(ini->read_real("upgrade", "upgr5", 4), 4);
  EXPECT_EQ(ini->read_string("main", "starttime", ""), "46023.4166666667");
  EXPECT_EQ(ini->read_string("main", "nothing", "def"), "def");
  EXPECT_TRUE(ini->close());
}

TEST_F(IniFileTest, NonNumbersReadAsTheDefault) {
  std::ofstream(dir / "info.ini") << "[main]\na = abc\nb = nan\nc = inf\nd = -inf\ne = 1e400\nf = 12abc\n"
                                     "g =\nh = 0x10\ni =  -3.25 \n";
  ini->open("info.ini");
  struct Case {
    const char* key;
    double want;
  };
  for (const Case& c : std::vector<Case>{{"a", 5}, {"b", 5}, {"c", 5}, {"d", 5}, {"e", 5}, {"f", 5},
                                         {"g", 5}, {"h", 5}, {"i", -3.25}}) {
    SCOPED_TRACE(c.key);
    const double v = ini->read_real("main", c.key, 5);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, c.want);
  }
  EXPECT_TRUE(ini->close());  // nothing written: nothing to fail
}

TEST_F(IniFileTest, WritesOnlyWhenSomethingWasWritten) {
  ini->open("info.ini");
  EXPECT_EQ(ini->read_real("main", "level", 1), 1);
  EXPECT_TRUE(ini->close());
  EXPECT_FALSE(fs::exists(dir / "info.ini"));
}

TEST_F(IniFileTest, ReportsEveryWrittenValue) {
  std::vector<std::string> seen;
  ini->set_on_write([&](const std::string& s, const std::string& k, const std::string& v) {
    seen.push_back(s + " " + k + " " + v);
  });
  write_first();
  EXPECT_EQ(seen, (std::vector<std::string>{"main candys 120", "main level 3", "upgrade upgr1 2",
                                            "main starttime 46023.4166666667"}));
}

TEST_F(IniFileTest, StopBeforeTheRenameLeavesTheOldFile) {
  write_first();
  const std::string before = slurp(dir / "info.ini");
  ini->set_before_rename([] { return false; });
  ini->open("info.ini");
  ini->write_real("main", "candys", 999);
  EXPECT_FALSE(ini->close());
  EXPECT_EQ(slurp(dir / "info.ini"), before);
  ASSERT_EQ(leftovers().size(), 1u);  // the cut-off temporary file
  EXPECT_NE(slurp(leftovers()[0]).find("candys = 999"), std::string::npos);
  ASSERT_FALSE(debug.empty());

  rt::IniFile next(dir.string());  // the next launch
  next.open("info.ini");
  EXPECT_EQ(next.read_real("main", "candys", 0), 120);
  next.close();
}

TEST_F(IniFileTest, KillBetweenTheTemporaryFileAndTheRenameLeavesTheOldFile) {
  write_first();
  const std::string before = slurp(dir / "info.ini");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rt::IniFile child(dir.string());
    child.set_before_rename([] {
      ::raise(SIGKILL);
      return true;
    });
    child.open("info.ini");
    child.write_real("main", "candys", 999);
    child.close();
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(slurp(dir / "info.ini"), before);
  ini->open("info.ini");
  EXPECT_EQ(ini->read_real("main", "candys", 0), 120);
  EXPECT_EQ(ini->read_real("main", "level", 0), 3);
  ini->close();
}

TEST_F(IniFileTest, FailedWriteReturnsFalseAndReports) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> break_it;
  };
  const std::vector<Case> cases = {
      // The file's name is taken by a folder: the rename fails.
      {"target is a folder", [](const fs::path& d) { fs::create_directory(d / "info.ini"); }},
      // The data folder is gone: no temporary file can be made.
      {"folder missing", [](const fs::path& d) { fs::remove_all(d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir);
    debug.clear();
    ini->open("info.ini");
    c.break_it(dir);
    ini->write_real("main", "candys", 1);
    EXPECT_FALSE(ini->close());
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_NE(debug[0].find("info.ini"), std::string::npos);
    if (fs::exists(dir)) {
      EXPECT_TRUE(leftovers().empty());  // no temporary file left
    }
    fs::remove_all(dir);
  }
}

TEST_F(IniFileTest, OpenWhileOpenClosesTheFirstFile) {
  ini->open("a.ini");
  ini->write_real("s", "k", 1);
  ini->open("b.ini");
  ini->write_real("s", "k", 2);
  EXPECT_TRUE(ini->close());
  EXPECT_EQ(slurp(dir / "a.ini"), "[s]\nk = 1\n");
  EXPECT_EQ(slurp(dir / "b.ini"), "[s]\nk = 2\n");
  // Writes with no file open go nowhere and say so.
  ini->write_real("s", "k", 3);
  EXPECT_EQ(debug.size(), 1u);
  EXPECT_EQ(ini->read_real("s", "k", 9), 9);
}

}  // namespace
