// zubbo-sim as a user runs it: its arguments, its input file, its exit codes and its trace.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rt/data_folder.h"

namespace {

namespace fs = std::filesystem;

// code stays -1 until sim() fills it in with the exit status, or with 128 plus the signal number
// if a signal ended the run.
struct SimRun {
  int code = -1;
  std::string out, err;
};

// Binary mode keeps every byte as written. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A closing newline adds no extra entry: "a\n" gives one line and "a\n\n" gives two. Text without
// a closing newline still counts as a line, so a size of 1 means one message either way.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class SimCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zubbo-simcli-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in tmpl itself, so dir can be set only after
    // this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program in a child process and waits for it. Output goes to files, not pipes, so a
  // long trace cannot block the child on a full pipe. Each call truncates the same two files,
  // which is why the text is copied into the result, and why two runs must not overlap.
  SimRun sim(const std::vector<std::string>& args) const {
    const fs::path out = dir / "stdout", err = dir / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<std::string> all{ZUBBO_SIM};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      // The pointers lead into the strings of `all`, so that list must be complete first; growing
      // it later could move them.
      for (std::string& s : all) argv.push_back(s.data());
      // execv needs the closing null pointer and returns only on failure. The child then leaves
      // with 127 through _exit, which skips the exit handlers and buffered output it inherited
      // from the test process.
      argv.push_back(nullptr);
      ::execv(ZUBBO_SIM, argv.data());
      ::_exit(127);
    }
    SimRun r;
    int status = 0;
    // A run that hangs (a read that blocks) is ended and shows as killed.
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
      // 6000 waits of 10 ms give a run about 60 seconds. After the kill, the blocking waitpid
      // collects the child and its status.
      if (waited == 6000) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      ::usleep(10'000);
    }
    // A run ended by SIGKILL (9) gives 137, so it cannot pass for an expected 0 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  // Every call replaces the same input.txt, so a test can use only its latest text. The temporary
  // stream closes at the end of its statement, so the text is in the file before the path is
  // returned.
  std::string input_file(const std::string& text) const {
    const fs::path p = dir / "input.txt";
    std::ofstream(p, std::ios::trunc) << text;
    return p.string();
  }
  // Exit 2 with exactly one line on stderr that names `needle`.
  static void expect_refused(const SimRun& r, const std::string& needle) {
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(needle), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }

  // Holds everything a test makes: the captured output, the input file and the data folders.
  // TearDown removes it whole.
  fs::path dir;
};

TEST_F(SimCli, RefusesUnusableArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string names;
  };
  // The second text of each case must appear in the error: the option for a bad or missing value,
  // or the value itself for an unknown room or unreadable file. 18446744073709551616 is 2^64, one
  // more than the largest seed, which RunsItsFramesAndExitsZero expects to work.
  const std::vector<Case> cases = {
      {{"--room", "nowhere"}, "nowhere"},
      {{"--frames", "abc"}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "1.5"}, "--frames"},
      {{"--frames", ""}, "--frames"},
      {{"--frames", "99999999999"}, "--frames"},
      {{"--seed", "x"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--frames"}, "--frames"},
      {{"--room"}, "--room"},
      {{"--room", ""}, "--room"},
      {{"--fast"}, "--fast"},
      {{"--input", "/nonexistent/zubbo-input.txt"}, "/nonexistent/zubbo-input.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    expect_refused(sim(c.args), c.names);
  }
}

TEST_F(SimCli, RefusesAMalformedInputLineNamingFileAndLine) {
  // "0 press" is refused although "0 pointer" is accepted in RunsItsFramesAndExitsZero. Going back
  // from frame 1 is not the reason, since that test also expects frame 7 after frame 999 to pass.
  // Frame 5 lies past the 3 frames run here, but that alone is no error either: 999 passes there
  // in a run of 8.
  const std::vector<std::string> bad = {
      "x press", "5 jump", "5 pointer 1", "5 pointer a b", "5 key f9", "5 key", "5 press now",
      "-1 press", "5", "0 press", "1.5 release", "5 pointer 1 2 3",
  };
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    // Three good lines (a comment, a blank one, a move), then the bad one on line 4.
    const std::string file = input_file("# a comment\n\n1 pointer 10.5 20\n" + line + "\n9 press\n");
    expect_refused(sim({"--frames", "3", "--input", file}), file + ":4");
  }
}

// An input error quotes a short, printable excerpt of the line, however long or binary.
TEST_F(SimCli, InputErrorsQuoteAShortPrintableExcerpt) {
  // The length of 18 takes in the literal's own closing zero byte (17 characters before it), so
  // the line also holds a NUL.
  const std::string binary("5 jump \x01\x02\xff\x7f\"\\ end", 18);
  for (const std::string& line : {"5 " + std::string(1 << 20, 'x'), std::string(1 << 20, '7'), binary,
                                  "5 key " + std::string(5000, 'k')}) {
    const std::string file = input_file(line + "\n");
    const SimRun r = sim({"--frames", "3", "--input", file});
    expect_refused(r, file + ":1");
    // The limit is set relative to the path, which the message contains and whose length depends
    // on the temporary folder.
    EXPECT_LT(r.err.size(), file.size() + 200) << r.err;
    // The last character is left out because it is the newline that ends the message.
    EXPECT_TRUE(std::all_of(r.err.begin(), r.err.end() - 1,
                            [](char c) { return c >= 0x20 && c < 0x7f; })) << r.err;
  }
  const SimRun r = sim({"--frames", "3", "--input", input_file(binary + "\n")});
  // The quote and the backslash are escaped too, as \x22 and \x5c, so the excerpt's closing quote
  // and its escapes cannot be mistaken for input.
  EXPECT_NE(r.err.find("\"5 jump \\x01\\x02\\xff\\x7f\\x22\\x5c end\\x00\""), std::string::npos) << r.err;
}

// A save file that cannot be read is named with the reason on standard error, once, and
// the run goes on from the defaults: no abort, no hang, no write over it.
TEST_F(SimCli, SaveThatCannotBeReadIsNamedAndTheRunGoesOn) {
  // The two kinds fail differently: a folder cannot be read as a file, while a plain open of a
  // fifo that nobody writes to would wait forever and end at the time limit in sim().
  for (const std::string what : {"folder", "fifo"}) {
    SCOPED_TRACE(what);
    const fs::path data = dir / what, save = data / "info.ini";
    fs::create_directories(data);
    if (what == "fifo") {
      ASSERT_EQ(::mkfifo(save.c_str(), 0644), 0);
    } else {
      fs::create_directory(save);
    }
    const SimRun r = sim({"--frames", "200", "--data-dir", data.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(save.string()), std::string::npos) << r.err;
    // A save renamed into place over the fifo would leave a regular file here.
    EXPECT_FALSE(fs::is_regular_file(save));
  }
}

// Sorted because directory_iterator promises no order; two listings can then be compared directly.
// Names with a leading dot are included.
std::vector<std::string> names_in(const fs::path& d) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A second run on a folder another game holds says so in one line, plays (its trace shows
// the saves it would make) and writes nothing there, not even the clean-up of a killed
// save's temporary file; once the folder is free, the next run cleans up.
TEST_F(SimCli, SecondRunOnAHeldFolderReadsItAndWritesNothing) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "info.ini") << "[main]\ncandys = 77\n";
  std::ofstream(data / ".info.ini.k1ll3d") << "[main]\ncandys = 7";
  // The optional lets the test release the lock midway with reset(), while the folder and its
  // files stay.
  std::optional<rt::DataFolderLock> other(std::in_place, data.string());
  ASSERT_EQ(other->state(), rt::DataFolderLock::State::Held);
  // Listed after the lock is taken, so any file the lock itself makes is already counted.
  const std::vector<std::string> before = names_in(data);
  const SimRun r = sim({"--room", "menu", "--frames", "200", "--trace", "--data-dir", data.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
  // The save still shows in the trace, so the unchanged folder checked next cannot be explained by
  // a run that had nothing to save.
  EXPECT_NE(r.out.find("90 ini main energy 20\n"), std::string::npos);
  EXPECT_EQ(names_in(data), before);
  EXPECT_EQ(slurp(data / "info.ini"), "[main]\ncandys = 77\n");

  other.reset();
  const SimRun free = sim({"--frames", "1", "--data-dir", data.string()});
  EXPECT_EQ(free.code, 0) << free.err;
  EXPECT_TRUE(free.err.empty()) << free.err;
  // Only the leftover goes; the finished save beside it must keep its content.
  EXPECT_FALSE(fs::exists(data / ".info.ini.k1ll3d"));
  EXPECT_EQ(slurp(data / "info.ini"), "[main]\ncandys = 77\n");
}

// The saves go to the disk in the background, and the last of them is there when the run
// ends: the file holds what the trace says was last written.
TEST_F(SimCli, LastSaveIsOnTheDiskWhenTheRunEnds) {
  const fs::path data = dir / "data";
  const SimRun r = sim({"--frames", "150", "--trace", "--data-dir", data.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The value is not known beforehand, so it is taken from the trace. Each match overwrites the
  // one before, leaving the last value written.
  std::string starttime;
  for (const std::string& l : lines(r.out))
    if (l.find(" ini main starttime ") != std::string::npos) starttime = l.substr(l.rfind(' ') + 1);
  ASSERT_FALSE(starttime.empty());
  EXPECT_EQ(slurp(data / "info.ini"), "[main]\nstarttime = " + starttime + "\ntime = 0\nenergy = 20\n");
  // The exact list shows that no temporary file is left behind and that the lock file stays after
  // the run.
  EXPECT_EQ(names_in(data), (std::vector<std::string>{"info.ini", "zubbo.lock"}));
}

TEST_F(SimCli, RunsItsFramesAndExitsZero) {
  // Besides each kind of event, this covers CRLF endings, lines made only of white space, and a
  // vertical tab as separator. The 999 line lies beyond the 8 frames and must do no harm.
  const std::string file =
      input_file("# every kind of line\n0 pointer 100 100\n1 press\n  \n2 release\n3 key space\n3 key 1\n"
                 "4 pointer 640 360\r\n5 key left\n6 key ctrl\n6 key shift\n6 key enter\n999 press\n"
                 "\v\n\f\n\r\r\n \t\v\f\r\n7\vpress\f\n");
  const SimRun r = sim({"--frames", "8", "--seed", "7", "--data-dir", (dir / "data").string(), "--input", file});
  EXPECT_EQ(r.code, 0) << r.err;
  // The largest seed there is.
  EXPECT_EQ(sim({"--frames", "2", "--seed", "18446744073709551615"}).code, 0);
  EXPECT_TRUE(r.out.empty());  // no --trace, no output
  EXPECT_TRUE(fs::is_directory(dir / "data"));
  // Zero frames is a valid run, unlike the -1 refused above.
  EXPECT_EQ(sim({"--frames", "0"}).code, 0);
}

// Empty text is not a number. The plain range check does not depend on the locale.
bool digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number in the game's text form: whole digits, or two decimals.
bool game_number(std::string s) {
  if (!s.empty() && s[0] == '-') s.erase(0, 1);
  const auto dot = s.find('.');
  if (dot == std::string::npos) return digits(s);
  // The dot and two digits make 3: "356.50" has size 6 with the dot at 3 and passes, while "356.5"
  // leaves 2 and fails. A bare ".50" fails on its empty whole part.
  return digits(s.substr(0, dot)) && s.size() - dot == 3 && digits(s.substr(dot + 1));
}

// Checks the shape only: d stands for a digit and other characters must match exactly. A month of
// 99 would pass.
bool iso_time(const std::string& s) {
  static const std::string form = "dddd-dd-ddTdd:dd:dd";
  if (s.size() != form.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (form[i] == 'd' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != form[i]) return false;
  return true;
}

// One trace line: the frame, the event word and its fields, single spaces between.
bool trace_line_ok(const std::string& line) {
  // Empty fields are kept, so a doubled space shows up: "12  create" splits into "12", "" and
  // "create", and the empty event word is refused. "5 message " gets an empty third field.
  std::vector<std::string> f;
  size_t pos = 0;
  for (;;) {
    const size_t sp = line.find(' ', pos);
    f.push_back(line.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos));
    if (sp == std::string::npos) break;
    pos = sp + 1;
  }
  if (f.size() < 2 || !digits(f[0])) return false;
  const std::string& what = f[1];
  // Tells whether fields from `from` up to but not including `to` are non-empty. Fields past the
  // end are passed over, so each caller checks the count as well.
  auto plain = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < f.size(); ++i)
      if (f[i].empty()) return false;
    return true;
  };
  if (what == "room" || what == "sound" || what == "http" || what == "url") return f.size() == 3 && plain(2, 3);
  if (what == "create" || what == "destroy")
    return f.size() == 5 && plain(2, 3) && game_number(f[3]) && game_number(f[4]);
  // Only the two fields before the value must be non-empty. The value may be empty or contain
  // spaces, hence at least 5 fields and not exactly 5.
  if (what == "ini") return f.size() >= 5 && plain(2, 4);
  if (what == "music") return f.size() == 4 && plain(2, 3) && (f[3] == "start" || f[3] == "stop");
  if (what == "pitch") return f.size() == 4 && plain(2, 3) && game_number(f[3]);
  if (what == "notify") return f.size() >= 4 && iso_time(f[2]);
  if (what == "cancel" || what == "message") return true;  // free text, possibly empty
  if (what == "analytics") {
    if (f.size() == 5 && f[2] == "start") return plain(3, 4) && (f[4] == "0" || f[4] == "1");
    if (f.size() == 4 && f[2] == "screen") return plain(3, 4);
    return f.size() >= 5 && f[2] == "event" && plain(3, 4);
  }
  // An unknown event word fails, so a new trace event needs its own rule here before
  // TraceLinesFollowTheFormat accepts it.
  return false;
}

// Tests the checker itself, since a trace_line_ok that accepted too much would let
// TraceLinesFollowTheFormat pass without proving anything.
TEST(SimTraceForm, TellsGoodLinesFromBad) {
  struct Case {
    const char* line;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{"0 room logo", true},
                                         {"12 create candy1 1400 356.50", true},
                                         {"12 create candy1 1400 356.5", false},
                                         {"12 create candy1 1e5 3", false},
                                         {"12  create candy1 1 3", false},
                                         {"3 music music1_so start", true},
                                         {"3 music music1_so play", false},
                                         {"0 notify 2026-01-02T20:00:00 Daily_46024.83", true},
                                         {"0 notify 2026-01-02 20:00 Daily", false},
                                         {"0 analytics start ZB-0000 0", true},
                                         {"0 analytics screen GameStart", true},
                                         {"5 message ", true},
                                         {"x room logo", false},
                                         {"5 jump", false}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(trace_line_ok(c.line), c.ok);
  }
}

TEST_F(SimCli, TraceLinesFollowTheFormat) {
  const SimRun r = sim({"--frames", "130", "--trace", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> all = lines(r.out);
  ASSERT_FALSE(all.empty());
  // rfind with position 0 can match only at the start, so this asks whether the line begins with
  // the text.
  EXPECT_EQ(all.front().rfind("0 room ", 0), 0u) << all.front();
  long long last = 0;
  for (const std::string& l : all) {
    SCOPED_TRACE(l);
    EXPECT_TRUE(trace_line_ok(l));
    const long long f = std::stoll(l.substr(0, l.find(' ')));
    // Several events may share a frame, but the frame number never goes back.
    EXPECT_GE(f, last);
    EXPECT_LE(f, 130);
    last = f;
  }
  // The same arguments give the same run.
  const SimRun again = sim({"--frames", "130", "--trace", "--data-dir", (dir / "data2").string()});
  // The second run has a folder of its own, so saves from the first cannot change its trace.
  EXPECT_EQ(again.out, r.out);
}

TEST_F(SimCli, RoomStartsDirectlyAfterGeneral) {
  const SimRun r = sim({"--room", "menu", "--frames", "2", "--trace"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> all = lines(r.out);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "0 room menu");
  // Starting in a chosen room must still create general, and exactly once.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("0 create general ", 0) == 0; }), 1);
}

}  // namespace
