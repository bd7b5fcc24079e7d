// zubbo-sim: runs the game headless, frame by frame, and prints what happens.
//   zubbo-sim [--room NAME] [--frames N] [--seed N] [--data-dir DIR] [--input FILE] [--ghost] [--trace]
//
// Frame 0 is the start of the first room entered; frames 1 .. N follow (default 600), the
// count running on across room changes. The input file holds lines "FRAME press",
// "FRAME release", "FRAME pointer X Y" and "FRAME key NAME" (space, enter, ctrl, shift,
// left, 1); blank lines and lines starting with # are skipped. A press holds mouse button 1
// down from its frame until a release; a key is pressed and held in its frame only; the
// pointer stays where it was last put (640, 360 at first). Frame 0 has no input phase, so
// only "0 pointer X Y" may name it.
// Exit 0 after the frames (or when the game quits), 2 with one line on stderr for
// unusable arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/game.h"
#include "core/ghost.h"
#include "rt/data_folder.h"
#include "rt/headless.h"
#include "rt/num.h"
#include "rt/world.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: zubbo-sim [--room NAME] [--frames N] [--seed N] [--data-dir DIR] [--input FILE] "
    "[--ghost] [--trace]";

struct BadArgs {
  std::string what;
};

struct Args {
  std::string room;
  long long frames = 600;
  std::uint64_t seed = 1;
  std::string data_dir;
  std::string input;
  bool ghost = false;
  bool trace = false;
};

Args parse_args(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--ghost") {
      a.ghost = true;
      continue;
    }
    if (opt == "--trace") {
      a.trace = true;
      continue;
    }
    if (opt != "--room" && opt != "--frames" && opt != "--seed" && opt != "--data-dir" && opt != "--input")
      throw BadArgs{"unknown argument \"" + opt + "\" (" + kUsage + ")"};
    if (i + 1 >= argc) throw BadArgs{opt + " needs a value (" + kUsage + ")"};
    const std::string v = argv[++i];
    if (opt == "--room") {
      if (v.empty()) throw BadArgs{"--room: empty room name"};
      a.room = v;
    } else if (opt == "--frames") {
      auto n = rt::whole_from_text(v, 1'000'000'000ull);
      if (!n) throw BadArgs{"--frames: \"" + v + "\" is not a whole number from 0 to 1000000000"};
      a.frames = static_cast<long long>(*n);
    } else if (opt == "--seed") {
      auto n = rt::whole_from_text(v, ~0ull);
      if (!n) throw BadArgs{"--seed: \"" + v + "\" is not a whole number from 0 to 18446744073709551615"};
      a.seed = *n;
    } else if (opt == "--data-dir") {
      if (v.empty()) throw BadArgs{"--data-dir: empty folder name"};
      a.data_dir = v;
    } else {
      if (v.empty()) throw BadArgs{"--input: empty file name"};
      a.input = v;
    }
  }
  return a;
}

rt::InputScript read_script(const std::string& file) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) throw BadArgs{file + ": is a folder, not an input file"};
  std::ifstream f(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!f.is_open() || f.bad()) throw BadArgs{file + ": cannot read the input file"};
  rt::InputScript s;
  std::string error;
  if (!s.parse(text, &error)) throw BadArgs{file + ":" + error};
  return s;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "zubbo-sim: %s\n", what.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  rt::InputScript script;
  try {
    a = parse_args(argc, argv);
    if (!a.input.empty()) script = read_script(a.input);
  } catch (const BadArgs& e) {
    return fail(e.what);
  }

  // Goes last, after the world and its services.
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code e;
      if (!dir.empty()) fs::remove_all(dir, e);
    }
  } cleanup;
  // Held until the services have written their last.
  std::optional<rt::DataFolderLock> lock;
  game::g_ghost = a.ghost;
  rt::AssetTable assets;
  game::install_assets(assets);
  rt::HeadlessBackend backend(&assets);
  // Nothing here reads pixels or the draw log.
  backend.renderer.set_keep(rt::HeadlessRenderer::Keep::Observable);
  // No frame waits for the disk: the saves are written on a thread of their own, in order,
  // and the last of them before the backend goes.
  backend.ini.set_background(true);
  backend.platform.set_debug_echo([](const std::string& text) { std::fprintf(stderr, "debug: %s\n", text.c_str()); });
  rt::World world(assets, backend.services());
  game::install(world);
  world.rng().reseed(a.seed);

  int room = 0;
  if (!a.room.empty()) {
    room = world.room_id(a.room);
    if (room == rt::kNone) return fail("unknown room \"" + a.room + "\"");
  }

  // The data folder: the one given (made when missing), else a new temporary folder that
  // goes away at the end of the run.
  std::error_code ec;
  std::string data_dir = a.data_dir;
  std::string temp_dir;
  if (data_dir.empty()) {
    std::string tmpl = (fs::temp_directory_path(ec) / "zubbo-sim-XXXXXX").string();
    if (ec || ::mkdtemp(tmpl.data()) == nullptr) return fail("cannot make a temporary data folder");
    data_dir = temp_dir = tmpl;
  } else {
    fs::create_directories(data_dir, ec);
    if (!fs::is_directory(data_dir, ec)) return fail("--data-dir: cannot use \"" + data_dir + "\" as a folder");
  }
  lock.emplace(data_dir);
  std::string files_dir = data_dir;  // where the pictures the game writes for itself go
  if (lock->state() == rt::DataFolderLock::State::Busy) {
    // Another game plays on this folder: this run reads it and writes nothing to it.
    std::fprintf(stderr, "zubbo-sim: %s is in use by another game; this run reads it and writes nothing to it\n",
                 data_dir.c_str());
    backend.ini.set_read_only(true);
    std::string tmpl = (fs::temp_directory_path(ec) / "zubbo-sim-XXXXXX").string();
    if (ec || ::mkdtemp(tmpl.data()) == nullptr) return fail("cannot make a temporary folder");
    files_dir = temp_dir = tmpl;
  } else if (lock->state() == rt::DataFolderLock::State::Held) {
    rt::remove_stale_temporaries(data_dir);
  }
  cleanup.dir = temp_dir;
  backend.set_data_dir(data_dir);
  world.data_dir = files_dir;

  if (a.trace) {
    world.set_trace([](const std::string& line) {
      std::fputs(line.c_str(), stdout);
      std::fputc('\n', stdout);
    });
    backend.attach(world);
  }

  // The first room makes `general` itself; any other room gets it made first.
  if (room == 0) {
    world.start(0);
  } else {
    world.start(room, game::make_general);
  }

  for (long long f = 1; f <= a.frames; ++f) {
    if (world.quit_requested() || backend.platform.quit_requested()) break;
    world.set_input(script.input_for(f));
    world.step_frame();
  }
  std::fflush(stdout);
  return 0;
}
