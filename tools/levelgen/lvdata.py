"""The level grid, the worlds' table and the level data files (levels/data/levN.txt).

Readers here are strict: the first fault raises Fault with the file, the line and the reason,
and nothing half-read is returned.
"""
import functools
import math
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "levels", "data")
OUTLINES = os.path.join(ROOT, "levels", "outlines")
PLOTS = os.path.join(ROOT, "levels", "plots")
WORLDS = os.path.join(DATA, "worlds.txt")


class Fault(Exception):
    """A malformed file: where and why."""

    def __init__(self, file, line, reason):
        super().__init__("%s:%d: %s" % (os.path.basename(file), line, reason) if line else
                         "%s: %s" % (os.path.basename(file), reason))
        self.file, self.line, self.reason = file, line, reason


# ---------------------------------------------------------------------------------------
# The grid: y = round(320 n / 9), n 0 ... 22; x = round((13000 + 320 m) / 9), m >= 0.

def rnd(v):
    return math.floor(v + 0.5)


@functools.lru_cache(maxsize=None)
def GX(m):
    """x of grid column m (column 0 is x 1444)."""
    return rnd((13000 + 320 * m) / 9)


def GY(n):
    """y of grid row n (0 ... 22)."""
    return rnd(320 * n / 9)


YS = [GY(n) for n in range(23)]
YSET = set(YS)


def col_of(x):
    """The grid column of x, or None when x is off the grid."""
    m = rnd((9 * x - 13000) / 320)
    return m if m >= 0 and GX(m) == x else None


def on_grid_x(x):
    return x == int(x) and col_of(int(x)) is not None


def on_grid_y(y):
    return y in YSET


def is_mark(x):
    """Candy marks: 1350 + 100 k, k >= 1."""
    return x > 1350 and (x - 1350) % 100 == 0


def lines_of(fname, text=None):
    """(line number, words) of each line that has words once '#' comments are cut off."""
    if text is None:
        with open(fname) as f:
            text = f.read()
    for i, line in enumerate(text.split("\n"), 1):
        w = line.split("#", 1)[0].split()
        if w:
            yield i, w


def number(fname, line, s, what):
    try:
        v = float(s)
    except ValueError:
        raise Fault(fname, line, "%s must be a number, not '%s'" % (what, s))
    if not math.isfinite(v):
        raise Fault(fname, line, "%s must be a number, not '%s'" % (what, s))
    return int(v) if v == int(v) else v


def whole(fname, line, s, what, lo=None, hi=None):
    v = number(fname, line, s, what)
    if v != int(v) or (lo is not None and v < lo) or (hi is not None and v > hi):
        rng = "" if lo is None else " %s to %s" % (lo, "" if hi is None else hi)
        raise Fault(fname, line, "%s must be a whole number%s, not '%s'" % (what, rng.rstrip(), s))
    return int(v)


# ---------------------------------------------------------------------------------------
# The worlds' table

class Kind:
    def __init__(self, name, number, role):
        self.name, self.number, self.role = name, number, role

    def __repr__(self):
        return self.name


class Worlds:
    """kinds by name; slots[n] = kind names of var1, var2, ...; ends[n] = (kind, x, y);
    tiers[n]."""

    def __init__(self):
        self.kinds = {}
        self.slots = {}
        self.ends = {}
        self.tiers = {}

    def level_kinds(self, n):
        return [self.kinds[k] for k in self.slots[n]]

    def resolve(self, n, name):
        """A kind a level's outline names: a kind name of its slots, or the role names
        'bottom' and 'top' for its walls. None when the level has no such kind."""
        for k in self.level_kinds(n):
            if k.name == name or (name in ("bottom", "top") and k.role == name):
                return k
        return None


def levels_range(fname, line, s):
    a, _, b = s.partition("-")
    lo = whole(fname, line, a, "levels", 1, 50)
    hi = whole(fname, line, b, "levels", 1, 50) if b else lo
    if hi < lo:
        raise Fault(fname, line, "levels %s run backwards" % s)
    return range(lo, hi + 1)


def read_worlds(fname=WORLDS, text=None):
    w = Worlds()
    seen = {"slots": {}, "end": {}, "tier": {}}
    for line, words in lines_of(fname, text):
        k = words[0]
        if k == "kind":
            if len(words) != 4:
                raise Fault(fname, line, "kind takes a name, an object number and a role")
            name, num, role = words[1], whole(fname, line, words[2], "kind number", 0), words[3]
            if role not in ("bottom", "top", "enemy"):
                raise Fault(fname, line, "kind role must be bottom, top or enemy")
            if name in w.kinds or any(x.number == num for x in w.kinds.values()):
                raise Fault(fname, line, "kind %s given twice" % name)
            w.kinds[name] = Kind(name, num, role)
        elif k in seen:
            if len(words) < 2:
                raise Fault(fname, line, "%s needs the levels it is for" % k)
            levels = levels_range(fname, line, words[1])
            for n in levels:
                if n in seen[k]:
                    raise Fault(fname, line, "%s of level %d already given on line %d" % (k, n, seen[k][n]))
                seen[k][n] = line
            if k == "slots":
                names = words[2:]
                if not 1 <= len(names) <= 9:
                    raise Fault(fname, line, "slots takes 1 to 9 kinds")
                for nm in names:
                    if nm not in w.kinds:
                        raise Fault(fname, line, "unknown kind '%s'" % nm)
                if len(set(names)) != len(names):
                    raise Fault(fname, line, "a kind in two slots")
                for n in levels:
                    w.slots[n] = names
            elif k == "end":
                if len(words) != 5:
                    raise Fault(fname, line, "end takes levels, a kind name and x y")
                e = (words[2], number(fname, line, words[3], "end x"), number(fname, line, words[4], "end y"))
                for n in levels:
                    w.ends[n] = e
            else:
                if len(words) != 3:
                    raise Fault(fname, line, "tier takes levels and one tier")
                t = whole(fname, line, words[2], "tier", 0, 9)
                for n in levels:
                    w.tiers[n] = t
        else:
            raise Fault(fname, line, "unknown keyword '%s'" % k)
    for n in range(1, 51):
        for k, what in (("slots", "slots"), ("end", "end object"), ("tier", "tier")):
            if n not in seen[k]:
                raise Fault(fname, 0, "no %s for level %d" % (what, n))
    return w


# ---------------------------------------------------------------------------------------
# Level data files

class Row:
    __slots__ = ("x", "y", "kind", "pinned", "line")

    def __init__(self, x, y, kind, pinned=False, line=0):
        self.x, self.y, self.kind, self.pinned, self.line = x, y, kind, pinned, line

    @property
    def role(self):
        return self.kind.role

    def key(self):
        return (self.x, self.y, self.kind.name)

    def __repr__(self):
        return "(%d, %d, %s)" % (self.x, self.y, self.kind.name)


class Point:
    __slots__ = ("x", "y", "pinned", "line")

    def __init__(self, x, y, pinned=False, line=0):
        self.x, self.y, self.pinned, self.line = x, y, pinned, line

    def __repr__(self):
        return "(%d, %d)" % (self.x, self.y)


class LevelData:
    def __init__(self, n):
        self.n = n
        self.rows = []
        self.points = []
        self.seed = None  # from the heading the generator writes


def read_level(fname, worlds, text=None):
    """Reads a data file strictly (the game's loader makes the same checks)."""
    lv = None
    declared = {}
    if text is None:
        with open(fname) as f:
            text = f.read()
    seed = None
    for raw in text.split("\n"):
        if not raw.startswith("#"):
            break
        m = re.search(r"\bseed (\d+)", raw)
        if m:
            seed = int(m.group(1))
    for line, w in lines_of(fname, text):
        key = w[0]
        pinned = key.endswith("!") and len(key) > 1
        k = key.rstrip("!") if pinned else key
        if pinned and k not in ("row", "point"):
            raise Fault(fname, line, "only rows and points can be pinned")
        if k != "level" and lv is None:
            raise Fault(fname, line, "the file must begin with its level line")
        if k == "level":
            if len(w) != 2:
                raise Fault(fname, line, "level takes one number")
            if lv is not None:
                raise Fault(fname, line, "level given twice")
            lv = LevelData(whole(fname, line, w[1], "level", 1, 50))
            lv.seed = seed
        elif k in ("rows", "points"):
            if len(w) != 2:
                raise Fault(fname, line, "%s takes one count" % k)
            if k in declared:
                raise Fault(fname, line, "%s given twice" % k)
            declared[k] = (whole(fname, line, w[1], k + " count", 0), line)
        elif k == "row":
            if len(w) != 4:
                raise Fault(fname, line, "row takes x y and a kind")
            x = number(fname, line, w[1], "row x")
            y = number(fname, line, w[2], "row y")
            if w[3] not in worlds.slots[lv.n]:
                raise Fault(fname, line, "no slot of level %d holds '%s' (its slots: %s)" %
                            (lv.n, w[3], " ".join(worlds.slots[lv.n])))
            if not on_grid_x(x) or not on_grid_y(y):
                raise Fault(fname, line, "row off the level grid")
            if lv.rows and x < lv.rows[-1].x:
                raise Fault(fname, line, "rows out of order by x")
            lv.rows.append(Row(int(x), int(y), worlds.kinds[w[3]], pinned, line))
        elif k == "point":
            if len(w) != 3:
                raise Fault(fname, line, "point takes x y")
            x = number(fname, line, w[1], "point x")
            y = number(fname, line, w[2], "point y")
            if not on_grid_x(x) or not on_grid_y(y):
                raise Fault(fname, line, "point off the level grid")
            if lv.points and x < lv.points[-1].x:
                raise Fault(fname, line, "path x decreases")
            lv.points.append(Point(int(x), int(y), pinned, line))
        else:
            raise Fault(fname, line, "unknown keyword '%s'" % k)
    if lv is None:
        raise Fault(fname, 0, "no level line")
    if "rows" not in declared or "points" not in declared:
        raise Fault(fname, 0, "rows and points counts missing")
    for k, have in (("rows", lv.rows), ("points", lv.points)):
        n, line = declared[k]
        if n != len(have):
            raise Fault(fname, line, "%s declares %d, the file has %d" % (k, n, len(have)))
    if len(lv.points) < 2:
        raise Fault(fname, declared["points"][1], "the candy path needs two points at least")
    for r in lv.rows:
        if r.x < lv.points[0].x or r.x > lv.points[-1].x:
            raise Fault(fname, r.line, "row outside the candy path's x range")
    return lv


def render_level(lv, heading):
    out = ["# " + h for h in heading.split("\n")]
    out += ["level %d" % lv.n, "rows %d" % len(lv.rows), "points %d" % len(lv.points), ""]
    for r in lv.rows:
        out.append("row%s %d %d %s" % ("!" if r.pinned else "", r.x, r.y, r.kind.name))
    out.append("")
    for p in lv.points:
        out.append("point%s %d %d" % ("!" if p.pinned else "", p.x, p.y))
    return "\n".join(out) + "\n"


def data_file(n):
    return os.path.join(DATA, "lev%d.txt" % n)


def outline_file(n):
    return os.path.join(OUTLINES, "lev%d.txt" % n)


# ---------------------------------------------------------------------------------------
# The candy path as a polyline

def path_at(pts, x):
    """The path's y at x on its polyline (a point exactly at x counts); None outside."""
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        if a.x <= x <= b.x:
            if b.x == a.x:
                return a.y
            return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x)
    if pts and pts[-1].x == x:
        return pts[-1].y
    return None
