// Painted pictures kept between launches: a kept picture is used only when it is exactly
// the one asked for, and anything else is painted again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/picture_cache.h"
#include "rt/sdl_renderer.h"
#include "tests/common/sdl_window.h"

namespace {

namespace fs = std::filesystem;

rt::Image gradient(int w, int h, std::uint8_t blue) {
  rt::Image img{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), blue, 255});
  return img;
}

fs::path fresh_dir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(PictureCache, KeepsAPictureAndRefusesEveryOtherFile) {
  const fs::path dir = fresh_dir("zubbo-pics");
  ASSERT_FALSE(dir.empty());
  const rt::PictureCache cache(dir.string(), "v1");
  const rt::PictureCache::Key key{'s', "hero1_s", 40, 30, 2, 1};
  const rt::Image img = gradient(40, 30, 7);
  EXPECT_FALSE(cache.load(key));  // nothing kept yet
  ASSERT_TRUE(cache.store(key, img));
  auto back = cache.load(key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 40);
  EXPECT_EQ(back->height, 30);
  EXPECT_EQ(back->rgba, img.rgba);

  // Another version of the painters, another frame or size: not the same picture.
  EXPECT_FALSE(rt::PictureCache(dir.string(), "v2").load(key));
  rt::PictureCache::Key other = key;
  other.width = 41;
  EXPECT_FALSE(cache.load(other));

  const std::string file = cache.file_of(key);
  const std::string good = read_all(file);
  std::string flipped = good;
  flipped[good.size() - 100] = static_cast<char>(flipped[good.size() - 100] ^ 4);
  std::string header_hit = good;
  header_hit[17] = static_cast<char>(header_hit[17] ^ 1);  // the width
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : std::vector<Case>{{"empty", ""},
                                         {"foreign", "P6\n40 30\n255\n" + std::string(3600, 'x')},
                                         {"cut off", good.substr(0, good.size() - 1)},
                                         {"only the header", good.substr(0, 32)},
                                         {"one byte more", good + "x"},
                                         {"a pixel changed", flipped},
                                         {"the size changed", header_hit}}) {
    SCOPED_TRACE(c.what);
    write_all(file, c.bytes);
    EXPECT_FALSE(cache.load(key));
  }
  // No folder, no keeping.
  const rt::PictureCache none("", "v1");
  EXPECT_FALSE(none.store(key, img));
  EXPECT_FALSE(none.load(key));
  fs::remove_all(dir);
}

// Through the renderer: the first launch paints and keeps, the next one reads what was
// kept, and a damaged file is painted again, never shown.
class CachedRenderer : public test_sdl::HiddenWindowTest {
 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    dir_ = fresh_dir("zubbo-pics");
    ASSERT_FALSE(dir_.empty());
    assets_.add_sprite(rt::SpriteInfo{"tile_s", 64, 64, 0, 0, 0, 0, 63, 63, 1});
    assets_.add_background(rt::BackgroundInfo{"bg1_0", 64, 64});
    assets_.add_background(rt::BackgroundInfo{"bg1_1", 64, 64});
    assets_.add_background(rt::BackgroundInfo{"bg2_0", 64, 64});
    assets_.paint_version = "test";
    assets_.paint_sprite = [this](int, int) {
      ++painted_;
      return gradient(64, 64, 200);
    };
    assets_.paint_background = [this](int i) {
      ++painted_;
      return gradient(64, 64, static_cast<std::uint8_t>(10 * i));
    };
  }
  void TearDown() override {
    HiddenWindowTest::TearDown();
    fs::remove_all(dir_);
  }
  // One launch: draws the sprite and the backgrounds of world 1 and reads two pixels back.
  std::pair<std::array<int, 4>, std::array<int, 4>> launch() {
    rt::SdlRenderer r(sdl_);
    r.load_assets(assets_, "", rt::SdlRenderer::start_painting(assets_, dir_.string()));
    r.begin_room(rt::View{}, rt::Color{0, 0, 0});
    rt::DrawCmd bg;
    bg.type = rt::CmdType::Background;
    bg.sprite = 0;
    bg.tiled_h = false;
    r.draw(bg);
    bg.sprite = 1;
    bg.x = 200;
    r.draw(bg);
    rt::DrawCmd s;
    s.type = rt::CmdType::Sprite;
    s.sprite = 0;
    s.x = 100;
    s.y = 0;
    r.draw(s);
    rt::Image img = r.read_surface(rt::kNone);
    r.end_frame();
    backgrounds_ = r.backgrounds_uploaded();
    auto px = [&](int x, int y) {
      const auto* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    return {px(5, 6), px(110, 20)};
  }

  rt::AssetTable assets_;
  fs::path dir_;
  std::atomic<int> painted_{0};
  int backgrounds_ = 0;
};

TEST_F(CachedRenderer, PaintsOnceThenReadsWhatWasKept) {
  const auto first = launch();
  EXPECT_EQ(first.first, (std::array<int, 4>{5, 6, 0, 255}));
  EXPECT_EQ(first.second, (std::array<int, 4>{10, 20, 200, 255}));
  // The sprite and the two backgrounds of world 1; world 2 was never wanted.
  EXPECT_EQ(painted_, 3);
  EXPECT_EQ(backgrounds_, 2);
  EXPECT_FALSE(fs::exists(rt::PictureCache(dir_.string(), "test").file_of({'b', "bg2_0", 64, 64, 1, 0})));

  painted_ = 0;
  EXPECT_EQ(launch(), first);
  EXPECT_EQ(painted_, 0);

  // A damaged picture is painted again, never shown; so is one of other painters.
  const std::string file = rt::PictureCache(dir_.string(), "test").file_of({'b', "bg1_0", 64, 64, 1, 0});
  std::string bytes = read_all(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[40] = static_cast<char>(0x7f);
  write_all(file, bytes);
  painted_ = 0;
  EXPECT_EQ(launch(), first);
  EXPECT_EQ(painted_, 1);
  assets_.paint_version = "changed";
  painted_ = 0;
  EXPECT_EQ(launch(), first);
  EXPECT_EQ(painted_, 3);
}

}  // namespace
