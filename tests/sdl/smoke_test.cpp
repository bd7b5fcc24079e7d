// The game's executable in a real window: it starts, runs, captures its last frame and
// exits; bad arguments get one line and exit code 2.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "rt/data_folder.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int exit_code = -1;
  std::string err;
};

// Runs the game with the arguments, its stderr captured.
GameRun run_game(const std::vector<std::string>& args, const fs::path& err_file) {
  // Everything the child needs is made before the fork: it only redirects and runs.
  std::vector<char*> argv{const_cast<char*>(ZUBBO_GAME)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = fork();
  if (pid == 0) {
    if (err >= 0) dup2(err, STDERR_FILENO);
    execv(ZUBBO_GAME, argv.data());
    _exit(127);
  }
  if (err >= 0) close(err);
  GameRun r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  std::ifstream in(err_file);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

class Smoke : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zubbo_smoke_XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Smoke, RunsTwoHundredFramesAndSavesAScreenshot) {
  fs::path shot = dir_ / "shot.png";
  fs::path data = dir_ / "data";
  GameRun r = run_game({"--data-dir", data.string(), "--frames", "200", "--screenshot", shot.string(), "--verbose"},
                   dir_ / "err.txt");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::printf("%s", r.err.c_str());  // the start-up time, among others
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 1280);
  EXPECT_EQ(rgba->h, 720);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      std::uint32_t px;
      std::memcpy(&px, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
      colours.insert(px);
    }
  }
  SDL_FreeSurface(rgba);
  EXPECT_GT(colours.size(), 1u) << "every pixel has one colour";
  // The game's own data went into the data folder given.
  EXPECT_TRUE(fs::is_directory(data));
}

// A save that cannot be read stops nothing: one line names it and the reason, and the game
// plays on from the defaults, its clock saves leaving the folder in place. The largest
// seed there is is taken.
TEST_F(Smoke, SaveThatCannotBeReadIsNamedAndThePlayGoesOn) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data / "info.ini");
  GameRun r = run_game({"--data-dir", data.string(), "--frames", "150", "--seed", "18446744073709551615"},
                       dir_ / "err.txt");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string line = "cannot read " + (data / "info.ini").string() + ": it is a folder";
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(line), r.err.rfind(line)) << r.err;
  EXPECT_TRUE(fs::is_directory(data / "info.ini"));
}

// A second game on a data folder that a running game holds says so in one line and ends
// before it writes anything there.
TEST_F(Smoke, SecondGameOnAHeldFolderEndsAtOnce) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  std::ofstream(data / "info.ini") << "[main]\ncandys = 77\n";
  rt::DataFolderLock running(data.string());
  ASSERT_EQ(running.state(), rt::DataFolderLock::State::Held);
  GameRun r = run_game({"--data-dir", data.string(), "--frames", "150"}, dir_ / "err.txt");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"info.ini", "zubbo.lock"}));
}

TEST_F(Smoke, BadArgumentsGetOneLineAndExitCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--screenshot", "x.png"}, "--screenshot needs --frames"},
      {{"--fly"}, "unknown option --fly"},
      {{"--frames", "9999999999999999999"}, "--frames needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--room", ""}, "--room needs a room name"},
      {{"--data-dir", ""}, "--data-dir needs a folder name"},
      {{"--assets", "/nonexistent"}, "--assets: /nonexistent is not a folder"},
  };
  for (const Case& c : cases) {
    GameRun r = run_game(c.args, dir_ / "err.txt");
    EXPECT_EQ(r.exit_code, 2) << c.says;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // An unknown room is found once the game is installed.
  GameRun r = run_game({"--room", "no_such_room", "--data-dir", dir_.string(), "--frames", "1"}, dir_ / "err.txt");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("zubbo: no room named no_such_room\n"), std::string::npos) << r.err;
}

}  // namespace
