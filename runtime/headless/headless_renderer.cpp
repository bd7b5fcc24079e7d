// The headless renderer: a draw log and a lazily painted RGBA model of every surface.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "rt/headless.h"
#include "rt/num.h"

namespace rt {

namespace {

// Maps drawing coordinates onto a target's pixels: pixel = (p - o) * s.
struct Xf {
  // The defaults map one drawing unit to one pixel. With ox = 100 and sx = 2, a drawing x of 110
  // lands at pixel (110 - 100) * 2 = 20.
  double ox = 0, oy = 0, sx = 1, sy = 1;
};

using RGBAf = std::array<double, 4>;

std::string b01(bool v) { return v ? "1" : "0"; }

// Rounds a size up to whole pixels, except that an excess of no more than kEpsilon adds no extra
// pixel. The negated test sends NaN to 0 together with zero and negative sizes.
int pixels_for(double size) {
  if (!(size > 0)) return 0;
  return static_cast<int>(std::ceil(size - kEpsilon));
}

// Clamps before scaling, so sums and products outside 0..1 do not wrap around in the byte. Halves
// round up: 0.5 gives 127.5 and so 128.
std::uint8_t to_byte(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(v * 255.0));
}

}  // namespace

// One paint operation: a fill of the whole surface or one drawing command with the state
// of the moment. The command itself stays in its frame's log (or, for the screen's copy of
// the drawing surface, in one command kept for that).
struct HeadlessRenderer::PaintOp {
  // When set, run_op copies fill_px into the whole buffer and ignores the mask, the transform and
  // the blend state.
  bool fill = false;
  std::array<std::uint8_t, 4> fill_px{};
  // Holding the log here raises its use count, which stops free_log from handing it out again
  // while this op may still have to be painted.
  std::shared_ptr<const FrameLog> log;   // the log holding the command, at `index`
  // An index, not a pointer: draw may grow the log's vector later in the same frame and move its
  // entries.
  std::uint32_t index = 0;
  std::shared_ptr<const DrawCmd> own;    // or a command of its own
  Xf xf;
  std::array<bool, 4> mask{true, true, true, true};
  bool blend = true;
  // The source's content as it was at the moment of the draw. Surf::edit copies a shared content
  // instead of changing it, so later drawing into the source does not show here.
  std::shared_ptr<const HeadlessRenderer::Content> src;  // Surface draws
  std::shared_ptr<const Image> img;                      // run-time images
  bool box = false;                                      // asset sprite box known
  double bw = 0, bh = 0, bxo = 0, byo = 0;

  const DrawCmd& cmd() const;
};

// A log is shared between the renderer and the paint ops that point into it. It can be used for a
// new frame once logs_ holds the last reference.
struct HeadlessRenderer::FrameLog {
  // Entries past `size` are spare: assigning over them reuses their text and vertex memory.
  std::vector<Logged> items;
  std::size_t size = 0;
};

const DrawCmd& HeadlessRenderer::PaintOp::cmd() const { return own ? *own : log->items[index].cmd; }

// A surface's picture kept as a recipe: start from base, or from all-zero pixels if base is null,
// then run the ops in order. Captured contents are shared, so changes must go through Surf::edit
// or replace the content whole.
struct HeadlessRenderer::Content {
  // The size in drawing units, which may be fractional. pw and ph are the same size rounded up by
  // pixels_for and give the real dimensions of the buffer.
  double w = 0, h = 0;
  int pw = 0, ph = 0;
  bool pooled = false;  // the renderer keeps one more reference for reuse
  std::shared_ptr<const std::vector<std::uint8_t>> base;  // pixels the ops start from
  std::vector<PaintOp> ops;
  // Null until pixels() is called, and null again after an edit. It is mutable because painting
  // happens on demand inside a const method.
  mutable std::shared_ptr<const std::vector<std::uint8_t>> cache;

  const std::vector<std::uint8_t>& pixels() const;
};

struct HeadlessRenderer::Surf {
  std::shared_ptr<Content> c;

  explicit Surf(std::shared_ptr<Content> content) : c(std::move(content)) {}
  // Copy on write: a content captured by someone else stays as it was captured.
  Content& edit() {
    // The Surf holds one reference and, for a pooled content, contents_ holds a second; one more
    // means a paint op or shown_ has captured it. After finish_screen a pooled drawing surface has
    // three holders, so the next draw into it works on a copy.
    if (c.use_count() > (c->pooled ? 2 : 1)) {
      auto copy = std::make_shared<Content>(*c);
      // The copy is not in contents_. Left set, the flag would raise the limit above to 2 and let
      // one outside holder go unnoticed.
      copy->pooled = false;
      c = std::move(copy);
    }
    c->cache.reset();
    return *c;
  }
  // The number of ops at which push turns the list into base pixels. It bounds both the cost of a
  // repaint and the logs and sources the list keeps alive.
  static constexpr size_t kFoldAt = 4096;
};

using PaintOp = HeadlessRenderer::PaintOp;

namespace {

// The source colour is not premultiplied; it is weighted by its alpha here. Half-transparent white
// over opaque black gives 1 * 0.5 + 0 * 0.5 = 0.5, stored as 128, and alpha 0.5 + 1 * 0.5 = 1.
void blend_pixel(std::uint8_t* d, const RGBAf& s, const PaintOp& op, Blend mode) {
  RGBAf out;
  const double dr = d[0] / 255.0, dg = d[1] / 255.0, db = d[2] / 255.0, da = d[3] / 255.0;
  const double sa = s[3];
  // With blending off the source replaces the target, alpha included. finish_screen relies on this
  // for its plain copy.
  if (!op.blend) {
    out = s;
  } else if (mode == Blend::Additive) {
    // Alpha is weighted by itself like the colours: a source alpha of 0.5 adds 0.25 to the
    // target's alpha.
    out = {std::min(1.0, dr + s[0] * sa), std::min(1.0, dg + s[1] * sa),
           std::min(1.0, db + s[2] * sa), std::min(1.0, da + sa * sa)};
  } else {
    out = {s[0] * sa + dr * (1 - sa), s[1] * sa + dg * (1 - sa), s[2] * sa + db * (1 - sa),
           sa + da * (1 - sa)};
  }
  // A channel that is masked off keeps the byte it had. The test comes after blending, so the mask
  // also holds when blending is off.
  for (int k = 0; k < 4; ++k)
    if (op.mask[static_cast<size_t>(k)]) d[k] = to_byte(out[static_cast<size_t>(k)]);
}

// Paints one shape: `local` maps a point in drawing coordinates to the colour there, or
// nothing outside the shape. The shape lies inside the drawing-coordinate box bx0..bx1,
// by0..by1.
template <class Sampler>
void paint_shape(std::vector<std::uint8_t>& buf, int pw, int ph, const PaintOp& op, double bx0,
                 double by0, double bx1, double by1, Blend mode, Sampler&& sample) {
  const Xf& xf = op.xf;
  double px0 = (bx0 - xf.ox) * xf.sx, px1 = (bx1 - xf.ox) * xf.sx;
  double py0 = (by0 - xf.oy) * xf.sy, py1 = (by1 - xf.oy) * xf.sy;
  // Negative scales and stretches drawn backwards give the corners in reverse order, and the loops
  // below need the smaller one first.
  if (px0 > px1) std::swap(px0, px1);
  if (py0 > py1) std::swap(py0, py1);
  // Converting infinity or NaN to int is undefined, so such a shape is dropped before the casts.
  if (!std::isfinite(px0) || !std::isfinite(px1) || !std::isfinite(py0) || !std::isfinite(py1))
    return;
  // The clamp comes before the cast so that huge coordinates fit an int: -5000 becomes -1 and then
  // column 0. The range may reach a pixel past the shape, which is harmless because the sampler
  // decides for each centre.
  const int i0 = std::max(0, static_cast<int>(std::floor(std::max(px0, -1.0))));
  const int i1 = std::min(pw - 1, static_cast<int>(std::ceil(std::min(px1, pw + 1.0))));
  const int j0 = std::max(0, static_cast<int>(std::floor(std::max(py0, -1.0))));
  const int j1 = std::min(ph - 1, static_cast<int>(std::ceil(std::min(py1, ph + 1.0))));
  for (int j = j0; j <= j1; ++j) {
    // Pixel centres are taken back to drawing coordinates, the inverse of Xf. With oy = 100 and sy
    // = 2, row 20 samples 20.5 / 2 + 100 = 110.25.
    const double cy = (j + 0.5) / xf.sy + xf.oy;
    for (int i = i0; i <= i1; ++i) {
      const double cx = (i + 0.5) / xf.sx + xf.ox;
      std::optional<RGBAf> s = sample(cx, cy);
      if (!s) continue;
      blend_pixel(&buf[(static_cast<size_t>(j) * static_cast<size_t>(pw) + static_cast<size_t>(i)) * 4], *s, op, mode);
    }
  }
}

RGBAf tint(const std::uint8_t* p, Color c, double alpha) {
  return {p[0] / 255.0 * c.r / 255.0, p[1] / 255.0 * c.g / 255.0, p[2] / 255.0 * c.b / 255.0,
          p[3] / 255.0 * alpha};
}

RGBAf flat(Color c, double alpha) {
  return {c.r / 255.0, c.g / 255.0, c.b / 255.0, std::clamp(alpha, 0.0, 1.0)};
}

// Source pixel at a local position inside a w x h picture of pw x ph pixels.
const std::uint8_t* texel(const std::vector<std::uint8_t>& px, int pw, int ph, double w, double h,
                          double u, double v) {
  // The range is half open, and the negated form rejects NaN as well.
  if (!(u >= 0 && v >= 0 && u < w && v < h)) return nullptr;
  // The limit matters when w lies a hair above a whole number: pixels_for then gives pw = 10 while
  // u can still reach 10, one past the last column. For an empty picture it yields -1, which the
  // next test catches.
  const int iu = std::min(pw - 1, static_cast<int>(u));
  const int iv = std::min(ph - 1, static_cast<int>(v));
  if (iu < 0 || iv < 0) return nullptr;
  return &px[(static_cast<size_t>(iv) * static_cast<size_t>(pw) + static_cast<size_t>(iu)) * 4];
}

void run_op(std::vector<std::uint8_t>& buf, int pw, int ph, const PaintOp& op) {
  if (op.fill) {
    for (size_t k = 0; k + 3 < buf.size(); k += 4)
      for (size_t c = 0; c < 4; ++c) buf[k + c] = op.fill_px[c];
    return;
  }
  const DrawCmd& d = op.cmd();
  switch (d.type) {
    case CmdType::Rect: {
      const double x0 = std::min(d.x, d.x2), x1 = std::max(d.x, d.x2);
      const double y0 = std::min(d.y, d.y2), y1 = std::max(d.y, d.y2);
      const RGBAf col = flat(d.color, d.alpha);
      paint_shape(buf, pw, ph, op, x0, y0, x1, y1, d.blend,
                  [&](double cx, double cy) -> std::optional<RGBAf> {
                    // Both edges count as inside, but the test is made at pixel centres. Unscaled,
                    // a rectangle from 0 to 10 covers the centres 0.5 to 9.5, that is pixels 0 to
                    // 9.
                    if (cx < x0 || cx > x1 || cy < y0 || cy > y1) return std::nullopt;
                    return col;
                  });
      break;
    }
    case CmdType::Sprite: {
      double w = op.bw, h = op.bh, xo = op.bxo, yo = op.byo;
      // A run-time image brings its own size and has its origin at the top left corner; the box
      // fields are for asset sprites.
      if (op.img) {
        w = op.img->width;
        h = op.img->height;
        xo = yo = 0;
      } else if (!op.box) {
        break;
      }
      // The sampler divides by both scales to get back to local coordinates.
      if (d.xscale == 0 || d.yscale == 0) break;
      const double ca = std::cos(d.angle * std::numbers::pi / 180.0);
      const double sa = std::sin(d.angle * std::numbers::pi / 180.0);
      // Local (lx, ly) -> drawing coordinates, turned counterclockwise on screen.
      auto to_world = [&](double lx, double ly) {
        const double sx = (lx - xo) * d.xscale, sy = (ly - yo) * d.yscale;
        // At 90 degrees ca is about 0 and sa is 1, so a point one unit to the right of the origin
        // lands at y = d.y - 1, directly above it.
        return std::pair<double, double>{d.x + sx * ca + sy * sa, d.y - sx * sa + sy * ca};
      };
      // Turning moves the extremes to different corners, so the box is gathered from the four
      // turned corners. It bounds the pixels visited, and the sampler then rejects centres in the
      // box but outside the sprite.
      double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
      for (auto [lx, ly] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
        auto [wx, wy] = to_world(lx, ly);
        bx0 = std::min(bx0, wx);
        bx1 = std::max(bx1, wx);
        by0 = std::min(by0, wy);
        by1 = std::max(by1, wy);
      }
      const RGBAf col = flat(d.color, d.alpha);
      paint_shape(buf, pw, ph, op, bx0, by0, bx1, by1, d.blend,
                  [&](double cx, double cy) -> std::optional<RGBAf> {
                    const double dx = cx - d.x, dy = cy - d.y;
                    // The inverse of to_world: turn back, divide by the scale, then add the origin
                    // again. Both must change together, or the box and the sampled picture drift
                    // apart.
                    const double u = (dx * ca - dy * sa) / d.xscale + xo;
                    const double v = (dx * sa + dy * ca) / d.yscale + yo;
                    if (!(u >= 0 && v >= 0 && u < w && v < h)) return std::nullopt;
                    // For asset sprites just the box is known, so they are painted as a plain
                    // rectangle in the draw colour.
                    if (!op.img) return col;
                    const std::uint8_t* p = texel(op.img->rgba, op.img->width, op.img->height, w, h, u, v);
                    if (!p) return std::nullopt;
                    return tint(p, d.color, d.alpha);
                  });
      break;
    }
    case CmdType::SpriteStretch: {
      double w = op.bw, h = op.bh;
      if (op.img) {
        w = op.img->width;
        h = op.img->height;
      } else if (!op.box) {
        break;
      }
      const double dw = d.x2 - d.x, dh = d.y2 - d.y;
      if (dw == 0 || dh == 0) break;
      const RGBAf col = flat(d.color, d.alpha);
      paint_shape(buf, pw, ph, op, d.x, d.y, d.x2, d.y2, d.blend,
                  [&](double cx, double cy) -> std::optional<RGBAf> {
                    // The position as a fraction of the stretch, times the picture's size. A
                    // reversed stretch mirrors the picture: from x = 10 to 0 with w = 5, cx = 9.5
                    // gives -0.5 / -10 * 5 = 0.25, the picture's left edge.
                    const double u = (cx - d.x) / dw * w, v = (cy - d.y) / dh * h;
                    if (!(u >= 0 && v >= 0 && u < w && v < h)) return std::nullopt;
                    if (!op.img) return col;
                    const std::uint8_t* p = texel(op.img->rgba, op.img->width, op.img->height, w, h, u, v);
                    if (!p) return std::nullopt;
                    return tint(p, d.color, d.alpha);
                  });
      break;
    }
    case CmdType::Surface: {
      if (!op.src || d.xscale == 0 || d.yscale == 0) break;
      const HeadlessRenderer::Content& s = *op.src;
      // This may paint the source first, and the sources of that in turn. The chain ends because a
      // captured content is copied before an edit and so cannot come to contain itself. op.src
      // keeps the referenced buffer alive.
      const std::vector<std::uint8_t>& spx = s.pixels();
      paint_shape(buf, pw, ph, op, d.x, d.y, d.x + s.w * d.xscale, d.y + s.h * d.yscale, d.blend,
                  [&](double cx, double cy) -> std::optional<RGBAf> {
                    const std::uint8_t* p =
                        texel(spx, s.pw, s.ph, s.w, s.h, (cx - d.x) / d.xscale, (cy - d.y) / d.yscale);
                    if (!p) return std::nullopt;
                    return tint(p, d.color, d.alpha);
                  });
      break;
    }
    default:
      break;  // logged only
  }
}

}  // namespace

// Replays the ops once and returns the kept result until the cache is dropped. The reference must
// not be used after an edit of this content.
const std::vector<std::uint8_t>& HeadlessRenderer::Content::pixels() const {
  if (!cache) {
    auto buf = base ? std::make_shared<std::vector<std::uint8_t>>(*base)
                    : std::make_shared<std::vector<std::uint8_t>>(
                          static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4, 0);
    for (const PaintOp& op : ops) run_op(*buf, pw, ph, op);
    cache = std::move(buf);
  }
  return *cache;
}

// ---------------------------------------------------------------------------------------

HeadlessRenderer::HeadlessRenderer(const AssetTable* assets) : assets_(assets) {
  app_ = std::make_unique<Surf>(blank(kScreenW, kScreenH));
  screen_ = std::make_unique<Surf>(blank(kScreenW, kScreenH));
  // current_ holds the first log, so the second call cannot return the same one.
  current_ = free_log();
  last_ = free_log();
  PaintOp black;
  black.fill = true;
  black.fill_px = {0, 0, 0, 255};
  screen_->c->ops.push_back(std::move(black));
  // Gives pixel() and save_screenshot() a black, opaque screen to read before the first end_frame.
  shown_ = screen_->c;
}

HeadlessRenderer::~HeadlessRenderer() = default;

void HeadlessRenderer::call(std::string text) { calls_.push_back(std::move(text)); }

std::shared_ptr<HeadlessRenderer::Content> HeadlessRenderer::blank(double w, double h) {
  std::shared_ptr<Content> c;
  for (const auto& spare : contents_) {
    // A count of one means that contents_ is the last holder, so no surface, paint op or shown
    // screen can see the content being reused.
    if (spare.use_count() == 1) {
      c = spare;
      break;
    }
  }
  if (c) {
    c->ops.clear();  // keeps its memory
    c->base.reset();
    c->cache.reset();
  } else {
    c = std::make_shared<Content>();
    // Two screens, two drawing surfaces and the frames that still show them: a handful
    // covers a steady run; contents beyond that are not kept.
    if (contents_.size() < 8) {
      // The flag and the entry in contents_ go together, because Surf::edit counts the pool's
      // reference by this flag.
      c->pooled = true;
      contents_.push_back(c);
    }
  }
  c->w = w;
  c->h = h;
  c->pw = pixels_for(w);
  c->ph = pixels_for(h);
  return c;
}

std::shared_ptr<HeadlessRenderer::FrameLog> HeadlessRenderer::free_log() {
  // If the first pass finds no log, clearing the ops of unused contents may release some, and the
  // second pass looks again. A new log is added when that fails too.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& log : logs_) {
      if (log.use_count() == 1) {
        // The old entries stay in items, and draw assigns over them.
        log->size = 0;
        return log;
      }
    }
    // Contents nobody shows any more may still hold the draws of old frames.
    for (const auto& c : contents_) {
      if (c.use_count() == 1 && !c->ops.empty()) c->ops.clear();
    }
  }
  logs_.push_back(std::make_shared<FrameLog>());
  return logs_.back();
}

void HeadlessRenderer::fill(Surf& dst, std::array<std::uint8_t, 4> px) {
  if (keep_ == Keep::Observable) return;
  // What was there is covered whole: start a new list.
  PaintOp op;
  op.fill = true;
  op.fill_px = px;
  // dst still holds its old content during this call, so blank cannot pick that one. Whoever
  // captured the old content keeps it unchanged.
  std::shared_ptr<Content> fresh = blank(dst.c->w, dst.c->h);
  fresh->ops.push_back(std::move(op));
  dst.c = std::move(fresh);
}

void HeadlessRenderer::push(Surf& dst, PaintOp&& op) {
  Content& e = dst.edit();
  // A surface drawn into again and again without a clear: fold what it holds into
  // plain pixels now and then, so its list stays short.
  if (e.ops.size() >= Surf::kFoldAt) {
    // edit has dropped the cache, so pixels() replays the full list here. With 4096 ops stored,
    // the next push folds them into base and leaves a list of one.
    e.base = std::make_shared<const std::vector<std::uint8_t>>(e.pixels());
    e.ops.clear();
    e.cache.reset();
  }
  e.ops.push_back(std::move(op));
}

HeadlessRenderer::Surf* HeadlessRenderer::surf(SurfaceId s) {
  // kNone stands for the drawing surface, which can be reached just while it is enabled.
  if (s == kNone) return app_enabled_ ? app_.get() : nullptr;
  auto it = surfaces_.find(s);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

const HeadlessRenderer::Surf* HeadlessRenderer::surf(SurfaceId s) const {
  return const_cast<HeadlessRenderer*>(this)->surf(s);
}

const HeadlessRenderer::Content* HeadlessRenderer::content_of(SurfaceId s) const {
  // Reads of the screen see the last finished frame, not the one being drawn.
  if (s == kScreen) return shown_.get();
  const Surf* sf = surf(s);
  return sf ? sf->c.get() : nullptr;
}

// The span points into the live log. A later draw may grow the vector and leave the span dangling,
// so take it anew after drawing.
std::span<const HeadlessRenderer::Logged> HeadlessRenderer::current_frame() const {
  return {current_->items.data(), current_->size};
}

std::span<const HeadlessRenderer::Logged> HeadlessRenderer::last_frame() const {
  return {last_->items.data(), last_->size};
}

void HeadlessRenderer::begin_room(const View& view, Color clear) {
  view_ = view;
  layer_ = Layer::Room;
  composited_ = false;
  const std::array<std::uint8_t, 4> px{clear.r, clear.g, clear.b, 255};
  if (keep_ == Keep::Observable) {
    // Nothing is painted; what an earlier part of the run painted goes.
    for (Surf* s : {screen_.get(), app_.get()})
      if (!s->c->ops.empty() || s->c->base) s->c = blank(s->c->w, s->c->h);
    return;
  }
  // Starts a transparent screen. With the drawing surface enabled, the clear colour goes there and
  // reaches the screen through finish_screen; otherwise the screen is filled directly.
  screen_->c = blank(kScreenW, kScreenH);
  fill(app_enabled_ ? *app_ : *screen_, px);
}

void HeadlessRenderer::finish_screen() {
  // Both begin_gui and end_frame may call this in one frame; the flag lets the first call do the
  // copy, and begin_room resets it.
  if (composited_ || !app_enabled_) return;
  composited_ = true;
  if (keep_ == Keep::Observable) return;
  // The drawing surface, stretched over the whole screen, copied as it is.
  const double xs = app_->c->w > 0 ? kScreenW / app_->c->w : 0;
  const double ys = app_->c->h > 0 ? kScreenH / app_->c->h : 0;
  // The same command serves frame after frame. A change of scale makes a new one instead of
  // altering it, because ops of earlier frames may still point to the old.
  if (!screen_copy_ || screen_copy_->xscale != xs || screen_copy_->yscale != ys) {
    auto cmd = std::make_shared<DrawCmd>();
    cmd->type = CmdType::Surface;
    cmd->surface = kNone;
    cmd->xscale = xs;
    cmd->yscale = ys;
    screen_copy_ = std::move(cmd);
  }
  PaintOp op;
  op.own = screen_copy_;
  op.blend = false;
  op.src = app_->c;
  push(*screen_, std::move(op));
}

void HeadlessRenderer::begin_gui(double w, double h) {
  // The copy must come before GUI drawing, since it covers the whole screen and would wipe out
  // what the GUI had painted.
  finish_screen();
  layer_ = Layer::Gui;
  // The fallback also keeps the divisor in draw's GUI transform above zero.
  gui_w_ = w > 0 ? w : kScreenW;
  gui_h_ = h > 0 ? h : kScreenH;
}

void HeadlessRenderer::end_frame() {
  // Covers frames in which begin_gui was not called.
  if (layer_ == Layer::Room) finish_screen();
  shown_ = screen_->c;
  // Assigning last_ lets go of the older log first, so free_log can reuse it if no paint op needs
  // it. current_ is null until the next line, and draw relies on it being set.
  last_ = std::move(current_);
  current_ = free_log();
  layer_ = Layer::Outside;
  ++frames_;
  // Runs last, so the callback sees the finished frame in last_frame() and the new frame count.
  if (on_end_frame_) on_end_frame_();
}

// Logs the command first and then queues it for painting. Commands that cannot be painted, such as
// an unknown sprite or a missing target, stay in the log.
void HeadlessRenderer::draw(const DrawCmd& cmd) {
  if (keep_ == Keep::Observable) return;
  FrameLog& log = *current_;
  if (log.size == log.items.size()) log.items.emplace_back();
  const auto index = static_cast<std::uint32_t>(log.size++);
  Logged& entry = log.items[index];
  entry.cmd = cmd;
  entry.layer = layer_;
  entry.target = target_;

  PaintOp op;
  op.mask = {mask_[0], mask_[1], mask_[2], mask_[3]};
  op.blend = blend_;
  Surf* dst = nullptr;
  // A surface chosen as target is drawn in its own pixels: the view and the GUI scale do not
  // apply.
  if (target_ != kNone) {
    dst = surf(target_);
  } else if (layer_ == Layer::Room) {
    dst = app_enabled_ ? app_.get() : screen_.get();
    const double tw = dst->c->w, th = dst->c->h;
    // With a view at x = 100 that is 320 wide and a target 640 wide, the scale is 2, so x = 110
    // lands at pixel 20. An empty view keeps a scale of 1.
    op.xf = Xf{view_.x, view_.y, view_.w > 0 ? tw / view_.w : 1, view_.h > 0 ? th / view_.h : 1};
  } else if (layer_ == Layer::Gui) {
    dst = screen_.get();
    op.xf = Xf{0, 0, kScreenW / gui_w_, kScreenH / gui_h_};
  } else {
    dst = app_enabled_ ? app_.get() : screen_.get();
  }
  if (!dst) return;
  switch (cmd.type) {
    case CmdType::Rect:
      break;
    case CmdType::Sprite:
    case CmdType::SpriteStretch: {
      auto it = images_.find(cmd.sprite);
      // Run-time images are looked up first, so they win over an asset with the same id.
      if (it != images_.end()) {
        op.img = it->second;
      } else if (assets_ && cmd.sprite >= 0 && cmd.sprite < assets_->sprite_count()) {
        const SpriteInfo& si = assets_->sprite(cmd.sprite);
        op.box = true;
        op.bw = si.width;
        op.bh = si.height;
        op.bxo = si.xorig;
        op.byo = si.yorig;
      } else {
        return;
      }
      break;
    }
    case CmdType::Surface: {
      if (cmd.surface == kNone ? !app_enabled_ : !surface_exists(cmd.surface)) return;
      const Surf* src = surf(cmd.surface);
      // A surface is not painted onto itself; the draw is just logged.
      if (!src || src == dst) return;
      op.src = src->c;
      break;
    }
    default:
      return;  // not painted
  }
  op.log = current_;
  op.index = index;
  push(*dst, std::move(op));
}

double HeadlessRenderer::app_surface_width() const { return app_->c->w; }
double HeadlessRenderer::app_surface_height() const { return app_->c->h; }

void HeadlessRenderer::resize_app_surface(double w, double h) {
  call("resize_app_surface " + num_to_text(w) + " " + num_to_text(h));
  // The call is recorded even if the size is refused. An accepted size gives a new, transparent
  // surface, and the old picture is not carried over.
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
  app_->c = blank(w, h);
}

SurfaceId HeadlessRenderer::surface_create(double w, double h) {
  const SurfaceId id = next_surface_++;
  call("surface_create " + std::to_string(id) + " " + num_to_text(w) + " " + num_to_text(h));
  // An unusable width or height becomes 1, so the caller still gets a valid id.
  const double sw = std::isfinite(w) && w > 0 ? w : 1, sh = std::isfinite(h) && h > 0 ? h : 1;
  surfaces_[id] = std::make_unique<Surf>(blank(sw, sh));
  return id;
}

bool HeadlessRenderer::surface_exists(SurfaceId s) const {
  if (s == kNone) return app_enabled_;
  return surfaces_.count(s) != 0;
}

void HeadlessRenderer::surface_free(SurfaceId s) {
  call("surface_free " + std::to_string(s));
  if (s == kNone) return;
  // Later draws go back to the normal target instead of an id that no longer exists. Ops that
  // captured the surface keep its content alive.
  if (target_ == s) target_ = kNone;
  surfaces_.erase(s);
}

void HeadlessRenderer::surface_set_target(SurfaceId s) {
  call("surface_set_target " + std::to_string(s));
  if (s == kNone || surface_exists(s)) target_ = s;
}

void HeadlessRenderer::surface_reset_target() {
  call("surface_reset_target");
  target_ = kNone;
}

void HeadlessRenderer::clear(Color c, double alpha) {
  call("clear " + std::to_string(target_) + " " + std::to_string(c.r) + " " + std::to_string(c.g) +
       " " + std::to_string(c.b) + " " + num_to_text(alpha));
  // Without a target, the GUI layer clears the screen, including the room already copied there.
  // fill replaces the content whole, so the colour mask plays no part.
  Surf* dst = target_ != kNone ? surf(target_) : (app_enabled_ && layer_ != Layer::Gui ? app_.get() : screen_.get());
  if (!dst) return;
  fill(*dst, {c.r, c.g, c.b, to_byte(alpha)});
}

void HeadlessRenderer::set_color_write(bool r, bool g, bool b, bool a) {
  call("set_color_write " + b01(r) + " " + b01(g) + " " + b01(b) + " " + b01(a));
  // draw copies the mask into its op, so a change affects later draws and not those already
  // queued.
  mask_[0] = r;
  mask_[1] = g;
  mask_[2] = b;
  mask_[3] = a;
}

void HeadlessRenderer::set_blend_enabled(bool on) {
  call("set_blend_enabled " + b01(on));
  blend_ = on;
}

SpriteId HeadlessRenderer::image_from_surface(SurfaceId s, double x, double y, double w, double h) {
  const Content* c = content_of(s);
  if (!c || !(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
      !std::isfinite(h)) {
    call("image_from_surface " + std::to_string(s) + " failed");
    return kNone;
  }
  auto img = std::make_shared<Image>();
  img->width = pixels_for(w);
  img->height = pixels_for(h);
  img->rgba.assign(static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4, 0);
  // Asking for the pixels paints the surface now if it has pending ops.
  const std::vector<std::uint8_t>& px = c->pixels();
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  for (int j = 0; j < img->height; ++j)
    for (int i = 0; i < img->width; ++i) {
      const int sx = x0 + i, sy = y0 + j;
      // Parts outside the source stay transparent. With x = -2 and w = 5, columns 0 and 1 are left
      // empty and column 2 takes source column 0.
      if (sx < 0 || sy < 0 || sx >= c->pw || sy >= c->ph) continue;
      for (size_t k = 0; k < 4; ++k)
        img->rgba[(static_cast<size_t>(j) * static_cast<size_t>(img->width) + static_cast<size_t>(i)) * 4 + k] =
            px[(static_cast<size_t>(sy) * static_cast<size_t>(c->pw) + static_cast<size_t>(sx)) * 4 + k];
    }
  const SpriteId id = next_image_++;
  images_[id] = std::move(img);
  call("image_from_surface " + std::to_string(s) + " " + num_to_text(x) + " " + num_to_text(y) + " " +
       num_to_text(w) + " " + num_to_text(h) + " -> " + std::to_string(id));
  return id;
}

SpriteId HeadlessRenderer::image_from_file(const std::string& path) {
  std::optional<Image> img = read_png(path);
  if (!img) {
    call("image_from_file " + path + " failed");
    return kNone;
  }
  const SpriteId id = next_image_++;
  images_[id] = std::make_shared<Image>(std::move(*img));
  call("image_from_file " + path + " -> " + std::to_string(id));
  return id;
}

bool HeadlessRenderer::image_exists(SpriteId id) const { return images_.count(id) != 0; }

void HeadlessRenderer::image_delete(SpriteId id) {
  call("image_delete " + std::to_string(id));
  // Ops that already use the image share ownership of it, so they can still be painted later.
  images_.erase(id);
}

const Image* HeadlessRenderer::image(SpriteId id) const {
  auto it = images_.find(id);
  return it == images_.end() ? nullptr : it->second.get();
}

bool HeadlessRenderer::save_screenshot(const std::string& path) {
  Image img;
  img.width = shown_->pw;
  img.height = shown_->ph;
  img.rgba = shown_->pixels();
  for (size_t k = 3; k < img.rgba.size(); k += 4) img.rgba[k] = 255;  // a screen is opaque
  const bool ok = write_png(path, img);
  call("save_screenshot " + path + (ok ? "" : " failed"));
  return ok;
}

bool HeadlessRenderer::save_sprite_frame(SpriteId id, int frame, const std::string& path) {
  Image img;
  if (const Image* run = image(id)) {
    img = *run;
  } else if (assets_ && id >= 0 && id < assets_->sprite_count()) {
    const SpriteInfo& si = assets_->sprite(id);
    if (assets_->paint_sprite) {
      // Keeps the frame in range: with 4 frames, 9 becomes 3. A sprite with no frames asks for
      // frame 0.
      img = assets_->paint_sprite(id, std::clamp(frame, 0, std::max(0, si.frames - 1)));
    } else {
      img.width = si.width;
      img.height = si.height;
      img.rgba.assign(static_cast<size_t>(si.width) * static_cast<size_t>(si.height) * 4, 255);
    }
  }
  const bool ok = img.width > 0 && img.height > 0 && write_png(path, img);
  call("save_sprite_frame " + std::to_string(id) + " " + std::to_string(frame) + " " + path +
       (ok ? "" : " failed"));
  return ok;
}

HeadlessRenderer::Pixel HeadlessRenderer::pixel(SurfaceId s, int x, int y) const {
  const Content* c = content_of(s);
  // A missing surface or a position outside it gives a default Pixel, not an error.
  if (!c || x < 0 || y < 0 || x >= c->pw || y >= c->ph) return {};
  const std::uint8_t* p =
      &c->pixels()[(static_cast<size_t>(y) * static_cast<size_t>(c->pw) + static_cast<size_t>(x)) * 4];
  return Pixel{p[0], p[1], p[2], p[3]};
}

int HeadlessRenderer::pixel_width(SurfaceId s) const {
  const Content* c = content_of(s);
  return c ? c->pw : 0;
}

int HeadlessRenderer::pixel_height(SurfaceId s) const {
  const Content* c = content_of(s);
  return c ? c->ph : 0;
}

}  // namespace rt
