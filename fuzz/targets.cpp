// The fuzz targets and what they check.
#include "fuzz/targets.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "core/game.h"
#include "core/general.h"
#include "rt/headless.h"
#include "rt/ini_doc.h"
#include "rt/num.h"
#include "rt/schedule_file.h"
#include "rt/settings_file.h"
#include "rt/world.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Aborting, rather than returning an error, is what makes libFuzzer record the input as a crash.
[[noreturn]] void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}

// The `do ... while (false)` wrapper makes the check one statement, so it can stand unbraced after
// an `if` or a `for`, as it does below. The failed condition is quoted as source text.
#define FUZZ_CHECK(cond)                                  \
  do {                                                    \
    if (!(cond)) broken(#cond, __FILE__, __LINE__);       \
  } while (false)

// The view borrows the fuzzer's bytes and has no terminating NUL, so code that needs to keep the
// text must copy it.
std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

bool printable(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

// Both bounds are inclusive. NaN and the infinities fail at the first test.
bool whole_in(double v, double lo, double hi) { return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi; }

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A folder of this process's own for the save loader, on a RAM disk where there is one,
// removed at the end.
const std::string& scratch() {
  // The static object makes the folder on the first call and later calls reuse it. Its destructor
  // runs at a normal exit; `abort` skips it, so a failed check leaves the folder behind.
  static const struct Scratch {
    std::string dir;
    Scratch() {
      std::error_code ec;
      const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
      dir = (base / "zubbo-fuzz-XXXXXX").string();
      // `mkdtemp` overwrites the six X characters in place, so `dir` holds the real name
      // afterwards.
      if (::mkdtemp(dir.data()) == nullptr) std::abort();
    }
    ~Scratch() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } s;
  return s.dir;
}

}  // namespace

int ini_doc(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = text_of(data, size);
  rt::IniDoc doc;
  const rt::IniDoc::ReadReport r = doc.parse(text);
  FUZZ_CHECK(r.nul_bytes >= 0 && static_cast<std::size_t>(r.nul_bytes) <= size);
  FUZZ_CHECK(r.skipped_lines >= 0 && static_cast<std::size_t>(r.skipped_lines) <= size);
  // Every key is found where it stands, with its value.
  for (const rt::IniDoc::Section& s : doc.sections())
    for (const rt::IniDoc::Entry& e : s.entries) {
      // The lookup must return this very entry's value, so a section that held one key twice with
      // different values would fail here.
      const std::string* v = doc.find(s.name, e.key);
      FUZZ_CHECK(v != nullptr && *v == e.value);
    }
  // What is written reads back whole and writes the same again.
  const std::string once = doc.render();
  rt::IniDoc again;
  // The comparison is between two rendered texts, not with the input, because a damaged input need
  // not survive its first reading whole.
  FUZZ_CHECK(!again.parse(once).damaged());
  FUZZ_CHECK(again.render() == once);
  // A key set from pieces of the input reads back, or is refused.
  const std::size_t third = size / 3;
  // With 30 bytes, `third` is 10: the section is bytes 0 to 9, the key 10 to 19 and the value
  // starts at 20. Below 3 bytes the section and key are empty. No offset passes the end, so
  // `substr` cannot throw.
  const std::string section(text.substr(0, std::min<std::size_t>(third, 12)));
  const std::string key(text.substr(third, std::min<std::size_t>(third, 12)));
  const std::string value(text.substr(2 * third, 40));
  if (doc.set(section, key, value)) {
    const std::string* v = doc.find(section, key);
    FUZZ_CHECK(v != nullptr);
    rt::IniDoc written;
    FUZZ_CHECK(!written.parse(doc.render()).damaged());
    const std::string* w = written.find(section, key);
    // The value read back is compared with what `doc` holds after the set, not with the raw piece
    // of input.
    FUZZ_CHECK(w != nullptr && *w == *v);
  }
  return 0;
}

int save_loader(const std::uint8_t* data, std::size_t size) {
  // The table is built once and shared by every run in the process; only the world and its backend
  // are made anew for each input.
  static rt::AssetTable assets = [] {
    rt::AssetTable a;
    game::install_assets(a);
    return a;
  }();
  const std::string& dir = scratch();
  std::error_code ec;
  // Files of the previous run must go first: a leftover `info.ini.damaged` would upset the check
  // that it exists only for a damaged input.
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  const std::string text(text_of(data, size));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the world starts and reads it.
  std::ofstream(fs::path(dir) / "info.ini", std::ios::binary) << text;
  rt::IniDoc input;
  // The same parser gives the verdict that the check on the kept original is measured against.
  const bool damaged = input.parse(text).damaged();
  {
    rt::HeadlessBackend hb(&assets, dir);
    auto world = std::make_unique<rt::World>(assets, hb.services());
    world->data_dir = dir;
    game::install(*world);
    world->start(0);
    const game::General& g = game::general(*world);
    // What the game took from the file is what it can use.
    FUZZ_CHECK(whole_in(g.level, 1, 50));
    for (const double u : {g.upgr1, g.upgr2, g.upgr3, g.upgr4, g.upgr5}) FUZZ_CHECK(whole_in(u, 0, 4));
    // An upgrade of 0 gives 20 and the highest, 4, gives 28.
    FUZZ_CHECK(g.maxenergy == 20 + 2 * g.upgr1);
    FUZZ_CHECK(whole_in(g.energy, 0, g.maxenergy));
    FUZZ_CHECK(g.win == 0 || g.win == 1);
    FUZZ_CHECK(std::isfinite(g.candys) && g.candys >= 0 && g.candys == std::floor(g.candys));
    FUZZ_CHECK(std::isfinite(g.time) && g.time >= 0);
    FUZZ_CHECK(std::isfinite(g.starttime) && std::isfinite(g.version) && std::isfinite(g.music));
    for (int i = 0; i < 3; ++i) world->step_frame();  // the energy clock runs on what was read
    // Whatever energy and clock the file held, three frames must be enough to fill the energy up.
    FUZZ_CHECK(g.energy == g.maxenergy);
    FUZZ_CHECK(std::isfinite(g.time) && g.time >= 0);
    const bool saved = game::save_energy_clock(*world);
    // Saving must succeed exactly when the input was within the size limit. An oversized file has
    // to make it report failure, and the flush must then report the same.
    FUZZ_CHECK(saved == (size <= rt::kMaxFileBytes));
    FUZZ_CHECK(hb.ini.flush() == saved);
    if (saved) {
      rt::IniDoc out;
      FUZZ_CHECK(!out.parse(slurp(fs::path(dir) / "info.ini")).damaged());
      const std::string* energy = out.find("main", "energy");
      FUZZ_CHECK(energy != nullptr && *energy == rt::num_to_text(g.energy));
      // A damaged file's original is kept, byte for byte.
      FUZZ_CHECK(fs::exists(fs::path(dir) / "info.ini.damaged") == damaged);
      if (damaged) FUZZ_CHECK(slurp(fs::path(dir) / "info.ini.damaged") == text);
    }
    world.reset();
  }
  return 0;
}

int schedule(const std::uint8_t* data, std::size_t size) {
  rt::IniDoc doc;
  doc.parse(text_of(data, size));
  int dropped = 0;
  rt::Schedule s = rt::read_schedule(doc, &dropped);
  // The rules of a valid schedule, kept in a lambda because they are tested after loading and
  // again after each insertion.
  auto check = [](const rt::Schedule& sc) {
    FUZZ_CHECK(sc.list.size() <= rt::kMaxScheduled);
    std::set<int> ids;
    int top = 0;
    for (std::size_t i = 0; i < sc.list.size(); ++i) {
      const rt::ScheduledNotification& n = sc.list[i];
      FUZZ_CHECK(n.id >= 1 && n.id <= rt::kMaxNotificationId);
      // `insert` reports false in `second` when the id is already there, which catches duplicates.
      FUZZ_CHECK(ids.insert(n.id).second);
      FUZZ_CHECK(std::isfinite(n.when) && n.when >= 2 && n.when < 2958466);
      if (i > 0) FUZZ_CHECK(sc.list[i - 1].when <= n.when);
      top = std::max(top, n.id);
    }
    // `top` stays 0 for an empty list, so the next id is then at least 1. It may stand one past
    // the largest id, which is where it goes once that id is taken.
    FUZZ_CHECK(sc.next_id > top && sc.next_id <= rt::kMaxNotificationId + 1);
  };
  check(s);
  FUZZ_CHECK(dropped >= 0);
  // What is written reads back the same, nothing dropped.
  rt::IniDoc back;
  FUZZ_CHECK(!back.parse(rt::schedule_document(s).render()).damaged());
  int lost = 0;
  const rt::Schedule again = rt::read_schedule(back, &lost);
  FUZZ_CHECK(lost == 0 && again.next_id == s.next_id && again.list.size() == s.list.size());
  for (std::size_t i = 0; i < s.list.size(); ++i) {
    const rt::ScheduledNotification &a = s.list[i], &b = again.list[i];
    // The times are compared exactly, so the written form must keep every bit of the double.
    FUZZ_CHECK(a.id == b.id && a.when == b.when && a.title == b.title && a.text == b.text && a.data == b.data);
  }
  // New ids stay in range and clear of the ones in use.
  for (int i = 0; i < 3; ++i) {
    const int id = rt::take_notification_id(s);
    FUZZ_CHECK(id >= 1 && id <= rt::kMaxNotificationId);
    // This has to run before the insertion below, or the new id would be found in the list as its
    // own duplicate.
    for (const rt::ScheduledNotification& n : s.list) FUZZ_CHECK(n.id != id);
    const double when = 46000 + i;  // in the schedule's order, as a new one goes
    // The new entry goes before the first later one and after those with an equal time, which
    // keeps the list sorted. With times 46000 and 46002 in it, 46001 lands between them.
    s.list.insert(std::find_if(s.list.begin(), s.list.end(), [&](const auto& n) { return n.when > when; }),
                  rt::ScheduledNotification{id, when, "t", "x", "d"});
    check(s);
  }
  return 0;
}

int settings(const std::uint8_t* data, std::size_t size) {
  std::ostringstream err;
  const rt::Settings s = rt::parse_settings(text_of(data, size), "settings.ini", err);
  // The prefix is 8 characters long, so a longer string means that something follows it.
  FUZZ_CHECK(s.version_host.rfind("https://", 0) == 0 && s.version_host.size() > 8);
  FUZZ_CHECK(s.analytics_collector.empty() || s.analytics_collector.rfind("https://", 0) == 0);
  // The length 3 is needed in the character set below: built from the literal alone, the string
  // would end at the NUL and that byte would go untested.
  for (const std::string* v : {&s.version_host, &s.store_link, &s.analytics_id, &s.analytics_collector})
    FUZZ_CHECK(v->find_first_of(std::string("\n\r\0", 3)) == std::string::npos);
  const std::string said = err.str();
  int lines = 0;
  for (std::size_t at = 0; at < said.size(); at = said.find('\n', at) + 1) {
    FUZZ_CHECK(said.compare(at, 7, "zubbo: ") == 0);
    ++lines;
    // Without this break a last line that lacks its newline would loop for ever: `npos + 1` wraps
    // to 0 and the scan would start over.
    if (said.find('\n', at) == std::string::npos) break;
  }
  FUZZ_CHECK(lines <= 2);
  return 0;
}

int input_script(const std::uint8_t* data, std::size_t size) {
  rt::InputScript s;
  std::string error;
  // A refused script is a valid outcome, but it must come with a usable message, and there are no
  // frames to ask for then.
  if (!s.parse(std::string(text_of(data, size)), &error)) {
    // One short, printable line, however long or binary the input.
    FUZZ_CHECK(!error.empty() && error.size() < 400 && printable(error));
    return 0;
  }
  // The frames in rising order, as a run asks for them, then a jump to the last one.
  for (long long f = 1; f <= 300; ++f) {
    const rt::Input in = s.input_for(f);
    FUZZ_CHECK(std::isfinite(in.pointer_x) && std::isfinite(in.pointer_y));
    // A press must show up as held, or as released when both fall within one frame.
    FUZZ_CHECK(!in.pressed || in.held || in.released);
  }
  const rt::Input last = s.input_for(1'000'000'000);
  FUZZ_CHECK(std::isfinite(last.pointer_x) && std::isfinite(last.pointer_y));
  return 0;
}

// The table is made on first use and lives until exit, so callers may keep the reference.
const std::vector<Named>& targets() {
  static const std::vector<Named> all = {{"ini_doc", ini_doc},
                                         {"save_loader", save_loader},
                                         {"schedule", schedule},
                                         {"settings", settings},
                                         {"input_script", input_script}};
  return all;
}

}  // namespace fuzz
