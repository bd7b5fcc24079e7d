#!/usr/bin/env python3
"""Level data generator for the levels whose design leaves rows and points free.

   python3 tools/levelgen/levelgen.py [--check] [--plots]

Each level is described below as its stretches: the rows the design fixes (marked pinned),
the rows it describes by count, kind, height and spacing (placed here from a seeded random
stream), and what it says of the candy path at those rows. The path is then built on the
grid: the fixed points, a point at the x of each row whose clearance allows one, the points
that make the stated extremes come out, and seeded filler points up to the stated count.
Every choice is checked against the same rules the game's level tests check; a failed
attempt is redrawn with the next seed. The output (levels/data/levN.txt) is committed; with
--check the tool only verifies that the committed files are what it would write.
--plots writes levels/plots/levN.png: the path and the wall rows of each level.
"""
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "levels", "data")
PLOTS = os.path.join(ROOT, "levels", "plots")


def rnd(v):
    return math.floor(v + 0.5)


def GX(m):
    """x of grid column m (column 0 is x 1444)."""
    return rnd((13000 + 320 * m) / 9)


def GY(n):
    """y of grid row n (0 ... 22)."""
    return rnd(320 * n / 9)


YS = [GY(n) for n in range(23)]


def col(x):
    m = rnd((9 * x - 13000) / 320)
    assert GX(m) == x, x
    return m


def is_mark(x):
    return x > 1350 and (x - 1350) % 100 == 0


class Level:
    def __init__(self, n, seed):
        self.n = n
        self.seed = seed
        self.rows = []  # (col, y, kind 'B'|'T', pinned, lo, hi): lo..hi extra bound on path y
        self.pinned_points = []  # (col, y)
        self.extra_points = []  # (col, y): points the design implies (e.g. visits of 640)
        self.attain = []  # (col, target y): path y at that x must round to target
        self.ranges = []  # (col0, col1, lo, hi): every point inside keeps lo..hi
        self.point_count = 0
        self.min_dx = 1  # columns between consecutive points
        self.bottom = (0, 0)  # clearance bounds above a bottom wall
        self.top = (0, 0)  # clearance bounds below a top wall
        self.ymin, self.ymax = 0, 800
        self.filler_ys = YS
        self.zigzag = None  # (col0, col1): filler points alternate between the extremes
        self.zigzag_spare = 0  # filler points kept for outside the zigzag
        self.flat_end = None  # (col0, y): the path's last, longest level stretch
        self.keep_empty = []  # (col0, col1): no filler point between these columns

    def row(self, c, y, kind, pinned=False, lo=-1e9, hi=1e9):
        self.rows.append((c, y, kind, pinned, lo, hi))


# ---------------------------------------------------------------------------------------
# Path building

def y_at(pts, x):
    for i in range(len(pts) - 1):
        (xa, ya), (xb, yb) = pts[i], pts[i + 1]
        if xa <= x <= xb:
            if xb == xa:
                return ya
            return ya + (x - xa) * (yb - ya) / (xb - xa)
    return None


def row_interval(lv, r):
    c, y, kind, _, lo, hi = r
    if kind == "B":
        a, b = y - lv.bottom[1], y - lv.bottom[0]
    else:
        a, b = y + lv.top[0], y + lv.top[1]
    return max(a, lo, lv.ymin), min(b, hi, lv.ymax)


class Path:
    def __init__(self, lv):
        self.lv = lv
        self.cols = {}  # col -> y
        self.fixed = set()
        self.pending = set()  # columns of stated extremes not placed yet

    def pts(self):
        return [(GX(c), self.cols[c]) for c in sorted(self.cols)]

    def ok_point(self, c, y):
        if is_mark(GX(c)) or c in self.cols:
            return False
        for c2 in self.cols:
            if abs(c2 - c) < self.lv.min_dx:
                return False
        for c0, c1, lo, hi in self.lv.ranges:
            if c0 <= c <= c1 and not (lo <= y <= hi):
                return False
        return True

    def valid_near(self, c_lo, c_hi):
        """Rows and targets between columns c_lo and c_hi still hold."""
        pts = self.pts()
        for r in self.lv.rows:
            if c_lo <= r[0] <= c_hi and r[0] not in self.pending:
                v = y_at(pts, GX(r[0]))
                if v is None:
                    continue
                lo, hi = row_interval(self.lv, r)
                if v < lo - 1e-9 or v > hi + 1e-9:
                    return False
        for c, t in self.lv.attain:
            if c_lo <= c <= c_hi and c not in self.pending:
                v = y_at(pts, GX(c))
                if v is not None and abs(v - t) > 0.5:
                    return False
        return True

    def neighbours(self, c):
        left = max((k for k in self.cols if k < c), default=None)
        right = min((k for k in self.cols if k > c), default=None)
        return left, right

    def try_add(self, c, y, check_targets=True):
        if not self.ok_point(c, y):
            return False
        left, right = self.neighbours(c)
        self.cols[c] = y
        lo = left if left is not None else c
        hi = right if right is not None else c
        if check_targets and not self.valid_near(lo, hi):
            del self.cols[c]
            return False
        return True


def build_path(lv, rng):
    p = Path(lv)
    for c, y in lv.pinned_points + lv.extra_points:
        p.cols[c] = y
        p.fixed.add(c)
    attain_cols = {c for c, _ in lv.attain}
    p.pending = set(attain_cols)
    # A point at each row whose own x allows one, inside the row's interval.
    rows = sorted(lv.rows, key=lambda r: r[0])
    by_col = {}
    for r in rows:
        by_col.setdefault(r[0], []).append(r)
    for c in sorted(by_col):
        if c in attain_cols or c in p.cols:
            continue
        if lv.flat_end and c > lv.flat_end[0]:
            continue
        lo, hi = -1e9, 1e9
        for r in by_col[c]:
            a, b = row_interval(lv, r)
            lo, hi = max(lo, a), min(hi, b)
        cands = [y for y in YS if lo <= y <= hi and lv.ymin <= y <= lv.ymax]
        if lv.filler_ys is not YS:
            cands = [y for y in cands if y in lv.filler_ys] or cands
        rng.shuffle(cands)
        for y in cands:
            if p.ok_point(c, y):
                p.cols[c] = y
                break
    # Each stated extreme: one or two points placed so that the path at that x rounds to it.
    for c, t in lv.attain:
        p.pending.discard(c)
        if not attain_one(p, c, t, rng):
            return None
    # The zigzag: teeth between the extremes, a tooth every two or three columns.
    if lv.zigzag:
        budget = lv.point_count - len(p.cols) - lv.zigzag_spare
        cs = sorted(c for c in p.cols if lv.zigzag[0] <= c <= lv.zigzag[1])
        for a, b in zip(cs, cs[1:]):
            c = a + rng.randint(2, 3)
            while c <= b - 2 and budget > 0:
                prev = p.cols[max(k for k in p.cols if k < c)]
                ys = [y for y in lv.filler_ys if (y >= 569 if prev <= 356 else y <= 213)]
                rng.shuffle(ys)
                for y in ys:
                    if p.try_add(c, y):
                        budget -= 1
                        break
                c += rng.randint(2, 3)
    # Filler points up to the count, each near where the path already runs.
    tries = 0
    while len(p.cols) < lv.point_count and tries < 20000:
        tries += 1
        cs = sorted(p.cols)
        gaps = [(a, b) for a, b in zip(cs, cs[1:]) if b - a >= 2 * lv.min_dx]
        if lv.flat_end:
            gaps = [(a, b) for a, b in gaps if a < lv.flat_end[0]]
        gaps = [(a, b) for a, b in gaps if not any(a >= k0 and b <= k1 for k0, k1 in lv.keep_empty)]
        if not gaps:
            break
        weights = [b - a for a, b in gaps]
        a, b = rng.choices(gaps, weights)[0]
        c = rng.randint(a + lv.min_dx, b - lv.min_dx)
        here = y_at(p.pts(), GX(c))
        ys = sorted(lv.filler_ys, key=lambda y: abs(y - here))[:5]
        p.try_add(c, rng.choice(ys))
    if len(p.cols) != lv.point_count:
        return None
    return p


def attain_one(p, c, t, rng):
    """Places one point, or two around column c, so that the path's y at c rounds to t."""
    lv = p.lv
    x = GX(c)
    left, right = p.neighbours(c)
    ys = [y for y in YS if lv.ymin <= y <= lv.ymax]
    cands = []
    lo_c = left + lv.min_dx if left is not None else c - 12
    hi_c = right - lv.min_dx if right is not None else c + 12
    for cc in range(max(lo_c, c - 12), min(hi_c, c + 12) + 1):
        if cc == c:
            continue
        for y in ys:
            if cc < c and right is not None:
                xa, ya, xb, yb = GX(cc), y, GX(right), p.cols[right]
            elif cc > c and left is not None:
                xa, ya, xb, yb = GX(left), p.cols[left], GX(cc), y
            else:
                continue
            v = ya + (x - xa) * (yb - ya) / (xb - xa)
            if abs(v - t) <= 0.5:
                cands.append(((cc, y),))
    for c1 in range(max(lo_c, c - 10), c):
        for c2 in range(c + 1, min(hi_c, c + 10) + 1):
            if c2 - c1 < lv.min_dx:
                continue
            for y1 in ys:
                for y2 in ys:
                    v = y1 + (x - GX(c1)) * (y2 - y1) / (GX(c2) - GX(c1))
                    if abs(v - t) <= 0.5:
                        cands.append(((c1, y1), (c2, y2)))
    rng.shuffle(cands)
    cands.sort(key=len)
    for cand in cands:
        if not all(p.ok_point(cc, y) for cc, y in cand):
            continue
        for cc, y in cand:
            p.cols[cc] = y
        l2, r2 = p.neighbours(min(cc for cc, _ in cand))[0], p.neighbours(max(cc for cc, _ in cand))[1]
        lo = l2 if l2 is not None else cand[0][0]
        hi = r2 if r2 is not None else cand[-1][0]
        v = y_at(p.pts(), x)
        if v is not None and abs(v - t) <= 0.5 and p.valid_near(lo, hi):
            for cc, _ in cand:
                p.fixed.add(cc)
            return True
        for cc, _ in cand:
            del p.cols[cc]
    return False


def place(lv, rng):
    return build_path(lv, rng)


# ---------------------------------------------------------------------------------------
# Checks shared by the levels (the game's tests check the same and more)

def check(lv, rows, pts):
    errs = []
    xs = [x for x, _ in pts]
    if any(b <= a for a, b in zip(xs, xs[1:])):
        errs.append("path x not strictly rising")
    if any(is_mark(x) for x in xs):
        errs.append("a point on a candy mark")
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        if math.hypot(xb - xa, yb - ya) < (71 if lv.min_dx == 2 else 35):
            errs.append("short segment at %d" % xa)
    for c, y, kind, _, lo, hi in rows:
        v = y_at(pts, GX(c))
        a, b = row_interval(lv, (c, y, kind, False, lo, hi))
        if v is None or v < a - 1e-9 or v > b + 1e-9:
            errs.append("row %d %d %s: path %s outside %s..%s" % (GX(c), y, kind, v, a, b))
    for c, t in lv.attain:
        v = y_at(pts, GX(c))
        if abs(v - t) > 0.5:
            errs.append("target at %d: %s, not %s" % (GX(c), v, t))
    ys = [y for _, y in pts]
    if min(ys) != lv.ymin or max(ys) != lv.ymax:
        errs.append("path y %d..%d" % (min(ys), max(ys)))
    # The last level stretch is the longest.
    runs = []
    i = 0
    while i < len(pts) - 1:
        j = i
        while j + 1 < len(pts) and pts[j + 1][1] == pts[i][1]:
            j += 1
        if j > i:
            runs.append((pts[j][0] - pts[i][0], i, j))
        i = max(j, i + 1)
    if not runs or runs[-1][2] != len(pts) - 1 or \
            any(r[0] >= runs[-1][0] for r in runs[:-1]):
        errs.append("the last level stretch is not the longest")
    return errs


# ---------------------------------------------------------------------------------------
# Level 2

def level2(rng):
    lv = Level(2, 0)
    lv.point_count = 173
    lv.min_dx = 2
    lv.bottom, lv.top = (284, 498), (249, 604)
    lv.ymin, lv.ymax = 71, 640
    lv.filler_ys = [y for y in YS if 107 <= y <= 604]
    lv.flat_end = (col(47844), 356)
    lv.keep_empty = [(0, 7)]  # the first candy at 391
    for x, y in [(1444, 391), (1693, 391), (8129, 142), (17231, 640), (17942, 71), (20360, 640),
                 (23951, 213), (25409, 213), (34796, 640), (47844, 356), (52431, 356)]:
        lv.pinned_points.append((col(x), y))
    # 6102..7916: three top walls stepping down, three bottom walls stepping up.
    lv.row(131, 0, "T", True)
    lv.row(143, 71, "T")
    lv.row(155, 142, "T")
    lv.row(168, 782, "B", True)
    lv.row(175, 676, "B")
    lv.row(182, 569, "B", True)
    # 9409..9800: the zigzag, the path 391..498 between the walls.
    for c, y, k, pin in [(224, 782, "B", 1), (226, 36, "T", 1), (228, 747, "B", 1),
                         (231, 142, "T", 0), (233, 782, "B", 0), (235, 71, "T", 1)]:
        lv.row(c, y, k, bool(pin), 391, 498)
    lv.pinned_points += []
    lv.extra_points += [(224, 498), (235, 391)]
    # 10689..16164: ten bottom walls 676..747 with a top wall at 142 after the 1st, 4th, 7th.
    gaps = [13] * 10 + [12] * 2
    rng.shuffle(gaps)
    heights = [676] + [711] * 3 + [747] * 6
    rng.shuffle(heights)
    c = 260
    kinds = "BTBBBTBBBTBBB"
    for i, k in enumerate(kinds):
        lv.row(c, 142 if k == "T" else heights.pop(), k, i in (0, 12))
        if i < 12:
            c += gaps[i]
    # 16947, 17089: top walls over the dip; 17942..19684: bottom walls under the climb.
    lv.row(436, 142, "T", True)
    lv.row(440, 142, "T", True)
    lv.row(464, 569, "B", True)
    lv.row(rng.randint(480, 496), 569, "B")
    lv.row(513, 569, "B", True)
    # 20787..22493: a ceiling of seven top walls at 0, 8 columns apart; path 403..604.
    for k in range(7):
        lv.row(544 + 8 * k, 0, "T", k in (0, 6), 403, 604)
    lv.attain.append((544 + 8 * rng.randint(1, 5), 403))
    lv.extra_points.append((544 + 8 * 3, 604))
    # 23098..24876: bottom walls stepping up, then a floor of seven at 569; path 213..248.
    lv.row(609, 747, "B", True)
    lv.row(616, 747, "B")
    lv.row(622, 676, "B")
    for k in range(7):
        lv.row(629 + 5 * k, 569, "B", k in (0, 6), 213, 248.5)
    lv.attain.append((629, 248))
    # 25587..28858: bottom walls 604..747, the pair at 27827 (path 301), a top wall at 142.
    before = sorted(rng.sample(range(684, 738), 4))
    while any(b - a < 4 for a, b in zip([679] + before, before + [742])):
        before = sorted(rng.sample(range(684, 738), 4))
    after = rng.randint(750, 764)
    bottoms = [604, 711, 711, 711, 747, 747]
    rng.shuffle(bottoms)
    lv.row(679, bottoms.pop(), "B", True)
    for c in before:
        lv.row(c, bottoms.pop(), "B")
    lv.row(742, 0, "T", True)
    lv.row(742, 604, "B", True)
    lv.row(after, 142, "T")
    lv.row(771, bottoms.pop(), "B", True)
    lv.attain.append((742, 301))
    # 30458..35151: twenty top walls at 142, 6 or 7 columns apart, three bottom walls at
    # 782 beneath; the path low, 467..640 at these rows. Then the pair at 35400.
    gaps = [7] * 18 + [6]
    rng.shuffle(gaps)
    tops = [816]
    for g in gaps:
        tops.append(tops[-1] + g)
    for i, c in enumerate(tops):
        lv.row(c, 142, "T", i in (0, 19), 467, 640)
    free = [c for c in range(818, 946) if c not in tops and c != 842 and
            all(abs(c - t) >= 2 for t in tops) and abs(c - 842) > 8 and abs(c - 938) > 3]
    deep = sorted([842] + rng.sample(free, 2))
    while min(b - a for a, b in zip(deep, deep[1:])) < 10:
        deep = sorted([842] + rng.sample(free, 2))
    for c in deep:
        lv.row(c, 782, "B", c == 842, 467, 640)
    lv.attain.append((816, 467))
    t640 = rng.choice([t for t in tops[2:-2] if all(abs(t - d) > 4 for d in deep) and abs(t - 938) > 6])
    lv.extra_points.append((t640, 640))
    lv.row(955, 711, "B", True)
    lv.row(955, 142, "T", True)
    lv.extra_points.append((955, 391))
    # 36609..43862: a floor of 28 bottom walls at 604, 7 columns apart, broken for 22
    # columns; top walls at 0 over six of them; three deep walls at 782 in the break.
    floor = [989 + 7 * k for k in range(22)] + [1158 + 7 * k for k in range(6)]
    pairs = [1024, 1052, 1080, 1101, 1172, 1193]
    for c in floor:
        if c in pairs:
            lv.row(c, 0, "T", True)
        lv.row(c, 604, "B", c in pairs or c in (989,), 124, 320)
    lv.attain.append((rng.choice([c for c in floor if c not in pairs and 1000 < c < 1120]), 124))
    lv.extra_points.append((1024, 249))
    lv.row(1141, 782, "B")
    lv.row(1148, 142, "T", True)
    lv.row(1148, 782, "B", True)
    lv.row(1155, 782, "B")
    lv.extra_points.append((1148, 498))
    lv.ranges.append((1137, 1157, 0, 498))
    # 45071..49942: four lone walls, then the two pairs on the level stretch.
    # Rows stay at most 45 columns (1600 units) apart; the bottom wall at 604 comes before
    # the level stretch at 356, which would run too close above it.
    while True:
        lone = sorted(rng.sample(range(1238, 1330), 3))
        gaps = [b - a for a, b in zip([1227] + lone, lone + [1341])]
        if min(gaps) >= 12 and max(gaps) <= 45 and lone[0] < 1300:
            break
    lv.row(1227, 178, "T", True)
    lv.row(lone[0], 604, "B")
    lv.row(lone[1], 107, "T")
    lv.row(lone[2], 640, "B")
    lv.row(1341, 711, "B", True)
    lv.row(1341, 36, "T", True)
    lv.row(1364, 711, "B", True)
    lv.row(1364, 36, "T", True)
    # Two more visits of y 640: one before the first row, one between the floor and the
    # lone walls.
    lv.extra_points += [(rng.randint(50, 100), 640), (rng.randint(1205, 1215), 640)]
    # Orders inside equal-x groups as the design lists them: top first, except 35400 and
    # 49124 / 49942, bottom first.
    bottom_first = {955, 1341, 1364}
    lv.rows.sort(key=lambda r: (r[0], 0 if (r[2] == "B") == (r[0] in bottom_first) else 1))
    return lv


# ---------------------------------------------------------------------------------------
# Level 3

def level3(rng):
    lv = Level(3, 0)
    lv.point_count = 245
    lv.min_dx = 1
    lv.bottom, lv.top = (273, 462), (249, 430)
    lv.ymin, lv.ymax = 142, 640
    lv.filler_ys = [y for y in YS if 142 <= y <= 640]
    lv.flat_end = (col(50120), 391)
    lv.zigzag = (32, 320)
    lv.zigzag_spare = 20
    lv.keep_empty = [(0, 32)]  # level at 356 up to 2582: the first candy at 356
    for x, y in [(1444, 356), (2582, 356), (4751, 640), (5782, 356), (5818, 462), (8804, 640),
                 (9658, 640), (11969, 142), (14636, 178), (15738, 178), (26938, 640),
                 (50120, 391), (53071, 391)]:
        lv.pinned_points.append((col(x), y))
    pinned_cols = [c for c, _ in lv.pinned_points]
    # 5604..11898: seven bottom walls at 569, at least 22 columns apart; path 178..249.
    while True:
        cuts = sorted(rng.sample(range(139, 273), 5))
        a = [117] + cuts + [294]
        if all(b - x >= 22 for x, b in zip(a, a[1:])) and \
                all(all(abs(c - p) >= 3 for p in pinned_cols) for c in cuts):
            break
    for c in a:
        lv.row(c, 569, "B", c in (117, 294), 178, 249)
    lv.extra_points += [(a[1], 178), (a[3], 249)]
    # 12858..13924: a ceiling of seven top walls, 5 columns apart; path 498..564.
    for k in range(7):
        lv.row(321 + 5 * k, 142, "T", k in (0, 6), 498, 564)
    lv.extra_points.append((326, 498))
    lv.attain.append((341, 564))
    # 14387..15809: a floor of nine, 5 columns apart; path 178..209.
    for k in range(9):
        lv.row(364 + 5 * k, 569, "B", k in (0, 8), 178, 209)
    lv.attain.append((364, 209))
    # 16556..20716: fifteen top walls, 4 to 13 columns apart; path 391..520.
    while True:
        gaps = [4, 13] + [rng.randint(5, 12) for _ in range(12)]
        if sum(gaps) == 117:
            break
    rng.shuffle(gaps)
    c = 425
    d_rows = [c]
    for g in gaps:
        c += g
        d_rows.append(c)
    for i, c in enumerate(d_rows):
        lv.row(c, 142, "T", i in (0, 14), 391, 520)
    lv.extra_points.append((d_rows[3], 391))
    lv.attain.append((d_rows[9], 520))
    # 22244..25373: top walls at 107 and bottom walls at 569 / 604 in turn.
    while True:
        gaps = [13, 17] + [rng.randint(13, 17) for _ in range(4)]
        if sum(gaps) == 88:
            break
    rng.shuffle(gaps)
    c = 585
    e_rows = [c]
    for g in gaps:
        c += g
        e_rows.append(c)
    e_bottoms = [569, 604, 569]
    for i, c in enumerate(e_rows):
        if i % 2 == 0:
            lv.row(c, 107, "T", i in (0, 6))
        else:
            lv.row(c, e_bottoms[i // 2], "B")
    lv.attain.append((e_rows[1], 569 - 273))  # the closest a bottom wall comes
    lv.attain.append((e_rows[4], 107 + 430))  # the farthest a top wall stands
    # 25942..29533: a bottom wall at 747 and one at 676, then five equal-x pairs; the path
    # at the pairs 284..463.
    lv.row(689, 747, "B", True)
    lv.row(693, 676, "B")
    for c, first, second in [(697, (0, "T"), (604, "B")), (727, (782, "B"), (142, "T")),
                             (748, (711, "B"), (36, "T")), (766, (711, "B"), (36, "T")),
                             (790, (107, "T"), (782, "B"))]:
        lv.row(c, first[0], first[1], True, 284, 463)
        lv.row(c, second[0], second[1], True, 284, 463)
    lv.extra_points.append((697, 284))
    lv.attain.append((790, 463))
    # 30316..31560: a floor of eight at 569, 5 columns apart; path 142..209; then three walls.
    for k in range(8):
        lv.row(812 + 5 * k, 569, "B", k in (0, 7), 142, 209)
    lv.extra_points.append((822, 142))
    lv.attain.append((842, 209))
    lv.row(859, 142, "T", True)
    lv.row(872, 604, "B", True)
    lv.row(886, 142, "T", True)
    # 36396..41729: the slalom of eleven, 13 to 16 columns apart; path 204..564 at its rows.
    while True:
        gaps = [16, 13] + [rng.randint(13, 16) for _ in range(8)]
        if sum(gaps) == 150:
            break
    rest = gaps[1:]
    rng.shuffle(rest)
    gaps = [16] + rest
    c = 983
    s_rows = [c]
    for g in gaps:
        c += g
        s_rows.append(c)
    s_bottoms = [604, 604, 604, 604, 640]
    rng.shuffle(s_bottoms)
    for i, c in enumerate(s_rows):
        pin = i in (0, 1, 10)
        if i % 2 == 0:
            y = 640 if i == 0 else s_bottoms.pop()
            lv.row(c, y, "B", pin, 204, 300)
        else:
            lv.row(c, 142, "T", pin, 420, 564)
    lv.attain.append((s_rows[4], 204))
    lv.attain.append((s_rows[5], 564))
    # 42369..45533: five bottom walls at 604, at least 16 columns apart; 46493..47524: four
    # top walls at 142.
    while True:
        cuts = sorted(rng.sample(range(1168, 1224), 3))
        a = [1151] + cuts + [1240]
        if all(GX(b) - GX(x) >= 569 for x, b in zip(a, a[1:])):
            break
    for c in a:
        lv.row(c, 604, "B", c in (1151, 1240))
    b = [1267, 1267 + rng.randint(9, 10), 0, 1296]
    b[2] = b[1] + rng.randint(9, 10)
    for c in b:
        lv.row(c, 142, "T", c in (1267, 1296))
    # 47916..50227: a bottom wall at 711, three at 604 4 columns apart under the path at 142,
    # another at 711, and the last row, a top wall at 71.
    lv.row(1307, 711, "B", True)
    trio = [1320, 1324, 1328]
    for c in trio:
        lv.row(c, 604, "B", c == 1328, 142, 142)
    lv.row(rng.randint(1336, 1360), 711, "B")
    lv.row(1372, 71, "T", True)
    lv.ranges.append((1316, 1332, 142, 142))
    lv.rows.sort(key=lambda r: r[0])  # stable: pairs keep the order above
    return lv


# ---------------------------------------------------------------------------------------
# Output

HEAD = {
    2: "Level 2, world one: walls of world one only. Rows and points marked ! are fixed by\n"
       "the level's design; the others were placed by tools/levelgen (seed %d).",
    3: "Level 3, world one: walls of world one only. Rows and points marked ! are fixed by\n"
       "the level's design; the others were placed by tools/levelgen (seed %d).",
}


def render(lv, path, seed):
    out = ["# " + line for line in (HEAD[lv.n] % seed).split("\n")]
    out += ["level %d" % lv.n, "bonuses 1", "slot var1 6", "slot var2 7", "end candy0 1600 360",
            "rows %d" % len(lv.rows), "points %d" % len(path.cols), "",
            "# row x y slot: a spawn row, due at distance x"]
    for c, y, kind, pinned, _, _ in lv.rows:
        out.append("row%s %d %d %s" % ("!" if pinned else "", GX(c), y,
                                       "var1" if kind == "B" else "var2"))
    out += ["", "# point x y: the candy path"]
    pinned = {c for c, _ in lv.pinned_points}
    for c in sorted(path.cols):
        out.append("point%s %d %d" % ("!" if c in pinned else "", GX(c), path.cols[c]))
    return "\n".join(out) + "\n"


def gaps_between(lv, x0, x1, kind=None):
    xs = sorted({GX(r[0]) for r in lv.rows if x0 <= GX(r[0]) <= x1 and (kind is None or r[2] == kind)})
    return [b - a for a, b in zip(xs, xs[1:])]


def spacing(lv, x0, x1, lo, hi, kind=None, what=""):
    """The stated spacing: every gap within lo..hi, both ends reached (hi None: at least lo)."""
    g = gaps_between(lv, x0, x1, kind)
    if hi is None:
        return [] if min(g) >= lo else ["%s: gap %d under %d" % (what, min(g), lo)]
    if min(g) != lo or max(g) != hi:
        return ["%s: gaps %d..%d, not %d..%d" % (what, min(g), max(g), lo, hi)]
    return []


def extra2(lv, pts):
    errs = spacing(lv, 30458, 35151, 213, 249, "T", "ceiling at 142")
    visits = sum(1 for i, (_, y) in enumerate(pts) if y == 640 and (i == 0 or pts[i - 1][1] != 640))
    if visits != 6:
        errs.append("640 reached %d times" % visits)
    return errs


def extra3(lv, pts):
    return (spacing(lv, 5604, 11898, 782, None, what="bottom walls at 569") +
            spacing(lv, 16556, 20716, 142, 463, what="ceiling of fifteen") +
            spacing(lv, 22244, 25373, 462, 604, what="walls in turn") +
            spacing(lv, 36396, 41729, 462, 569, what="slalom") +
            spacing(lv, 42369, 45533, 569, None, what="bottom walls at 604"))


EXTRA = {2: extra2, 3: extra3}


def generate(n, first_seed):
    maker = {2: level2, 3: level3}[n]
    for seed in range(first_seed, first_seed + 500):
        rng = random.Random(seed * 1000 + n)
        lv = maker(rng)
        path = place(lv, rng)
        if path is None:
            continue
        errs = check(lv, lv.rows, path.pts()) + EXTRA[n](lv, path.pts())
        if errs:
            continue
        return seed, lv, path
    raise SystemExit("level %d: no seed worked" % n)


# A tiny PNG writer: 8-bit RGB, one zlib stream.
def write_png(fname, w, h, pix):
    raw = b"".join(b"\x00" + bytes(pix[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(fname, "wb") as f:
        f.write(png)


def plot(fname, rows, pts):
    sx, sy = 1 / 20, 0.5
    w = int(max(x for x, _ in pts) * sx) + 20
    h = int(800 * sy) + 20
    pix = bytearray([250, 250, 245] * (w * h))

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            i = (y * w + x) * 3
            pix[i:i + 3] = bytes(c)

    for x, y, kind in rows:
        px = int(x * sx)
        for yy in (range(int(y * sy), h) if kind == "B" else range(0, int(y * sy) + 1)):
            for dx in range(-2, 3):
                put(px + dx, yy, (200, 80, 60) if kind == "B" else (60, 90, 200))
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        steps = max(1, int(max(abs(xb - xa) * sx, abs(yb - ya) * sy)) * 2)
        for i in range(steps + 1):
            t = i / steps
            px, py = int((xa + (xb - xa) * t) * sx), int((ya + (yb - ya) * t) * sy)
            for dy in (-1, 0, 1):
                put(px, py + dy, (30, 150, 40))
    write_png(fname, w, h, pix)


def read_level(fname):
    rows, pts, slots = [], [], {}
    for line in open(fname):
        w = line.split("#")[0].split()
        if not w:
            continue
        k = w[0].rstrip("!")
        if k == "slot":
            slots[w[1]] = int(w[2])
        elif k == "row":
            rows.append((float(w[1]), float(w[2]), "B" if slots[w[3]] % 2 == 0 else "T"))
        elif k == "point":
            pts.append((float(w[1]), float(w[2])))
    return rows, pts


def main():
    check_only = "--check" in sys.argv
    bad = False
    for n in (2, 3):
        seed, lv, path = generate(n, 1)
        text = render(lv, path, seed)
        fname = os.path.join(DATA, "lev%d.txt" % n)
        if check_only:
            old = open(fname).read() if os.path.exists(fname) else ""
            if old != text:
                print("lev%d.txt differs from the generator's output" % n)
                bad = True
        else:
            with open(fname, "w") as f:
                f.write(text)
            print("lev%d.txt: seed %d, %d rows, %d points" % (n, seed, len(lv.rows), len(path.cols)))
    if "--plots" in sys.argv:
        os.makedirs(PLOTS, exist_ok=True)
        for n in (1, 2, 3):
            fname = os.path.join(DATA, "lev%d.txt" % n)
            if os.path.exists(fname):
                rows, pts = read_level(fname)
                plot(os.path.join(PLOTS, "lev%d.png" % n), rows, pts)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
