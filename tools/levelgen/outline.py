"""Outline files (levels/outlines/levN.txt): one level's design as declarative lines.

The reference of the form is tools/levelgen/README.md. The reader is strict: any fault
raises lvdata.Fault with the file, the line and the reason.
"""
from lvdata import Fault, lines_of, number, whole, on_grid_y, on_grid_x, YS


class Gap:
    """A spacing between neighbouring row distances.
    kind 'set': one of `values`; 'range': lo..hi, both ends reached; 'within': lo..hi,
    inside only (gap-in); 'min' / 'max'."""

    def __init__(self, kind, lo=None, hi=None, values=()):
        self.kind, self.lo, self.hi, self.values = kind, lo, hi, tuple(values)

    def allows(self, d):
        if self.kind == "set":
            return d in self.values
        if self.kind in ("range", "within"):
            return self.lo <= d <= self.hi
        if self.kind == "min":
            return d >= self.lo
        return d <= self.hi

    def bounds(self):
        if self.kind == "set":
            return min(self.values), max(self.values)
        if self.kind in ("range", "within"):
            return self.lo, self.hi
        if self.kind == "min":
            return self.lo, 10 ** 6
        return 1, self.hi

    def __str__(self):
        if self.kind == "set":
            return "/".join(str(v) for v in self.values)
        if self.kind in ("range", "within"):
            return "%s%d..%d" % ("in " if self.kind == "within" else "", self.lo, self.hi)
        if self.kind == "min":
            return "%d.." % self.lo
        return "..%d" % self.hi


class Height:
    """The height of one row of a position: 'at' y, or 'range' lo..hi (free inside)."""

    def __init__(self, kind, lo, hi=None, values=None):
        self.kind, self.lo, self.hi = kind, lo, hi if hi is not None else lo
        self.values = values  # 'one of': the heights it may take

    def allows(self, y):
        if self.values is not None:
            return y in self.values
        return self.lo <= y <= self.hi

    @property
    def fixed(self):
        return self.kind == "at"

    def __str__(self):
        if self.values is not None:
            return "|".join(map(str, self.values))
        return str(self.lo) if self.fixed else "%d..%d" % (self.lo, self.hi)


class RowForm:
    """One row of a position: its kind and height."""

    def __init__(self, kind, height):
        self.kind, self.height = kind, height

    def __repr__(self):
        return "%s@%s" % (self.kind.name, self.height)


class Item:
    """A run of positions (each a list of RowForms at one distance) with the spacing between
    neighbours, or a spacing between two runs ('gap' item, positions empty)."""

    def __init__(self, what, positions, gap, line):
        self.what, self.positions, self.gap, self.line = what, positions, gap, line
        self.at = None  # (x0, x1): the item's first and last positions stand there


class Window:
    """The path's y at a stretch's rows (of one role or kind, or at one height of it, or all;
    with `span` only the rows between two distances): lo..hi, both ends reached unless
    `inside`."""

    def __init__(self, lo, hi, who, inside, line, span=None):
        self.lo, self.hi, self.who, self.inside, self.line = lo, hi, who, inside, line
        self.span = span

    def applies(self, row):
        if self.span and not self.span[0] <= row.x <= self.span[1]:
            return False
        if self.who is None:
            return True
        name, _, y = self.who.partition("@")
        if y and row.y != int(y):
            return False
        return row.kind.name == name or row.kind.role == name


class Stretch:
    def __init__(self, label, x0, x1, loose, line):
        self.label, self.x0, self.x1, self.loose, self.line = label, x0, x1, loose, line
        self.items = []
        self.windows = []
        self.spacing = None  # (Gap, line): every gap between the stretch's distances
        self.spacing_attained = True  # a range spacing reaches both ends (spacing-in: inside only)
        self.spans = []  # (kind name, lo, hi, line): the stretch's rows of a kind, both ends reached

    def positions(self):
        """The positions in order, but for the rows among a run (placed inside it)."""
        return [p for it in self.items if it.what != "among" for p in it.positions]

    def amongs(self):
        return [it for it in self.items if it.what == "among"]

    def row_count(self):
        return sum(len(p) for it in self.items for p in it.positions)


class Outline:
    def __init__(self, fname):
        self.fname = fname
        self.n = None
        self.seed = 1
        self.full = False
        self.facts = {}  # keyword -> line, for the facts given once
        self.rows = None
        self.counts = {}  # kind name -> rows
        self.points = None
        self.path_x = None
        self.path_y = None
        self.first_row = None
        self.last_row = None
        self.heights = {}  # kind name -> ('inv', {y: n}) | ('range', lo, hi)
        self.groups = None  # (pairs, largest, order)
        self.shared = None  # every x shared by two or more rows
        self.clear = {}  # 'bottom' | 'top' -> (lo, hi)
        self.row_heights = None  # (lo, hi, line): every row's y, both ends reached
        self.gap_counts = []  # (lo, hi, n, line): exactly n row gaps inside lo..hi
        self.heights_in = []  # (who, lo, hi, reached, line): rows of a role or kind inside lo..hi
        self.legs = []  # (x0, y0, x1, y1, line): two consecutive points
        self.betweens = []  # (lo, hi, x0, x1, line): the path inside lo..hi, both reached
        self.bands = []  # (lo, hi, x0, x1, line): the path inside lo..hi (between-in)
        self.monotones = []  # (x0, x1, line): the path does not turn between x0 and x1
        self.clear_but = {}  # role -> distances of walls that clear and clear-over leave out
        self.offsets = {}  # kind name or 'enemy' -> (lo, hi): path y less row y
        self.sides = {}  # kind name or 'enemy' -> (above, below, on, line): rows on each side of the path
        self.clear_attained = {}  # role -> both ends reached (clear) or bounds only (clear-in)
        self.offset_attained = {}
        self.gaps = {}  # 'min' | 'max' | 'median' -> d; 'mode' -> (d, ...)
        self.empties = []  # (x0, x1, widest, line)
        self.seg_min = None
        self.last_longest = False
        self.last_flat_longest = False
        self.turns = None
        self.turn_gap = None  # least distance between two turns of the path
        self.repeats = []
        self.path_steps = {}  # x -> (y0, y1, line): the path's two points at x, in order
        self.flats = []  # (y, x0, x1, line)
        self.unstated_flats = []  # (y, x0, x1, line): level stretches of the data left for review
        self.keeps = []  # (lo, hi, x0, x1, line)
        self.visits = []  # (y, times, line)
        self.reaches = []  # (x, y, line): the path's y at x
        self.centred = None  # (d, line): a pair's walls centred on the path within d
        self.zigzags = []  # (x0, x1, lo, hi, line)
        self.tell_rows = []  # (x, y, kind, line)
        self.tell_points = []  # (x, y, line)
        self.row_ats = []  # (x, kind, line): a row of the kind stands at x, its height free
        self.stretches = []
        self.runner = {}  # what -> ({key: value}, line)
        self.runner_made = []  # (x, left, step or None, line)
        self.runner_candies = []  # (n, {step, y, mark}, line): the n-th candy laid
        self.runner_together = []  # ([x, ...], line)
        self.runner_near = []  # (x, y, line): the candy of the mark nearest x lies at y
        self.slopes = []  # (s, x0, x1, reached, line): segment slopes at most s
        self.steeps = []  # (dy0, dy1, d0, d1, x0, x1, line): the steep segments' rise and length
        self.steps = []  # (Gap, x0, x1, line): x distances between consecutive points
        self.zigzag_points = {}  # (x0, x1) -> points of the zigzag
        self.visits_only = False  # no point but the visits at a counted height
        self.flat_points = {}  # (x0, x1) -> points of the level stretch
        self.candy_facts = []  # (x0, x1, {what: value}, line): the candies laid in x0..x1
        self.derive = None  # (level, line): the data is that level's, equal-x groups reversed
        self.clear_whole = set()  # roles whose clearance is stated in whole numbers (clear-whole)
        self.clear_over = {}  # role -> (d, line): every clearance more than d
        self.vias = []  # (x, lo, hi, line): a point the outline chooses at x, its y in lo..hi
        self.swings = []  # (n, lo, hi, x0, x1, within Gap or None, line)
        self.runs = {}  # role -> (link, [sizes], line): the walls' runs, each within link
        self.wall_gaps = {}  # role -> (Gap, [extra gaps], line)
        self.point_keeps = []  # (lo, hi, x0, x1, [(a, b) left out], line): points inside lo..hi

    def line_of(self, key):
        return self.facts.get(key, 0)


ITEM_WORDS = ("run", "alt", "seq", "gap", "among", "path", "path-in", "spacing", "spacing-in", "span")


def parse_gap(fname, line, s):
    if "/" in s:
        vals = [whole(fname, line, v, "gap") for v in s.split("/")]
        return Gap("set", values=vals)
    if ".." in s:
        a, b = s.split("..", 1)
        if a and b:
            lo, hi = whole(fname, line, a, "gap"), whole(fname, line, b, "gap")
            if hi < lo:
                raise Fault(fname, line, "gap %s runs backwards" % s)
            return Gap("range", lo, hi)
        if a:
            return Gap("min", lo=whole(fname, line, a, "gap"))
        if b:
            return Gap("max", hi=whole(fname, line, b, "gap"))
    v = whole(fname, line, s, "gap")
    return Gap("set", values=[v])


def parse_y(fname, line, s):
    if "|" in s:
        ys = [parse_y(fname, line, v) for v in s.split("|")]
        if any(not h.fixed for h in ys):
            raise Fault(fname, line, "heights %s: one of grid heights, written Y|Y" % s)
        vals = sorted({h.lo for h in ys})
        return Height("one", vals[0], vals[-1], vals)
    if ".." in s:
        a, b = s.split("..", 1)
        lo, hi = whole(fname, line, a, "height"), whole(fname, line, b, "height")
        if not (on_grid_y(lo) and on_grid_y(hi)) or hi < lo:
            raise Fault(fname, line, "height range %s must run up between grid heights" % s)
        return Height("range", lo, hi)
    y = whole(fname, line, s, "height")
    if not on_grid_y(y):
        raise Fault(fname, line, "height %d is off the level grid" % y)
    return Height("at", y)


def parse_x(fname, line, s, what="distance"):
    x = whole(fname, line, s, what)
    if not on_grid_x(x):
        raise Fault(fname, line, "%s %d is off the level grid" % (what, x))
    return x


def parse_range(fname, line, s, what, grid_x=False):
    if ".." not in s:
        raise Fault(fname, line, "%s must be written LO..HI, not '%s'" % (what, s))
    a, b = s.split("..", 1)
    if grid_x:
        lo, hi = parse_x(fname, line, a, what), parse_x(fname, line, b, what)
    else:
        lo, hi = number(fname, line, a, what), number(fname, line, b, what)
    if hi < lo:
        raise Fault(fname, line, "%s %s runs backwards" % (what, s))
    return lo, hi


class Reader:
    def __init__(self, fname, worlds, text=None):
        self.fname, self.worlds = fname, worlds
        self.o = Outline(fname)
        self.text = text

    def fault(self, line, reason):
        return Fault(self.fname, line, reason)

    def kind(self, line, name):
        k = self.worlds.resolve(self.o.n, name)
        if k is None:
            raise self.fault(line, "no slot of level %d holds '%s' (its slots: %s)" %
                             (self.o.n, name, " ".join(self.worlds.slots[self.o.n])))
        return k

    def row_forms(self, line, s):
        """'bottom@782+top@142' -> [(kind, [Height, ...])]: a list of heights per row."""
        out = []
        for part in s.split("+"):
            if "@" not in part:
                raise self.fault(line, "a row is written KIND@HEIGHT, not '%s'" % part)
            name, ys = part.split("@", 1)
            out.append((self.kind(line, name), [parse_y(self.fname, line, y) for y in ys.split(",")]))
        return out

    def expand(self, line, forms, count):
        """Positions for `count` uses of forms: a list of heights gives one per use."""
        positions = []
        for i in range(count):
            pos = []
            for kind, hs in forms:
                if len(hs) not in (1, count):
                    raise self.fault(line, "%d heights for %d rows of %s" % (len(hs), count, kind.name))
                pos.append(RowForm(kind, hs[i] if len(hs) > 1 else hs[0]))
            positions.append(pos)
        return positions

    def once(self, key, line):
        if key in self.o.facts:
            raise self.fault(line, "%s given twice (first on line %d)" % (key, self.o.facts[key]))
        self.o.facts[key] = line

    def want(self, line, w, n, usage):
        if len(w) != n:
            raise self.fault(line, "%s takes %s" % (w[0], usage))

    def read(self):
        o = self.o
        f = self.fname
        stretch = None
        for line, w in lines_of(f, self.text):
            k = w[0]
            if o.n is None and k != "level":
                raise self.fault(line, "the outline must begin with its level line")
            if k in ITEM_WORDS:
                if stretch is None:
                    raise self.fault(line, "%s belongs to a stretch: write a stretch line first" % k)
                self.item(stretch, line, w)
                continue
            if k == "stretch":
                if len(w) not in (3, 4) or (len(w) == 4 and w[3] != "loose"):
                    raise self.fault(line, "stretch takes a label, X0..X1 and maybe 'loose'")
                x0, x1 = parse_range(f, line, w[2], "stretch distances")
                stretch = Stretch(w[1], x0, x1, len(w) == 4, line)
                if o.stretches and x0 <= o.stretches[-1].x1:
                    raise self.fault(line, "stretch %s begins inside the stretch before it" % w[1])
                o.stretches.append(stretch)
                continue
            stretch = None
            self.fact(line, w)
        if o.n is None:
            raise self.fault(0, "no level line")
        for st in o.stretches:
            if not any(it.positions for it in st.items):
                raise self.fault(st.line, "stretch %s holds no rows" % st.label)
        self.consistency()
        return o

    def item(self, st, line, w):
        f = self.fname
        k = w[0]
        gap = None
        at = None
        w_at = None
        while k in ("run", "alt", "seq") and len(w) >= 3 and w[-2] in ("gap", "gap-in", "at"):
            if w[-2] in ("gap", "gap-in") and gap is None:
                gap = parse_gap(f, line, w[-1])
                if w[-2] == "gap-in":
                    if gap.kind != "range":
                        raise self.fault(line, "gap-in takes LO..HI")
                    gap.kind = "within"
            elif w[-2] == "at" and at is None:
                a, _, b = w[-1].partition("..")
                if not _ or not (a or b):
                    raise self.fault(line, "at takes X0..X1, X0.. or ..X1")
                at = (parse_x(f, line, a) if a else None, parse_x(f, line, b) if b else None)
                w_at = w[-1]
                if at[0] is not None and at[1] is not None and at[1] < at[0]:
                    raise self.fault(line, "at %s runs backwards" % w[-1])
            else:
                raise self.fault(line, "%s given twice" % w[-2])
            w = w[:-2]
        if k == "run":
            self.want(line, w, 3, "a count and KIND@HEIGHT[+KIND@HEIGHT...] and maybe gap G")
            count = whole(f, line, w[1], "count", 1)
            positions = self.expand(line, self.row_forms(line, w[2]), count)
        elif k == "alt":
            self.want(line, w, 4, "a count, two KIND@HEIGHT and maybe gap G")
            count = whole(f, line, w[1], "count", 2)
            a, b = self.row_forms(line, w[2]), self.row_forms(line, w[3])
            na, nb = (count + 1) // 2, count // 2
            pa, pb = self.expand(line, a, na), self.expand(line, b, nb)
            positions = [pa[i // 2] if i % 2 == 0 else pb[i // 2] for i in range(count)]
        elif k == "seq":
            if len(w) < 2:
                raise self.fault(line, "seq takes KIND@HEIGHT words and maybe gap G")
            positions = []
            for tok in w[1:]:
                times = 1
                if "*" in tok:
                    tok, n = tok.rsplit("*", 1)
                    times = whole(f, line, n, "repeat", 1)
                positions += [self.expand(line, self.row_forms(line, tok), 1)[0] for _ in range(times)]
        elif k == "among":
            at = after = None
            while len(w) >= 4 and w[-2] in ("at", "after"):
                if w[-2] == "at" and at is None:
                    at = parse_range(f, line, w[-1], "distances", grid_x=True)
                elif w[-2] == "after" and after is None:
                    after = whole(f, line, w[-1], "position", 1)
                else:
                    raise self.fault(line, "%s given twice" % w[-2])
                w = w[:-2]
            if len(w) < 2 or len(w) == 2 and w[1].isdigit():
                raise self.fault(line, "among takes a count and KIND@HEIGHT, or KIND@HEIGHT words, and maybe at X0..X1 "
                                       "or after K")
            # Several among lines may follow one run: they all stand inside it.
            host = [it for it in st.items if it.what != "gap"]
            while host and host[-1].what == "among":
                host.pop()
            if not host or len(host[-1].positions) < 2:
                raise self.fault(line, "among stands after a run of two positions or more")
            if w[1].isdigit():
                self.want(line, w, 3, "a count and KIND@HEIGHT")
                count = whole(f, line, w[1], "count", 1)
                positions = self.expand(line, self.row_forms(line, w[2]), count)
            else:  # the rows one by one, in the order of their distances
                positions = [self.expand(line, self.row_forms(line, tok), 1)[0] for tok in w[1:]]
                if any(len(pos) > 1 for pos in positions):
                    raise self.fault(line, "the rows among a run stand at distances of their own")
            if after is not None and after >= len(host[-1].positions):
                raise self.fault(line, "after %d: the run has %d positions" % (after, len(host[-1].positions)))
            hosts = {rf.kind.name for pos in host[-1].positions for rf in pos}
            if any(rf.kind.name in hosts for pos in positions for rf in pos):
                raise self.fault(line, "the rows among a run are of another kind than the run's")
            item = Item("among", positions, None, line)
            item.host = host[-1]
            item.at = at
            item.after = after
            st.items.append(item)
            return
        elif k in ("spacing", "spacing-in"):
            self.want(line, w, 2, "one spacing")
            if st.spacing is not None:
                raise self.fault(line, "the stretch's spacing given twice")
            st.spacing = (parse_gap(f, line, w[1]), line)
            st.spacing_attained = k == "spacing"
            return
        elif k == "span":
            self.want(line, w, 2, "KIND@LO..HI")
            forms = self.row_forms(line, w[1])
            if len(forms) != 1 or len(forms[0][1]) != 1 or forms[0][1][0].fixed:
                raise self.fault(line, "span takes one KIND@LO..HI")
            kind, (h,) = forms[0]
            st.spans.append((kind.name, h.lo, h.hi, line))
            return
        elif k == "gap":
            self.want(line, w, 2, "one spacing")
            if not st.items or not st.items[-1].positions:
                raise self.fault(line, "gap stands between two runs of a stretch")
            st.items.append(Item("gap", [], parse_gap(f, line, w[1]), line))
            return
        else:
            span = None
            if len(w) >= 4 and w[-2] == "at":
                span = parse_range(f, line, w[-1], "distances", grid_x=True)
                w = w[:-2]
            if len(w) not in (2, 3):
                raise self.fault(line, "%s takes LO..HI, maybe a role, kind or KIND@HEIGHT, maybe at X0..X1" % k)
            lo, hi = parse_range(f, line, w[1], "path window")
            who = None
            if len(w) == 3:
                name, _, y = w[2].partition("@")
                name = name if name in ("bottom", "top", "enemy") else self.kind(line, name).name
                if y:
                    parse_y(f, line, y)
                who = name + ("@" + y if y else "")
            st.windows.append(Window(lo, hi, who, k == "path-in", line, span))
            return
        if len(positions) > 1 and gap is None and k != "seq":
            raise self.fault(line, "%s of %d rows needs its spacing: gap G" % (k, len(positions)))
        st.items.append(Item(k, positions, gap, line))
        if at is not None:
            if any(x is not None and not st.x0 <= x <= st.x1 for x in at):
                raise self.fault(line, "at %s lies outside the stretch" % w_at)
            st.items[-1].at = at

    def fact(self, line, w):
        o, f = self.o, self.fname
        k = w[0]
        if k == "level":
            self.want(line, w, 2, "one number")
            self.once(k, line)
            o.n = whole(f, line, w[1], "level", 1, 50)
        elif k == "seed":
            self.want(line, w, 2, "one number")
            self.once(k, line)
            o.seed = whole(f, line, w[1], "seed", 0)
        elif k == "full":
            self.want(line, w, 1, "nothing")
            self.once(k, line)
            o.full = True
        elif k in ("rows", "points", "first-row", "last-row", "turns", "turn-gap"):
            self.want(line, w, 2, "one number")
            self.once(k, line)
            v = whole(f, line, w[1], k, 0)
            setattr(o, k.replace("-", "_"), v)
        elif k in ("path-x", "path-y"):
            self.want(line, w, 3, "two numbers")
            self.once(k, line)
            setattr(o, k.replace("-", "_"), (whole(f, line, w[1], k), whole(f, line, w[2], k)))
        elif k == "count":
            if len(w) < 3 or len(w) % 2 == 0:
                raise self.fault(line, "count takes KIND N pairs")
            for i in range(1, len(w), 2):
                kind = self.kind(line, w[i])
                if kind.name in o.counts:
                    raise self.fault(line, "count of %s given twice" % kind.name)
                o.counts[kind.name] = whole(f, line, w[i + 1], "count", 0)
            self.o.facts.setdefault("count", line)
        elif k == "heights":
            if len(w) < 3:
                raise self.fault(line, "heights takes a kind and Y:N words or LO..HI")
            kind = self.kind(line, w[1])
            if kind.name in o.heights:
                raise self.fault(line, "heights of %s given twice" % kind.name)
            if len(w) == 3 and ".." in w[2]:
                lo, hi = parse_range(f, line, w[2], "heights")
                o.heights[kind.name] = ("range", lo, hi, line)
            elif len(w) == 3 and "," in w[2]:
                ys = [parse_y(f, line, y).lo for y in w[2].split(",")]
                o.heights[kind.name] = ("set", sorted(set(ys)), line)
            else:
                inv = {}
                for s in w[2:]:
                    if ":" not in s:
                        raise self.fault(line, "heights are written Y:N, not '%s'" % s)
                    y, n = s.split(":", 1)
                    y = whole(f, line, y, "height")
                    if not on_grid_y(y):
                        raise self.fault(line, "height %d is off the level grid" % y)
                    if y in inv:
                        raise self.fault(line, "height %d given twice" % y)
                    inv[y] = whole(f, line, n, "count", 1)
                o.heights[kind.name] = ("inv", inv, line)
        elif k == "groups":
            # groups N [largest M] [order bottom-first|top-first]
            self.once(k, line)
            if len(w) < 2:
                raise self.fault(line, "groups takes the number of shared distances")
            n = whole(f, line, w[1], "groups", 0)
            largest, order = None, None
            rest = w[2:]
            while rest:
                if rest[0] == "largest" and len(rest) >= 2:
                    largest = whole(f, line, rest[1], "largest", 2)
                    rest = rest[2:]
                elif rest[0] == "order" and len(rest) >= 2 and rest[1] in ("bottom-first", "top-first"):
                    order = rest[1]
                    rest = rest[2:]
                else:
                    raise self.fault(line, "groups: unknown word '%s'" % rest[0])
            o.groups = (n, largest, order)
        elif k == "shared":
            self.once(k, line)
            o.shared = [parse_x(f, line, x) for x in w[1:]]
        elif k in ("clear", "clear-in", "clear-whole", "clear-over") and "but" in w:
            # ... but X X ...: the walls at these distances are left out of the bound
            i = w.index("but")
            if i == len(w) - 1:
                raise self.fault(line, "%s: but takes the distances of the walls left out" % k)
            role = w[1] if len(w) > 1 else ""
            o.clear_but.setdefault(role, set()).update(parse_x(f, line, x) for x in w[i + 1:])
            self.fact(line, w[:i])
        elif k in ("clear", "clear-in"):
            self.want(line, w, 4, "bottom or top and LO HI")
            if w[1] not in ("bottom", "top"):
                raise self.fault(line, "%s is measured from bottom or top walls" % k)
            if w[1] in o.clear:
                raise self.fault(line, "clearance of %s walls given twice" % w[1])
            o.clear[w[1]] = (number(f, line, w[2], "clearance"), number(f, line, w[3], "clearance"), line)
            o.clear_attained[w[1]] = k == "clear"
        elif k == "clear-whole":
            self.want(line, w, 4, "bottom or top and LO HI")
            if w[1] not in ("bottom", "top"):
                raise self.fault(line, "%s is measured from bottom or top walls" % k)
            if w[1] in o.clear:
                raise self.fault(line, "clearance of %s walls given twice" % w[1])
            lo, hi = whole(f, line, w[2], "clearance"), whole(f, line, w[3], "clearance")
            if hi < lo:
                raise self.fault(line, "clear-whole %d %d runs backwards" % (lo, hi))
            o.clear[w[1]] = (lo, hi, line)
            o.clear_attained[w[1]] = True
            o.clear_whole.add(w[1])
        elif k == "clear-over":
            self.want(line, w, 3, "bottom or top and D")
            if w[1] not in ("bottom", "top"):
                raise self.fault(line, "%s is measured from bottom or top walls" % k)
            if w[1] in o.clear_over:
                raise self.fault(line, "clear-over of %s walls given twice" % w[1])
            o.clear_over[w[1]] = (number(f, line, w[2], "clearance"), line)
        elif k == "keep-points":
            # keep-points LO..HI X0 X1 [but X|A..B ...]
            if len(w) < 4 or len(w) > 4 and (w[4] != "but" or len(w) == 5):
                raise self.fault(line, "keep-points takes LO..HI X0 X1 and maybe but X or A..B ...")
            lo, hi = parse_range(f, line, w[1], "keep-points")
            x0, x1 = parse_x(f, line, w[2]), parse_x(f, line, w[3])
            if x1 <= x0:
                raise self.fault(line, "keep-points %d %d runs backwards" % (x0, x1))
            out = []
            for tok in w[5:]:
                a, b = parse_range(f, line, tok, "distances", grid_x=True) if ".." in tok else (parse_x(f, line, tok),) * 2
                out.append((a, b))
            o.point_keeps.append((lo, hi, x0, x1, out, line))
        elif k == "via":
            self.want(line, w, 3, "X and Y or LO..HI")
            x = parse_x(f, line, w[1])
            h = parse_y(f, line, w[2])
            o.vias.append((x, h.lo, h.hi, line))
        elif k == "swings":
            # swings N LO..HI [X0 X1] [within D0..D1]
            within = None
            if len(w) >= 5 and w[-2] == "within":
                within = parse_gap(f, line, w[-1])
                w = w[:-2]
            if len(w) not in (3, 5):
                raise self.fault(line, "swings takes N, LO..HI, maybe X0 X1 and maybe within D0..D1")
            n = whole(f, line, w[1], "swings", 1)
            lo, hi = parse_range(f, line, w[2], "swing heights")
            x0, x1 = (parse_x(f, line, w[3]), parse_x(f, line, w[4])) if len(w) == 5 else (None, None)
            if x0 is not None and x1 <= x0:
                raise self.fault(line, "swings %d %d runs backwards" % (x0, x1))
            o.swings.append((n, lo, hi, x0, x1, within, line))
        elif k == "runs":
            # runs ROLE LINK N N ...: the walls of a role in runs, each within LINK of the one before
            if len(w) < 4 or w[1] not in ("bottom", "top"):
                raise self.fault(line, "runs takes bottom or top, the link distance and the runs' sizes")
            if w[1] in o.runs:
                raise self.fault(line, "runs of %s walls given twice" % w[1])
            o.runs[w[1]] = (whole(f, line, w[2], "link", 1), [whole(f, line, v, "run", 1) for v in w[3:]], line)
        elif k == "wall-gaps":
            # wall-gaps ROLE G [also D D ...]
            if len(w) < 3 or w[1] not in ("bottom", "top") or (len(w) > 3 and (w[3] != "also" or len(w) == 4)):
                raise self.fault(line, "wall-gaps takes bottom or top, a spacing and maybe also D D ...")
            if w[1] in o.wall_gaps:
                raise self.fault(line, "wall-gaps of %s walls given twice" % w[1])
            o.wall_gaps[w[1]] = (parse_gap(f, line, w[2]), [whole(f, line, v, "gap", 1) for v in w[4:]], line)
        elif k == "heights-in":
            # heights-in bottom|top|enemy|KIND LO..HI [reached]
            if len(w) not in (3, 4) or len(w) == 4 and w[3] != "reached":
                raise self.fault(line, "heights-in takes bottom, top, enemy or a kind, LO..HI and maybe reached")
            who = w[1] if w[1] in ("bottom", "top", "enemy") else self.kind(line, w[1]).name
            lo, hi = parse_range(f, line, w[2], "heights")
            o.heights_in.append((who, lo, hi, len(w) == 4, line))
        elif k == "row-heights":
            self.want(line, w, 3, "LO HI")
            self.once(k, line)
            lo, hi = parse_y(f, line, w[1]).lo, parse_y(f, line, w[2]).lo
            if hi < lo:
                raise self.fault(line, "row-heights %d %d runs backwards" % (lo, hi))
            o.row_heights = (lo, hi, line)
        elif k == "leg":
            self.want(line, w, 5, "X0 Y0 X1 Y1")
            x0, x1 = parse_x(f, line, w[1]), parse_x(f, line, w[3])
            y0, y1 = parse_y(f, line, w[2]).lo, parse_y(f, line, w[4]).lo
            if x1 <= x0:
                raise self.fault(line, "leg %d %d runs backwards" % (x0, x1))
            if y0 == y1:
                raise self.fault(line, "a leg at one height is a level stretch: write flat")
            o.legs.append((x0, y0, x1, y1, line))
        elif k == "monotone":
            self.want(line, w, 3, "X0 X1")
            x0, x1 = parse_x(f, line, w[1]), parse_x(f, line, w[2])
            if x1 <= x0:
                raise self.fault(line, "monotone %d %d runs backwards" % (x0, x1))
            o.monotones.append((x0, x1, line))
        elif k in ("between", "between-in"):
            self.want(line, w, 4, "LO..HI X0 X1")
            lo, hi = parse_range(f, line, w[1], k)
            x0, x1 = parse_x(f, line, w[2]), parse_x(f, line, w[3])
            if x1 <= x0:
                raise self.fault(line, "%s %d %d runs backwards" % (k, x0, x1))
            (o.betweens if k == "between" else o.bands).append((lo, hi, x0, x1, line))
        elif k in ("offset", "offset-in"):
            # offset KIND|enemy LO HI [above N] [below N] [on N]
            sides = {}
            while len(w) > 4 and len(w) % 2 == 0 and w[-2] in ("above", "below", "on"):
                if w[-2] in sides:
                    raise self.fault(line, "%s: %s given twice" % (k, w[-2]))
                sides[w[-2]] = whole(f, line, w[-1], w[-2], 0)
                w = w[:-2]
            self.want(line, w, 4, "a kind (or enemy) and LO HI (path y less row y), maybe above N below N on N")
            name = "enemy" if w[1] == "enemy" else self.kind(line, w[1]).name
            if name in o.offsets:
                raise self.fault(line, "offset of %s given twice" % name)
            o.offsets[name] = (number(f, line, w[2], "offset"), number(f, line, w[3], "offset"), line)
            o.offset_attained[name] = k == "offset"
            if sides:
                if set(sides) != {"above", "below", "on"}:
                    raise self.fault(line, "%s: give above, below and on together" % k)
                o.sides[name] = (sides["above"], sides["below"], sides["on"], line)
        elif k == "gaps":
            if len(w) < 3:
                raise self.fault(line, "gaps takes min, max, median or mode and a value")
            if w[1] not in ("min", "max", "median", "mode"):
                raise self.fault(line, "gaps: unknown measure '%s'" % w[1])
            if w[1] in o.gaps:
                raise self.fault(line, "gaps %s given twice" % w[1])
            vals = [whole(f, line, v, "gap") for v in w[2:]]
            if w[1] != "mode" and len(vals) != 1:
                raise self.fault(line, "gaps %s takes one value" % w[1])
            o.gaps[w[1]] = (tuple(vals) if w[1] == "mode" else vals[0], line)
        elif k == "gaps-count":
            self.want(line, w, 3, "LO..HI N")
            lo, hi = parse_range(f, line, w[1], "gaps")
            o.gap_counts.append((lo, hi, whole(f, line, w[2], "count", 0), line))
        elif k in ("empty", "widest"):
            self.want(line, w, 3, "X0 X1")
            x0, x1 = parse_x(f, line, w[1]), parse_x(f, line, w[2])
            if x1 <= x0:
                raise self.fault(line, "%s %d %d runs backwards" % (k, x0, x1))
            o.empties.append((x0, x1, k == "widest", line))
        elif k == "segments":
            if len(w) == 3 and w[1] == "min":
                self.once("segments min", line)
                o.seg_min = whole(f, line, w[2], "segment", 1)
            elif len(w) == 2 and w[1] == "last-longest":
                o.last_longest = True
            elif len(w) == 2 and w[1] == "last-flat-longest":
                o.last_flat_longest = True
            else:
                raise self.fault(line, "segments takes min D, last-longest or last-flat-longest")
        elif k == "repeat":
            self.once(k, line)
            o.repeats = sorted(o.repeats + [parse_x(f, line, x) for x in w[1:]])
        elif k == "step":
            # step X Y0 Y1: two consecutive points at X, at Y0 and then at Y1
            self.want(line, w, 4, "X Y0 Y1")
            x = parse_x(f, line, w[1])
            y0, y1 = parse_y(f, line, w[2]).lo, parse_y(f, line, w[3]).lo
            if y0 == y1:
                raise self.fault(line, "a step at one height is a repeated point: write repeat")
            if x in o.repeats:
                raise self.fault(line, "two points at %d already" % x)
            o.path_steps[x] = (y0, y1, line)
            o.repeats = sorted(o.repeats + [x])
        elif k in ("flat", "unstated-flat"):
            n = None
            if k == "flat" and len(w) == 6 and w[4] == "points":
                n = whole(f, line, w[5], "points", 2)
                w = w[:4]
            self.want(line, w, 4, "Y X0 X1 and maybe points N" if k == "flat" else "Y X0 X1")
            y = parse_y(f, line, w[1]).lo
            x0, x1 = parse_x(f, line, w[2]), parse_x(f, line, w[3])
            if x1 <= x0:
                raise self.fault(line, "%s %d %d runs backwards" % (k, x0, x1))
            (o.flats if k == "flat" else o.unstated_flats).append((y, x0, x1, line))
            if n is not None:
                o.flat_points[(x0, x1)] = n
        elif k == "keep":
            self.want(line, w, 4, "LO..HI X0 X1")
            lo, hi = parse_range(f, line, w[1], "keep")
            x0, x1 = parse_x(f, line, w[2]), parse_x(f, line, w[3])
            o.keeps.append((lo, hi, x0, x1, line))
        elif k == "reach":
            self.want(line, w, 3, "Y X")
            o.reaches.append((parse_x(f, line, w[2]), number(f, line, w[1], "height"), line))
        elif k == "centred":
            self.want(line, w, 2, "one distance")
            self.once(k, line)
            o.centred = (number(f, line, w[1], "distance"), line)
        elif k == "visits":
            if len(w) == 4 and w[3] == "only":
                o.visits_only = True
                w = w[:3]
            self.want(line, w, 3, "Y N and maybe 'only'")
            o.visits.append((parse_y(f, line, w[1]).lo, whole(f, line, w[2], "visits", 1), line))
        elif k == "zigzag":
            if len(w) == 6 and w[4] == "points":
                n = whole(f, line, w[5], "points", 3)
                w = w[:4]
            else:
                n = None
            self.want(line, w, 4, "LO..HI X0 X1 and maybe points N")
            lo, hi = parse_range(f, line, w[1], "zigzag")
            x0, x1 = parse_x(f, line, w[2]), parse_x(f, line, w[3])
            if x1 <= x0:
                raise self.fault(line, "zigzag %d %d runs backwards" % (x0, x1))
            o.zigzags.append((x0, x1, lo, hi, line))
            if n is not None:
                o.zigzag_points[(x0, x1)] = n
        elif k == "slopes":
            # slopes max S [X0 X1] [reached]
            reached = w[-1] == "reached"
            if reached:
                w = w[:-1]
            if len(w) not in (3, 5) or w[1] != "max":
                raise self.fault(line, "slopes takes max S, maybe X0 X1 and maybe 'reached'")
            sl = number(f, line, w[2], "slope")
            x0, x1 = (parse_x(f, line, w[3]), parse_x(f, line, w[4])) if len(w) == 5 else (None, None)
            o.slopes.append((sl, x0, x1, reached, line))
        elif k == "steep":
            # steep DY0..DY1 within D0..D1 [X0 X1]: every segment at least as steep as DY0/D1
            # changes height by DY0..DY1 over D0..D1 of distance
            if len(w) not in (4, 6) or w[2] != "within":
                raise self.fault(line, "steep takes DY0..DY1 within D0..D1 and maybe X0 X1")
            dy0, dy1 = parse_range(f, line, w[1], "steep heights")
            d0, d1 = parse_range(f, line, w[3], "steep lengths")
            if dy0 <= 0 or d0 <= 0:
                raise self.fault(line, "steep needs heights and lengths above 0")
            x0, x1 = (parse_x(f, line, w[4]), parse_x(f, line, w[5])) if len(w) == 6 else (None, None)
            if x0 is not None and x1 <= x0:
                raise self.fault(line, "steep %d %d runs backwards" % (x0, x1))
            o.steeps.append((dy0, dy1, d0, d1, x0, x1, line))
        elif k == "steps":
            # steps G [X0 X1]: x distances between consecutive points
            if len(w) not in (2, 4):
                raise self.fault(line, "steps takes a spacing and maybe X0 X1")
            x0, x1 = (parse_x(f, line, w[2]), parse_x(f, line, w[3])) if len(w) == 4 else (None, None)
            o.steps.append((parse_gap(f, line, w[1]), x0, x1, line))
        elif k == "candies":
            # candies X0 X1 [range LO..HI] [swings N] [step-max D] [mean M] [in LO..HI N]
            if len(w) < 5:
                raise self.fault(line, "candies takes X0 X1 and range LO..HI, swings N, step-max D, "
                                       "mean M or in LO..HI N")
            x0, x1 = number(f, line, w[1], "distance"), number(f, line, w[2], "distance")
            facts = {}
            i = 3
            while i < len(w):
                key = w[i]
                if i + 1 == len(w) or key == "in" and i + 2 == len(w):
                    raise self.fault(line, "candies: %s takes a value" % key)
                val = w[i + 1]
                i += 2
                if key in facts:
                    raise self.fault(line, "candies: %s given twice" % key)
                if key == "in":
                    lo, hi = parse_range(f, line, val, "candy heights")
                    facts[key] = (lo, hi, whole(f, line, w[i], "candies", 0))
                    i += 1
                elif key == "mean":
                    facts[key] = number(f, line, val, "mean height")
                elif key == "range":
                    facts[key] = parse_range(f, line, val, "candy heights")
                elif key == "swings":
                    facts[key] = whole(f, line, val, "swings", 1)
                elif key == "step-max":
                    facts[key] = number(f, line, val, "candy step")
                else:
                    raise self.fault(line, "candies: unknown word '%s'" % key)
            o.candy_facts.append((x0, x1, facts, line))
        elif k == "derive":
            self.want(line, w, 3, "a level and reverse-groups")
            self.once(k, line)
            if w[2] != "reverse-groups":
                raise self.fault(line, "derive knows only reverse-groups")
            src = whole(f, line, w[1], "level", 1, 50)
            if src == o.n:
                raise self.fault(line, "a level cannot be derived from itself")
            o.derive = (src, line)
        elif k == "row":
            self.want(line, w, 4, "X Y KIND")
            x = parse_x(f, line, w[1])
            y = parse_y(f, line, w[2]).lo
            o.tell_rows.append((x, y, self.kind(line, w[3]), line))
        elif k == "row-at":
            self.want(line, w, 3, "X KIND")
            o.row_ats.append((parse_x(f, line, w[1]), self.kind(line, w[2]), line))
        elif k == "point":
            self.want(line, w, 3, "X Y")
            o.tell_points.append((parse_x(f, line, w[1]), parse_y(f, line, w[2]).lo, line))
        elif k == "runner":
            self.runner(line, w)
        else:
            raise self.fault(line, "unknown keyword '%s'" % k)

    RUNNER_KEYS = {
        "candies": (),
        "first-candy": ("step", "y"),
        "first-row": ("step", "left", "after"),
        "end": ("step", "after-last"),
        "first-pickup": ("candy",),
        "per-mark": ("max",),
    }

    def runner(self, line, w):
        o, f = self.o, self.fname
        if len(w) < 2:
            raise self.fault(line, "runner takes a fact")
        what = w[1]
        if what == "made":
            if len(w) not in (5, 7) or w[3] != "left" or (len(w) == 7 and w[5] != "step"):
                raise self.fault(line, "runner made takes X left L and maybe step S")
            step = whole(f, line, w[6], "step", 1) if len(w) == 7 else None
            o.runner_made.append((parse_x(f, line, w[2]), number(f, line, w[4], "left"), step, line))
            return
        if what == "candy":
            rest = w[3:]
            if len(w) < 5 or len(rest) % 2:
                raise self.fault(line, "runner candy takes N (or last) and KEY VALUE pairs (step, y, mark)")
            n = -1 if w[2] == "last" else whole(f, line, w[2], "candy", 1)
            vals = {}
            for i in range(0, len(rest), 2):
                if rest[i] not in ("step", "y", "mark") or rest[i] in vals:
                    raise self.fault(line, "runner candy: unknown or repeated key '%s'" % rest[i])
                vals[rest[i]] = number(f, line, rest[i + 1], rest[i])
            o.runner_candies.append((n, vals, line))
            return
        if what == "candy-near":
            self.want(line, w, 4, "candy-near X Y")
            o.runner_near.append((number(f, line, w[2], "distance"), number(f, line, w[3], "height"), line))
            return
        if what == "together":
            if len(w) < 4:
                raise self.fault(line, "runner together takes two distances or more")
            o.runner_together.append(([parse_x(f, line, x) for x in w[2:]], line))
            return
        if what not in self.RUNNER_KEYS:
            raise self.fault(line, "runner: unknown fact '%s'" % what)
        if what in o.runner:
            raise self.fault(line, "runner %s given twice" % what)
        if what == "candies":
            self.want(line, w, 3, "one number")
            o.runner[what] = ({"count": whole(f, line, w[2], "candies", 0)}, line)
            return
        vals = {}
        rest = w[2:]
        if not rest or len(rest) % 2:
            raise self.fault(line, "runner %s takes KEY VALUE pairs (%s)" % (what, ", ".join(self.RUNNER_KEYS[what])))
        for i in range(0, len(rest), 2):
            if rest[i] not in self.RUNNER_KEYS[what]:
                raise self.fault(line, "runner %s: unknown key '%s'" % (what, rest[i]))
            vals[rest[i]] = number(f, line, rest[i + 1], rest[i])
        o.runner[what] = (vals, line)

    def consistency(self):
        """The outline's own sums: the stretches' rows against the counts and inventories."""
        o = self.o
        if o.derive:
            if o.stretches or o.full:
                raise self.fault(o.line_of("derive"), "a derived level has no stretches of its own")
            return
        if o.full:
            if o.rows is not None and o.rows != len(o.tell_rows):
                raise self.fault(o.line_of("rows"), "rows says %d, the level lists %d" % (o.rows, len(o.tell_rows)))
            if o.points is not None and o.points != len(o.tell_points):
                raise self.fault(o.line_of("points"), "points says %d, the level lists %d" %
                                 (o.points, len(o.tell_points)))
            if not o.stretches:
                return
        elif o.rows is None or o.points is None or o.path_x is None or o.path_y is None:
            raise self.fault(0, "rows, points, path-x and path-y are needed to make a level")
        if not o.stretches and not o.full:
            raise self.fault(0, "no stretch: the level's rows come from its stretches")
        total = sum(st.row_count() for st in o.stretches)
        if total != o.rows:
            raise self.fault(o.line_of("rows"), "rows says %d, the stretches hold %d" % (o.rows, total))
        per = {}
        fixed = {}
        for st in o.stretches:
            for pos in [p for it in st.items for p in it.positions]:
                for rf in pos:
                    per[rf.kind.name] = per.get(rf.kind.name, 0) + 1
                    if rf.height.fixed:
                        fixed.setdefault(rf.kind.name, {}).setdefault(rf.height.lo, 0)
                        fixed[rf.kind.name][rf.height.lo] += 1
        for name, n in o.counts.items():
            if per.get(name, 0) != n:
                raise self.fault(o.line_of("count"), "count says %d of %s, the stretches hold %d" %
                                 (n, name, per.get(name, 0)))
        for name in per:
            if o.counts and name not in o.counts:
                raise self.fault(o.line_of("count"), "the stretches hold %s, which count leaves out" % name)
        enemies = sum(n for name, n in per.items() if self.worlds.kinds[name].role == "enemy")
        for name, (above, below, on, line) in o.sides.items():
            have = enemies if name == "enemy" else per.get(name, 0)
            if above + below + on != have:
                raise self.fault(line, "above, below and on add up to %d, the stretches hold %d rows of %s" %
                                 (above + below + on, have, name))
        for name, h in o.heights.items():
            if h[0] != "inv":
                continue
            inv, line = h[1], h[2]
            if sum(inv.values()) != per.get(name, 0):
                raise self.fault(line, "heights of %s add up to %d, the stretches hold %d" %
                                 (name, sum(inv.values()), per.get(name, 0)))
            for y, n in fixed.get(name, {}).items():
                if n > inv.get(y, 0):
                    raise self.fault(line, "the stretches put %d rows of %s at %d, heights allow %d" %
                                     (n, name, y, inv.get(y, 0)))


def read_outline(fname, worlds, text=None):
    return Reader(fname, worlds, text).read()
