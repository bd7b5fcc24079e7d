// The save file: content, key order, atomic replacement, failures and bad numbers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rt/data_folder.h"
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

// ---- damaged text, special files, symlinks, failures told once, the background ----

namespace {

std::string nul_text(const char* s, std::size_t n) { return std::string(s, n); }

// What a launch makes of a file: one read, a few writes, the file closed each time.
struct Launch {
  explicit Launch(const fs::path& dir) : ini(dir.string()) {
    ini.set_debug([this](const std::string& s) { debug.push_back(s); });
  }
  bool save(double candys) {
    ini.open("info.ini");
    ini.write_real("main", "candys", candys);
    return ini.close();
  }
  rt::IniFile ini;
  std::vector<std::string> debug;
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST(IniDoc, ReadsWhatItCanAndRendersOneForm) {
  struct Case {
    const char* name;
    std::string text, rendered;
    int skipped, nuls;
  };
  const std::vector<Case> cases = {
      {"plain", "[main]\ncandys=1\n[upgrade]\nupgr1 = 2\n", "[main]\ncandys = 1\n\n\n[upgrade]\nupgr1 = 2\n", 0, 0},
      // A NUL is no end of the file: what follows it is read.
      {"NUL first", nul_text("\0[main]\ncandys = 1234\nlevel = 7\n", 31), "[main]\ncandys = 1234\nlevel = 7\n", 0, 1},
      {"NUL inside a line", nul_text("[main]\ncandys = 12\0" "34\nlevel = 7\n", 31),
       "[main]\ncandys = 12\nlevel = 7\n", 1, 1},
      {"unclosed header", "[main\ncandys = 5\n", "candys = 5\n", 1, 0},
      {"word without =", "[main]\ncandys\nlevel = 3\n= 4\n", "[main]\nlevel = 3\n", 2, 0},
      {"empty header", "[]\na=1\n", "a = 1\n", 1, 0},
      {"junk after a header", "[main] x\na=1\n", "a = 1\n", 1, 0},
      {"comment after a header", "[main] ; the one\na=1\n", "[main]\na = 1\n", 0, 0},
      {"carriage returns", "[main]\rcandys = 1\r\rlevel = 2\r\n\r\n", "[main]\ncandys = 1\nlevel = 2\n", 0, 0},
      {"byte order mark", "\xEF\xBB\xBF[main]\na=1\n", "[main]\na = 1\n", 0, 0},
      // Found by the fuzzer: a mark inside the file, once or twice, that would have been
      // dropped only once the key came first in the file.
      {"marks inside", "[s]\n\xEF\xBB\xBFk=v\n\xEF\xBB\xBF\xEF\xBB\xBF k=w\n", "[s]\nk = w\n", 0, 0},
      {"blanks of every kind", " \t[main]\v\n\f a \t= \t1 \v\n", "[main]\na = 1\n", 0, 0},
      {"comments stay before what they stood before", "; top\n[main]\n# about a\na = 1\n; end\n",
       "; top\n[main]\n\n# about a\na = 1\n\n; end\n", 0, 0},
      {"a key twice, a section twice", "[main]\na=1\n[up]\nb=2\n[main]\na=3\nc=4\n",
       "[main]\na = 3\nc = 4\n\n\n[up]\nb = 2\n", 0, 0},
      {"keys before any header come first", "x=1\n[main]\na=2\n", "x = 1\n\n\n[main]\na = 2\n", 0, 0},
      {"values keep inner blanks and '='", "[s]\nk = a = b  c\n", "[s]\nk = a = b  c\n", 0, 0},
      {"nothing", "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::IniDoc doc;
    const rt::IniDoc::ReadReport r = doc.parse(c.text);
    EXPECT_EQ(r.skipped_lines, c.skipped);
    EXPECT_EQ(r.nul_bytes, c.nuls);
    EXPECT_EQ(doc.render(), c.rendered);
    rt::IniDoc again;
    EXPECT_FALSE(again.parse(doc.render()).damaged());
    EXPECT_EQ(again.render(), c.rendered);
  }
  rt::IniDoc doc;
  doc.parse(nul_text("\0[main]\ncandys = 1234\nlevel = 7\n", 31));
  ASSERT_NE(doc.find("main", "level"), nullptr);
  EXPECT_EQ(*doc.find("main", "level"), "7");
}

TEST(IniDoc, SetKeepsPlacesAndRefusesNamesThatWouldNotReadBack) {
  rt::IniDoc doc;
  doc.parse("[main]\na = 1\nb = 2\n");
  EXPECT_TRUE(doc.set("main", "a", "  new  "));
  EXPECT_TRUE(doc.set("main", "c", "line\nbreak\rand\0nul"));
  EXPECT_TRUE(doc.set("up", "k", "v"));
  EXPECT_EQ(doc.render(), "[main]\na = new\nb = 2\nc = line break and\n\n\n[up]\nk = v\n");
  for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
           {"main", ""}, {"main", "a=b"}, {"main", "[a"}, {"main", ";a"}, {"main", "#a"}, {"main", " a"},
           {"main", "a\nb"}, {"ma]in", "a"}, {"ma\nin", "a"}, {"[main", "a"}}) {
    SCOPED_TRACE(section + "/" + key);
    EXPECT_FALSE(doc.set(section, key, "x"));
  }
  EXPECT_EQ(doc.render(), "[main]\na = new\nb = 2\nc = line break and\n\n\n[up]\nk = v\n");
}

// A save that cannot be read is never replaced: one line names it and the reason, the game
// goes on from the defaults, and no write touches it, however often it saves.
TEST_F(IniFileTest, FileThatCannotBeReadIsKeptAndNeverWritten) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
      {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"/dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }, "not a regular file"},
      // A regular file whose every read fails with an I/O error.
      {"a failing read", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, "Input/output error"},
      {"larger than 1 MB",
       [](const fs::path& p) {
         std::string big = "[main]\ncandys = 1\n";
         while (big.size() <= rt::kMaxFileBytes) big += "pad = 0123456789\n";
         std::ofstream(p, std::ios::binary) << big;
       },
       "larger than"},
  };
  ::alarm(20);  // a read that blocks would hang here: end the test run instead
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "info.ini";
    c.make(file);
    const auto before = fs::symlink_status(file).type();
    const std::string before_bytes = fs::is_regular_file(file) && !fs::is_symlink(file) ? slurp(file) : "";
    Launch l(dir);
    l.ini.open("info.ini");
    EXPECT_EQ(l.ini.read_real("main", "candys", 7), 7);
    l.ini.close();
    ASSERT_EQ(l.debug.size(), 1u);
    EXPECT_TRUE(contains(l.debug[0], file.string())) << l.debug[0];
    EXPECT_TRUE(contains(l.debug[0], c.reason)) << l.debug[0];
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(l.save(100 + i));
    EXPECT_EQ(l.debug.size(), 1u);
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    if (!before_bytes.empty()) {
      EXPECT_EQ(slurp(file), before_bytes);
    }
    EXPECT_TRUE(leftovers().empty());
  }
  ::alarm(0);
}

// Mode 000 for a normal user: the read fails, and the file stays whole and unwritten.
TEST_F(IniFileTest, UnreadableFileIsNotReplaced) {
  std::ofstream(dir / "info.ini") << "[main]\ncandys = 1234\nlevel = 7\n";
  ::chmod((dir / "info.ini").c_str(), 0);
  ::chmod(dir.c_str(), 0777);  // so that a write over it could happen
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    Launch l(dir);
    l.ini.open("info.ini");
    const bool defaults = l.ini.read_real("main", "candys", 0) == 0;
    l.ini.close();
    bool refused = true;
    for (int i = 0; i < 3; ++i) refused = !l.save(5) && refused;
    const bool told = l.debug.size() == 1 && contains(l.debug[0], "Permission denied");
    ::_exit(defaults && refused && told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become a normal user here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ((fs::status(dir / "info.ini").permissions() & fs::perms::all), fs::perms::none);
  ::chmod((dir / "info.ini").c_str(), 0644);
  EXPECT_EQ(slurp(dir / "info.ini"), "[main]\ncandys = 1234\nlevel = 7\n");
  EXPECT_TRUE(leftovers().empty());
}

// A file that reads only in part gives what it holds, and its original bytes are kept
// aside before the first write: nothing of it is lost.
TEST_F(IniFileTest, DamagedFileIsCopiedAsideBeforeItsFirstWrite) {
  const std::string damaged = nul_text("\0[main]\ncandys = 1234\nlevel = 7\n", 31);
  std::ofstream(dir / "info.ini", std::ios::binary) << damaged;
  {
    Launch l(dir);
    l.ini.open("info.ini");
    EXPECT_EQ(l.ini.read_real("main", "candys", 0), 1234);
    EXPECT_EQ(l.ini.read_real("main", "level", 0), 7);
    l.ini.close();
    ASSERT_EQ(l.debug.size(), 1u);
    EXPECT_TRUE(contains(l.debug[0], "damaged")) << l.debug[0];
    EXPECT_FALSE(fs::exists(dir / "info.ini.damaged"));  // not before a write
    l.ini.open("info.ini");
    l.ini.write_real("main", "energy", 20);
    EXPECT_TRUE(l.ini.close());
    ASSERT_EQ(l.debug.size(), 2u);
    EXPECT_TRUE(contains(l.debug[1], (dir / "info.ini.damaged").string())) << l.debug[1];
    EXPECT_EQ(slurp(dir / "info.ini.damaged"), damaged);
    EXPECT_EQ(slurp(dir / "info.ini"), "[main]\ncandys = 1234\nlevel = 7\nenergy = 20\n");
    EXPECT_TRUE(l.save(1235));  // one copy is enough
    EXPECT_EQ(l.debug.size(), 2u);
  }
  // Another damaged file later never overwrites the first copy.
  std::ofstream(dir / "info.ini", std::ios::binary) << "[main\ncandys = 1\n";
  Launch l(dir);
  EXPECT_TRUE(l.save(2));
  EXPECT_EQ(slurp(dir / "info.ini.damaged"), damaged);
  EXPECT_EQ(slurp(dir / "info.ini.damaged-2"), "[main\ncandys = 1\n");
}

// An unclosed "[main" is skipped, not multiplied: the file keeps its size save after save
// and launch after launch.
TEST_F(IniFileTest, UnclosedHeaderNeverGrowsTheFile) {
  std::ofstream(dir / "info.ini") << "[main\ncandys = 5\n";
  std::vector<std::uintmax_t> sizes;
  for (int launch = 0; launch < 3; ++launch) {
    Launch l(dir);
    for (int save = 0; save < 3; ++save) {
      ASSERT_TRUE(l.save(9));
      sizes.push_back(fs::file_size(dir / "info.ini"));
    }
  }
  EXPECT_EQ(std::count(sizes.begin(), sizes.end(), sizes[0]), static_cast<long>(sizes.size()));
  EXPECT_EQ(slurp(dir / "info.ini"), "candys = 5\n\n\n[main]\ncandys = 9\n");
}

// A symlinked save stays a symlink: the write goes through to the file it names, in that
// file's own folder, whether the link is relative or absolute, a chain, or dangling.
TEST_F(IniFileTest, SymlinkedFileIsWrittenThroughToItsTarget) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // gives the target
  };
  const std::vector<Case> cases = {
      {"relative",
       [](const fs::path& d) {
         fs::create_directories(d / "elsewhere");
         std::ofstream(d / "elsewhere" / "save.ini") << "[main]\nlevel = 3\n";
         fs::create_symlink("elsewhere/save.ini", d / "info.ini");
         return d / "elsewhere" / "save.ini";
       }},
      {"absolute chain",
       [](const fs::path& d) {
         fs::create_directories(d / "a");
         std::ofstream(d / "a" / "real.ini") << "[main]\nlevel = 3\n";
         fs::create_symlink(d / "a" / "real.ini", d / "a" / "link.ini");
         fs::create_symlink(d / "a" / "link.ini", d / "info.ini");
         return d / "a" / "real.ini";
       }},
      {"dangling",
       [](const fs::path& d) {
         fs::create_directories(d / "b");
         fs::create_symlink("b/new.ini", d / "info.ini");
         return d / "b" / "new.ini";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = c.make(dir);
    const bool had = fs::exists(target);
    Launch l(dir);
    ASSERT_TRUE(l.save(42));
    EXPECT_TRUE(fs::is_symlink(dir / "info.ini"));
    EXPECT_EQ(slurp(target), had ? "[main]\nlevel = 3\ncandys = 42\n" : "[main]\ncandys = 42\n");
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().rfind(".", 0), 0u) << e.path();  // no temporary file left
    EXPECT_TRUE(l.debug.empty());
  }
}

// A failing disk is told once per cause, not at every save; once a write works again that
// is told too, and the next failure is told anew. The old file stays whole throughout.
TEST_F(IniFileTest, FailuresAreToldOncePerCauseUntilAWriteWorksAgain) {
  Launch l(dir);
  ASSERT_TRUE(l.save(1));
  const std::string saved = slurp(dir / "info.ini");
  // The disk is full: no file may grow beyond a few bytes (the kernel's own limit stands
  // in for the free space).
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 18; ++i) EXPECT_FALSE(l.save(100 + i));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(l.debug.size(), 1u);
  EXPECT_TRUE(contains(l.debug[0], "File too large")) << l.debug[0];
  EXPECT_EQ(slurp(dir / "info.ini"), saved);
  EXPECT_TRUE(leftovers().empty());

  EXPECT_TRUE(l.save(2));
  ASSERT_EQ(l.debug.size(), 2u);
  EXPECT_TRUE(contains(l.debug[1], "written again")) << l.debug[1];
  EXPECT_TRUE(l.save(3));
  EXPECT_EQ(l.debug.size(), 2u);

  // Another cause: the folder has gone (an unplugged disk); then a full disk again.
  fs::remove_all(dir);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(l.save(200 + i));
  fs::create_directories(dir);
  ASSERT_EQ(l.debug.size(), 3u);
  EXPECT_TRUE(contains(l.debug[2], "No such file or directory")) << l.debug[2];
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  EXPECT_FALSE(l.save(4));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(l.debug.size(), 4u);
}

// ---- the data folder: one game at a time, and what a killed save left ----

TEST_F(IniFileTest, DataFolderIsHeldByOneProcessAtATime) {
  {
    rt::DataFolderLock first(dir.string());
    EXPECT_EQ(first.state(), rt::DataFolderLock::State::Held);
    rt::DataFolderLock second(dir.string());  // another game's open of the same folder
    EXPECT_EQ(second.state(), rt::DataFolderLock::State::Busy);
    // A child process, as a second game would be.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(rt::DataFolderLock(dir.string()).state() == rt::DataFolderLock::State::Busy ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(rt::DataFolderLock(dir.string()).state(), rt::DataFolderLock::State::Held);
  EXPECT_EQ(rt::DataFolderLock((dir / "missing").string()).state(), rt::DataFolderLock::State::Unavailable);
}

// Only the temporary files of our own saves go: a name of exactly that form, a regular
// file. Everything else in the folder stays.
TEST_F(IniFileTest, StaleTemporaryFilesOfOurOwnNamingAreRemoved) {
  const std::vector<std::string> ours = {".info.ini.Ab12Cd", ".info.ini.XXXXXX", ".notifications.ini.q1w2e3"};
  const std::vector<std::string> not_ours = {
      "info.ini",          ".info.ini.Ab12C",  ".info.ini.Ab12Cde", ".info.ini.Ab_2Cd", ".other.ini.Ab12Cd",
      "info.ini.damaged", ".info.ini.",       "x.info.ini.Ab12Cd", ".settings.ini.Ab12Cd"};
  for (const std::string& n : ours) std::ofstream(dir / n) << "cut off";
  for (const std::string& n : not_ours) std::ofstream(dir / n) << "keep";
  fs::create_directory(dir / ".info.ini.Folder");
  fs::create_symlink("info.ini", dir / ".info.ini.Link12");
  EXPECT_EQ(rt::remove_stale_temporaries(dir.string()), 3);
  for (const std::string& n : ours) EXPECT_FALSE(fs::exists(dir / n)) << n;
  for (const std::string& n : not_ours) EXPECT_EQ(slurp(dir / n), "keep") << n;
  EXPECT_TRUE(fs::is_directory(dir / ".info.ini.Folder"));
  EXPECT_TRUE(fs::is_symlink(dir / ".info.ini.Link12"));
  EXPECT_EQ(rt::remove_stale_temporaries((dir / "missing").string()), 0);
}

// ---- in the background ----

double candys_in(const fs::path& file) {
  rt::IniDoc d;
  d.parse(slurp(file));
  const std::string* v = d.find("main", "candys");
  return v ? std::stod(*v) : -1;
}

// Saves handed to the background reach the disk in order (the file never goes back to an
// older save, however many are dropped for newer ones), and the last one is on the disk
// once the store is gone, as at the end of a run.
TEST_F(IniFileTest, BackgroundWritesKeepTheirOrderAndNeverLoseTheLast) {
  std::mutex m;
  std::vector<double> before_each;  // what the file held before each rename
  {
    rt::IniFile bg(dir.string());
    bg.set_background(true);
    bg.set_before_rename([&] {
      const double v = candys_in(dir / "info.ini");
      std::lock_guard<std::mutex> lock(m);
      before_each.push_back(v);
      return true;
    });
    for (int i = 0; i < 300; ++i) {
      bg.open("info.ini");
      bg.write_real("main", "candys", i);
      bg.write_real("main", "level", 1 + i % 50);
      EXPECT_TRUE(bg.close());
    }
  }
  EXPECT_EQ(candys_in(dir / "info.ini"), 299);
  EXPECT_EQ(slurp(dir / "info.ini"), "[main]\ncandys = 299\nlevel = 50\n");
  ASSERT_FALSE(before_each.empty());
  EXPECT_LE(before_each.size(), 300u);
  EXPECT_TRUE(std::is_sorted(before_each.begin(), before_each.end()));
  EXPECT_TRUE(leftovers().empty());
}

// The background's failures are told on the thread that saves, once, when it hands on the
// messages; flush() says whether everything since the last flush was written.
TEST_F(IniFileTest, BackgroundFailuresAreToldOnTheSavingThread) {
  rt::IniFile bg(dir.string());
  std::vector<std::pair<std::thread::id, std::string>> told;
  bg.set_debug([&](const std::string& s) { told.emplace_back(std::this_thread::get_id(), s); });
  bg.set_background(true);
  bg.open("info.ini");
  bg.close();  // read before the folder goes
  fs::remove_all(dir);
  for (int i = 0; i < 10; ++i) {
    bg.open("info.ini");
    bg.write_real("main", "candys", i);
    EXPECT_TRUE(bg.close());  // handed over: the outcome is not known yet
  }
  EXPECT_FALSE(bg.flush());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, std::this_thread::get_id());
  EXPECT_NE(told[0].second.find("No such file or directory"), std::string::npos) << told[0].second;
  fs::create_directories(dir);
  bg.open("info.ini");
  bg.write_real("main", "candys", 10);
  bg.close();
  EXPECT_TRUE(bg.flush());
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[1].second.find("written again"), std::string::npos) << told[1].second;
  EXPECT_EQ(candys_in(dir / "info.ini"), 10);
}

// A kill while the background works through a queue of saves leaves the file as one
// whole save: the last renamed before the kill, never a part of the one under way.
TEST_F(IniFileTest, KillAmidBackgroundWritesLeavesAWholeEarlierSave) {
  write_first();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rt::IniFile child(dir.string());
    child.set_background(true);
    std::atomic<int> renames{0};
    child.set_before_rename([&renames] {
      if (++renames == 7) ::raise(SIGKILL);  // amid the queue of the last fifteen
      return true;
    });
    for (int i = 1; i <= 20; ++i) {
      child.open("info.ini");
      child.write_real("main", "candys", 1000 + i);
      child.close();
      if (i <= 5) child.flush();  // five saves on the disk for sure
    }
    child.flush();
    ::raise(SIGKILL);  // had the queue shrunk to less than seven renames
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  rt::IniDoc d;
  EXPECT_FALSE(d.parse(slurp(dir / "info.ini")).damaged());
  const double candys = candys_in(dir / "info.ini");
  EXPECT_GE(candys, 1005);
  EXPECT_LE(candys, 1020);
  EXPECT_EQ(*d.find("main", "level"), "3");  // the rest of the file came along whole
}
