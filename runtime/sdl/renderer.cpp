/*
 * Draws a frame in two layers through SDL: the room goes to an off-screen drawing surface, which
 * is then scaled onto the window, and the interface is drawn over it straight to the window. The
 * order of a frame is begin_room, draws, begin_gui, draws, end_frame, present. Textured quads
 * gather in one batch per texture and blend mode, so code that changes the target, destroys a
 * texture or calls SDL drawing directly flushes first. Targets are a stack over a base target, and
 * the top one maps drawing coordinates to pixels. Pictures are painted by background jobs and
 * become textures when first needed.
 */
#include "rt/sdl_renderer.h"

#include "rt/picture_cache.h"


#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>

namespace rt {
namespace {

// These set the aspect ratio of the letterboxed area and the size of a screenshot; the window may
// have any size.
constexpr double kScreenW = 1280, kScreenH = 720;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// At four bytes a pixel a sprite of four 256 x 256 frames comes to exactly 1048576 bytes and still
// counts as early.
constexpr double kEarlySpriteBytes = 1 << 20;  // all frames of a sprite painted from the start

// Rounds to the nearest byte, so 0.5 gives 128, and values outside 0 to 1 are clamped rather than
// wrapped.
Uint8 to_byte(double a) { return static_cast<Uint8>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0)); }

// A white picture whose alpha is coverage(x, y) over the unit square of each pixel,
// sampled n x n times.
template <class Coverage>
Image paint_coverage(int w, int h, int n, Coverage coverage) {
  // Every byte starts at 255, so the colour is already white and only the alpha byte has to be
  // written below.
  Image img{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int sy = 0; sy < n; ++sy) {
        // Samples sit in the middle of n x n equal cells: with n = 1 at the pixel's centre, with n
        // = 3 at 1/6, 1/2 and 5/6 of it.
        for (int sx = 0; sx < n; ++sx) sum += coverage(x + (sx + 0.5) / n, y + (sy + 0.5) / n);
      }
      img.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = to_byte(sum / (n * n));
    }
  }
  return img;
}

// Projects the point onto the line through a and b and clamps the position to the segment, so
// beyond an end the distance is to that end. The two ends must differ, because the squared length
// is a divisor.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Even-odd rule: a ray towards larger x is tested against each edge, and every crossing flips the
// answer.
bool inside_polygon(double px, double py, const std::vector<std::pair<double, double>>& pts) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    auto [xi, yi] = pts[i];
    auto [xj, yj] = pts[j];
    // The first test takes one end of the edge as inclusive and the other as exclusive, so a ray
    // through a corner is not counted twice. It also rules out horizontal edges, for which the
    // division would be by zero.
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The surface borrows the image's pixels instead of copying them. The image must outlive the
// surface, and nothing may draw on the surface, since the const is cast away only to satisfy SDL.
SDL_Surface* rgba_surface(const Image& img) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.rgba.data()), img.width,
                                            img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
}

// Copies a rectangle, which must lie inside the surface, into a new RGBA image. If the conversion
// fails, the result is a fully transparent image of the size asked for.
Image image_of(SDL_Surface* s, int x, int y, int w, int h) {
  Image img{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!conv) return img;
  SDL_LockSurface(conv);
  for (int row = 0; row < h; ++row) {
    // A surface's pitch can be larger than its width times four, so the rows are copied one by one
    // instead of as a block.
    const auto* src = static_cast<const std::uint8_t*>(conv->pixels) +
                      static_cast<size_t>(row + y) * conv->pitch + static_cast<size_t>(x) * 4;
    std::copy(src, src + static_cast<size_t>(w) * 4, img.rgba.begin() + static_cast<long>(row) * w * 4);
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return img;
}

// Only s is lowered before comparing, so tail must be given in lower case: "SHOT.JPG" matches
// ".jpg".
bool ends_with(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The extension picks the format: .jpg and .jpeg give a JPEG of quality 90, which has no alpha,
// and any other name gives a PNG.
bool save_image(const Image& img, const std::string& path) {
  SDL_Surface* s = rgba_surface(img);
  if (!s) return false;
  int rc = ends_with(path, ".jpg") || ends_with(path, ".jpeg") ? IMG_SaveJPG(s, path.c_str(), 90)
                                                               : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
}

// Lines of a text: both a newline and '#' break a line.
std::vector<std::string> split_lines(const std::string& text) {
  // Starting with one empty line means the result is never empty. "a##b" gives "a", "" and "b",
  // and a break at the end leaves an empty last line.
  std::vector<std::string> lines(1);
  for (char ch : text) {
    if (ch == '\n' || ch == '#') {
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl) : sdl_(sdl) {
  // A failure here does not stop the renderer: fonts then fail to open and text is left out.
  if (!TTF_WasInit() && TTF_Init() != 0) std::fprintf(stderr, "zubbo: no text: %s\n", TTF_GetError());
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // SDL reads this hint when a texture is created, so it has to be set before the first texture is
  // made below.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Colour is source x 1 + target x 0 and alpha is source x 0 + target x 1, so the colour is
  // replaced while the target keeps its alpha.
  rgb_only_copy_ = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
      SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  // The colour is blended as usual by source alpha, while the target's alpha is again kept.
  rgb_only_blend_ = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  app_ = make_target(app_w_, app_h_);
  // A renderer without custom blend modes keeps the full-copy modes; a drawing surface
  // that is opaque everywhere copies the same either way.
  custom_blend_ = SDL_SetTextureBlendMode(app_.tex, rgb_only_copy_) == 0;
  // Undoes the mode that was set just to find out whether the renderer accepts it.
  SDL_SetTextureBlendMode(app_.tex, SDL_BLENDMODE_BLEND);
  // Until the first begin_room, drawing goes to the drawing surface instead of the window.
  base_.tex = app_.tex;
  make_shapes();
}

// Frees what this object made. The SDL renderer was passed in and is not destroyed here; it must
// still exist at this point, because destroying a renderer takes its textures with it.
SdlRenderer::~SdlRenderer() {
  loader_.reset();
  auto free_tex = [](Tex& t) {
    // The frames of a shared atlas all point at one texture and only the first is marked as owner,
    // so the texture is destroyed once.
    if (t.tex && t.owner) SDL_DestroyTexture(t.tex);
    t.tex = nullptr;
  };
  for (auto* list : {&sprites_, &backgrounds_}) {
    for (auto& p : *list) {
      for (auto& f : p.frames) free_tex(f);
    }
  }
  for (auto& [id, p] : images_) {
    for (auto& f : p.frames) free_tex(f);
  }
  for (auto& [id, t] : surfaces_) free_tex(t);
  for (auto& [key, e] : text_cache_) free_tex(e.tex);
  for (auto& t : shapes_) free_tex(t);
  free_tex(ring_);
  free_tex(app_);
  for (TTF_Font* f : fonts_) {
    if (f) TTF_CloseFont(f);
  }
}

// ---- textures ----

SdlRenderer::Tex SdlRenderer::make_texture(const Image& img) {
  // An empty image, or one with fewer bytes than its size calls for, gives a Tex without a
  // texture. draw_texture skips such a Tex, so a missing picture simply does not show.
  Tex t{nullptr, img.width, img.height};
  if (img.width <= 0 || img.height <= 0 ||
      img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) {
    return t;
  }
  t.tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width,
                            img.height);
  if (t.tex) {
    SDL_UpdateTexture(t.tex, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  }
  return t;
}

SdlRenderer::Tex SdlRenderer::make_target(double w, double h) {
  // Sizes round up, with a tolerance for arithmetic noise: 640.2 gives 641 but 640.0000000001
  // stays 640. The result is at least one pixel.
  int iw = std::max(1, static_cast<int>(std::ceil(w - 1e-9)));
  int ih = std::max(1, static_cast<int>(std::ceil(h - 1e-9)));
  Tex t{SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, iw, ih), iw, ih};
  if (!t.tex) {
    std::fprintf(stderr, "zubbo: cannot make a %d x %d surface: %s\n", iw, ih, SDL_GetError());
    return t;
  }
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  // Waiting quads belong to the target bound now and have to reach it before another is bound.
  flush();
  SDL_Texture* old = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, t.tex);
  // The contents of a new target texture are undefined, so it is cleared to fully transparent
  // before anyone draws on it.
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  SDL_RenderClear(sdl_);
  SDL_SetRenderTarget(sdl_, old);
  return t;
}

// SDL reads pixels from the current render target, so the texture is bound for the read and the
// former target is put back. It must therefore come from make_target; those from make_texture
// cannot be bound.
Image SdlRenderer::read_texture(SDL_Texture* tex, int x, int y, int w, int h) {
  Image img{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  if (w <= 0 || h <= 0) return img;
  // The waiting quads may be meant for the very texture about to be read.
  flush();
  SDL_Texture* old = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, tex);
  SDL_Rect r{x, y, w, h};
  SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
  SDL_SetRenderTarget(sdl_, old);
  return img;
}

void SdlRenderer::make_shapes() {
  const double c = 32;
  // Star: five points, soft at the rim.
  std::vector<std::pair<double, double>> star;
  // Ten corners, 36 degrees apart, alternate between radius 30 (points) and 12 (notches). The
  // angle starts at -90 because y grows downwards, which puts the first point at the top, at (32,
  // 2).
  for (int i = 0; i < 10; ++i) {
    double r = i % 2 ? 12.0 : 30.0, a = (-90 + i * 36) * M_PI / 180;
    star.emplace_back(c + r * std::cos(a), c + r * std::sin(a));
  }
  shapes_[static_cast<int>(Shape::Star)] = make_texture(
      paint_coverage(64, 64, 3, [&](double x, double y) { return inside_polygon(x, y, star) ? 1.0 : 0.0; }));
  // Spark: a bright core with a glow and four thin rays.
  shapes_[static_cast<int>(Shape::Spark)] = make_texture(paint_coverage(64, 64, 1, [&](double x, double y) {
    double dx = x - c, dy = y - c, r = std::hypot(dx, dy);
    double glow = std::exp(-r * r / 60.0);
    // Each exponential is a thin band along one axis, and the last factor fades it out to nothing
    // 31 pixels from the centre, just inside the picture's edge.
    double rays = std::max(std::exp(-dx * dx / 2.0), std::exp(-dy * dy / 2.0)) * std::max(0.0, 1 - r / 31);
    return std::min(1.0, glow + rays);
  }));
  // Snow flake: six arms with two twigs each.
  std::vector<std::array<double, 4>> segs;
  // Arms are 28 long and 60 degrees apart. The twigs leave each arm 16 out from the centre, turned
  // 45 degrees to either side, and are 9 long.
  for (int i = 0; i < 6; ++i) {
    double a = i * M_PI / 3, ca = std::cos(a), sa = std::sin(a);
    segs.push_back({c, c, c + 28 * ca, c + 28 * sa});
    for (double side : {-1.0, 1.0}) {
      double b = a + side * M_PI / 4;
      segs.push_back({c + 16 * ca, c + 16 * sa, c + 16 * ca + 9 * std::cos(b), c + 16 * sa + 9 * std::sin(b)});
    }
  }
  shapes_[static_cast<int>(Shape::Snow)] = make_texture(paint_coverage(64, 64, 1, [&](double x, double y) {
    double d = 1e9;
    for (const auto& s : segs) d = std::min(d, segment_distance(x, y, s[0], s[1], s[2], s[3]));
    // Full coverage up to 1.6 pixels from the nearest segment, falling to none at 2.6, which gives
    // a soft edge one pixel wide.
    return std::clamp(2.6 - d, 0.0, 1.0);
  }));
  shapes_[static_cast<int>(Shape::Pixel)] = make_texture(Image{2, 2, std::vector<std::uint8_t>(16, 255)});
  // Ring: outer radius 126 of a 256 picture, 10 pixels thick.
  ring_ = make_texture(paint_coverage(256, 256, 1, [](double x, double y) {
    double r = std::hypot(x - 128, y - 128);
    // The smaller distance to the two rims decides: at radius 121 the value is clamped to 1, at
    // 126 it is 0.5 and from 126.5 on it is 0.
    return std::clamp(std::min(126 - r, r - 116) + 0.5, 0.0, 1.0);
  }));
}

// ---- pictures of the asset table ----
//
// Sprite frames are painted on a few threads from load on; backgrounds, the big pictures,
// only once one of their world is wanted (the layers of a level's world together). A
// picture is uploaded when it is first drawn (its painting is taken over or waited for
// when it is not done yet) or, once painted, at the end of a frame; its pixels then go. So
// the first frame waits only for the pictures it shows, and memory holds the pictures of
// the worlds shown so far. A PNG of the same name replaces a painted picture.

std::unique_ptr<SdlRenderer::Paintings> SdlRenderer::start_painting(const AssetTable& assets,
                                                                    const std::string& cache_dir) {
  // Shared, because each job holds on to the cache and runs after this function has returned.
  auto cache = std::make_shared<const PictureCache>(cache_dir, assets.paint_version);
  // Wraps a painting job: a picture found in the cache is returned as it is, otherwise it is
  // painted and stored for the next time. The key holds kind, name, size, frame count and frame,
  // so a change to one of them leads to a different entry.
  auto cached = [cache](PictureCache::Key key, std::function<Image()> paint) {
    return [cache, key = std::move(key), paint = std::move(paint)] {
      if (std::optional<Image> kept = cache->load(key)) return std::move(*kept);
      Image img = paint();
      cache->store(key, img);
      return img;
    };
  };
  // A job's position in this list is its number, which load_assets works out again by counting the
  // same way. Sprites of 3 and 1 frames followed by two backgrounds give jobs 0 to 2, 3, 4 and 5.
  // Change the order or the frame count here and there together.
  std::vector<std::function<Image()>> work;
  if (assets.paint_sprite) {
    for (int i = 0; i < assets.sprite_count(); ++i) {
      const SpriteInfo& info = assets.sprite(i);
      const int frames = std::max(1, info.frames);
      for (int f = 0; f < frames; ++f) {
        work.emplace_back(cached({'s', info.name, info.width, info.height, frames, f},
                                 [&assets, i, f] { return assets.paint_sprite(i, f); }));
      }
    }
  }
  // Small sprites (the everyday ones) are painted from the start; big ones, like the
  // backgrounds, once wanted.
  std::vector<size_t> early;
  if (assets.paint_sprite) {
    size_t job = 0;
    for (int i = 0; i < assets.sprite_count(); ++i) {
      const SpriteInfo& info = assets.sprite(i);
      const int frames = std::max(1, info.frames);
      // The size of all frames together decides, so a sprite's frames are either all painted early
      // or all left until wanted.
      const double bytes = 4.0 * info.width * info.height * frames;
      for (int f = 0; f < frames; ++f, ++job)
        if (bytes <= kEarlySpriteBytes) early.push_back(job);
    }
  }
  if (assets.paint_background) {
    for (int i = 0; i < assets.background_count(); ++i) {
      const BackgroundInfo& info = assets.background(i);
      work.emplace_back(cached({'b', info.name, info.width, info.height, 1, 0},
                               [&assets, i] { return assets.paint_background(i); }));
    }
  }
  auto jobs = std::make_unique<Paintings>(std::move(work));
  for (size_t k = early.size(); k-- > 0;) jobs->ask(early[k]);  // the first started first
  return jobs;
}

// The world of a background: its name up to the last '_' ("bg3" for "bg3_4"), or the whole
// name when it has none.
static std::string world_of(const std::string& name) {
  // A name whose only '_' comes first stays whole; cutting it would leave an empty world shared by
  // unrelated pictures.
  const size_t cut = name.rfind('_');
  return cut == std::string::npos || cut == 0 ? name : name.substr(0, cut);
}

// Asks for the other layers of the given background's world, leaving out those already uploaded.
// The background itself is skipped because the caller takes its painting directly.
void SdlRenderer::ask_world_of(int background) {
  if (!loader_ || !assets_->paint_background) return;
  const std::string world = world_of(assets_->background(background).name);
  for (int i = 0; i < static_cast<int>(backgrounds_.size()); ++i) {
    const Picture& pic = backgrounds_[static_cast<size_t>(i)];
    if (i != background && !pic.loaded && world_of(assets_->background(i).name) == world) {
      loader_->ask(static_cast<size_t>(pic.first_job));
    }
  }
}

int SdlRenderer::pictures_uploaded() const {
  int n = 0;
  for (const auto* list : {&sprites_, &backgrounds_})
    for (const Picture& p : *list) n += p.loaded && !p.frames.empty();
  return n;
}

int SdlRenderer::backgrounds_uploaded() const {
  int n = 0;
  for (const Picture& p : backgrounds_) n += p.loaded && !p.frames.empty();
  return n;
}

// Keeps a pointer to the table, which must outlive the renderer's use of it. Paintings handed in
// must come from start_painting on the same table, since the job numbers below rest on its order.
// No picture is uploaded here: each is marked as not loaded and given its first job.
void SdlRenderer::load_assets(const AssetTable& assets, const std::string& png_dir,
                              std::unique_ptr<Paintings> paintings) {
  assets_ = &assets;
  png_dir_ = png_dir;
  loader_ = paintings ? std::move(paintings) : start_painting(assets);
  // The jobs in the order start_painting makes them: the frames of every sprite, then the
  // backgrounds.
  int job = 0;
  sprites_.assign(static_cast<size_t>(assets.sprite_count()), {});
  for (int i = 0; i < assets.sprite_count(); ++i) {
    Picture& pic = sprites_[static_cast<size_t>(i)];
    pic.loaded = false;
    pic.first_job = job;
    // Without a sprite painter no sprite jobs exist, so the count must not move; a frame count of
    // 0 still stands for one job.
    if (assets.paint_sprite) job += std::max(1, assets.sprite(i).frames);
  }
  backgrounds_.assign(static_cast<size_t>(assets.background_count()), {});
  for (int i = 0; i < assets.background_count(); ++i) {
    Picture& pic = backgrounds_[static_cast<size_t>(i)];
    pic.loaded = false;
    pic.first_job = job;
    if (assets.paint_background) ++job;
  }

  for (int i = 0; i < assets.font_count(); ++i) {
    const FontInfo& info = assets.font(i);
    TTF_Font* f = info.face.empty() ? nullptr : TTF_OpenFont(info.face.c_str(), std::max(1, info.size));
    static std::string missing_face;  // said once for each face that is missing
    if (!f && !info.face.empty() && info.face != missing_face) {
      std::fprintf(stderr, "zubbo: no face %s, using the plain one\n", info.face.c_str());
      missing_face = info.face;
    }
    std::string file = std::string(kFontDir) + (info.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    if (!f) f = TTF_OpenFont(file.c_str(), std::max(1, info.size));
    if (!f) std::fprintf(stderr, "zubbo: no font for %s: %s\n", info.name.c_str(), TTF_GetError());
    // A font that cannot be opened keeps its place as null, so that the index stays equal to the
    // font's id. The plain font added after the loop comes last, which is where the text code
    // looks for it.
    fonts_.push_back(f);
  }
  // The font of text drawn before any font is chosen.
  fonts_.push_back(TTF_OpenFont((std::string(kFontDir) + "DejaVuSans.ttf").c_str(), 18));
}

// Null means that there is no usable replacement: no folder set, no such file, or one that cannot
// be read. A surface that is returned belongs to the caller, who frees it.
SDL_Surface* SdlRenderer::override_png(const std::string& name) const {
  namespace fs = std::filesystem;
  if (png_dir_.empty()) return nullptr;
  std::error_code ec;
  fs::path p = fs::path(png_dir_) / (name + ".png");
  if (!fs::is_regular_file(p, ec)) return nullptr;
  SDL_Surface* s = IMG_Load(p.c_str());
  if (!s) std::fprintf(stderr, "zubbo: cannot read %s: %s\n", p.c_str(), IMG_GetError());
  return s;
}

// Turns a sprite into textures, from a PNG if there is one and from its paintings otherwise.
// Called from picture it may have to wait for a painting; upload_painted calls it only once the
// jobs are done.
void SdlRenderer::upload_sprite(int i) {
  Picture& pic = sprites_[static_cast<size_t>(i)];
  // Set before the work, so a sprite that yields no texture is not tried again on every draw.
  pic.loaded = true;
  const SpriteInfo& info = assets_->sprite(i);
  pic.xorig = info.xorig;
  pic.yorig = info.yorig;
  int frames = std::max(1, info.frames);
  // A PNG holds the frames side by side; a PNG of another width is used for every frame.
  SDL_Surface* png = override_png(info.name);
  std::vector<Image> imgs;
  // The frames side by side on the painting threads, this one taking its share.
  if (!png && assets_->paint_sprite) {
    // Frame 0 is left out because the loop below takes it at once on this thread.
    for (int f = frames; f-- > 1;) loader_->ask(static_cast<size_t>(pic.first_job + f));
  }
  for (int f = 0; f < frames; ++f) {
    if (png) {
      // With 4 frames a PNG 256 wide is cut into pieces of 64, while one 250 wide does not divide
      // evenly and serves whole for each frame.
      bool strip = frames > 1 && png->w % frames == 0 && png->w / frames > 0;
      int fw = strip ? png->w / frames : png->w;
      imgs.push_back(image_of(png, strip ? f * fw : 0, 0, fw, png->h));
    } else if (assets_->paint_sprite) {
      imgs.push_back(loader_->take(static_cast<size_t>(pic.first_job + f)));
    } else {
      imgs.emplace_back();
    }
  }
  if (png) SDL_FreeSurface(png);
  // Frames of one size share one texture, side by side, so that they draw in one batch.
  bool same = std::all_of(imgs.begin(), imgs.end(), [&](const Image& m) {
    return m.width == imgs[0].width && m.height == imgs[0].height && m.width > 0 && m.height > 0 &&
           m.rgba.size() == static_cast<size_t>(m.width) * m.height * 4;
  });
  // The atlas may be at most 8192 pixels wide: 8 frames of 1024 still fit, 9 get a texture each.
  if (same && frames > 1 && static_cast<long>(imgs[0].width) * frames <= 8192) {
    int fw = imgs[0].width, fh = imgs[0].height;
    Image atlas{fw * frames, fh, std::vector<std::uint8_t>(static_cast<size_t>(fw) * frames * fh * 4)};
    for (int f = 0; f < frames; ++f) {
      for (int y = 0; y < fh; ++y) {
        const auto* src = &imgs[static_cast<size_t>(f)].rgba[static_cast<size_t>(y) * fw * 4];
        std::copy(src, src + fw * 4, &atlas.rgba[(static_cast<size_t>(y) * atlas.width + static_cast<size_t>(f) * fw) * 4]);
      }
    }
    Tex whole = make_texture(atlas);
    for (int f = 0; f < frames; ++f) {
      Tex t = whole;
      t.w = info.width;  // drawn at the listed size whatever the picture's resolution
      t.h = info.height;
      // Each frame takes an equal slice of the atlas; frame 1 of 4 runs from 0.25 to 0.5.
      t.u0 = static_cast<float>(f) / frames;
      t.u1 = static_cast<float>(f + 1) / frames;
      t.owner = f == 0;
      pic.frames.push_back(t);
    }
  } else {
    for (const Image& img : imgs) {
      Tex t = make_texture(img);
      t.w = info.width;
      t.h = info.height;
      pic.frames.push_back(t);
    }
  }
}

void SdlRenderer::upload_background(int i) {
  Picture& pic = backgrounds_[static_cast<size_t>(i)];
  pic.loaded = true;
  const BackgroundInfo& info = assets_->background(i);
  Image img;
  if (SDL_Surface* png = override_png(info.name)) {
    img = image_of(png, 0, 0, png->w, png->h);
    SDL_FreeSurface(png);
  } else if (assets_->paint_background) {
    // Asked before the wait on the next line, so the other layers can be painted during it.
    ask_world_of(i);
    img = loader_->take(static_cast<size_t>(pic.first_job));
  }
  Tex t = make_texture(img);
  t.w = info.width;
  t.h = info.height;
  // A layer that covers everything it is drawn over needs no blending.
  t.opaque = !img.rgba.empty();
  // Looks at the alpha bytes only and stops at the first that is not 255; an image without pixels
  // counts as not opaque.
  for (size_t k = 3; t.opaque && k < img.rgba.size(); k += 4) t.opaque = img.rgba[k] == 255;
  pic.frames.push_back(t);
}

// Uploads pictures whose painting is finished, so it does not wait for one. The time is checked
// before each upload, not during it, so the last one may run past the budget; the rest stay for a
// later frame.
void SdlRenderer::upload_painted(double budget_ms) {
  if (!loader_ || all_uploaded_) return;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(budget_ms);
  bool waiting = false;
  auto painted = [&](const Picture& pic, int jobs) {
    for (int j = 0; j < jobs; ++j) {
      if (!loader_->done(static_cast<size_t>(pic.first_job + j))) return false;
    }
    return true;
  };
  auto asked = [&](const Picture& pic) { return loader_->asked(static_cast<size_t>(pic.first_job)); };
  for (int i = 0; i < static_cast<int>(sprites_.size()); ++i) {
    Picture& pic = sprites_[static_cast<size_t>(i)];
    if (pic.loaded) continue;
    // Without a painter there is no job to wait for, and the sprite can be uploaded straight away,
    // from its PNG if it has one.
    int jobs = assets_->paint_sprite ? std::max(1, assets_->sprite(i).frames) : 0;
    if (jobs > 0 && !asked(pic)) continue;  // not wanted yet
    if (!painted(pic, jobs) || std::chrono::steady_clock::now() > until) {
      waiting = true;
      continue;
    }
    upload_sprite(i);
  }
  for (int i = 0; i < static_cast<int>(backgrounds_.size()); ++i) {
    Picture& pic = backgrounds_[static_cast<size_t>(i)];
    if (pic.loaded || !assets_->paint_background || !asked(pic)) continue;  // not wanted yet
    if (!painted(pic, 1) || std::chrono::steady_clock::now() > until) {
      waiting = true;
      continue;
    }
    upload_background(i);
  }
  // Backgrounds not asked for yet keep the check going; it is cheap.
  auto all_loaded = [](const std::vector<Picture>& list) {
    return std::all_of(list.begin(), list.end(), [](const Picture& p) { return p.loaded; });
  };
  // Once set, later calls return at the top without going through the lists.
  all_uploaded_ = !waiting && all_loaded(sprites_) && all_loaded(backgrounds_);
}

// Ids below the sprite count are sprites of the table, uploaded on first use; others are looked up
// among the images made at run time. The table is tested first, so an image's id must lie above
// that range to be found.
const SdlRenderer::Picture* SdlRenderer::picture(int id) {
  if (id >= 0 && id < static_cast<int>(sprites_.size())) {
    if (!sprites_[static_cast<size_t>(id)].loaded) upload_sprite(id);
    return &sprites_[static_cast<size_t>(id)];
  }
  auto it = images_.find(id);
  return it == images_.end() ? nullptr : &it->second;
}

const SdlRenderer::Picture* SdlRenderer::background(int id) {
  if (id < 0 || id >= static_cast<int>(backgrounds_.size())) return nullptr;
  if (!backgrounds_[static_cast<size_t>(id)].loaded) upload_background(id);
  return &backgrounds_[static_cast<size_t>(id)];
}

// ---- frame ----

SDL_FRect SdlRenderer::screen_rect() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  // The smaller ratio keeps the whole screen visible: a 1920 x 1200 window gives a scale of 1.5, a
  // 1920 x 1080 area and bars of 60 pixels above and below.
  double scale = std::min(w / kScreenW, h / kScreenH);
  float sw = static_cast<float>(kScreenW * scale), sh = static_cast<float>(kScreenH * scale);
  return SDL_FRect{(static_cast<float>(w) - sw) / 2, (static_cast<float>(h) - sh) / 2, sw, sh};
}

// Does nothing when the target is already bound, which lets draws to one target stay in a single
// batch.
void SdlRenderer::apply_target(const Target& t) {
  if (SDL_GetRenderTarget(sdl_) == t.tex) return;
  flush();
  SDL_SetRenderTarget(sdl_, t.tex);
}

void SdlRenderer::begin_room(const View& view, Color clear) {
  view_ = view;
  in_gui_ = false;
  gui_cmds_.clear();
  // A point p lands at offset + scale x (p - view origin). With a 640 x 360 view at (100, 50) on a
  // 1280 x 720 surface the scale is 2, and (110, 60) lands on pixel (20, 20). The lower limit
  // avoids division by zero for an empty view.
  base_ = Target{app_.tex, 0, 0, app_.w / std::max(view.w, 1e-9), app_.h / std::max(view.h, 1e-9), view.x, view.y};
  targets_.clear();
  apply_target(base_);
  // apply_target flushes only when the target changes. Without this, quads still waiting for the
  // same target would come out after the clear.
  flush();
  SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(sdl_);
}

void SdlRenderer::compose_screen() {
  flush();
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_FRect r = screen_rect();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  // The bars beside a letterboxed screen are black; a screen filling the window covers all.
  if (r.x > 0 || r.y > 0 || r.w < static_cast<float>(ow) || r.h < static_cast<float>(oh)) {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }
  // The room may have left alpha below full on the surface; a plain copy shows its colours without
  // blending them with the window.
  SDL_SetTextureBlendMode(app_.tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(app_.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(app_.tex, 255);
  SDL_RenderCopyF(sdl_, app_.tex, nullptr, &r);
  SDL_SetTextureBlendMode(app_.tex, SDL_BLENDMODE_BLEND);
}

// From here on drawing goes to the window at its own resolution, with the w x h interface
// stretched over the letterboxed area. The drawing surface is left untouched, which
// save_screenshot depends on.
void SdlRenderer::begin_gui(double w, double h) {
  compose_screen();
  in_gui_ = true;
  gui_w_ = std::max(w, 1e-9);
  gui_h_ = std::max(h, 1e-9);
  SDL_FRect r = screen_rect();
  base_ = Target{nullptr, r.x, r.y, r.w / gui_w_, r.h / gui_h_, 0, 0};
  targets_.clear();
}

void SdlRenderer::end_frame() {
  flush();
  // A frame without begin_gui has not been put on the window yet.
  if (!in_gui_) compose_screen();
  in_gui_ = false;
  upload_painted(2.0);
  // Keeps this frame's interface commands, and its size below, for save_screenshot.
  last_gui_cmds_.swap(gui_cmds_);
  gui_cmds_.clear();
  last_gui_w_ = gui_w_;
  last_gui_h_ = gui_h_;
  // Texts not drawn for two seconds give their textures back.
  if (++frame_ % 60 == 0) {
    for (auto it = text_cache_.begin(); it != text_cache_.end();) {
      // The age is counted in frames. With a sweep every 60 frames, a text goes 121 to 180 frames
      // after its last use. The flush at the top has emptied the batch, so no waiting quad refers
      // to a texture destroyed here.
      if (frame_ - it->second.last_used > 120) {
        SDL_DestroyTexture(it->second.tex.tex);
        it = text_cache_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Later surface operations act on the drawing surface, as in the room.
  base_ = Target{app_.tex, 0, 0, app_.w / std::max(view_.w, 1e-9), app_.h / std::max(view_.h, 1e-9), view_.x, view_.y};
}

void SdlRenderer::present() {
  flush();
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_RenderPresent(sdl_);
  // Binds the usual target again, so that surface work between frames does not land on the window.
  apply_target(targets_.empty() ? base_ : targets_.back());
}

// ---- drawing ----

SDL_BlendMode SdlRenderer::blend_mode(Blend b) const {
  // With alpha writing off, the variants that keep the target's alpha are chosen, provided the
  // renderer accepted them at construction.
  bool keep_alpha = !write_[3] && custom_blend_;
  if (!blend_on_) return keep_alpha ? rgb_only_copy_ : SDL_BLENDMODE_NONE;
  if (b == Blend::Additive) return SDL_BLENDMODE_ADD;  // leaves the target's alpha as it is
  return keep_alpha ? rgb_only_blend_ : SDL_BLENDMODE_BLEND;
}

// Adds one quad to the batch without drawing it yet. The texture must therefore stay alive until
// the next flush, and the target must already be bound, as draw sees to. The size comes from the
// Tex's listed w and h, not from its pixels.
void SdlRenderer::draw_texture(const Tex& t, double x, double y, double xorig, double yorig, double xs,
                               double ys, double angle, Color c, double alpha, Blend blend) {
  if (!t.tex || alpha <= 0 || xs == 0 || ys == 0) return;
  const Target& tg = targets_.empty() ? base_ : targets_.back();
  SDL_BlendMode mode = blend_mode(blend);
  // A batch can hold only one texture and one blend mode; sprites alternating between textures
  // cost a draw call each.
  if (batch_.tex != t.tex || batch_.mode != mode) {
    flush();
    batch_.tex = t.tex;
    batch_.mode = mode;
  }
  // The corners about the origin, scaled (a negative scale mirrors), turned counterclockwise
  // on screen, then placed on the target.
  double l = -xorig * xs, r = (t.w - xorig) * xs, u = -yorig * ys, d = (t.h - yorig) * ys;
  double rad = angle * M_PI / 180, ca = std::cos(rad), sa = std::sin(rad);
  if (angle == 0) {
    ca = 1;
    sa = 0;
  }
  double px = tg.ox + tg.sx * (x - tg.x0), py = tg.oy + tg.sy * (y - tg.y0);
  SDL_Color col{c.r, c.g, c.b, to_byte(alpha)};
  auto corner = [&](double cx, double cy, float tu, float tv) {
    // As y grows downwards, the sine signs are set to turn counterclockwise: at 90 degrees a
    // corner at (10, 0) goes to (0, -10), straight up.
    return SDL_Vertex{{static_cast<float>(px + tg.sx * (cx * ca + cy * sa)), static_cast<float>(py + tg.sy * (-cx * sa + cy * ca))},
                      col,
                      {tu, tv}};
  };
  // Indices count from the vertices already waiting: the first quad uses 0 to 3 and the second 4
  // to 7, each as two triangles sharing a diagonal.
  int base = static_cast<int>(batch_.verts.size());
  batch_.verts.push_back(corner(l, u, t.u0, t.v0));
  batch_.verts.push_back(corner(r, u, t.u1, t.v0));
  batch_.verts.push_back(corner(r, d, t.u1, t.v1));
  batch_.verts.push_back(corner(l, d, t.u0, t.v1));
  batch_.idx.insert(batch_.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Draws the waiting quads on whichever target is bound at this moment, which is why it has to run
// before a target changes.
void SdlRenderer::flush() {
  if (batch_.idx.empty()) {
    batch_.tex = nullptr;
    return;
  }
  SDL_SetTextureBlendMode(batch_.tex, batch_.mode);
  // Colour and alpha are in the vertices. draw_background leaves its own modulation on a texture,
  // and that would be multiplied in if it were not reset.
  SDL_SetTextureColorMod(batch_.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(batch_.tex, 255);
  SDL_RenderGeometry(sdl_, batch_.tex, batch_.verts.data(), static_cast<int>(batch_.verts.size()), batch_.idx.data(),
                     static_cast<int>(batch_.idx.size()));
  batch_.verts.clear();
  batch_.idx.clear();
  batch_.tex = nullptr;
}

void SdlRenderer::draw(const DrawCmd& cmd) {
  // Only commands aimed at the window itself are kept; what goes into a surface during the
  // interface is already in that surface when a screenshot replays them.
  if (in_gui_ && targets_.empty()) gui_cmds_.push_back(cmd);
  apply_target(targets_.empty() ? base_ : targets_.back());
  const Target& tg = targets_.empty() ? base_ : targets_.back();
  switch (cmd.type) {
    case CmdType::Sprite:
    case CmdType::SpriteStretch: {
      const Picture* p = picture(cmd.sprite);
      if (!p || p->frames.empty()) return;
      long long n = static_cast<long long>(p->frames.size());
      // Frames wrap both ways: with 4 frames, 5.7 shows frame 1, and -0.5 floors to -1 and shows
      // frame 3.
      long long f = static_cast<long long>(std::floor(cmd.frame)) % n;
      const Tex& t = p->frames[static_cast<size_t>(f < 0 ? f + n : f)];
      if (cmd.type == CmdType::Sprite) {
        draw_texture(t, cmd.x, cmd.y, p->xorig, p->yorig, cmd.xscale, cmd.yscale, cmd.angle, cmd.color,
                     cmd.alpha, cmd.blend);
      } else if (t.w > 0 && t.h > 0) {
        // The scale is the wanted extent over the listed size: a sprite 64 wide stretched from 100
        // to 228 gets 2. An x2 left of x gives a negative scale and so mirrors it.
        draw_texture(t, cmd.x, cmd.y, 0, 0, (cmd.x2 - cmd.x) / t.w, (cmd.y2 - cmd.y) / t.h, 0, cmd.color,
                     cmd.alpha, cmd.blend);
      }
      return;
    }
    case CmdType::Rect: {
      if (cmd.alpha <= 0) return;
      // The rectangle bypasses the batch, so earlier quads have to be drawn first to stay beneath
      // it.
      flush();
      // Taking the minimum and maximum lets the two corners come in either order.
      double x1 = tg.ox + tg.sx * (std::min(cmd.x, cmd.x2) - tg.x0);
      double y1 = tg.oy + tg.sy * (std::min(cmd.y, cmd.y2) - tg.y0);
      double x2 = tg.ox + tg.sx * (std::max(cmd.x, cmd.x2) - tg.x0);
      double y2 = tg.oy + tg.sy * (std::max(cmd.y, cmd.y2) - tg.y0);
      SDL_FRect r{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                  static_cast<float>(y2 - y1)};
      SDL_SetRenderDrawBlendMode(sdl_, blend_mode(cmd.blend));
      SDL_SetRenderDrawColor(sdl_, cmd.color.r, cmd.color.g, cmd.color.b, to_byte(cmd.alpha));
      SDL_RenderFillRectF(sdl_, &r);
      return;
    }
    case CmdType::Text:
      draw_text(cmd);
      return;
    case CmdType::Strip:
      draw_strip(cmd);
      return;
    case CmdType::Particle: {
      if (cmd.shape == Shape::Sprite) {
        const Picture* p = picture(cmd.sprite);
        if (!p || p->frames.empty()) return;
        draw_texture(p->frames[0], cmd.x, cmd.y, p->xorig, p->yorig, cmd.xscale, cmd.yscale, cmd.angle,
                     cmd.color, cmd.alpha, cmd.blend);
      } else {
        const Tex& t = shapes_[static_cast<size_t>(cmd.shape)];
        draw_texture(t, cmd.x, cmd.y, t.w / 2.0, t.h / 2.0, cmd.xscale, cmd.yscale, cmd.angle, cmd.color,
                     cmd.alpha, cmd.blend);
      }
      return;
    }
    case CmdType::Ring: {
      // xscale is half the width of the drawn picture. At 64 the scale is 0.5, which puts the
      // ring's outer edge 63 from its centre.
      double s = cmd.xscale / 128.0;
      draw_texture(ring_, cmd.x, cmd.y, 128, 128, s, s, 0, cmd.color, cmd.alpha, Blend::Normal);
      return;
    }
    case CmdType::Background:
      draw_background(cmd);
      return;
    case CmdType::Surface: {
      const Tex* t = nullptr;
      // kNone stands for the drawing surface here, as it does in the surface functions below.
      if (cmd.surface == kNone) {
        t = &app_;
      } else if (auto it = surfaces_.find(cmd.surface); it != surfaces_.end()) {
        t = &it->second;
      }
      if (!t || t->tex == SDL_GetRenderTarget(sdl_)) return;  // never onto itself
      draw_texture(*t, cmd.x, cmd.y, 0, 0, cmd.xscale, cmd.yscale, 0, cmd.color, cmd.alpha, cmd.blend);
      return;
    }
  }
}

// Returns the cached texture of one line, rendering it on first use. The pointer leads into the
// cache, where the entry lasts until end_frame drops it for lack of use.
const SdlRenderer::Tex* SdlRenderer::text_texture(FontId font, const std::string& line) {
  std::string key = std::to_string(font);
  // The separator keeps font 1 with "2x" apart from font 12 with "x".
  key += '\x1f';
  key += line;
  auto it = text_cache_.find(key);
  if (it == text_cache_.end()) {
    // An id outside the table falls back to the plain font in the last slot. With no fonts loaded
    // the subtraction wraps round, but fonts_ is tested before the slot is used.
    size_t slot = font >= 0 && font < static_cast<int>(fonts_.size()) - 1 ? static_cast<size_t>(font)
                                                                           : fonts_.size() - 1;
    TTF_Font* f = fonts_.empty() ? nullptr : fonts_[slot];
    if (!f) return nullptr;
    // Rendered in white once; the colour of each draw is a colour modulation.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    Tex t{SDL_CreateTextureFromSurface(sdl_, s), s->w, s->h};
    SDL_FreeSurface(s);
    if (!t.tex) return nullptr;
    it = text_cache_.emplace(std::move(key), TextEntry{t, frame_}).first;
  }
  it->second.last_used = frame_;
  return &it->second.tex;
}

void SdlRenderer::draw_text(const DrawCmd& cmd) {
  if (cmd.alpha <= 0 || cmd.text.empty()) return;
  size_t slot = cmd.font >= 0 && cmd.font < static_cast<int>(fonts_.size()) - 1 ? static_cast<size_t>(cmd.font)
                                                                                 : fonts_.size() - 1;
  if (fonts_.empty() || !fonts_[slot]) return;
  double skip = TTF_FontLineSkip(fonts_[slot]);
  double y = cmd.y;
  for (const std::string& line : split_lines(cmd.text)) {
    if (!line.empty()) {
      if (const Tex* t = text_texture(cmd.font, line)) {
        double w = t->w * cmd.xscale;
        double x = cmd.halign == HAlign::Left ? cmd.x : cmd.halign == HAlign::Center ? cmd.x - w / 2 : cmd.x - w;
        draw_texture(*t, x, y, 0, 0, cmd.xscale, cmd.yscale, 0, cmd.color, cmd.alpha, Blend::Normal);
      }
    }
    // Outside the test for text, so that an empty line still takes up its height.
    y += skip * cmd.yscale;
  }
}

// Each vertex carries its own colour and alpha; the drawing alpha does not apply.
void SdlRenderer::draw_strip(const DrawCmd& cmd) {
  if (cmd.verts.size() < 3) return;
  const Target& tg = targets_.empty() ? base_ : targets_.back();
  std::vector<SDL_Vertex> v;
  v.reserve(cmd.verts.size());
  for (const Vertex& p : cmd.verts) {
    v.push_back(SDL_Vertex{{static_cast<float>(tg.ox + tg.sx * (p.x - tg.x0)), static_cast<float>(tg.oy + tg.sy * (p.y - tg.y0))},
                           {p.color.r, p.color.g, p.color.b, to_byte(p.alpha)},
                           {0, 0}});
  }
  flush();
  std::vector<int> idx;
  idx.reserve((v.size() - 2) * 3);
  // Each vertex from the third on closes a triangle with the two before it: 4 vertices give 0, 1,
  // 2 and 1, 2, 3.
  for (int i = 0; i + 2 < static_cast<int>(v.size()); ++i) {
    idx.insert(idx.end(), {i, i + 1, i + 2});
  }
  SDL_SetRenderDrawBlendMode(sdl_, blend_mode(cmd.blend));
  SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void SdlRenderer::draw_background(const DrawCmd& cmd) {
  const Picture* p = background(cmd.sprite);
  if (!p || p->frames.empty() || !p->frames[0].tex || cmd.alpha <= 0) return;
  const Tex& t = p->frames[0];
  const Target& tg = targets_.empty() ? base_ : targets_.back();
  // The part of the drawing plane the target shows.
  int tw = 0, th = 0;
  if (tg.tex) {
    SDL_QueryTexture(tg.tex, nullptr, nullptr, &tw, &th);
  } else {
    SDL_GetRendererOutputSize(sdl_, &tw, &th);
  }
  // Runs the target's mapping backwards from its pixel edges to drawing coordinates. For the
  // window these are the window's own edges, so a tiled layer also reaches into the bars.
  double left = tg.x0 - tg.ox / tg.sx, right = tg.x0 + (tw - tg.ox) / tg.sx;
  double top = tg.y0 - tg.oy / tg.sy, bottom = tg.y0 + (th - tg.oy) / tg.sy;
  double x0 = cmd.x, y0 = cmd.y;
  // Moves the start by whole tiles to the last position not right of the left edge. With tiles of
  // 64 and an edge at 100, a start at 10 becomes 74 and one at 200 becomes 72. The listed width
  // and height must be above zero, as they are divisors here and loop steps below.
  if (cmd.tiled_h) x0 -= std::ceil((x0 - left) / t.w) * t.w;
  if (cmd.tiled_v) y0 -= std::ceil((y0 - top) / t.h) * t.h;
  // The copies below bypass the batch and take colour and alpha from the texture's modulation
  // instead of from vertices.
  flush();
  SDL_SetTextureColorMod(t.tex, cmd.color.r, cmd.color.g, cmd.color.b);
  SDL_SetTextureAlphaMod(t.tex, to_byte(cmd.alpha));
  SDL_BlendMode mode = blend_mode(Blend::Normal);
  // An opaque layer drawn whole covers what is under it: a plain copy gives the same.
  if (t.opaque && to_byte(cmd.alpha) == 255 && mode == SDL_BLENDMODE_BLEND) mode = SDL_BLENDMODE_NONE;
  SDL_SetTextureBlendMode(t.tex, mode);
  for (double ty = y0; ty < bottom; ty += t.h) {
    for (double tx = x0; tx < right; tx += t.w) {
      // Neighbouring tiles share their edges exactly.
      float l = static_cast<float>(tg.ox + tg.sx * (tx - tg.x0)), r = static_cast<float>(tg.ox + tg.sx * (tx + t.w - tg.x0));
      float u = static_cast<float>(tg.oy + tg.sy * (ty - tg.y0)), d = static_cast<float>(tg.oy + tg.sy * (ty + t.h - tg.y0));
      SDL_FRect dst{l, u, r - l, d - u};
      SDL_RenderCopyF(sdl_, t.tex, nullptr, &dst);
      if (!cmd.tiled_h) break;
    }
    if (!cmd.tiled_v) break;
  }
}

// ---- surfaces ----

void SdlRenderer::resize_app_surface(double w, double h) {
  if (w <= 0 || h <= 0) return;
  flush();
  // Made before the old surface is given up, so a failure leaves everything as it was. The new
  // surface starts out transparent; the old contents are not carried over.
  Tex t = make_target(w, h);
  if (!t.tex) return;
  bool bound = SDL_GetRenderTarget(sdl_) == app_.tex;
  // While the interface is being drawn the base is the window, which a new size of the drawing
  // surface does not affect.
  if (base_.tex == app_.tex) {
    base_.tex = t.tex;
    base_.sx = t.w / std::max(view_.w, 1e-9);
    base_.sy = t.h / std::max(view_.h, 1e-9);
  }
  // The new texture is bound before the old one, until now the render target, is destroyed.
  if (bound) SDL_SetRenderTarget(sdl_, t.tex);
  SDL_DestroyTexture(app_.tex);
  app_ = t;
  app_w_ = w;
  app_h_ = h;
}

// Ids count upwards and are not reused. On failure the result is kNone, which the other surface
// functions take as the drawing surface, so callers should test it first.
SurfaceId SdlRenderer::surface_create(double w, double h) {
  Tex t = make_target(w, h);
  if (!t.tex) return kNone;
  int id = next_surface_++;
  surfaces_[id] = t;
  return id;
}

bool SdlRenderer::surface_exists(SurfaceId s) const { return surfaces_.count(s) > 0; }

void SdlRenderer::surface_free(SurfaceId s) {
  auto it = surfaces_.find(s);
  if (it == surfaces_.end()) return;
  // Waiting quads may use this surface as their source or be meant for it.
  flush();
  SDL_Texture* tex = it->second.tex;
  // A freed surface that is still a target stops being one.
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.tex == tex; }),
                 targets_.end());
  if (SDL_GetRenderTarget(sdl_) == tex) apply_target(targets_.empty() ? base_ : targets_.back());
  SDL_DestroyTexture(tex);
  surfaces_.erase(it);
}

// Targets nest: each call puts one on the stack and surface_reset_target takes it off. An unknown
// id adds nothing.
void SdlRenderer::surface_set_target(SurfaceId s) {
  SDL_Texture* tex = nullptr;
  if (s == kNone) {
    tex = app_.tex;
  } else if (auto it = surfaces_.find(s); it != surfaces_.end()) {
    tex = it->second.tex;
  } else {
    return;
  }
  // A pushed target is addressed in its own pixels from the top left corner; the room's view does
  // not apply, even for the drawing surface.
  targets_.push_back(Target{tex, 0, 0, 1, 1, 0, 0});
  apply_target(targets_.back());
}

// With nothing on the stack this just makes sure that the base target is bound.
void SdlRenderer::surface_reset_target() {
  if (!targets_.empty()) targets_.pop_back();
  apply_target(targets_.empty() ? base_ : targets_.back());
}

void SdlRenderer::clear(Color c, double alpha) {
  apply_target(targets_.empty() ? base_ : targets_.back());
  // Needed even when the target did not change, so that quads issued earlier are wiped by the
  // clear instead of appearing after it.
  flush();
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, to_byte(alpha));
  SDL_RenderClear(sdl_);
}

// No flush is needed here or in set_blend_enabled: draws pick their blend mode when they are
// issued, and a changed mode starts a new batch.
void SdlRenderer::set_color_write(bool r, bool g, bool b, bool a) { write_ = {r, g, b, a}; }

void SdlRenderer::set_blend_enabled(bool on) { blend_on_ = on; }

// ---- images ----

Image SdlRenderer::read_surface(SurfaceId s) {
  const Tex* t = nullptr;
  if (s == kNone) {
    t = &app_;
  } else if (auto it = surfaces_.find(s); it != surfaces_.end()) {
    t = &it->second;
  }
  // An unknown surface gives an empty image.
  if (!t) return {};
  return read_texture(t->tex, 0, 0, t->w, t->h);
}

// Copies part of a surface into a new image that no longer depends on it. The result is kNone for
// an unknown surface or when nothing of the rectangle lies on it.
SpriteId SdlRenderer::image_from_surface(SurfaceId s, double x, double y, double w, double h) {
  const Tex* t = nullptr;
  if (s == kNone) {
    t = &app_;
  } else if (auto it = surfaces_.find(s); it != surfaces_.end()) {
    t = &it->second;
  }
  if (!t) return kNone;
  int ix = std::clamp(static_cast<int>(std::floor(x)), 0, t->w);
  int iy = std::clamp(static_cast<int>(std::floor(y)), 0, t->h);
  // Parts beyond the surface are cut off, so the image can be smaller than asked: x = -10 with w =
  // 50 on a surface 100 wide gives columns 0 to 39.
  int iw = std::clamp(static_cast<int>(std::ceil(x + w - 1e-9)), ix, t->w) - ix;
  int ih = std::clamp(static_cast<int>(std::ceil(y + h - 1e-9)), iy, t->h) - iy;
  if (iw <= 0 || ih <= 0) return kNone;
  Tex img = make_texture(read_texture(t->tex, ix, iy, iw, ih));
  if (!img.tex) return kNone;
  int id = next_image_++;
  images_[id].frames.push_back(img);
  return id;
}

SpriteId SdlRenderer::image_from_file(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return kNone;
  Tex img = make_texture(image_of(s, 0, 0, s->w, s->h));
  SDL_FreeSurface(s);
  if (!img.tex) return kNone;
  int id = next_image_++;
  images_[id].frames.push_back(img);
  return id;
}

bool SdlRenderer::image_exists(SpriteId id) const { return images_.count(id) > 0; }

// Sprites of the asset table are not in this map, so their ids are ignored.
void SdlRenderer::image_delete(SpriteId id) {
  auto it = images_.find(id);
  if (it == images_.end()) return;
  // The batch may still hold quads that use the textures about to be destroyed.
  flush();
  for (auto& f : it->second.frames) SDL_DestroyTexture(f.tex);
  images_.erase(it);
}

bool SdlRenderer::save_sprite_frame(SpriteId id, int frame, const std::string& path) {
  const Picture* p = picture(id);
  if (!p || p->frames.empty()) return false;
  int n = static_cast<int>(p->frames.size());
  // Wraps in both directions, so frame -1 of 4 is frame 3.
  const Tex& t = p->frames[static_cast<size_t>(((frame % n) + n) % n)];
  if (!t.tex) return false;
  // The frame's own pixels, at the resolution it was painted in.
  int tw = 0, th = 0;
  // Tex holds the listed size, so the real one has to be asked for. In an atlas 512 wide with 4
  // frames, frame 1 is the 128 columns from 128 on.
  SDL_QueryTexture(t.tex, nullptr, nullptr, &tw, &th);
  SDL_Rect src{static_cast<int>(std::lround(t.u0 * tw)), static_cast<int>(std::lround(t.v0 * th)),
               static_cast<int>(std::lround((t.u1 - t.u0) * tw)), static_cast<int>(std::lround((t.v1 - t.v0) * th))};
  // Uploaded textures cannot be read back, so the frame is first copied to a target texture of its
  // own size.
  Tex scratch = make_target(src.w, src.h);  // flushes
  if (!scratch.tex) return false;
  SDL_Texture* old = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, scratch.tex);
  // A plain copy carries the frame's colours and alpha over unchanged; blending onto the
  // transparent scratch would alter them.
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(t.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(t.tex, 255);
  SDL_RenderCopy(sdl_, t.tex, &src, nullptr);
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, old);
  Image img = read_texture(scratch.tex, 0, 0, scratch.w, scratch.h);
  SDL_DestroyTexture(scratch.tex);
  return save_image(img, path);
}

bool SdlRenderer::save_screenshot(const std::string& path) {
  // The last shown frame, made again at 1280 x 720: the drawing surface as it stands (it
  // still holds that frame's room) and that frame's interface layer over it.
  Tex shot = make_target(kScreenW, kScreenH);  // flushes
  if (!shot.tex) return false;
  // draw takes its target and mapping from base_, targets_ and in_gui_. They are exchanged for the
  // replay and put back afterwards, so a screenshot can also be taken in the middle of a frame.
  Target saved_base = base_;
  std::vector<Target> saved_targets;
  saved_targets.swap(targets_);
  bool saved_gui = in_gui_;
  SDL_SetRenderTarget(sdl_, shot.tex);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  SDL_SetTextureBlendMode(app_.tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(app_.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(app_.tex, 255);
  SDL_RenderCopy(sdl_, app_.tex, nullptr, nullptr);
  SDL_SetTextureBlendMode(app_.tex, SDL_BLENDMODE_BLEND);
  // Maps the interface of that frame to the full picture without bars: an interface of 640 x 360
  // gets a scale of 2.
  base_ = Target{shot.tex, 0, 0, kScreenW / last_gui_w_, kScreenH / last_gui_h_, 0, 0};
  // Keeps draw from recording the replayed commands as new interface commands.
  in_gui_ = false;
  // The commands name sprites and surfaces by id, so they show what those hold now, and one
  // deleted since then is left out.
  for (const DrawCmd& c : last_gui_cmds_) draw(c);
  flush();
  Image img = read_texture(shot.tex, 0, 0, shot.w, shot.h);
  base_ = saved_base;
  targets_.swap(saved_targets);
  in_gui_ = saved_gui;
  SDL_DestroyTexture(shot.tex);
  apply_target(targets_.empty() ? base_ : targets_.back());
  // The copied drawing surface brings its own alpha along, which the window does not show; full
  // alpha makes the saved picture look as it does on screen.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return save_image(img, path);
}

}  // namespace rt
