/*
 * Paints the game's pictures in software and registers them, with sounds, fonts and paths, in the
 * asset table. A Canvas holds premultiplied float pixels and one box around what has been painted.
 * Shapes grow that box through touch(), blend with over(), and image() turns the result into 8-bit
 * RGBA with straight alpha. Pixels outside the box may hold leftovers, so code must call touch()
 * before it blends there and must read them as transparent. add_all() collects painters in a Book,
 * whose install() gives the table functions that paint on a new canvas at each request.
 */
#include "assets/art.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "core/game.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

using Px = std::array<float, 4>;  // premultiplied r, g, b, a

// Scales bytes to 0..1 and multiplies the colour by alpha: {255, 128, 0, 128} gives about {0.502,
// 0.252, 0, 0.502}. In this form coverage and fading are one factor on all four channels.
Px premul(RGBA c) {
  const float a = c.a / 255.0f;
  return {c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
}

// Clamping t gives points beyond either end the end colour. Mixing premultiplied values keeps the
// hidden colour of a fully transparent end from tinting the blend.
Px lerp(const Px& a, const Px& b, double t) {
  const float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
  return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f,
          a[3] + (b[3] - a[3]) * f};
}

// "Over": src (premultiplied, coverage already applied) onto dst.
inline void over(float* d, const Px& s) {
  // The share of the old pixel that still shows. Half-covered white {0.5, 0.5, 0.5, 0.5} on opaque
  // black gives 0.5 grey with alpha 0.5 + 1 * 0.5 = 1. The old value is read, so the pixel must
  // lie in the touched box.
  const float k = 1.0f - s[3];
  d[0] = s[0] + d[0] * k;
  d[1] = s[1] + d[1] * k;
  d[2] = s[2] + d[2] * k;
  d[3] = s[3] + d[3] * k;
}

inline double len2d(double x, double y) { return std::sqrt(x * x + y * y); }

// Squared distance from a point to a segment, by projecting onto the line and clamping to its
// ends. For (5, 3) and the segment (0, 0) to (4, 0), t = 20 / 16 is cut to 1 and the result is 1 +
// 9 = 10. A segment of no length counts as its first point.
double seg_dist2(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

// Exact squared Euclidean distance transform of one line (Felzenszwalb and Huttenlocher).
void edt_1d(const float* f, int n, float* d, int* v, float* z) {
  // v lists the parabolas of the lower envelope, and v[k] is the lowest from z[k] to z[k + 1], so
  // z needs n + 1 entries. d must not share memory with f, which is still read while d is written.
  // The line {9, inf, inf, 0} comes out as {9, 4, 1, 0}.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  int k = 0;
  v[0] = 0;
  z[0] = -kInf;
  z[1] = kInf;
  for (int q = 1; q < n; ++q) {
    // An infinite sample can never be the lowest, and leaving it out keeps inf - inf, a NaN, out
    // of the division below.
    if (f[q] == kInf) continue;
    while (true) {
      const int p = v[k];
      if (f[p] == kInf) {  // no real parabola yet: replace it
        v[k] = q;
        z[k] = -kInf;
        z[k + 1] = kInf;
        break;
      }
      // The x where the parabolas of p and q meet; to the right of it q is the lower one.
      const float s = ((f[q] + static_cast<float>(q) * q) - (f[p] + static_cast<float>(p) * p)) /
                      (2.0f * static_cast<float>(q - p));
      // If q takes over at or before the point where v[k] starts, v[k] is nowhere the lowest. It
      // is dropped, and q is tried against the parabola before it.
      if (s <= z[k]) {
        if (k == 0) {
          v[0] = q;
          z[0] = -kInf;
          z[1] = kInf;
          break;
        }
        --k;
        continue;
      }
      ++k;
      v[k] = q;
      z[k] = s;
      z[k + 1] = kInf;
      break;
    }
  }
  // The second pass reads off the envelope. k only moves forward, so the pass is linear, and the
  // infinite last bound stops the inner loop.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < static_cast<float>(q)) ++k;
    const int p = v[k];
    d[q] = f[p] == kInf ? kInf : static_cast<float>(q - p) * static_cast<float>(q - p) + f[p];
  }
}

// Squared distance of every pixel to the nearest pixel with inside[i] set. Columns first
// by two sweeps (row by row, so memory is read in order), then each row exactly.
std::vector<float> distance_field(const std::vector<char>& inside, int w, int h) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Larger than a real column distance, which is at most h - 1, so a value of `far` or more marks
  // a column with no set pixel.
  const float far = static_cast<float>(w + h + 1);
  std::vector<float> g(inside.size());
  // The downward sweep measures to the nearest set pixel above, the upward one takes the minimum
  // with the one below. A column 0, 1, 0, 0 goes from far, 0, 1, 2 to 1, 0, 1, 2.
  for (int x = 0; x < w; ++x) g[static_cast<size_t>(x)] = inside[static_cast<size_t>(x)] ? 0.0f : far;
  for (int y = 1; y < h; ++y) {
    const size_t row = static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x)
      g[row + x] = inside[row + x] ? 0.0f : g[row - w + x] + 1.0f;
  }
  for (int y = h - 2; y >= 0; --y) {
    const size_t row = static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) g[row + x] = std::min(g[row + x], g[row + w + x] + 1.0f);
  }
  std::vector<float> f(static_cast<size_t>(w)), d(static_cast<size_t>(w)),
      z(static_cast<size_t>(w) + 1);
  std::vector<int> v(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    float* row = g.data() + static_cast<size_t>(y) * w;
    bool any = false, all_in = true;
    for (int x = 0; x < w; ++x) {
      any = any || row[x] < far;
      all_in = all_in && row[x] == 0.0f;
      // Squared here because edt_1d adds squared steps along the row to these values.
      f[static_cast<size_t>(x)] = row[x] >= far ? kInf : row[x] * row[x];
    }
    // Whether a column holds a set pixel is the same for every row, so this happens only when the
    // whole mask is empty. The result is then infinite everywhere.
    if (!any) {
      std::fill(row, row + w, kInf);
      continue;
    }
    if (all_in) continue;  // zero already
    edt_1d(f.data(), w, d.data(), v.data(), z.data());
    std::copy(d.begin(), d.end(), row);
  }
  return g;
}

// Box blur of a w*h field in place, radius r, zero outside.
void box_blur(std::vector<float>& a, int w, int h, int r) {
  // The divisor stays 2r + 1 at the borders too, so values fade there as if zeros lay beyond. With
  // r = 1 the row 0, 3, 0 becomes 1, 1, 1.
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  std::vector<float> tmp(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    float* base = a.data() + static_cast<size_t>(y) * w;
    double sum = 0;
    // Primes the window with the first r values; the loop adds base[i + r] before it stores, so
    // pixel 0 sees base[0..r].
    for (int i = 0; i < std::min(r, w); ++i) sum += base[i];
    for (int i = 0; i < w; ++i) {
      if (i + r < w) sum += base[i + r];
      if (i - r - 1 >= 0) sum -= base[i - r - 1];
      // Stored aside because base[i - r - 1] must still hold its unblurred value when it leaves
      // the window.
      tmp[static_cast<size_t>(i)] = static_cast<float>(sum) * inv;
    }
    std::copy(tmp.begin(), tmp.end(), base);
  }
  // Columns: running sums of every column at once, row by row.
  std::vector<float> src = a;
  // The column pass reads from the copy `src` for the same reason: rows leaving the window have
  // already been overwritten in `a`.
  std::vector<float> sum(static_cast<size_t>(w), 0.0f);
  auto row_of = [&](int y) { return src.data() + static_cast<size_t>(y) * w; };
  for (int y = 0; y < std::min(r, h); ++y) {
    const float* s = row_of(y);
    for (int x = 0; x < w; ++x) sum[static_cast<size_t>(x)] += s[x];
  }
  for (int y = 0; y < h; ++y) {
    if (y + r < h) {
      const float* s = row_of(y + r);
      for (int x = 0; x < w; ++x) sum[static_cast<size_t>(x)] += s[x];
    }
    if (y - r - 1 >= 0) {
      const float* s = row_of(y - r - 1);
      for (int x = 0; x < w; ++x) sum[static_cast<size_t>(x)] -= s[x];
    }
    float* out = a.data() + static_cast<size_t>(y) * w;
    // Adding and subtracting floats can leave a sum slightly below zero, which must not become
    // negative alpha.
    for (int x = 0; x < w; ++x) out[x] = std::max(0.0f, sum[static_cast<size_t>(x)] * inv);
  }
}

}  // namespace

// ---- Canvas memory -----------------------------------------------------------------------

namespace detail {
namespace {

// Freed big blocks, for reuse. Painting at load makes canvas after canvas of the same few
// sizes, and fresh memory costs a page fault for every 4 KiB first touched. A canvas
// clears only the part it paints (Canvas::touch), so blocks need no zeroing.
struct Pool {
  // Smaller requests go straight to malloc and free and never enter the pool.
  static constexpr std::size_t kMinBlock = 256 * 1024;
  static constexpr std::size_t kMaxKept = 16u * 1024 * 1024;
  std::mutex mutex;
  std::vector<std::pair<void*, std::size_t>> free_blocks;  // block, its size
  // Holds the real size, because canvas_free is told only the size asked for, and a reused block
  // may be up to twice that.
  std::unordered_map<void*, std::size_t> sizes;             // every pooled-size block alive
  // Sum of the sizes in free_blocks. It must change together with that list, under the mutex.
  std::size_t kept = 0;
};

Pool& pool() {
  static Pool* p = new Pool;  // never destroyed: canvases may outlive static destructors
  return *p;
}

}  // namespace

void* canvas_alloc(std::size_t bytes) {
  // malloc(0) may return null, which would be taken for a failure below.
  if (bytes == 0) bytes = 1;
  // canvas_free makes the same test on the size it is given, so a block must be freed with the
  // byte count it was requested with.
  if (bytes < Pool::kMinBlock) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
  }
  Pool& pl = pool();
  void* reuse = nullptr;
  {
    std::lock_guard<std::mutex> lock(pl.mutex);
    // The smallest kept block that fits and is not more than twice too big.
    size_t best = pl.free_blocks.size();
    for (size_t i = 0; i < pl.free_blocks.size(); ++i) {
      const std::size_t have = pl.free_blocks[i].second;
      // For a request of 1 MiB, kept blocks of 3, 1.8 and 1.5 MiB yield the last: 3 is above twice
      // the request and 1.5 beats 1.8. best == size() means none has been found yet.
      if (have >= bytes && have <= 2 * bytes &&
          (best == pl.free_blocks.size() || have < pl.free_blocks[best].second))
        best = i;
    }
    if (best < pl.free_blocks.size()) {
      reuse = pl.free_blocks[best].first;
      // The block leaves the free list, but its entry in `sizes` stays because it is still alive.
      pl.kept -= pl.free_blocks[best].second;
      pl.free_blocks.erase(pl.free_blocks.begin() + static_cast<long>(best));
    }
  }
  if (reuse) return reuse;
  // Allocated outside the lock, so other threads do not wait on malloc; the mutex is taken again
  // just to record the size.
  void* p = std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  std::lock_guard<std::mutex> lock(pl.mutex);
  pl.sizes[p] = bytes;
  return p;
}

void canvas_free(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < Pool::kMinBlock) {
    std::free(p);
    return;
  }
  Pool& pl = pool();
  std::lock_guard<std::mutex> lock(pl.mutex);
  auto it = pl.sizes.find(p);
  // The recorded size keeps `kept` right for a reused block that is larger than `bytes`.
  const std::size_t size = it == pl.sizes.end() ? bytes : it->second;
  if (pl.kept + size > Pool::kMaxKept) {
    // Keep the newest blocks: let go of the oldest first.
    while (!pl.free_blocks.empty() && pl.kept + size > Pool::kMaxKept) {
      auto [old, old_size] = pl.free_blocks.front();
      pl.free_blocks.erase(pl.free_blocks.begin());
      pl.kept -= old_size;
      pl.sizes.erase(old);
      std::free(old);
    }
    // Reached only by a block bigger than the whole limit, since the loop stops early once there
    // is room. A 20 MiB block therefore empties the pool and is then freed itself.
    if (pl.kept + size > Pool::kMaxKept) {
      pl.sizes.erase(p);
      std::free(p);
      return;
    }
  }
  pl.free_blocks.emplace_back(p, size);
  pl.kept += size;
}

}  // namespace detail

// ---- Canvas ----------------------------------------------------------------------------

using Pixels = std::vector<float, detail::CanvasAllocator<float>>;

// Sizes below 1 become 1, so a canvas has at least one pixel. px_ is sized from w_ and h_, so
// those members must be declared before it.
Canvas::Canvas(int w, int h)
    : w_(std::max(1, w)), h_(std::max(1, h)),
      px_(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4) {}

// Grows the painted box to take in x0..x1, y0..y1 (ends excluded) and zeroes what it gains. The
// box stays one rectangle: with 10..20 by 10..20 painted, touching 30..32 by 12..14 makes it
// 10..32 by 10..20 and clears columns 20 to 31 of those rows.
void Canvas::touch(int x0, int y0, int x1, int y1) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(w_, x1);
  y1 = std::min(h_, y1);
  // A request that lies wholly off the canvas leaves the box as it was.
  if (x0 >= x1 || y0 >= y1) return;
  auto zero = [this](int y, int xa, int xb) {
    if (xa < xb)
      std::fill(px_.begin() + (static_cast<long>(y) * w_ + xa) * 4,
                px_.begin() + (static_cast<long>(y) * w_ + xb) * 4, 0.0f);
  };
  // An empty box has nothing worth joining: taking its stale corners into the union would stretch
  // the new box for no gain.
  if (bx0_ >= bx1_ || by0_ >= by1_) {
    for (int y = y0; y < y1; ++y) zero(y, x0, x1);
    bx0_ = x0;
    by0_ = y0;
    bx1_ = x1;
    by1_ = y1;
    return;
  }
  const int nx0 = std::min(bx0_, x0), ny0 = std::min(by0_, y0);
  const int nx1 = std::max(bx1_, x1), ny1 = std::max(by1_, y1);
  // The usual case when painting over earlier paint: nothing is gained, so nothing may be cleared.
  if (nx0 == bx0_ && ny0 == by0_ && nx1 == bx1_ && ny1 == by1_) return;
  // Memory outside the box holds anything: the part the box gains is made transparent.
  for (int y = ny0; y < ny1; ++y) {
    // Rows new to the box are cleared over its full width; rows it already had are cleared only to
    // the left and right, so existing paint survives.
    if (y < by0_ || y >= by1_) {
      zero(y, nx0, nx1);
    } else {
      zero(y, nx0, bx0_);
      zero(y, bx1_, nx1);
    }
  }
  bx0_ = nx0;
  by0_ = ny0;
  bx1_ = nx1;
  by1_ = ny1;
}

// Replaces what is there instead of blending over it, so a translucent colour leaves a translucent
// canvas.
void Canvas::clear(RGBA c) {
  const Px p = premul(c);
  // Emptying the box is enough, as touch() zeroes the old pixels when the box next grows over
  // them.
  if (c.a == 0) {
    bx0_ = by0_ = bx1_ = by1_ = 0;  // nothing painted
    return;
  }
  for (size_t i = 0; i < px_.size(); i += 4) std::copy(p.begin(), p.end(), px_.begin() + static_cast<long>(i));
  bx0_ = by0_ = 0;
  bx1_ = w_;
  by1_ = h_;
}

void Canvas::blend_pixel(int x, int y, RGBA c, double coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0 || c.a == 0) return;
  Px p = premul(c);
  const float k = static_cast<float>(std::min(1.0, coverage));
  for (float& v : p) v *= k;
  // Must come before over(), which reads the pixel and would otherwise mix in leftover memory.
  touch(x, y, x + 1, y + 1);
  over(&px_[(static_cast<size_t>(y) * w_ + x) * 4], p);
}

// Coordinates outside the box, off the canvas included, read as transparent, so clip_to(),
// cut_out() and draw() can pass shifted positions without a bounds test.
std::array<float, 4> Canvas::at(int x, int y) const {
  if (x < bx0_ || y < by0_ || x >= bx1_ || y >= by1_) return {0, 0, 0, 0};
  const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

namespace {
// Calls f(pixel) for every pixel of the box x0..x1, y0..y1 of a canvas w wide.
template <class F>
void each_in(Pixels& px, int w, int x0, int y0, int x1, int y1, F f) {
  for (int y = y0; y < y1; ++y) {
    float* p = &px[(static_cast<size_t>(y) * w + x0) * 4];
    for (int x = x0; x < x1; ++x, p += 4) f(p, x, y);
  }
}
}  // namespace

// Scales all four channels, as premultiplied colour must follow its alpha. The box keeps its size
// even when alpha is 0.
void Canvas::fade(double alpha) {
  const float k = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  each_in(px_, w_, bx0_, by0_, bx1_, by1_, [k](float* p, int, int) {
    for (int ch = 0; ch < 4; ++ch) p[ch] *= k;
  });
}

// Multiplies by the alpha of the mask laid with its corner at (x, y). The loop runs over this
// canvas's whole box because paint beyond the mask must be erased, which the zero from at() does.
void Canvas::clip_to(const Canvas& mask, int x, int y) {
  each_in(px_, w_, bx0_, by0_, bx1_, by1_, [&](float* p, int i, int j) {
    const float a = mask.at(i - x, j - y)[3];
    for (int ch = 0; ch < 4; ++ch) p[ch] *= a;
  });
}

void Canvas::cut_out(const Canvas& mask, int x, int y) {
  // Only where the mask has paint and so does this canvas.
  const int x0 = std::max(bx0_, mask.bx0_ + x), x1 = std::min(bx1_, mask.bx1_ + x);
  const int y0 = std::max(by0_, mask.by0_ + y), y1 = std::min(by1_, mask.by1_ + y);
  if (x0 >= x1 || y0 >= y1) return;
  each_in(px_, w_, x0, y0, x1, y1, [&](float* p, int i, int j) {
    // The reverse of clip_to(): a mask alpha of 0.25 leaves 0.75 of the pixel, and an opaque one
    // removes it.
    const float k = 1.0f - mask.at(i - x, j - y)[3];
    for (int ch = 0; ch < 4; ++ch) p[ch] *= k;
  });
}

// Swaps the colour and keeps the shape: opaque red turns a pixel of alpha 0.5 into {0.5, 0, 0,
// 0.5}. The alpha of c multiplies in too, so a translucent tint also thins the paint.
void Canvas::tint(RGBA c) {
  const Px col = premul(c);
  each_in(px_, w_, bx0_, by0_, bx1_, by1_, [&](float* p, int, int) {
    const float a = p[3];
    for (size_t ch = 0; ch < 4; ++ch) p[ch] = col[ch] * a;
  });
}

// Paints a shape given by a signed distance in pixels, negative inside. `colour` must return
// premultiplied values. The corners may come in either order but must enclose the shape, as
// nothing beyond them and their margin is painted.
template <class Dist, class Colour>
void Canvas::fill_sdf(double x1, double y1, double x2, double y2, Dist dist, Colour colour) {
  // One pixel of margin on each side, because the soft edge reaches half a pixel beyond the shape.
  const int xa = std::max(0, static_cast<int>(std::floor(std::min(x1, x2) - 1)));
  const int ya = std::max(0, static_cast<int>(std::floor(std::min(y1, y2) - 1)));
  const int xb = std::min(w_, static_cast<int>(std::ceil(std::max(x1, x2) + 1)));
  const int yb = std::min(h_, static_cast<int>(std::ceil(std::max(y1, y2) + 1)));
  touch(xa, ya, xb, yb);
  // Tiles of 16 x 16, then 4 x 4: the distance at a tile's centre tells whether the whole
  // tile lies outside, inside, or on the edge (the distances given here change by at most
  // one pixel per pixel moved), so only pixels near an edge are asked one by one.
  auto paint = [&](int x0, int y0, int x1, int y1, bool full) {
    for (int y = y0; y < y1; ++y) {
      const double py = y + 0.5;
      float* row = &px_[static_cast<size_t>(y) * w_ * 4];
      for (int x = x0; x < x1; ++x) {
        const double px = x + 0.5;
        float cov = 1.0f;
        // `full` tiles skip the distance call: the caller has shown that each of their pixels is
        // covered.
        if (!full) {
          const double d = dist(px, py);
          if (d >= 0.5) continue;
          // Coverage falls from 1 at half a pixel inside to 0 at half a pixel outside: d = 0.2
          // gives 0.3, and an edge through the pixel's centre gives 0.5.
          cov = static_cast<float>(std::min(1.0, 0.5 - d));
        }
        Px c = colour(px, py);
        if (cov < 1.0f)
          for (float& v : c) v *= cov;
        over(row + static_cast<size_t>(x) * 4, c);
      }
    }
  };
  constexpr int kBig = 16, kSmall = 4;
  // Half a tile's diagonal plus the half pixel of soft edge: about 11.8 for 16 pixels and 3.3 for
  // 4. A centre farther out than that means no pixel of the tile is covered; as far inside, all
  // are covered fully.
  const double reach_big = kBig * 0.7072 + 0.5, reach_small = kSmall * 0.7072 + 0.5;
  for (int ty = ya; ty < yb; ty += kBig) {
    const int tye = std::min(yb, ty + kBig);
    for (int tx = xa; tx < xb; tx += kBig) {
      const int txe = std::min(xb, tx + kBig);
      // Tiles cut short by the box use their own centre. They are smaller than the reach assumes,
      // so the test errs only towards asking more pixels.
      const double dc = dist((tx + txe) * 0.5, (ty + tye) * 0.5);
      if (dc > reach_big) continue;
      if (dc < -reach_big) {
        paint(tx, ty, txe, tye, true);
        continue;
      }
      for (int sy = ty; sy < tye; sy += kSmall) {
        const int sye = std::min(tye, sy + kSmall);
        for (int sx = tx; sx < txe; sx += kSmall) {
          const int sxe = std::min(txe, sx + kSmall);
          const double ds = dist((sx + sxe) * 0.5, (sy + sye) * 0.5);
          if (ds > reach_small) continue;
          // Tiles do not overlap, so a pixel is blended at most once; a second blend would make
          // translucent shapes denser along the seams.
          paint(sx, sy, sxe, sye, ds < -reach_small);
        }
      }
    }
  }
}

void Canvas::fill_rect(double x1, double y1, double x2, double y2, RGBA c) {
  gradient_v(x1, y1, x2, y2, c, c);
}

void Canvas::gradient_v(double x1, double y1, double x2, double y2, RGBA top, RGBA bottom) {
  // Swapping the ends does not swap the colours: `top` belongs to the smaller y.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Px a = premul(top), b = premul(bottom);
  const int xa = std::max(0, static_cast<int>(std::floor(x1)));
  const int xb = std::min(w_, static_cast<int>(std::ceil(x2)));
  const int ya = std::max(0, static_cast<int>(std::floor(y1)));
  const int yb = std::min(h_, static_cast<int>(std::ceil(y2)));
  if (xa >= xb || ya >= yb || (top.a == 0 && bottom.a == 0)) return;
  touch(xa, ya, xb, yb);
  // Keeps the division below defined for a rectangle of no height, whose rows get zero coverage
  // anyway.
  const double span = std::max(1e-9, y2 - y1);
  // Exact area coverage of a pixel column by the rectangle: only the end columns differ.
  auto col_cover = [&](int x) {
    return std::clamp(std::min(x + 1.0, x2) - std::max(static_cast<double>(x), x1), 0.0, 1.0);
  };
  const float c_first = static_cast<float>(col_cover(xa));
  const float c_last = static_cast<float>(col_cover(xb - 1));
  for (int y = ya; y < yb; ++y) {
    // The share of this pixel row that the rectangle covers. For y1 = 2.25 row 2 gets 0.75,
    // provided that the rectangle reaches at least to 3.
    const double cy = std::clamp(std::min(y + 1.0, y2) - std::max(static_cast<double>(y), y1), 0.0, 1.0);
    // The colour is sampled at the row's centre; in a partly covered end row that centre can lie
    // outside the rectangle, and lerp() then holds the end colour.
    Px col = lerp(a, b, (y + 0.5 - y1) / span);
    for (float& v : col) v *= static_cast<float>(cy);
    float* row = &px_[static_cast<size_t>(y) * w_ * 4];
    for (int x = xa; x < xb; ++x) {
      // In a rectangle one column wide, both ends are the same pixel, and c_first already counts
      // both edges: 2.25 to 2.75 gives 0.5.
      const float cov = x == xa ? c_first : x == xb - 1 ? c_last : 1.0f;
      float* d = row + static_cast<size_t>(x) * 4;
      if (cov == 1.0f) {
        over(d, col);
      } else {
        over(d, {col[0] * cov, col[1] * cov, col[2] * cov, col[3] * cov});
      }
    }
  }
}

void Canvas::fill_round_rect(double x1, double y1, double x2, double y2, double radius,
                             RGBA c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double hx = (x2 - x1) / 2, hy = (y2 - y1) / 2;
  // Limited to half the shorter side, so a 20 x 10 rectangle asked for radius 8 gets 5 and becomes
  // a capsule.
  const double r = std::clamp(radius, 0.0, std::min(hx, hy));
  const Px p = premul(c);
  fill_sdf(
      x1, y1, x2, y2,
      [=](double x, double y) {
        // Measures from an inner rectangle shrunk by r, then takes r off. With 20 x 10, r = 5 and
        // a point 12 right of the centre, qx = 12 - 5 = 7, qy = 0, and 7 - 5 = 2 is the distance
        // past the edge. The min term supplies the negative values inside.
        const double qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
        const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
      },
      [&](double, double) { return p; });
}

void Canvas::fill_circle(double cx, double cy, double r, RGBA c) {
  const Px p = premul(c);
  fill_sdf(
      cx - r, cy - r, cx + r, cy + r,
      [=](double x, double y) { return len2d(x - cx, y - cy) - r; },
      [&](double, double) { return p; });
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, RGBA c) {
  // Both radii divide below, so neither may be zero.
  rx = std::max(rx, 1e-6);
  ry = std::max(ry, 1e-6);
  // Equal radii have an exact distance, so the approximation below is not needed.
  if (std::fabs(rx - ry) < 1e-9) {
    fill_circle(cx, cy, rx, c);
    return;
  }
  const Px p = premul(c);
  const double rmin = std::min(rx, ry), rmax = std::max(rx, ry);
  fill_sdf(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](double x, double y) {
        // First-order distance to the ellipse, f / |grad f| with f = |q / r| - 1, kept
        // inside the exact bounds given by the inner and outer circles, which keeps it
        // safe for the tile test.
        const double qx = (x - cx) / rx, qy = (y - cy) / ry;
        const double len = std::sqrt(qx * qx + qy * qy);
        const double dc = len2d(x - cx, y - cy);
        // At the centre the gradient has no direction. The nearest edge lies along the shorter
        // axis, hence -rmin.
        if (len < 1e-9) return -rmin;
        const double gx = qx / (rx * len), gy = qy / (ry * len);
        // With rx = 4 and ry = 2, a point 6 to the right has len 1.5 and slope 0.25, so d = 0.5 /
        // 0.25 = 2, which is exact on the axes.
        const double d = (len - 1) / std::sqrt(gx * gx + gy * gy);
        return std::clamp(d, dc - rmax, dc - rmin);
      },
      [&](double, double) { return p; });
}

// r is the middle of the stroke: r = 10 with thickness 4 paints from 8 to 12.
void Canvas::ring(double cx, double cy, double r, double thickness, RGBA c) {
  const double half = thickness / 2;
  const Px p = premul(c);
  fill_sdf(
      cx - r - half, cy - r - half, cx + r + half, cy + r + half,
      [=](double x, double y) { return std::fabs(len2d(x - cx, y - cy) - r) - half; },
      [&](double, double) { return p; });
}

// Angles are in degrees with 0 to the right and, as y grows downwards, 90 at the bottom. Reversed
// ends are swapped, so the arc runs from the smaller angle to the larger, and a span of 360 or
// more becomes a full ring.
void Canvas::arc(double cx, double cy, double r, double thickness, double deg_from,
                 double deg_to, RGBA c) {
  if (deg_to < deg_from) std::swap(deg_from, deg_to);
  const double span = deg_to - deg_from;
  if (span >= 360) {
    ring(cx, cy, r, thickness, c);
    return;
  }
  const double half = thickness / 2;
  const double a0 = deg_from * kPi / 180, a1 = deg_to * kPi / 180;
  const double e0x = cx + r * std::cos(a0), e0y = cy + r * std::sin(a0);
  const double e1x = cx + r * std::cos(a1), e1y = cy + r * std::sin(a1);
  const Px p = premul(c);
  fill_sdf(
      cx - r - half, cy - r - half, cx + r + half, cy + r + half,
      [=](double x, double y) {
        // The angle is counted from deg_from and wrapped into 0..360, so an arc may cross 0. From
        // 350 to 370, a point at 5 degrees gives -345, then 15, which is within the span of 20.
        double deg = std::atan2(y - cy, x - cx) * 180 / kPi - deg_from;
        deg = std::fmod(deg, 360.0);
        if (deg < 0) deg += 360;
        if (deg <= span) return std::fabs(len2d(x - cx, y - cy) - r) - half;
        // Beyond the ends the distance runs to the nearer end point, which gives the stroke round
        // caps.
        return std::min(len2d(x - e0x, y - e0y), len2d(x - e1x, y - e1y)) - half;
      },
      [&](double, double) { return p; });
}

namespace {

// Exact area coverage of a polygon by signed-area accumulation: every edge adds, to the
// cells it passes, the part of each cell's row that lies to its right; a running sum along
// the row then gives the winding coverage of every pixel. The buffer is w + 2 cells wide
// per row; x is local (0..w) and already clipped.
void accumulate_edge(std::vector<float>& acc, int w, int h, double x0, double y0, double x1,
                     double y1) {
  // A level edge has no height in any row and so adds no area; it would also divide by zero below.
  if (y0 == y1) return;
  // Edges count +1 going down and -1 going up, so the right side of a shape cancels what the left
  // side started.
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  const int row_a = std::max(0, static_cast<int>(std::floor(y0)));
  const int row_b = std::min(h, static_cast<int>(std::ceil(y1)));
  // An edge on the right side, x = w, writes to cells w and w + 1; the two spare cells keep that
  // out of the next row.
  const size_t stride = static_cast<size_t>(w) + 2;
  for (int y = row_a; y < row_b; ++y) {
    const double top = std::max(static_cast<double>(y), y0);
    const double bot = std::min(y + 1.0, y1);
    if (bot <= top) continue;
    const double xa = x0 + (top - y0) * dxdy, xb = x0 + (bot - y0) * dxdy;
    // The signed height of the edge within this row. The shares added to the row below always sum
    // to it.
    const float d = static_cast<float>((bot - top) * dir);
    float* row = acc.data() + static_cast<size_t>(y) * stride;
    const double lo = std::min(xa, xb), hi = std::max(xa, xb);
    const int lo_i = static_cast<int>(std::floor(lo));
    const int hi_i = static_cast<int>(std::ceil(hi));
    if (hi_i <= lo_i + 1) {
      // Within one cell: the part of the cell right of the edge's mean x.
      const float xm = static_cast<float>(0.5 * (xa + xb) - lo_i);
      // A full-height edge at x = 2.25 adds 0.75 to cell 2 and 0.25 to cell 3, so the running sum
      // reads 0.75 there and 1 from then on.
      row[lo_i] += d - d * xm;
      row[lo_i + 1] += d * xm;
      continue;
    }
    const float inv = static_cast<float>(1.0 / (hi - lo));
    const float f0 = static_cast<float>(lo - lo_i);
    // a0 is the small triangle covered in the first cell, am the one left uncovered in the last.
    // For an edge from x = 0 to 2 across one row both are 0.25, the cells get 0.25, 0.5, 0.25, and
    // the sum runs 0.25, 0.75, 1.
    const float a0 = 0.5f * inv * (1 - f0) * (1 - f0);
    const float f1 = static_cast<float>(hi - hi_i + 1);
    const float am = 0.5f * inv * f1 * f1;
    row[lo_i] += d * a0;
    if (hi_i == lo_i + 2) {
      row[lo_i + 1] += d * (1 - a0 - am);
    } else {
      // With three or more cells, a1 is the coverage reached in the second one and each inner cell
      // adds the same `inv`. a2 is the coverage reached before the last crossed cell, which takes
      // what remains apart from am.
      const float a1 = inv * (1.5f - f0);
      row[lo_i + 1] += d * (a1 - a0);
      for (int xi = lo_i + 2; xi < hi_i - 1; ++xi) row[xi] += d * inv;
      const float a2 = a1 + static_cast<float>(hi_i - lo_i - 3) * inv;
      row[hi_i - 1] += d * (1 - a2 - am);
    }
    row[hi_i] += d * am;
  }
}

}  // namespace

// The outline closes itself and may run either way round. Parts wound twice still count as one
// layer, while loops wound in opposite directions cancel, which leaves a hole.
void Canvas::fill_polygon(const std::vector<std::pair<double, double>>& pts, RGBA c) {
  if (pts.size() < 3 || c.a == 0) return;
  double x1 = pts[0].first, x2 = x1, y1 = pts[0].second, y2 = y1;
  for (const auto& [x, y] : pts) {
    // One NaN or infinite point drops the whole polygon, as converting it to int would be
    // undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    x1 = std::min(x1, x);
    x2 = std::max(x2, x);
    y1 = std::min(y1, y);
    y2 = std::max(y2, y);
  }
  const int bx0 = std::max(0, static_cast<int>(std::floor(x1)));
  const int bx1 = std::min(w_, static_cast<int>(std::ceil(x2)));
  const int by0 = std::max(0, static_cast<int>(std::floor(y1)));
  const int by1 = std::min(h_, static_cast<int>(std::ceil(y2)));
  if (bx0 >= bx1 || by0 >= by1) return;
  const int bw = bx1 - bx0, bh = by1 - by0;
  std::vector<float> acc((static_cast<size_t>(bw) + 2) * bh, 0.0f);
  // Edges in box coordinates. Parts left of the box are laid on its left side and parts
  // right of it on its right side: that changes nothing inside the box.
  auto edge = [&](double ax, double ay, double bx, double by) {
    ax -= bx0;
    bx -= bx0;
    ay -= by0;
    by -= by0;
    // The edge is split where it crosses the sides of the box, before clamping: clamping an
    // unsplit edge would change its slope inside. With bw = 10, an edge from x = -5 to 15 is cut
    // at t = 0.25 and 0.75. Rows need no cut, since accumulate_edge limits y itself.
    const double cuts[2] = {0.0, static_cast<double>(bw)};
    double ts[4] = {0, 1, 1, 1};
    int n = 1;
    for (double cx : cuts) {
      // A strict change of sign means that ax and bx differ, so the division is defined.
      if ((ax - cx) * (bx - cx) < 0) ts[n++] = (cx - ax) / (bx - ax);
    }
    // An edge running right to left meets the cut at bw first, so its two cuts come out in falling
    // order.
    if (n == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
    ts[n] = 1;
    for (int i = 0; i < n; ++i) {
      const double t0 = ts[i], t1 = ts[i + 1];
      if (t1 <= t0) continue;
      const double px0 = ax + (bx - ax) * t0, py0 = ay + (by - ay) * t0;
      const double px1 = ax + (bx - ax) * t1, py1 = ay + (by - ay) * t1;
      accumulate_edge(acc, bw, bh, std::clamp(px0, 0.0, static_cast<double>(bw)), py0,
                      std::clamp(px1, 0.0, static_cast<double>(bw)), py1);
    }
  };
  // j trails i and starts at the last point, which adds the closing edge.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    edge(pts[j].first, pts[j].second, pts[i].first, pts[i].second);
  const Px p = premul(c);
  touch(bx0, by0, bx1, by1);
  for (int y = 0; y < bh; ++y) {
    const float* row = acc.data() + static_cast<size_t>(y) * (bw + 2);
    float* out = &px_[(static_cast<size_t>(y + by0) * w_ + bx0) * 4];
    float sum = 0;
    for (int x = 0; x < bw; ++x, out += 4) {
      sum += row[x];
      // The absolute value makes the direction of the outline irrelevant, and the limit of 1 holds
      // parts wound more than once to full coverage.
      const float cov = std::min(1.0f, std::fabs(sum));
      // Rounding can leave a tiny remainder in the sum to the right of a shape, which would paint
      // a faint smear.
      if (cov < 1e-4f) continue;
      over(out, {p[0] * cov, p[1] * cov, p[2] * cov, p[3] * cov});
    }
  }
}

// The distance to a segment gives round caps. When both ends coincide the result is a dot as wide
// as the thickness.
void Canvas::line(double x1, double y1, double x2, double y2, double thickness, RGBA c) {
  const double half = thickness / 2;
  const Px p = premul(c);
  fill_sdf(
      std::min(x1, x2) - half, std::min(y1, y2) - half, std::max(x1, x2) + half,
      std::max(y1, y2) + half,
      [=](double x, double y) { return std::sqrt(seg_dist2(x, y, x1, y1, x2, y2)) - half; },
      [&](double, double) { return p; });
}

void Canvas::star(double cx, double cy, double r_outer, double r_inner, int points,
                  double rot_deg, RGBA c) {
  // Fewer than two tips would leave fewer than the three corners that fill_polygon needs.
  points = std::max(2, points);
  std::vector<std::pair<double, double>> pts;
  pts.reserve(static_cast<size_t>(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, so five points make ten corners 36 degrees apart.
    const double r = i % 2 == 0 ? r_outer : r_inner;
    const double a = (rot_deg - 90) * kPi / 180 + i * kPi / points;  // first tip up
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  fill_polygon(pts, c);
}

// Blends from `inner` at the centre to `outer` at r. The extra half pixel in `reach` gives the rim
// the same soft edge as fill_sdf: coverage is 0.5 at d = r.
void Canvas::radial(double cx, double cy, double r, RGBA inner, RGBA outer) {
  const Px a = premul(inner), b = premul(outer);
  r = std::max(r, 1e-6);
  const double reach = r + 0.5;
  const int ya = std::max(0, static_cast<int>(std::floor(cy - reach)));
  const int yb = std::min(h_, static_cast<int>(std::ceil(cy + reach)));
  const int xa = std::max(0, static_cast<int>(std::floor(cx - reach)));
  const int xb = std::min(w_, static_cast<int>(std::ceil(cx + reach)));
  touch(xa, ya, xb, yb);
  for (int y = ya; y < yb; ++y) {
    const double dy = y + 0.5 - cy;
    const double span2 = reach * reach - dy * dy;
    if (span2 <= 0) continue;
    // The row's pixels that can be touched at all.
    const double span = std::sqrt(span2);
    const int x0 = std::max(xa, static_cast<int>(std::floor(cx - span - 0.5)));
    const int x1 = std::min(xb, static_cast<int>(std::ceil(cx + span + 0.5)));
    float* row = &px_[static_cast<size_t>(y) * w_ * 4];
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - cx;
      const double d = std::sqrt(dx * dx + dy * dy);
      const double cov = std::min(1.0, reach - d);
      if (cov <= 0) continue;
      Px col = lerp(a, b, d / r);
      if (cov < 1)
        for (float& v : col) v *= static_cast<float>(cov);
      over(row + static_cast<size_t>(x) * 4, col);
    }
  }
}

namespace {
// The box of pixels whose alpha is at least `min_alpha`; false when there are none.
// Within the painted box bx0..bx1, by0..by1 of a canvas w wide.
bool content_box(const Pixels& px, int w, int bx0, int by0, int bx1, int by1, float min_alpha,
                 int& x0, int& y0, int& x1, int& y1) {
  // x1 and y1 come back as the last pixel inside, unlike the painted box, whose ends are excluded.
  // When the result is false the four values are no usable box.
  x0 = bx1;
  y0 = by1;
  x1 = -1;
  y1 = -1;
  for (int y = by0; y < by1; ++y) {
    // Points at the alpha channel of column 0, so index x * 4 reads the alpha of pixel x.
    const float* row = &px[static_cast<size_t>(y) * w * 4 + 3];
    int first = bx0;
    while (first < bx1 && row[static_cast<size_t>(first) * 4] < min_alpha) ++first;
    if (first == bx1) continue;
    // The scan from the right needs no lower limit, because it stops at `first` at the latest.
    int last = bx1 - 1;
    while (row[static_cast<size_t>(last) * 4] < min_alpha) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  return x1 >= 0;
}
}  // namespace

void Canvas::outline(RGBA c, int thickness) { outline({{c, thickness}}); }

// Rims are listed from the inside out, each thickness counted from the end of the one before.
// Entries of zero or less are skipped.
void Canvas::outline(const std::vector<std::pair<RGBA, int>>& rims) {
  int total = 0;
  for (const auto& r : rims) total += std::max(0, r.second);
  if (total <= 0) return;
  int x0, y0, x1, y1;
  // Pixels of alpha 0.5 or more form the shape, so a canvas with fainter paint alone gets no rim.
  if (!content_box(px_, w_, bx0_, by0_, bx1_, by1_, 0.5f, x0, y0, x1, y1)) return;
  // Only pixels near the shapes can change: work in their box grown by the rims.
  const int grow = total + 2;
  x0 = std::max(0, x0 - grow);
  y0 = std::max(0, y0 - grow);
  x1 = std::min(w_ - 1, x1 + grow);
  y1 = std::min(h_ - 1, y1 + grow);
  touch(x0, y0, x1 + 1, y1 + 1);  // before reading: the grown part becomes transparent
  const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  std::vector<char> inside(static_cast<size_t>(bw) * bh);
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x)
      inside[static_cast<size_t>(y) * bw + x] =
          px_[(static_cast<size_t>(y + y0) * w_ + (x + x0)) * 4 + 3] >= 0.5f;
  const std::vector<float> d2 = distance_field(inside, bw, bh);
  struct Rim {
    Px col;
    double reach;
  };
  std::vector<Rim> list;
  int out = 0;
  for (const auto& r : rims) {
    if (r.second <= 0) continue;
    // Thicknesses 2 and 3 give reaches 3 and 6. The first rim is full up to d = 2 and gone at 3;
    // the second is full up to 5 and gone at 6.
    out += r.second;
    // Centre-to-centre distance less the half pixel to the shape's edge.
    list.push_back({premul(r.first), out + 1.0});
  }
  // `out` only grows, so the last rim reaches farthest. The list cannot be empty here because
  // total is positive.
  const float reach2 = static_cast<float>(list.back().reach * list.back().reach);
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      const float dd = d2[static_cast<size_t>(y) * bw + x];
      if (dd >= reach2) continue;
      float* p = &px_[(static_cast<size_t>(y + y0) * w_ + (x + x0)) * 4];
      if (p[3] >= 1.0f) continue;  // opaque: nothing shows under it
      const double d = std::sqrt(dd);
      // Each rim lies under what is painted and under the rims inside it.
      for (const Rim& r : list) {
        const float cov = static_cast<float>(std::clamp(r.reach - d, 0.0, 1.0));
        if (cov <= 0) continue;
        // A rim fills just the transparency still left. Over alpha 0.5, an opaque rim at full
        // coverage adds 0.5, and the rims after it add nothing.
        const float k = (1.0f - p[3]) * cov;
        for (size_t ch = 0; ch < 4; ++ch) p[ch] += r.col[ch] * k;
      }
    }
  }
}

// Lightens edges that face along (light_dx, light_dy) and darkens those facing away, so (-1, -1)
// lights the top left. Only the direction counts, not its length. A negative amount swaps the two
// sides.
void Canvas::shade(double light_dx, double light_dy, double amount) {
  const double len = len2d(light_dx, light_dy);
  if (len <= 0 || amount == 0) return;
  const double lx = light_dx / len, ly = light_dy / len;
  // A tenth of the canvas's shorter side, held to 2..12, so a 64 x 64 canvas gets 6. It depends on
  // the canvas, not on the size of what is painted.
  const int r = std::clamp(std::min(w_, h_) / 10, 2, 12);
  int x0, y0, x1, y1;
  if (!content_box(px_, w_, bx0_, by0_, bx1_, by1_, 1e-6f, x0, y0, x1, y1)) return;
  // The mask is blurred in the content's box grown by the blur, with nothing outside. A
  // wide blur is smooth, so it is made on a mask of f x f cells and read back bilinearly.
  const int f = r >= 10 ? 4 : r >= 6 ? 2 : 1;
  // The radius in cells, rounded: r = 12 with f = 4 gives 3, and r = 6 with f = 2 gives 3 as well.
  const int rr = std::max(1, (r + f / 2) / f);
  // Two blurs spread the mask by 2 * rr cells; two more leave room for the slopes and the
  // interpolation. It is a multiple of f because it is counted in pixels.
  const int grow = (2 * rr + 2) * f;
  const int gx0 = x0 - grow, gy0 = y0 - grow;
  const int lw = (x1 - x0 + 1 + 2 * grow + f - 1) / f, lh = (y1 - y0 + 1 + 2 * grow + f - 1) / f;
  std::vector<float> a(static_cast<size_t>(lw) * lh, 0.0f);
  // Each pixel adds its share of a cell, so a cell of f x f opaque pixels sums to 1.
  const float cell = 1.0f / static_cast<float>(f * f);
  for (int y = y0; y <= y1; ++y) {
    float* row = &a[static_cast<size_t>((y - gy0) / f) * lw];
    const float* p = &px_[(static_cast<size_t>(y) * w_ + x0) * 4 + 3];
    for (int x = x0; x <= x1; ++x, p += 4) row[(x - gx0) / f] += *p * cell;
  }
  // Two passes turn the flat box into a tent, so the slope rises and falls gradually across an
  // edge instead of in steps.
  box_blur(a, lw, lh, rr);
  box_blur(a, lw, lh, rr);
  // Slopes of the blurred mask per pixel; across an edge at most about 1 / (2 r f + 1).
  std::vector<float> gx(a.size()), gy(a.size());
  auto at_cell = [&](int i, int j) {
    i = std::clamp(i, 0, lw - 1);
    j = std::clamp(j, 0, lh - 1);
    return a[static_cast<size_t>(j) * lw + i];
  };
  // The difference below spans two cells, which are 2 * f pixels.
  const float per_pixel = 0.5f / static_cast<float>(f);
  for (int j = 0; j < lh; ++j)
    for (int i = 0; i < lw; ++i) {
      gx[static_cast<size_t>(j) * lw + i] = (at_cell(i + 1, j) - at_cell(i - 1, j)) * per_pixel;
      gy[static_cast<size_t>(j) * lw + i] = (at_cell(i, j + 1) - at_cell(i, j - 1)) * per_pixel;
    }
  // Brings the steepest slope to about 1 whatever the blur. It uses rr * f, the radius actually
  // blurred: 3 cells of 4 pixels give 25.
  const float scale = static_cast<float>(2.0 * rr * f + 1);
  const float lxf = static_cast<float>(lx), lyf = static_cast<float>(ly);
  const float amt = static_cast<float>(amount);
  // Where each column falls between the cells, worked out once.
  const int cols = x1 - x0 + 1;
  std::vector<int> ci0(static_cast<size_t>(cols)), ci1(static_cast<size_t>(cols));
  std::vector<float> cfu(static_cast<size_t>(cols));
  for (int x = x0; x <= x1; ++x) {
    // Converts a pixel's centre into cell-centre units. With f = 4, the pixel 6 from the left
    // gives 6.5 / 4 - 0.5 = 1.125, an eighth of the way from cell 1 to cell 2.
    const double u = (x - gx0 + 0.5) / f - 0.5;
    const int i0 = std::clamp(static_cast<int>(std::floor(u)), 0, lw - 1);
    const size_t k = static_cast<size_t>(x - x0);
    ci0[k] = i0;
    ci1[k] = std::min(lw - 1, i0 + 1);
    cfu[k] = static_cast<float>(std::clamp(u - i0, 0.0, 1.0));
  }
  // Only painted pixels change, and they all lie in the content's box.
  for (int y = y0; y <= y1; ++y) {
    const double v = (y - gy0 + 0.5) / f - 0.5;
    const int j0 = std::clamp(static_cast<int>(std::floor(v)), 0, lh - 1);
    const int j1 = std::min(lh - 1, j0 + 1);
    const float fv = static_cast<float>(std::clamp(v - j0, 0.0, 1.0));
    const float* gx0r = &gx[static_cast<size_t>(j0) * lw];
    const float* gx1r = &gx[static_cast<size_t>(j1) * lw];
    const float* gy0r = &gy[static_cast<size_t>(j0) * lw];
    const float* gy1r = &gy[static_cast<size_t>(j1) * lw];
    float* p = &px_[(static_cast<size_t>(y) * w_ + x0) * 4];
    for (int k = 0; k < cols; ++k, p += 4) {
      if (p[3] <= 0) continue;
      const int i0 = ci0[static_cast<size_t>(k)], i1 = ci1[static_cast<size_t>(k)];
      const float fu = cfu[static_cast<size_t>(k)];
      const float sx = (gx0r[i0] + (gx0r[i1] - gx0r[i0]) * fu) * (1 - fv) +
                       (gx1r[i0] + (gx1r[i1] - gx1r[i0]) * fu) * fv;
      const float sy = (gy0r[i0] + (gy0r[i1] - gy0r[i0]) * fu) * (1 - fv) +
                       (gy1r[i0] + (gy1r[i1] - gy1r[i0]) * fu) * fv;
      // Outward normal = minus the gradient of the mask.
      const float sh = std::clamp(-(sx * lxf + sy * lyf) * scale, -1.0f, 1.0f) * amt;
      if (sh > 0) {
        const float kk = std::min(1.0f, sh);
        // In premultiplied form white equals the alpha, so colours move towards p[3], not towards
        // 1. Alpha itself stays as it was, and with it the shape.
        for (int ch = 0; ch < 3; ++ch) p[ch] += (p[3] - p[ch]) * kk;
      } else {
        const float kk = std::max(0.0f, 1.0f + sh);
        for (int ch = 0; ch < 3; ++ch) p[ch] *= kk;
      }
    }
  }
}

void Canvas::draw(const Canvas& src, double x, double y) {
  if (src.bx0_ >= src.bx1_ || src.by0_ >= src.by1_) return;
  // floor, not truncation, so the fraction stays in 0..1 for negative positions too: x = -0.25
  // gives column -1 and a fraction of 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ox = static_cast<int>(fx), oy = static_cast<int>(fy);
  const float tx = static_cast<float>(x - fx), ty = static_cast<float>(y - fy);
  const bool whole = tx == 0 && ty == 0;
  // The source's painted box, placed; a fractional offset spreads it by one pixel.
  const int xa = std::max(0, ox + src.bx0_), ya = std::max(0, oy + src.by0_);
  const int xb = std::min(w_, ox + src.bx1_ + (whole ? 0 : 1));
  const int yb = std::min(h_, oy + src.by1_ + (whole ? 0 : 1));
  if (xa >= xb || ya >= yb) return;
  touch(xa, ya, xb, yb);
  // A whole-pixel offset copies pixel for pixel, without the softening that interpolation brings.
  if (whole) {
    for (int dy = ya; dy < yb; ++dy) {
      const float* s = &src.px_[(static_cast<size_t>(dy - oy) * src.w_ + (xa - ox)) * 4];
      float* d = &px_[(static_cast<size_t>(dy) * w_ + xa) * 4];
      for (int dx = xa; dx < xb; ++dx, s += 4, d += 4) {
        if (s[3] <= 0) continue;
        over(d, {s[0], s[1], s[2], s[3]});
      }
    }
    return;
  }
  // Bilinear weights of the four source pixels that fall on one destination pixel.
  const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty,
              w11 = tx * ty;
  for (int dy = ya; dy < yb; ++dy) {
    const int sy = dy - oy;
    // Both source rows must lie in the painted box before the loop may read them through pointers;
    // elsewhere at() supplies the transparent pixels.
    const bool in_rows = sy - 1 >= src.by0_ && sy < src.by1_;
    for (int dx = xa; dx < xb; ++dx) {
      const int sx = dx - ox;
      Px s;
      if (in_rows && sx - 1 >= src.bx0_ && sx < src.bx1_) {
        // Moving the picture right by tx means that a pixel takes 1 - tx of its own source and tx
        // of the one to its left: 0.75 and 0.25 for tx = 0.25. b, c and d are the neighbours to
        // the left, above, and above left.
        const float* a = &src.px_[(static_cast<size_t>(sy) * src.w_ + sx) * 4];
        const float* b = a - 4;
        const float* c = a - static_cast<size_t>(src.w_) * 4;
        const float* d = c - 4;
        for (size_t ch = 0; ch < 4; ++ch)
          s[ch] = a[ch] * w00 + b[ch] * w10 + c[ch] * w01 + d[ch] * w11;
      } else {
        const Px a = src.at(sx, sy), b = src.at(sx - 1, sy), c = src.at(sx, sy - 1),
                 d = src.at(sx - 1, sy - 1);
        for (size_t ch = 0; ch < 4; ++ch)
          s[ch] = a[ch] * w00 + b[ch] * w10 + c[ch] * w01 + d[ch] * w11;
      }
      if (s[3] <= 0) continue;
      over(&px_[(static_cast<size_t>(dy) * w_ + dx) * 4], s);
    }
  }
}

// Stamps the shape of src in one flat colour: its alpha acts as coverage and its own colours are
// ignored.
void Canvas::draw_silhouette(const Canvas& src, int x, int y, RGBA c) {
  const int xa = std::max(0, x + src.bx0_), ya = std::max(0, y + src.by0_);
  const int xb = std::min(w_, x + src.bx1_), yb = std::min(h_, y + src.by1_);
  if (xa >= xb || ya >= yb || c.a == 0) return;
  touch(xa, ya, xb, yb);
  const Px col = premul(c);
  for (int dy = ya; dy < yb; ++dy) {
    const float* s = &src.px_[(static_cast<size_t>(dy - y) * src.w_ + (xa - x)) * 4];
    float* d = &px_[(static_cast<size_t>(dy) * w_ + xa) * 4];
    for (int dx = xa; dx < xb; ++dx, s += 4, d += 4) {
      const float a = s[3];
      if (a <= 0) continue;
      over(d, {col[0] * a, col[1] * a, col[2] * a, col[3] * a});
    }
  }
}

// Undoes the premultiplication while converting to bytes, since the image holds straight alpha.
// Adding 0.5 before the cast rounds to the nearest value.
rt::Image Canvas::image() const {
  rt::Image img;
  img.width = w_;
  img.height = h_;
  img.rgba.resize(px_.size());  // transparent outside the painted box
  for (int y = by0_; y < by1_; ++y) {
    const size_t row = static_cast<size_t>(y) * w_ * 4;
    const float* p = &px_[row + static_cast<size_t>(bx0_) * 4];
    std::uint8_t* o = &img.rgba[row + static_cast<size_t>(bx0_) * 4];
    for (int x = bx0_; x < bx1_; ++x, p += 4, o += 4) {
      const float a = p[3];
      if (a <= 0) continue;
      if (a >= 1) {  // opaque: no division
        for (int ch = 0; ch < 3; ++ch)
          o[ch] = static_cast<std::uint8_t>(std::clamp(p[ch], 0.0f, 1.0f) * 255.0f + 0.5f);
        o[3] = 255;
        continue;
      }
      // Dividing by alpha restores the colour: 0.25 at alpha 0.5 becomes 127.5 and is stored as
      // 128. The clamp below catches a channel that rounding has pushed slightly above its alpha.
      const float inv = 255.0f / a;
      for (int ch = 0; ch < 3; ++ch)
        o[ch] = static_cast<std::uint8_t>(std::clamp(p[ch] * inv, 0.0f, 255.0f) + 0.5f);
      o[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
  }
  return img;
}

// ---- Book ------------------------------------------------------------------------------

namespace {
// Stores a value at index `id`, filling any gap with default entries, which read later as "no
// painter" or a size of default values. A negative id is ignored.
template <class T>
void keep(std::vector<T>& list, int id, T value) {
  if (id < 0) return;
  if (list.size() <= static_cast<size_t>(id)) list.resize(static_cast<size_t>(id) + 1);
  list[static_cast<size_t>(id)] = std::move(value);
}
}  // namespace

int Book::sprite(rt::SpriteInfo info, SpritePainter paint) {
  // Read before `info` is moved into the table.
  const Makers::Sized size{info.width, info.height};
  const int id = table_.add_sprite(std::move(info));
  // Painter and size are stored under the same id, so both lists have the same length. The
  // functions made in install() test one length and index both lists.
  keep(makers_->sprites, id, std::move(paint));
  keep(makers_->sprite_sizes, id, size);
  return id;
}

int Book::background(rt::BackgroundInfo info, BackgroundPainter paint) {
  const Makers::Sized size{info.width, info.height};
  const int id = table_.add_background(std::move(info));
  keep(makers_->backgrounds, id, std::move(paint));
  keep(makers_->background_sizes, id, size);
  return id;
}

int Book::sound(rt::SoundInfo info, SoundSynth synth) {
  const int id = table_.add_sound(std::move(info));
  keep(makers_->sounds, id, std::move(synth));
  return id;
}

int Book::font(rt::FontInfo info) { return table_.add_font(std::move(info)); }

int Book::path(rt::PathInfo info) { return table_.add_path(std::move(info)); }

void Book::install() {
  // The makers are shared with the table's functions, which outlive this book.
  std::shared_ptr<const Makers> m = makers_;
  table_.paint_version = painter_version();
  // An unknown id gives an empty image, while a known sprite without a painter gives an unpainted
  // one of its declared size. The canvas lives for one call, so no paint carries over between
  // frames.
  table_.paint_sprite = [m](int id, int frame) {
    const size_t i = static_cast<size_t>(id);
    if (id < 0 || i >= m->sprite_sizes.size()) return rt::Image{};
    Canvas c(m->sprite_sizes[i].width, m->sprite_sizes[i].height);
    if (m->sprites[i]) m->sprites[i](c, frame);
    return c.image();
  };
  table_.paint_background = [m](int id) {
    const size_t i = static_cast<size_t>(id);
    if (id < 0 || i >= m->background_sizes.size()) return rt::Image{};
    Canvas c(m->background_sizes[i].width, m->background_sizes[i].height);
    if (m->backgrounds[i]) m->backgrounds[i](c);
    return c.image();
  };
  table_.synth_sound = [m](int id) {
    const size_t i = static_cast<size_t>(id);
    // Sounds have no size list to fall back on, so a missing synth gives empty samples, just as an
    // unknown id does.
    if (id < 0 || i >= m->sounds.size() || !m->sounds[i]) return rt::Samples{};
    return m->sounds[i]();
  };
}

void add_all(rt::AssetTable& table) {
  Book b(table);
  add_course_paths(b);  // first, so that `demo_path` is path asset 0
  add_shared_art(b);
  add_core_art(b);
  add_play_art(b);
  add_contact_art(b);
  add_bonus_art(b);
  add_level_art(b);
  add_screen_art(b);
  add_pause_art(b);
  add_shop_art(b);
  add_enemy_art(b);
  add_boss_art(b);
  b.install();
}

}  // namespace art

namespace game {
// Both programs call this on an empty table before they build the world that is given it.
void install_assets(rt::AssetTable& assets) { art::add_all(assets); }
}  // namespace game
