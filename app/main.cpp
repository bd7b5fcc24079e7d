// zubbo: the game in a window.
//   zubbo [--data-dir DIR] [--assets DIR] [--room NAME] [--seed N] [--verbose]
//         [--frames N [--screenshot FILE]]
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "core/game.h"
#include "rt/data_folder.h"
#include "rt/num.h"
#include "rt/sdl_app.h"
#include "rt/world.h"

namespace {

namespace fs = std::filesystem;

// An empty string means that an option was not given, and so does frames = -1. The seed is
// optional because 0 is a legal seed and could not mark a missing one.
struct Args {
  std::string data_dir, assets_dir, room, screenshot;
  long long frames = -1;
  std::optional<unsigned long long> seed;
  bool verbose = false;
};

// Returns the exit code so that main can write `return usage(...)`. Code 2 stands for unusable
// arguments, code 1 for failures after they were accepted.
int usage(const std::string& why) {
  std::fprintf(stderr,
               "zubbo: %s (usage: zubbo [--data-dir DIR] [--assets DIR] [--room NAME] [--seed N] "
               "[--verbose] [--frames N [--screenshot FILE]])\n",
               why.c_str());
  return 2;
}

// The folder of PNGs that replace painted pictures: --assets, else assets/png in the data
// folder, else assets/png of the source tree the game was built from.
std::string png_folder(const Args& a, const std::string& data_dir) {
  if (!a.assets_dir.empty()) return a.assets_dir;
  // The error_code overload turns a missing or unreadable folder into false instead of an
  // exception, so the search moves on to the next place.
  std::error_code ec;
  fs::path in_data = fs::path(data_dir) / "assets" / "png";
  if (fs::is_directory(in_data, ec)) return in_data.string();
#ifdef ZUBBO_LEVEL_DIR
  // Two steps up from the level folder: /src/a/b gives /src/assets/png. A trailing slash in the
  // macro would use up one of the two steps.
  fs::path in_source = fs::path(ZUBBO_LEVEL_DIR).parent_path().parent_path() / "assets" / "png";
  if (fs::is_directory(in_source, ec)) return in_source.string();
#endif
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before the arguments are read, so the time printed by --verbose covers the whole start.
  const auto started = std::chrono::steady_clock::now();
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    // Moves the loop's own `i` onto the value, and the loop's ++i then steps past it. The next
    // argument is taken as it stands, so "--room --verbose" names a room "--verbose".
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (opt == "--verbose") {
      a.verbose = true;
      continue;
    }
    // Tested before value() so that a misspelt last option is reported as unknown, not as lacking
    // a value.
    if (opt != "--data-dir" && opt != "--assets" && opt != "--room" && opt != "--frames" && opt != "--screenshot" &&
        opt != "--seed") {
      return usage("unknown option " + opt);
    }
    if (!(v = value())) return usage(opt + " needs a value");
    if (opt == "--data-dir") {
      if (v->empty()) return usage("--data-dir needs a folder name");
      a.data_dir = *v;
    } else if (opt == "--assets") {
      std::error_code ec;
      if (v->empty() || !fs::is_directory(*v, ec)) return usage("--assets: " + *v + " is not a folder");
      a.assets_dir = *v;
    } else if (opt == "--room") {
      if (v->empty()) return usage("--room needs a room name");
      a.room = *v;
    } else if (opt == "--screenshot") {
      a.screenshot = *v;
    } else if (opt == "--frames") {
      auto n = rt::whole_from_text(*v, 1'000'000'000ull);
      // With zero refused, frames is either -1 or at least 1 after parsing, which the --screenshot
      // test relies on.
      if (!n || *n == 0) return usage("--frames needs a whole number from 1 to 1000000000");
      a.frames = static_cast<long long>(*n);
    } else if (opt == "--seed") {
      // The condition tests whether a number was parsed, not what it is, so --seed 0 passes.
      if (!(a.seed = rt::whole_from_text(*v, ~0ull))) return usage("--seed needs a whole number");
    }
  }
  // Waits for the end of the loop because the two options may come in either order.
  if (!a.screenshot.empty() && a.frames < 0) return usage("--screenshot needs --frames");

  // The data folder: --data-dir, else the user's own folder for the game.
  std::string data_dir = a.data_dir;
  if (data_dir.empty()) {
    // SDL allocates this path and ends it with a separator. The string copies it before SDL_free,
    // and trailing slashes are cut, though a lone "/" stays.
    char* pref = SDL_GetPrefPath("zubbo", "zubbo");
    if (!pref) {
      std::fprintf(stderr, "zubbo: no data folder: %s\n", SDL_GetError());
      return 1;
    }
    data_dir = pref;
    SDL_free(pref);
    while (data_dir.size() > 1 && data_dir.back() == '/') data_dir.pop_back();
  } else {
    std::error_code ec;
    // The outcome is judged by is_directory below, so a folder that already exists passes as well.
    fs::create_directories(data_dir, ec);
    if (!fs::is_directory(data_dir, ec)) {
      std::fprintf(stderr, "zubbo: cannot use %s as the data folder\n", data_dir.c_str());
      return 2;
    }
  }

  // One game at a time on a data folder: a second one would write over the first's saves.
  rt::DataFolderLock lock(data_dir);
  // The lock stands outside the try block, so it outlasts the app and the world built in there.
  if (lock.state() == rt::DataFolderLock::State::Busy) {
    std::fprintf(stderr, "zubbo: the data folder %s is in use by another running game\n", data_dir.c_str());
    return 1;
  }
  // Without the lock the temporaries may belong to another running game, so they are left alone.
  if (lock.state() == rt::DataFolderLock::State::Held) rt::remove_stale_temporaries(data_dir);

  try {
    // Declared before the app and the world that are given it, so it is destroyed after them.
    rt::AssetTable assets;
    game::install_assets(assets);
    const auto listed = std::chrono::steady_clock::now();
    rt::SdlApp app(rt::SdlApp::Options{data_dir, png_folder(a, data_dir)}, assets);
    rt::World world(assets, app.services());
    game::install(world);
    world.settings = app.settings;
    world.data_dir = data_dir;
    // Settings, data folder and seed are all set before start() enters the first room.
    world.rng().reseed(a.seed ? *a.seed
                              : static_cast<unsigned long long>(
                                    std::chrono::system_clock::now().time_since_epoch().count()));
    if (!a.room.empty()) {
      int id = world.room_id(a.room);
      if (id == rt::kNone) {
        std::fprintf(stderr, "zubbo: no room named %s\n", a.room.c_str());
        return 2;
      }
      world.start(id, game::make_general);
    } else {
      world.start(0);
    }
    app.run(world, a.frames, [&] {
      if (!a.verbose) return;
      auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
      std::string parts = "assets listed " + std::to_string(std::lround(ms(started, listed)));
      for (const auto& [what, t] : app.startup_ms) parts += ", " + what + " " + std::to_string(std::lround(t));
      std::fprintf(stderr, "zubbo: first frame shown %.1f ms after start (%s ms)\n",
                   ms(started, std::chrono::steady_clock::now()), parts.c_str());
    });
    // Saved once run() has returned, while the app and its renderer still exist.
    if (!a.screenshot.empty() && !app.renderer().save_screenshot(a.screenshot)) {
      std::fprintf(stderr, "zubbo: cannot write %s\n", a.screenshot.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    // By now unwinding has destroyed the world and the app; the lock is still there until main
    // returns.
    std::fprintf(stderr, "zubbo: %s\n", e.what());
    return 1;
  }
  return 0;
}
