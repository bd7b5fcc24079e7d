"""The validator: a level's data against its outline, statement by statement.

check(o, lv, worlds) answers a list of (outline line, reason); an empty list means the data
keeps every statement of the outline and the rules every level keeps (grid, order, candy
marks, reachability).
"""
import math
import statistics

import lvdata
from lvdata import is_mark, path_at
import runner


def gaps_of(xs):
    xs = sorted(set(xs))
    return [b - a for a, b in zip(xs, xs[1:])]


def turns_of(pts):
    """Changes of vertical direction along the path (level segments do not count)."""
    signs = [1 if b.y > a.y else -1 for a, b in zip(pts, pts[1:]) if b.y != a.y]
    return sum(1 for a, b in zip(signs, signs[1:]) if a != b)


def turn_points(pts):
    """The points at which the path changes vertical direction (level runs count at their
    first point)."""
    out = []
    last_sign, last_change = None, None
    for a, b in zip(pts, pts[1:]):
        if b.y == a.y:
            continue
        sign = 1 if b.y > a.y else -1
        if last_sign is not None and sign != last_sign:
            out.append(last_change)
        last_sign, last_change = sign, b
    return out


def flats_of(pts):
    """Level stretches: (y, x0, x1) of each maximal run of two or more points at one y."""
    out = []
    i = 0
    while i < len(pts) - 1:
        j = i
        while j + 1 < len(pts) and pts[j + 1].y == pts[i].y:
            j += 1
        if j > i:
            out.append((pts[i].y, pts[i].x, pts[j].x))
        i = max(j, i + 1)
    return out


def clearance(row, pts):
    """How far the path runs from a wall row: above a bottom wall, below a top wall."""
    v = path_at(pts, row.x)
    if v is None:
        return None
    return row.y - v if row.role == "bottom" else v - row.y


SIDES = ("above", "below", "on")


def side_of(offset):
    """Where a row stands from the path, in whole pixels: offset is the path's y less the
    row's y, so a row above the path has a positive offset."""
    if abs(offset) < 0.5:
        return "on"
    return "above" if offset > 0 else "below"


def in_range(vals, lo, hi, attain=True):
    """vals inside lo..hi (within rounding), and with attain both ends reached."""
    if not vals:
        return "none to measure"
    mn, mx = min(vals), max(vals)
    if mn < lo - 0.5 or mx > hi + 0.5:
        return "runs %.2f..%.2f, outside %s..%s" % (mn, mx, lo, hi)
    if attain and (abs(mn - lo) > 0.5 or abs(mx - hi) > 0.5):
        return "runs %.2f..%.2f, not %s..%s" % (mn, mx, lo, hi)
    return None


def reverse_groups(rows):
    """The rows in table order, but each run of rows of one distance in reverse order."""
    out = []
    i = 0
    while i < len(rows):
        j = i
        while j + 1 < len(rows) and rows[j + 1].x == rows[i].x:
            j += 1
        out += reversed(rows[i:j + 1])
        i = j + 1
    return out


def segments_in(pts, x0=None, x1=None):
    """Consecutive pairs of points, both inside x0..x1 when given."""
    return [(a, b) for a, b in zip(pts, pts[1:])
            if x0 is None or (x0 <= a.x <= x1 and x0 <= b.x <= x1)]


def mark_of(step):
    """The candy mark handled in a step at speed 20."""
    return 1450 + 100 * ((step - 8) // 5)


def swings_of(ys):
    """(rises, falls) of a series of heights: its maximal runs upward (y falling) and
    downward, equal neighbours counted as one."""
    signs = [-1 if b < a else 1 for a, b in zip(ys, ys[1:]) if abs(b - a) > 1e-9]
    runs = [s for i, s in enumerate(signs) if i == 0 or signs[i - 1] != s]
    return runs.count(-1), runs.count(1)


def legs_of(pts):
    """The path's moves between its turning points: (x0, y0, x1, y1) of each, a level run at
    a turn belonging to neither move (the move leaves from its last point and arrives at
    its first)."""
    runs = []
    for p in pts:
        if runs and runs[-1][1] == p.y:
            runs[-1][2] = p.x
        else:
            runs.append([p.x, p.y, p.x])
    ext = [runs[0]]
    for a, b, c in zip(runs, runs[1:], runs[2:]):
        if (b[1] - a[1]) * (c[1] - b[1]) < 0:
            ext.append(b)
    if len(runs) > 1:
        ext.append(runs[-1])
    return [(a[2], a[1], b[0], b[1]) for a, b in zip(ext, ext[1:])]


def runs_of(xs, link):
    """Sizes of the runs of sorted distances, each within link of the one before."""
    out = []
    for a, b in zip([None] + xs, xs):
        if a is None or b - a > link:
            out.append(0)
        out[-1] += 1
    return out


def whole_range(vals, lo, hi):
    """vals stated in whole numbers: the least rounded down is lo, the greatest rounded up hi."""
    if not vals:
        return "none to measure"
    mn, mx = min(vals), max(vals)
    if math.floor(mn + 1e-9) != lo or math.ceil(mx - 1e-9) != hi:
        return "runs %.2f..%.2f, not %s..%s in whole numbers" % (mn, mx, lo, hi)
    return None


def candy_mean_off(ys, m):
    """The candies' mean height stated in whole numbers: it rounds to m."""
    mean = sum(ys) / len(ys)
    return None if abs(mean - m) < 0.5 else "lie at %.2f on average, not %s" % (mean, m)


def candy_count_off(ys, lo, hi, n):
    """Exactly n candies at lo..hi, and none within 1 outside its edges, so that the count
    holds however a height is rounded."""
    k = sum(1 for y in ys if lo <= y <= hi)
    if k != n:
        return "%d lie at %s..%s, not %d" % (k, lo, hi, n)
    edge = [y for y in ys if lo - 1 < y < lo or hi < y < hi + 1]
    if edge:
        return "a candy lies at %.2f, within 1 of the band's edge" % edge[0]
    return None


def last_candy_mark(pts):
    last = pts[-1].x
    k = 0
    while 1450 + 100 * (k + 1) < last:
        k += 1
    return 1450 + 100 * k


class Checker:
    def __init__(self, o, lv, worlds):
        self.o, self.lv, self.w = o, lv, worlds
        self.errs = []

    def err(self, line, msg):
        self.errs.append((line, msg))

    def run(self):
        o, lv = self.o, self.lv
        if lv.n != o.n:
            self.err(o.line_of("level"), "the data is level %d" % lv.n)
            return self.errs
        self.rules()
        if o.full:
            self.full()
        if o.derive:
            self.derived()
        self.record()
        self.path()
        self.tells()
        if o.stretches:
            self.stretches()
        self.runner_facts()
        return self.errs

    # Rules of every level.
    def rules(self):
        lv = self.lv
        pts = lv.points
        off = [r for r in lv.rows if not (lvdata.on_grid_x(r.x) and lvdata.on_grid_y(r.y))] + \
            [p for p in pts if not (lvdata.on_grid_x(p.x) and lvdata.on_grid_y(p.y))]
        if off:
            self.err(0, "%r lies off the level grid" % off[0])
        for p in pts:
            if is_mark(p.x):
                self.err(0, "point %r lies on a candy mark" % p)
        repeats = [b.x for a, b in zip(pts, pts[1:]) if a.x == b.x]
        if repeats != list(self.o.repeats):
            self.err(self.o.line_of("repeat"), "points share an x at %s, the outline says %s" %
                     (repeats or "none", self.o.repeats or "none"))
        for x, (y0, y1, line) in self.o.path_steps.items():
            if [p.y for p in pts if p.x == x] != [y0, y1]:
                self.err(line, "the path does not step from %d to %d at %d" % (y0, y1, x))
        if not self.o.full and not self.o.derive:
            # The path holds a height only where the design says so: two points the outline
            # states apart at one height are two visits, not one level stretch.
            stated = [(y, x0, x1) for y, x0, x1, _ in self.o.flats + self.o.unstated_flats]
            for y, x0, x1 in flats_of(pts):
                if x1 > x0 and not any(fy == y and fx0 <= x0 and x1 <= fx1 for fy, fx0, fx1 in stated):
                    self.err(0, "the path is level at %d from %d to %d, and no flat line says so" % (y, x0, x1))
        mark = last_candy_mark(pts)
        if len(pts) >= 2 and pts[-2].x >= mark:
            self.err(0, "the last candy mark %d lies before the second last point" % mark)
        if lv.rows and lv.rows[-1].x > mark - 1150:
            self.err(0, "the last row %r is due less than 1150 before the last candy mark %d" %
                     (lv.rows[-1], mark))

    def full(self):
        o, lv = self.o, self.lv
        want = [(x, y, k.name) for x, y, k, _ in o.tell_rows]
        have = [r.key() for r in lv.rows]
        if want != have:
            self.err(o.line_of("full"), "the rows are not the level's list")
        if [(x, y) for x, y, _ in o.tell_points] != [(p.x, p.y) for p in lv.points]:
            self.err(o.line_of("full"), "the points are not the level's list")
        if not all(r.pinned for r in lv.rows) or not all(p.pinned for p in lv.points):
            self.err(o.line_of("full"), "every row and point of a level given in full is pinned")

    def derived(self):
        """The data is the source level's, each group of rows of one distance reversed."""
        o, lv = self.o, self.lv
        src, line = o.derive
        try:
            base = lvdata.read_level(lvdata.data_file(src), self.w)
        except (lvdata.Fault, OSError) as e:
            self.err(line, "level %d cannot be read: %s" % (src, e))
            return
        want = [(r.key(), r.pinned) for r in reverse_groups(base.rows)]
        if [(r.key(), r.pinned) for r in lv.rows] != want:
            self.err(line, "the rows are not level %d's with each group of one distance reversed" % src)
        if [(p.x, p.y, p.pinned) for p in lv.points] != [(p.x, p.y, p.pinned) for p in base.points]:
            self.err(line, "the points are not level %d's" % src)

    def record(self):
        o, lv = self.o, self.lv
        rows, pts = lv.rows, lv.points
        if o.rows is not None and len(rows) != o.rows:
            self.err(o.line_of("rows"), "the data has %d rows" % len(rows))
        if o.points is not None and len(pts) != o.points:
            self.err(o.line_of("points"), "the data has %d points" % len(pts))
        per = {}
        for r in rows:
            per[r.kind.name] = per.get(r.kind.name, 0) + 1
        for name, n in o.counts.items():
            if per.get(name, 0) != n:
                self.err(o.line_of("count"), "the data has %d rows of %s" % (per.get(name, 0), name))
        if o.counts and set(per) - set(o.counts):
            self.err(o.line_of("count"), "the data has rows of %s" % sorted(set(per) - set(o.counts)))
        if o.path_x and (pts[0].x, pts[-1].x) != tuple(o.path_x):
            self.err(o.line_of("path-x"), "the path runs %d..%d" % (pts[0].x, pts[-1].x))
        ys = [p.y for p in pts]
        if o.path_y and (min(ys), max(ys)) != tuple(o.path_y):
            self.err(o.line_of("path-y"), "the path's y runs %d..%d" % (min(ys), max(ys)))
        if o.first_row is not None and (not rows or rows[0].x != o.first_row):
            self.err(o.line_of("first-row"), "the first row is %r" % (rows[0] if rows else None))
        if o.last_row is not None and (not rows or rows[-1].x != o.last_row):
            self.err(o.line_of("last-row"), "the last row is %r" % (rows[-1] if rows else None))
        for name, h in o.heights.items():
            ys = [r.y for r in rows if r.kind.name == name]
            if h[0] == "inv":
                inv = {}
                for y in ys:
                    inv[y] = inv.get(y, 0) + 1
                if inv != h[1]:
                    self.err(h[2], "the data's heights of %s are %s" %
                             (name, " ".join("%d:%d" % kv for kv in sorted(inv.items()))))
            elif h[0] == "set":
                if sorted(set(ys)) != h[1]:
                    self.err(h[2], "the data's heights of %s are %s" % (name, ",".join(map(str, sorted(set(ys))))))
            else:
                e = in_range(ys, h[1], h[2])
                if e:
                    self.err(h[3], "heights of %s %s" % (name, e))
        # Rows of one distance.
        by_x = {}
        for r in rows:
            by_x.setdefault(r.x, []).append(r)
        shared = sorted(x for x, g in by_x.items() if len(g) > 1)
        if o.groups:
            n, largest, order = o.groups
            if len(shared) != n:
                self.err(o.line_of("groups"), "%d distances are shared" % len(shared))
            big = max((len(g) for g in by_x.values()), default=0)
            if largest is not None and big != largest:
                self.err(o.line_of("groups"), "the largest group holds %d rows" % big)
            if order:
                first = "bottom" if order == "bottom-first" else "top"
                for x in shared:
                    walls = [r for r in by_x[x] if r.role != "enemy"]
                    if len(walls) == 2 and walls[0].role != first:
                        self.err(o.line_of("groups"), "the rows at %d come %s first" % (x, walls[0].role))
        if o.shared is not None and shared != sorted(o.shared):
            self.err(o.line_of("shared"), "the shared distances are %s" % shared)
        # Clearance and offsets.
        def cleared(role):
            return [clearance(r, pts) for r in rows if r.role == role and r.x not in o.clear_but.get(role, ())]

        for role, (lo, hi, line) in o.clear.items():
            vals = cleared(role)
            if not vals and not o.clear_attained[role]:
                continue
            if role in o.clear_whole:
                e = whole_range(vals, lo, hi)
            else:
                e = in_range(vals, lo, hi, o.clear_attained[role])
            if e:
                self.err(line, "the path's clearance from %s walls %s" % (role, e))
        for role, (d, line) in o.clear_over.items():
            vals = cleared(role)
            if vals and min(vals) <= d:
                self.err(line, "the path comes %.2f from a %s wall, not more than %s" % (min(vals), role, d))
        for role, (link, sizes, line) in o.runs.items():
            have = runs_of(sorted({r.x for r in rows if r.role == role}), link)
            if have != sizes:
                self.err(line, "the %s walls run in %s" % (role, " ".join(map(str, have))))
        for role, (gap, extra, line) in o.wall_gaps.items():
            ds = gaps_of([r.x for r in rows if r.role == role])
            rest = list(ds)
            for d in extra:
                if d in rest:
                    rest.remove(d)
                else:
                    self.err(line, "no two %s walls stand %d apart" % (role, d))
            bad = [d for d in rest if not gap.allows(d)]
            if bad:
                self.err(line, "%s walls stand %s apart" % (role, bad))
            elif gap.kind == "range" and rest and (min(rest) != gap.lo or max(rest) != gap.hi):
                self.err(line, "%s walls stand %d..%d apart, not %s" % (role, min(rest), max(rest), gap))
        for who, lo, hi, reached, line in o.heights_in:
            ys = [r.y for r in rows if who in (r.role, r.kind.name)]
            if ys or reached:
                e = in_range(ys, lo, hi, reached)
                if e:
                    self.err(line, "heights of the %s rows %s" % (who, e))
        if o.row_heights:
            lo, hi, line = o.row_heights
            e = in_range([r.y for r in rows], lo, hi)
            if e:
                self.err(line, "row heights %s" % e)
        for name, (lo, hi, line) in o.offsets.items():
            vals = [path_at(pts, r.x) - r.y for r in rows if r.kind.name == name or r.role == name]
            if name in o.sides:
                have = tuple(sum(1 for v in vals if side_of(v) == s) for s in SIDES)
                if have != o.sides[name][:3]:
                    self.err(line, "%s stands %d above the path, %d below and %d on it" % ((name,) + have))
            if not vals and not o.offset_attained[name]:
                continue
            e = in_range(vals, lo, hi, o.offset_attained[name])
            if e:
                self.err(line, "%s stands from the path %s" % (name, e))
        # Spacing.
        g = gaps_of([r.x for r in rows])
        if g:
            for what, (v, line) in o.gaps.items():
                if what == "min" and min(g) < v:
                    self.err(line, "rows stand %d apart" % min(g))
                elif what == "max" and max(g) > v:
                    self.err(line, "rows stand %d apart" % max(g))
                elif what == "median" and abs(statistics.median(g) - v) > 1:
                    self.err(line, "the median gap is %s" % statistics.median(g))
                elif what == "mode":
                    counts = {}
                    for d in g:
                        counts[d] = counts.get(d, 0) + 1
                    top = max(counts.values())
                    best = max(sum(counts.get(d, 0) for d in v), 0)
                    other = max((c for d, c in counts.items() if d not in v), default=0)
                    if best < other or top > best and not any(counts.get(d) == top for d in v):
                        self.err(line, "the most frequent gap is not %s" % "/".join(map(str, v)))
        for lo, hi, n, line in o.gap_counts:
            have = sum(1 for d in g if lo <= d <= hi)
            if have != n:
                self.err(line, "%d gaps between rows lie in %s..%s" % (have, lo, hi))
        xs = sorted(by_x)
        for x0, x1, widest, line in o.empties:
            if x0 not in by_x or x1 not in by_x or any(x0 < x < x1 for x in xs):
                self.err(line, "rows do not stand at %d and %d with none between" % (x0, x1))
            elif widest and max(g) != x1 - x0:
                self.err(line, "the widest gap is %d" % max(g))

    def path(self):
        o, pts = self.o, self.lv.points
        segs = [math.hypot(b.x - a.x, b.y - a.y) for a, b in zip(pts, pts[1:])]
        if o.seg_min is not None and min(segs) < o.seg_min:
            i = segs.index(min(segs))
            self.err(o.line_of("segments min"), "points %r and %r lie %.1f apart" % (pts[i], pts[i + 1], segs[i]))
        if o.last_longest and any(s >= segs[-1] for s in segs[:-1]):
            self.err(0, "the last segment is not the longest")
        flats = flats_of(pts)
        if o.last_flat_longest:
            if not flats or flats[-1][2] != pts[-1].x or any(
                    f[2] - f[1] >= flats[-1][2] - flats[-1][1] for f in flats[:-1]):
                self.err(0, "the path does not end with its longest level stretch")
        if o.turns is not None and turns_of(pts) != o.turns:
            self.err(o.line_of("turns"), "the path turns %d times" % turns_of(pts))
        if o.turn_gap is not None:
            tp = turn_points(pts)
            close = [(a.x, b.x) for a, b in zip(tp, tp[1:]) if b.x - a.x < o.turn_gap]
            if close:
                self.err(o.line_of("turn-gap"), "the path turns at %d and again at %d" % close[0])
        for y, x0, x1, line in o.flats:
            if not any(f[0] == y and f[1] <= x0 and x1 <= f[2] for f in flats) or \
                    not any(p.x == x0 for p in pts) or not any(p.x == x1 for p in pts):
                self.err(line, "the path is not level at %d from %d to %d" % (y, x0, x1))
            n = o.flat_points.get((x0, x1))
            if n is not None and sum(1 for p in pts if x0 <= p.x <= x1) != n:
                self.err(line, "the level stretch holds %d points" % sum(1 for p in pts if x0 <= p.x <= x1))
        for lo, hi, x0, x1, line in o.keeps:
            vals = [p.y for p in pts if x0 <= p.x <= x1] + [path_at(pts, x0), path_at(pts, x1)]
            e = in_range([v for v in vals if v is not None], lo, hi, attain=False)
            if e:
                self.err(line, "the path %s" % e)
        for lo, hi, x0, x1, line in o.betweens + o.bands:
            vals = [p.y for p in pts if x0 <= p.x <= x1] + [path_at(pts, x0), path_at(pts, x1)]
            e = in_range([v for v in vals if v is not None], lo, hi, attain=(lo, hi, x0, x1, line) in o.betweens)
            if e:
                self.err(line, "from %d to %d the path %s" % (x0, x1, e))
        for x0, x1, line in o.monotones:
            inside = [p for p in pts if x0 <= p.x <= x1]
            if turns_of(inside) or [p for p in pts if x0 < p.x < x1] and not (inside and inside[0].x == x0
                                                                            and inside[-1].x == x1):
                self.err(line, "the path turns between %d and %d, or has no points at both ends" % (x0, x1))
        for x0, y0, x1, y1, line in o.legs:
            # A leg from a repeated point leaves from its last copy.
            i = next((i for i in range(len(pts) - 1, -1, -1) if pts[i].x == x0), None)
            if i is None or i + 1 == len(pts) or (pts[i].y, pts[i + 1].x, pts[i + 1].y) != (y0, x1, y1):
                self.err(line, "the path has no leg from (%d, %d) to (%d, %d)" % (x0, y0, x1, y1))
        for lo, hi, x0, x1, out, line in o.point_keeps:
            bad = [p for p in pts if x0 <= p.x <= x1 and not any(a <= p.x <= b for a, b in out)
                   and not lo <= p.y <= hi]
            if bad:
                self.err(line, "the point %r lies outside %s..%s" % (bad[0], lo, hi))
        for x, lo, hi, line in o.vias:
            if not any(p.x == x and lo <= p.y <= hi for p in pts):
                self.err(line, "no point at %d lies at %s" % (x, lo if lo == hi else "%d..%d" % (lo, hi)))
        for n, lo, hi, x0, x1, within, line in o.swings:
            legs = [lg for lg in legs_of(pts) if x0 is None or x0 <= lg[0] and lg[2] <= x1]
            big = [lg for lg in legs if abs(lg[3] - lg[1]) >= lo - 0.5]
            if len(big) != n:
                self.err(line, "the path makes %d swings of %s or more" % (len(big), lo))
                continue
            e = in_range([abs(lg[3] - lg[1]) for lg in big], lo, hi)
            if e:
                self.err(line, "the swings %s" % e)
            if within:
                ds = [lg[2] - lg[0] for lg in big]
                bad = [d for d in ds if not within.allows(d)]
                if bad:
                    self.err(line, "swings take %s" % bad)
                elif within.kind == "range" and (min(ds) != within.lo or max(ds) != within.hi):
                    self.err(line, "swings take %d..%d, not %s" % (min(ds), max(ds), within))
        for y, times, line in o.visits:
            n = sum(1 for i, p in enumerate(pts) if p.y == y and (i == 0 or pts[i - 1].y != y))
            if n != times:
                self.err(line, "the path reaches %d %d times" % (y, n))
        for x, y, line in o.reaches:
            v = path_at(pts, x)
            if v is None or abs(v - y) > 0.5:
                self.err(line, "the path at %d lies at %s" % (x, v))
        if o.centred:
            d, line = o.centred
            by_x = {}
            for r in self.lv.rows:
                by_x.setdefault(r.x, []).append(r)
            for x, g in sorted(by_x.items()):
                b = [r.y for r in g if r.role == "bottom"]
                t = [r.y for r in g if r.role == "top"]
                if b and t and abs(path_at(pts, x) - (b[0] + t[0]) / 2) > d:
                    self.err(line, "the pair at %d stands %.1f off the path" % (x, path_at(pts, x) - (b[0] + t[0]) / 2))
        for x0, x1, lo, hi, line in o.zigzags:
            inside = [p for p in pts if x0 <= p.x <= x1]
            if any(not lo <= p.y <= hi for p in inside):
                self.err(line, "the zigzag leaves %s..%s" % (lo, hi))
            n = o.zigzag_points.get((x0, x1))
            if n is not None:
                if len(inside) != n:
                    self.err(line, "the zigzag holds %d points" % len(inside))
                elif min(p.y for p in inside) != lo or max(p.y for p in inside) != hi:
                    self.err(line, "the zigzag runs %d..%d" % (min(p.y for p in inside), max(p.y for p in inside)))
            # A zigzag turns at most of its points; one of a stated number of points at half.
            need = len(inside) // 2 if n is not None else len(inside) * 2 // 3
            if turns_of(inside) < need:
                self.err(line, "the path turns only %d times over %d points" % (turns_of(inside), len(inside)))

        for sl, x0, x1, reached, line in o.slopes:
            vals = [abs(b.y - a.y) / (b.x - a.x) for a, b in segments_in(pts, x0, x1) if b.x > a.x]
            if vals and max(vals) > sl + 0.01:
                self.err(line, "a segment's slope is %.3f" % max(vals))
            elif reached and (not vals or max(vals) < sl - 0.01):
                self.err(line, "the steepest slope is %.3f" % max(vals or [0]))
        for dy0, dy1, d0, d1, x0, x1, line in o.steeps:
            # The steep legs: every segment at least as steep as the gentlest such leg could be.
            legs = [(abs(b.y - a.y), b.x - a.x) for a, b in segments_in(pts, x0, x1)
                    if b.x > a.x and abs(b.y - a.y) * d1 >= dy0 * (b.x - a.x)]
            bad = [(dy, dx) for dy, dx in legs if not (dy0 <= dy <= dy1 and d0 <= dx <= d1)]
            if not legs:
                self.err(line, "no segment is that steep")
            elif bad:
                self.err(line, "a steep segment changes height by %d over %d" % bad[0])
            elif (min(dy for dy, _ in legs), max(dy for dy, _ in legs)) != (dy0, dy1) or \
                    (min(dx for _, dx in legs), max(dx for _, dx in legs)) != (d0, d1):
                self.err(line, "the steep segments change height by %d..%d over %d..%d" % (
                    min(dy for dy, _ in legs), max(dy for dy, _ in legs),
                    min(dx for _, dx in legs), max(dx for _, dx in legs)))
        for gap, x0, x1, line in o.steps:
            ds = [b.x - a.x for a, b in segments_in(pts, x0, x1) if b.x > a.x]
            bad = [d for d in ds if not gap.allows(d)]
            if bad:
                self.err(line, "consecutive points lie %d apart" % bad[0])
            elif gap.kind == "range" and ds and (min(ds) != gap.lo or max(ds) != gap.hi):
                self.err(line, "consecutive points lie %d..%d apart, not %s" % (min(ds), max(ds), gap))

    def tells(self):
        o, lv = self.o, self.lv
        k = 0
        for x, y, kind, line in o.tell_rows:
            while k < len(lv.rows) and lv.rows[k].key() != (x, y, kind.name):
                k += 1
            if k == len(lv.rows):
                self.err(line, "row (%d, %d, %s) is missing or out of order" % (x, y, kind.name))
                k = 0
            elif not lv.rows[k].pinned:
                self.err(line, "row (%d, %d, %s) is not pinned" % (x, y, kind.name))
        for x, kind, line in o.row_ats:
            if not any(r.x == x and r.kind is kind for r in lv.rows):
                self.err(line, "no row of %s stands at %d" % (kind.name, x))
        k = 0
        for x, y, line in o.tell_points:
            while k < len(lv.points) and (lv.points[k].x, lv.points[k].y) != (x, y):
                k += 1
            if k == len(lv.points):
                self.err(line, "point (%d, %d) is missing or out of order" % (x, y))
                k = 0
            elif not lv.points[k].pinned:
                self.err(line, "point (%d, %d) is not pinned" % (x, y))

    def stretches(self):
        o, lv = self.o, self.lv
        pts = lv.points
        covered = set()
        for st in o.stretches:
            rows = [(i, r) for i, r in enumerate(lv.rows) if st.x0 <= r.x <= st.x1]
            covered.update(i for i, _ in rows)
            rows = [r for _, r in rows]
            self.stretch(st, rows, pts)
        for i, r in enumerate(lv.rows):
            if i not in covered:
                self.err(0, "row %r lies in no stretch" % r)

    def stretch(self, st, rows, pts):
        want = st.positions()
        label = "stretch %s" % st.label
        among_rows = []
        if st.amongs():
            main_kinds = {rf.kind.name for pos in want for rf in pos}
            among_kinds = {rf.kind.name for it in st.amongs() for pos in it.positions for rf in pos}
            among_rows = [r for r in rows if r.kind.name in among_kinds - main_kinds]
            rows = [r for r in rows if r not in among_rows]
        all_rows = rows + among_rows
        groups = []
        for r in rows:
            if groups and groups[-1][0].x == r.x:
                groups[-1].append(r)
            else:
                groups.append([r])
        if len(groups) != len(want) or any(len(a) != len(b) for a, b in zip(groups, want)):
            self.err(st.line, "%s: the data has %d rows at %d distances, the outline %d at %d" %
                     (label, len(rows), len(groups), st.row_count(), len(want)))
            return
        if not st.loose and (groups[0][0].x != st.x0 or groups[-1][0].x != st.x1):
            self.err(st.line, "%s: its rows run %d..%d" % (label, groups[0][0].x, groups[-1][0].x))
        # Positions item by item, with the spacing inside each item and the gap items between.
        idx = 0
        pending_gap = None
        spans = {}
        claimed = set()  # the rows among a run, as the among lines take them
        host_xs = {}
        for it in st.items:
            if it.what == "gap":
                pending_gap = it
                continue
            if it.what == "among":
                lo, hi = spans[id(it.host)]
                if it.after:  # between the run's K-th and K+1-th positions
                    lo, hi = host_xs[id(it.host)][it.after - 1], host_xs[id(it.host)][it.after]
                mine = [r for r in among_rows if any(rf.kind is r.kind for pos in it.positions for rf in pos)
                        and id(r) not in claimed and (not it.at or it.at[0] <= r.x <= it.at[1])]
                claimed.update(id(r) for r in mine)
                host_x = {g[0].x for g in groups}
                tells = {(x, y, k.name) for x, y, k, _ in self.o.tell_rows}
                if len(mine) != len(it.positions) or any(not lo < r.x < hi or r.x in host_x and r.key() not in tells
                                                         for r in mine):
                    self.err(it.line, "%s: %d rows among the run, not %d inside it at their own distances" %
                             (label, len(mine), len(it.positions)))
                for r, pos in zip(sorted(mine, key=lambda r: r.x), it.positions):
                    if not any(rf.kind is r.kind and rf.height.allows(r.y) for rf in pos):
                        self.err(it.line, "%s: row %r is not %s" % (label, r, pos[0]))
                continue
            n = len(it.positions)
            mine = groups[idx:idx + n]
            if it.at and mine and any(want is not None and have != want for have, want in
                                      zip((mine[0][0].x, mine[-1][0].x), it.at)):
                self.err(it.line, "%s: the item's rows run %d..%d, not %s..%s" %
                         ((label, mine[0][0].x, mine[-1][0].x) + tuple("" if v is None else v for v in it.at)))
            for form_pos, g in zip(it.positions, mine):
                for rf, r in zip(form_pos, g):
                    if rf.kind is not r.kind or not rf.height.allows(r.y):
                        self.err(it.line, "%s: row %r is not %s" % (label, r, rf))
            ds = [b[0].x - a[0].x for a, b in zip(mine, mine[1:])]
            if it.gap and ds:
                bad = [d for d in ds if not it.gap.allows(d)]
                if bad:
                    self.err(it.line, "%s: gaps %s outside %s" % (label, bad, it.gap))
                elif it.gap.kind == "range" and (min(ds) != it.gap.lo or max(ds) != it.gap.hi):
                    self.err(it.line, "%s: gaps run %d..%d, not %s" % (label, min(ds), max(ds), it.gap))
            if pending_gap is not None and idx > 0:
                d = mine[0][0].x - groups[idx - 1][0].x
                if not pending_gap.gap.allows(d):
                    self.err(pending_gap.line, "%s: the gap is %d, not %s" % (label, d, pending_gap.gap))
            pending_gap = None
            if mine:
                spans[id(it)] = (mine[0][0].x, mine[-1][0].x)
                host_xs[id(it)] = [g[0].x for g in mine]
            idx += n
        stray = [r for r in among_rows if id(r) not in claimed]
        if stray:
            self.err(st.line, "%s: rows %s stand among no run" % (label, stray))
        if st.spacing:
            gap, line = st.spacing
            ds = gaps_of([r.x for r in all_rows])
            bad = [d for d in ds if not gap.allows(d)]
            if bad:
                self.err(line, "%s: gaps %s outside %s" % (label, bad, gap))
            elif ds and gap.kind == "range" and st.spacing_attained and (min(ds) != gap.lo or max(ds) != gap.hi):
                self.err(line, "%s: gaps run %d..%d, not %s" % (label, min(ds), max(ds), gap))
        for name, lo, hi, line in st.spans:
            e = in_range([r.y for r in all_rows if r.kind.name == name], lo, hi)
            if e:
                self.err(line, "%s: heights of %s %s" % (label, name, e))
        for wnd in st.windows:
            vals = [path_at(pts, r.x) for r in all_rows if wnd.applies(r)]
            e = in_range(vals, wnd.lo, wnd.hi, attain=not wnd.inside)
            if e:
                self.err(wnd.line, "%s: the path at its rows %s" % (label, e))

    def runner_facts(self):
        o, lv = self.o, self.lv
        if not (o.runner or o.runner_made or o.runner_together or o.runner_near or o.candy_facts
                or o.runner_candies):
            return
        run = runner.model(lv, self.w)
        at_mark = {mark_of(c.step): c.y for c in run.candies}
        for x, y, line in o.runner_near:
            m = 1450 + 100 * round((x - 1450) / 100)
            if m not in at_mark or abs(at_mark[m] - y) > 1:
                self.err(line, "the candy nearest %s lies at %s" % (x, at_mark.get(m)))
        for x0, x1, facts, line in o.candy_facts:
            ys = [y for m, y in sorted(at_mark.items()) if x0 <= m <= x1]
            if not ys:
                self.err(line, "no candy is laid from %s to %s" % (x0, x1))
                continue
            if "range" in facts:
                lo, hi = facts["range"]
                if abs(min(ys) - lo) > 1 or abs(max(ys) - hi) > 1:
                    self.err(line, "the candies there lie at %.1f..%.1f" % (min(ys), max(ys)))
            if "swings" in facts:
                r, f = swings_of(ys)
                if r != facts["swings"] or f != facts["swings"]:
                    self.err(line, "the candies there rise %d and fall %d times" % (r, f))
            if "step-max" in facts:
                d = max(abs(b - a) for a, b in zip(ys, ys[1:]))
                if abs(d - facts["step-max"]) > 1:
                    self.err(line, "neighbouring candies there lie up to %.1f apart" % d)
            if "mean" in facts:
                e = candy_mean_off(ys, facts["mean"])
                if e:
                    self.err(line, "the candies there %s" % e)
            if "in" in facts:
                e = candy_count_off(ys, *facts["in"])
                if e:
                    self.err(line, "the candies there: %s" % e)
        for what, (vals, line) in o.runner.items():
            if what == "candies":
                if len(run.candies) != vals["count"]:
                    self.err(line, "the level lays %d candies" % len(run.candies))
            elif what == "first-candy":
                c = run.candies[0]
                if "step" in vals and c.step != vals["step"]:
                    self.err(line, "the first candy comes in step %d" % c.step)
                if "y" in vals and abs(c.y - vals["y"]) > 0.006:
                    self.err(line, "the first candy lies at y %.2f" % c.y)
            elif what == "first-row":
                r = run.rows[0]
                if "step" in vals and r.step != vals["step"]:
                    self.err(line, "the first row comes in step %d" % r.step)
                if "left" in vals and 1400 - r.x != vals["left"]:
                    self.err(line, "the first row comes %d left of 1400" % (1400 - r.x))
                if "after" in vals:
                    before = sum(1 for c in run.candies if c.step < r.step)
                    if before != vals["after"]:
                        self.err(line, "the first row comes after %d candies" % before)
            elif what == "end":
                if "step" in vals and run.end.step != vals["step"]:
                    self.err(line, "the end object comes in step %d" % run.end.step)
                if "after-last" in vals and run.end.step - run.candies[-1].step != vals["after-last"]:
                    self.err(line, "the end object comes %d steps after the last candy" %
                             (run.end.step - run.candies[-1].step))
            elif what == "per-mark":
                per = {}
                for m in run.rows:
                    per[m.step] = per.get(m.step, 0) + 1
                if per and max(per.values()) > vals["max"]:
                    self.err(line, "a mark creates %d rows" % max(per.values()))
            elif what == "first-pickup":
                if self.w.tiers[lv.n] == 0 or vals["candy"] != 40 or len(run.candies) < 40:
                    self.err(line, "the first pickup comes with the 40th candy on a level with a tier")
        by_x = {}
        for r, m in zip(lv.rows, run.rows):
            by_x.setdefault(r.x, []).append(m)
        for x, left, step, line in o.runner_made:
            ms = by_x.get(x)
            if not ms or any(1400 - m.x != left for m in ms):
                self.err(line, "the row at %d comes %s left of 1400" % (x, [1400 - m.x for m in ms or []]))
            elif step is not None and any(m.step != step for m in ms):
                self.err(line, "the row at %d comes in step %s" % (x, sorted({m.step for m in ms})))
        for n, vals, line in o.runner_candies:
            if n > len(run.candies) or not run.candies:
                self.err(line, "the level lays %d candies" % len(run.candies))
                continue
            c = run.candies[n - 1 if n > 0 else -1]
            what = "the last candy" if n < 0 else "candy %d" % n
            mark = 1450 + 100 * (c.step - 8) // 5
            if "step" in vals and c.step != vals["step"]:
                self.err(line, "%s comes in step %d" % (what, c.step))
            if "mark" in vals and mark != vals["mark"]:
                self.err(line, "%s lies at mark %d" % (what, mark))
            if "y" in vals and abs(c.y - vals["y"]) > 0.006:
                self.err(line, "%s lies at y %.2f" % (what, c.y))
        for xs, line in o.runner_together:
            steps = {m.step for x in xs for m in by_x.get(x, [])}
            if len(steps) != 1 or any(x not in by_x for x in xs):
                self.err(line, "rows at %s come in steps %s" % (xs, sorted(steps)))
        if run.unmade:
            self.err(0, "%d rows are never made" % run.unmade)


def check(o, lv, worlds):
    return Checker(o, lv, worlds).run()
