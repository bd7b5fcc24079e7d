"""The generator: a level's rows and candy path from its outline and a seed.

make(o, worlds, seed) answers a LevelData or raises Retry when this seed's draws do not
work out (the caller then tries the next seed). Every level goes through the same steps:

1. place_rows: the stretches' positions on grid columns (a search over the columns that
   keeps every stated spacing, the stretch ends and the telling rows), then the free
   heights drawn from what the height inventories leave.
2. build_path: the fixed points (telling points, level stretches, ends), the stated
   extremes reached exactly (one point, or two around the spot), a point wherever a row's
   window is not met yet, the stated zigzags and turns, and filler points up to the count.

Nothing here knows a level: what differs between levels is in their outlines.
"""
import bisect
import itertools
import math
import random

from lvdata import GX, YS, YSET, LevelData, Point, Row, col_of, data_file, is_mark, path_at, read_level
import outline as ol


class Retry(Exception):
    pass


# ---------------------------------------------------------------------------------------
# Rows

def gap_cols(gap):
    """Column steps that can give a distance the gap allows."""
    lo, hi = gap.bounds()
    return range(max(1, int(lo * 9 / 320) - 1), int(min(hi, 60000) * 9 / 320) + 2)


class Placer:
    def __init__(self, o, worlds, rng):
        self.o, self.w, self.rng = o, worlds, rng
        self.min_gap = o.gaps["min"][0] if "min" in o.gaps else 1
        self.max_gap = o.gaps["max"][0] if "max" in o.gaps else 10 ** 6
        tells = {}
        for x, y, kind, line in o.tell_rows:
            tells.setdefault(col_of(x), []).append((kind, y, line))
        for x, kind, line in o.row_ats:  # a row of the kind there, its height free
            tells.setdefault(col_of(x), []).append((kind, None, line))
        self.tells = tells

    def tell_fits(self, c, pos, kinds=None):
        """Whether position `pos` (a list of RowForms) can stand at column c, given the telling
        rows there (only those of `kinds` when given: a column the run shares with a row among
        it); answers the forced heights (one per row form, None when free) or None."""
        t = self.tells.get(c)
        if t and kinds is not None:
            t = [tr for tr in t if tr[0].name in kinds]
        if not t:
            return [None] * len(pos)
        forced = [None] * len(pos)
        j = 0
        for kind, y, _ in t:
            while j < len(pos) and not (pos[j].kind is kind and (y is None or pos[j].height.allows(y))):
                j += 1
            if j == len(pos):
                return None
            forced[j] = y
            j += 1
        return forced

    def place_stretch(self, st, after_col):
        """Columns of the stretch's positions, drawn at random among the placements that
        keep its spacing (a range reaching both its ends), its ends and its telling rows."""
        positions = st.positions()
        k = len(positions)
        item_of = []  # the item of each position
        rule = []  # the spacing after position i: (gap or None, inside its item)
        pending = None
        for it in st.items:
            if it.what == "gap":
                pending = it.gap
                continue
            if it.what == "among":
                continue
            if item_of:
                rule.append((pending, False))
            pending = None
            for j in range(len(it.positions)):
                item_of.append(it)
                if j < len(it.positions) - 1:
                    rule.append((it.gap, True))

        def needs_ends(it):
            return it.gap is not None and it.gap.kind == "range" and len(it.positions) >= 2

        c_first, c_last = col_of(st.x0), col_of(st.x1)
        if c_first is None or c_last is None:
            raise Retry("stretch %s: ends off the grid" % st.label)
        c_lo = max(c_first, after_col)
        main_kinds = {rf.kind.name for pos in positions for rf in pos}
        tell_cols = sorted(c for c in self.tells if c_first <= c <= c_last and
                           any(k.name in main_kinds for k, _, _ in self.tells[c]))

        def tell_between(a, b):
            j = bisect.bisect_right(tell_cols, a)
            return j < len(tell_cols) and tell_cols[j] < b

        fits = {}

        pinned_at = {}  # position -> the column an item's `at` puts it at
        i = 0
        for it in st.items:
            if it.what in ("gap", "among"):
                continue
            if it.at and it.at[0] is not None:
                pinned_at[i] = col_of(it.at[0])
            if it.at and it.at[1] is not None:
                pinned_at[i + len(it.positions) - 1] = col_of(it.at[1])
            i += len(it.positions)

        # The rows among a run that the outline tells: the run's positions around them must
        # hold them between.
        before, beyond = {}, {}  # position -> a column it must stand before / beyond
        starts = {id(it): i for i, it in self.item_spans(st)}
        for it in st.amongs():
            kinds = {rf.kind.name for pos in it.positions for rf in pos}
            lo_c, hi_c = c_first, c_last
            if it.at and it.at[0] is not None and it.at[1] is not None:
                # An among given its own window holds the telling rows inside it only.
                lo_c, hi_c = max(lo_c, col_of(it.at[0])), min(hi_c, col_of(it.at[1]))
            tc = [c for c in self.tells if lo_c <= c <= hi_c and
                  any(k.name in kinds for k, _, _ in self.tells[c])]
            if not tc:
                continue
            a = starts[id(it.host)] + (it.after - 1 if it.after else 0)
            b = starts[id(it.host)] + (it.after if it.after else len(it.host.positions) - 1)
            before[a] = min(before.get(a, 10 ** 9), min(tc))
            beyond[b] = max(beyond.get(b, -1), max(tc))

        def fit(i, c):
            if (i, c) not in fits:
                # A column shared by a row of the stretch's own kinds and a row among them
                # holds only the first here.
                t = self.tells.get(c, ())
                mixed = any(k.name in main_kinds for k, _, _ in t) and any(k.name not in main_kinds for k, _, _ in t)
                fits[(i, c)] = self.tell_fits(c, positions[i], main_kinds if mixed else None) is not None \
                    and pinned_at.get(i, c) == c and c <= before.get(i, 10 ** 9) and c >= beyond.get(i, -1)
            return fits[(i, c)]

        sp_lo, sp_hi = st.spacing[0].bounds() if st.spacing else (1, 10 ** 6)
        span = range(c_lo, c_last + 1)
        # ok[i][(c, f)]: position i at column c with the range ends f (bit 1 the low end,
        # bit 2 the high end) reached so far in its item can be completed; the value lists
        # the next states.
        ok = [dict() for _ in range(k)]
        for c in span:
            if (not st.loose and c != c_last) or not fit(k - 1, c) or tell_cols and tell_cols[-1] > c:
                continue
            for f in range(4):
                if not needs_ends(item_of[k - 1]) or f == 3:
                    ok[k - 1][(c, f)] = []
        for i in range(k - 2, -1, -1):
            gap, inside = rule[i]
            nxt = ok[i + 1]
            next_cols = sorted({c for c, _ in nxt})
            for c in span:
                if i == 0 and not st.loose and c != c_lo:
                    continue
                if not fit(i, c):
                    continue
                if gap is not None:
                    lo, hi = gap.bounds()
                    cand = [b for b in next_cols if lo <= GX(b) - GX(c) <= hi]
                else:
                    cand = [b for b in next_cols if c < b and GX(b) - GX(c) <= min(self.max_gap, sp_hi)]
                for f in range(4):
                    if not inside and needs_ends(item_of[i]) and f != 3:
                        continue
                    outs = []
                    for b in cand:
                        d = GX(b) - GX(c)
                        if d < self.min_gap or d > self.max_gap or (gap is not None and not gap.allows(d)) \
                                or tell_between(c, b) or not sp_lo <= d <= sp_hi:
                            continue
                        if inside:
                            g = f
                            if needs_ends(item_of[i]):
                                g |= (1 if d == gap.lo else 0) | (2 if d == gap.hi else 0)
                        else:
                            g = 0
                        if (b, g) in nxt:
                            outs.append((b, g))
                    if outs:
                        ok[i][(c, f)] = outs
        firsts = [c for (c, f) in ok[0] if f == 0 and not (tell_cols and tell_cols[0] < c)]
        if not firsts:
            raise Retry("stretch %s: no placement keeps its spacing" % st.label)
        state = (self.rng.choice(firsts), 0)
        cols = [state[0]]
        for i in range(k - 1):
            state = self.rng.choice(ok[i][state])
            cols.append(state[0])
        return cols

    def tell_line(self, c, pos):
        """The outline line of the first telling row at column c that one of the position's
        rows can take, or None."""
        for kind, y, line in self.tells.get(c, ()):
            if any(rf.kind is kind and (y is None or rf.height.allows(y)) for rf in pos):
                return line
        return None

    def item_spans(self, st):
        i = 0
        for it in st.items:
            if it.what in ("gap", "among"):
                continue
            yield i, it
            i += len(it.positions)

    def place_among(self, st, cols, taken):
        """Columns for the rows among a run: strictly inside the run's span, apart from every
        other position by the level's least gap."""
        out = []
        for it in st.amongs():
            start = 0
            for i, host in self.item_spans(st):
                if host is it.host:
                    start = i
                    break
            a, b = cols[start], cols[start + len(it.host.positions) - 1]
            if it.at:  # only inside X0..X1 (a narrower window: a and b stand just outside it)
                a, b = max(a, col_of(it.at[0]) - 1), min(b, col_of(it.at[1]) + 1)
            if it.after:  # between the run's K-th and K+1-th positions
                a, b = cols[start + it.after - 1], cols[start + it.after]
            kinds = {rf.kind.name for pos in it.positions for rf in pos}
            # A telling row of the among kind may share a distance with a row of the run.
            chosen = [c for c in self.tells if a < c < b and c not in taken and
                      any(k.name in kinds for k, _, _ in self.tells[c])]
            chosen += [c for c in self.tells if a < c < b and c in taken and c not in chosen and
                       any(k.name in kinds for k, _, _ in self.tells[c]) and
                       any(k.name not in kinds for k, _, _ in self.tells[c])]
            free = [c for c in range(a + 1, b)
                    if all(abs(GX(c) - GX(t)) >= max(self.min_gap, 1) and c != t for t in taken + chosen)]
            self.rng.shuffle(free)
            for c in free:
                if len(chosen) == len(it.positions):
                    break
                if all(abs(GX(c) - GX(t)) >= max(self.min_gap, 1) and c != t for t in chosen):
                    chosen.append(c)
            if len(chosen) < len(it.positions):
                raise Retry("stretch %s: no room for the rows among its run" % st.label)
            chosen.sort()
            taken = taken + chosen
            out += list(zip(chosen, it.positions))
        return out

    def place(self):
        o = self.o
        rows = []  # (col, [(row form, forced y)], stretch)
        after = 0
        for st in o.stretches:
            cols = self.place_stretch(st, after)
            mine = list(zip(cols, st.positions())) + self.place_among(st, cols, list(cols))
            mine.sort(key=lambda cp: cp[0])
            shared = {c for c, _ in mine if sum(1 for cc, _ in mine if cc == c) > 1}
            for c in shared:
                # A row among a run at one of the run's distances stands where the telling
                # rows put it in the table, when every row there is told.
                at = [i for i, (cc, _) in enumerate(mine) if cc == c]
                lines = [self.tell_line(c, mine[i][1]) for i in at]
                if None not in lines:
                    group = [mine[i] for i in at]
                    for i, (_, cp) in zip(at, sorted(zip(lines, group), key=lambda lg: lg[0])):
                        mine[i] = cp
            for c, pos in mine:
                forced = self.tell_fits(c, pos, {rf.kind.name for rf in pos} if c in shared else None)
                if forced is None:
                    raise Retry("stretch %s: a telling row does not fit at %d" % (st.label, GX(c)))
                rows.append((c, list(zip(pos, forced)), st))
            after = cols[-1] + 1
            while GX(after) - GX(cols[-1]) < self.min_gap:
                after += 1
        return rows


class _At:
    def __init__(self, kind, y, x):
        self.kind, self.y, self.x = kind, y, x


def windows_for(o, kind, y, st, x=None, hints=False):
    """The path's window at a row: clearance from a wall, offset from an enemy, the
    stretch's windows, the path's range."""
    lo, hi = o.path_y if o.path_y else (0, 782)
    left_out = x is not None and x in o.clear_but.get(kind.role, ())
    if kind.role in o.clear and not left_out:
        clo, chi, _ = o.clear[kind.role]
        slack = 0 if kind.role in o.clear_whole else 0.5
        if kind.role == "bottom":
            lo, hi = max(lo, y - chi - slack), min(hi, y - clo + slack)
        else:
            lo, hi = max(lo, y + clo - slack), min(hi, y + chi + slack)
    if kind.role in o.clear_over and not left_out:
        d = o.clear_over[kind.role][0] + 0.01
        if kind.role == "bottom":
            hi = min(hi, y - d)
        else:
            lo = max(lo, y + d)
    for name in (kind.name, kind.role):
        if name in o.offsets:
            a, b, _ = o.offsets[name]
            lo, hi = max(lo, y + a), min(hi, y + b)
    if x is not None and hints:
        # Where the outline already fixes the path (level stretches, reached heights,
        # telling points), a row's height must leave it its place.
        for fy, x0, x1, _ in o.flats:
            if x0 <= x <= x1:
                lo, hi = max(lo, fy - 0.5), min(hi, fy + 0.5)
        for rx, ry, _ in o.reaches:
            if rx == x:
                lo, hi = max(lo, ry - 0.5), min(hi, ry + 0.5)
        for klo, khi, x0, x1, _ in o.keeps + o.betweens + o.bands:
            if x0 <= x <= x1:
                lo, hi = max(lo, klo), min(hi, khi)
        for px, py, _ in o.tell_points:
            if px == x:
                lo, hi = max(lo, py - 0.5), min(hi, py + 0.5)
        for px, plo, phi, _ in o.vias:
            if px == x:
                lo, hi = max(lo, plo - 0.5), min(hi, phi + 0.5)
    if st is not None:
        for wnd in st.windows:
            if x is None and wnd.span is not None:
                continue
            if wnd.applies(_At(kind, y, x if x is not None else 0)):
                lo, hi = max(lo, wnd.lo - 0.5), min(hi, wnd.hi + 0.5)
    return lo, hi


def leg_fits(o, x, lo, hi):
    """Whether the path of a stated leg over x (which nothing changes) lies inside lo..hi."""
    for x0, y0, x1, y1, _ in o.legs:
        if x0 < x < x1 and not lo - 1e-9 <= y0 + (x - x0) * (y1 - y0) / (x1 - x0) <= hi + 1e-9:
            return False
    return True


def assign_heights(o, placed, rng):
    """Heights of the free rows, from what each kind's inventory leaves after the fixed
    ones, keeping every group's window open."""
    pools = {}
    allowed = {}
    for name, h in o.heights.items():
        if h[0] == "inv":
            pools[name] = dict(h[1])
        elif h[0] == "set":
            allowed[name] = set(h[1])
    for c, forms, st in placed:
        for rf, forced in forms:
            y = forced if forced is not None else (rf.height.lo if rf.height.fixed else None)
            if y is not None and rf.kind.name in pools:
                if pools[rf.kind.name].get(y, 0) <= 0:
                    raise Retry("heights: the inventory has no room for a fixed height")
                pools[rf.kind.name][y] -= 1
    out = []
    order = list(range(len(placed)))
    rng.shuffle(order)
    # The narrowest free heights first.
    order.sort(key=lambda i: min((rf.height.hi - rf.height.lo) for rf, f in placed[i][1]
                                 if f is None and not rf.height.fixed) if any(
        f is None and not rf.height.fixed for rf, f in placed[i][1]) else -1)
    result = {}
    for i in order:
        c, forms, st = placed[i]
        lo, hi = -1e9, 1e9
        choices = []  # per row form: candidate heights
        for rf, forced in forms:
            if forced is not None or rf.height.fixed:
                choices.append([forced if forced is not None else rf.height.lo])
            else:
                pool = pools.get(rf.kind.name)
                choices.append([y for y in YS if rf.height.allows(y) and (pool is None or pool.get(y, 0) > 0)
                                and (rf.kind.name not in allowed or y in allowed[rf.kind.name])])
        combos = []
        for combo in itertools.islice(itertools.product(*choices), 3000):
            a, b = -1e9, 1e9
            for (rf, _), y in zip(forms, combo):
                wa, wb = windows_for(o, rf.kind, y, st, GX(c), hints=True)
                a, b = max(a, wa), min(b, wb)
            if not any(a <= y <= b for y in YS) and b - a < 8 and not any(rx == GX(c) for rx, _, _ in o.reaches) \
                    and (b < a or any(len(ch) > 1 for ch in choices)):
                continue  # leave the path a grid height to stand at, where the heights are free
            if not leg_fits(o, GX(c), a, b):
                continue
            need = {}
            for (rf, forced), y in zip(forms, combo):
                if forced is None and not rf.height.fixed and rf.kind.name in pools:
                    need[(rf.kind.name, y)] = need.get((rf.kind.name, y), 0) + 1
            if any(pools[k].get(y, 0) < n for (k, y), n in need.items()):
                continue
            weight = 1
            for (k, y), n in need.items():
                weight *= pools[k][y]
            combos.append((combo, weight))
        if not combos:
            raise Retry("heights: no heights leave the path a window at %d" % GX(c))
        combo = rng.choices([cb for cb, _ in combos], [wt for _, wt in combos])[0]
        for (rf, forced), y in zip(forms, combo):
            if forced is None and not rf.height.fixed and rf.kind.name in pools:
                pools[rf.kind.name][y] -= 1
        result[i] = list(combo)
    reach_range_ends(o, placed, result, rng)
    reach_span_ends(o, placed, result, rng)
    tells = {(x, y, k.name) for x, y, k, _ in o.tell_rows}
    for i, (c, forms, st) in enumerate(placed):
        for (rf, forced), y in zip(forms, result[i]):
            x = GX(c)
            fixed_x = (not st.loose and (x == st.x0 or x == st.x1))
            pinned = (x, y, rf.kind.name) in tells or (fixed_x and (rf.height.fixed or forced is not None))
            out.append((Row(x, y, rf.kind, pinned), st))
    return out


def reach_range_ends(o, placed, result, rng):
    """A kind whose heights are a range reaches both ends: where the draws missed an end,
    one free row of the kind that may stand there takes it (its distance's window still
    open). Nothing is drawn when the draws reached both ends."""
    for name, h in o.heights.items():
        if h[0] != "range":
            continue
        members = [(i, j) for i, (c, forms, st) in enumerate(placed) for j, (rf, f) in enumerate(forms)
                   if rf.kind.name == name]
        reach_ends(o, placed, result, rng, members, h[1], h[2])


def reach_span_ends(o, placed, result, rng):
    """A stretch's span of heights of a kind reaches both ends, as reach_range_ends does for
    a kind's heights over the level."""
    pooled = {name for name, h in o.heights.items() if h[0] == "inv"}
    for st in o.stretches:
        for name, lo, hi, _ in st.spans:
            members = [(i, j) for i, (c, forms, s) in enumerate(placed) if s is st
                       for j, (rf, f) in enumerate(forms) if rf.kind.name == name]
            if name not in pooled:
                reach_ends(o, placed, result, rng, members, lo, hi)
            else:
                swap_ends(o, placed, result, rng, members, name, lo, hi)


def swap_ends(o, placed, result, rng, members, name, lo, hi):
    """A span of a kind whose heights an inventory counts: where the stretch's rows miss an
    end, one of them trades heights with a free row of the kind elsewhere that stands at it
    (and whose own stretch does not need it), both distances' windows still open."""
    def free(i, j):
        rf, forced = placed[i][1][j]
        return forced is None and not rf.height.fixed

    def needed(i, j, y):
        """Whether row (i, j) is the only one at y of its stretch's span ends."""
        st = placed[i][2]
        for nm, slo, shi, _ in st.spans:
            if nm == name and y in (slo, shi):
                same = [1 for k, (c, forms, s) in enumerate(placed) if s is st
                        for m, (rf, f) in enumerate(forms) if rf.kind.name == name and result[k][m] == y]
                if len(same) <= 1:
                    return True
        return False

    mine = set(members)
    for end in (lo, hi):
        if any(result[i][j] == end for i, j in members):
            continue
        pairs = []
        for i, j in members:
            rf = placed[i][1][j][0]
            if not free(i, j) or not rf.height.allows(end):
                continue
            y0 = result[i][j]
            for k, (c, forms, st) in enumerate(placed):
                for m, (rf2, f) in enumerate(forms):
                    if (k, m) in mine or rf2.kind.name != name or result[k][m] != end or not free(k, m) \
                            or not rf2.height.allows(y0) or needed(k, m, end):
                        continue
                    if window_opens(o, placed, result, i, j, end) and window_opens(o, placed, result, k, m, y0):
                        pairs.append(((i, j), (k, m)))
        if pairs:
            (i, j), (k, m) = rng.choice(pairs)
            result[k][m], result[i][j] = result[i][j], end


def window_opens(o, placed, result, i, j, y):
    """Whether the rows at placed[i], row j of them at height y, leave the path a grid height
    to stand at (and suit a stated leg there)."""
    c, forms, st = placed[i]
    ys = list(result[i])
    ys[j] = y
    a, b = -1e9, 1e9
    for (rf, _), yy in zip(forms, ys):
        wa, wb = windows_for(o, rf.kind, yy, st, GX(c), hints=True)
        a, b = max(a, wa), min(b, wb)
    return any(a <= yy <= b for yy in YS) and leg_fits(o, GX(c), a, b)


def reach_ends(o, placed, result, rng, members, lo, hi):
    """Where the rows `members` ((row, row form) indices) miss the end lo or hi, one free row of
    them that may stand there takes it, its distance's window still open."""
    for end in (lo, hi):
        if any(result[i][j] == end for i, j in members):
            continue
        cands = []
        for i, j in members:
            c, forms, st = placed[i]
            rf, forced = forms[j]
            if forced is not None or rf.height.fixed or result[i][j] in (lo, hi) or not rf.height.allows(end):
                continue
            if window_opens(o, placed, result, i, j, end):
                cands.append((i, j))
        if cands:
            i, j = rng.choice(cands)
            result[i][j] = end


def assign_sides(o, rows, at_x, rng):
    """Where the outline counts the rows of a kind (or the enemies) above, below and on the
    path, each such row is given its side before the path is made, and the path's window at
    its distance narrows to it. The rows that can stand on one side only go first; the
    others are drawn, a roomier side more often, until every count is met."""
    for name, (n_above, n_below, n_on, _) in o.sides.items():
        win = dict(at_x)
        for r, st in rows:
            lo, hi = windows_for(o, r.kind, r.y, st, r.x, hints=True)
            a, b = win[r.x]
            win[r.x] = (max(a, lo), min(b, hi))
        need = {"above": n_above, "below": n_below, "on": n_on}
        left = [r for r, _ in rows if r.kind.name == name or r.role == name]
        rng.shuffle(left)

        def options(r):
            lo, hi = win[r.x]
            opts = {}
            for side, a, b in (("above", max(lo, r.y + 0.5), hi), ("below", lo, min(hi, r.y - 0.5))):
                if b - a > 1:
                    # A side whose window holds a grid height is easier for the path.
                    opts[side] = (b - a) * (1 if any(a <= y <= b for y in YS) else 0.1)
                elif b >= a and any(a <= y <= b for y in YS):
                    # A window the outline narrows to a line or so (a level stretch, a
                    # reached height) leaves the row that side only, when the path can
                    # stand there at a grid height.
                    opts[side] = 0.5
            if lo <= r.y + 0.49 and r.y - 0.49 <= hi:
                opts["on"] = 20
            return {sd: wt for sd, wt in opts.items() if need[sd] > 0}

        while left:
            left.sort(key=lambda r: len(options(r)))
            r = left.pop(0)
            opts = options(r)
            if not opts:
                raise Retry("sides: the row %r can stand on no side the counts leave" % r)
            sides = sorted(opts)
            side = rng.choices(sides, [opts[sd] * need[sd] for sd in sides])[0]
            need[side] -= 1
            lo, hi = win[r.x]
            if side == "above":
                lo = max(lo, r.y + 0.5)
            elif side == "below":
                hi = min(hi, r.y - 0.5)
            else:
                lo, hi = max(lo, r.y - 0.49), min(hi, r.y + 0.49)
            win[r.x] = (lo, hi)
            a, b = at_x[r.x]
            at_x[r.x] = (max(a, lo), min(b, hi))
        if any(need.values()):
            raise Retry("sides: the counts of %s cannot be met" % name)


# ---------------------------------------------------------------------------------------
# The candy path

class Path:
    def __init__(self, o, rows, rng):
        self.o, self.rng = o, rng
        self.cols = {}  # column -> y
        self.order = []  # sorted columns
        self.fixed = set()
        self.locked = []  # (a, b): no point strictly between columns a and b
        self.rows = rows  # (Row, stretch, lo, hi)
        self.seg_min = o.seg_min or 1
        self.ylo, self.yhi = o.path_y
        self.flats = [(col_of(x0), col_of(x1), y) for y, x0, x1, _ in o.flats]
        self.keeps = [(col_of(x0), col_of(x1), lo, hi) for lo, hi, x0, x1, _ in o.keeps + o.betweens + o.bands]
        self.monotones = [(col_of(x0), col_of(x1)) for x0, x1, _ in o.monotones]
        self.steps = {col_of(x): y1 for x, (y0, y1, _) in o.path_steps.items()}
        self.row_at = {}
        for i, (r, st, lo, hi) in enumerate(rows):
            self.row_at.setdefault(col_of(r.x), []).append(i)
        self.row_cols = sorted(self.row_at)
        self.upto = None  # while meeting the rows in order: only rows up to this index count
        last = o.path_x[1]
        k = 0
        while 1450 + 100 * (k + 1) < last:
            k += 1
        self.last_mark = 1450 + 100 * k  # the last mark that lays a candy
        self.last_col = col_of(last)
        # Heights whose visits the outline counts: only the visits themselves go there.
        self.rare = {y for y, _, _ in o.visits}
        self.allow_rare = False
        self.rare_only = o.visits_only

    # Points
    def pts(self):
        out = []
        for c in self.order:
            out.append(Point(GX(c), self.cols[c]))
            if c in self.steps:
                out.append(Point(GX(c), self.steps[c]))
        return out

    def leaving(self, c):
        """The path's height as it leaves column c: a step's second height."""
        return self.steps.get(c, self.cols[c])

    def y_at_col(self, x):
        """The polyline's y at distance x."""
        o = self.order
        c = col_of(x)
        j = bisect.bisect_left(o, c)
        if j < len(o) and o[j] == c:
            return self.cols[c]
        if j == 0 or j == len(o):
            return None
        a, b = o[j - 1], o[j]
        xa, xb = GX(a), GX(b)
        return self.leaving(a) + (x - xa) * (self.cols[b] - self.leaving(a)) / (xb - xa)

    def y_at_col_exact(self, x):
        """The polyline's y at any distance x (not only a grid x)."""
        j = bisect.bisect_left([GX(c) for c in self.order], x)
        if j < len(self.order) and GX(self.order[j]) == x:
            return self.cols[self.order[j]]
        a, b = self.order[j - 1], self.order[j]
        return self.leaving(a) + (x - GX(a)) * (self.cols[b] - self.leaving(a)) / (GX(b) - GX(a))

    def neighbours(self, c):
        j = bisect.bisect_left(self.order, c)
        left = self.order[j - 1] if j > 0 else None
        if j < len(self.order) and self.order[j] == c:
            j += 1
        right = self.order[j] if j < len(self.order) else None
        return left, right

    def snapshot(self):
        return dict(self.cols), list(self.order), set(self.fixed), list(self.locked)

    def restore(self, snap):
        self.cols, self.order = dict(snap[0]), list(snap[1])
        self.fixed, self.locked = set(snap[2]), list(snap[3])

    def put(self, c, y):
        if c not in self.cols:
            bisect.insort(self.order, c)
        self.cols[c] = y

    def remove(self, c):
        del self.cols[c]
        self.order.remove(c)

    def free_col(self, c, y):
        """Whether a point may stand at column c with height y (without looking at rows)."""
        if c < 0 or c in self.cols or is_mark(GX(c)):
            return False
        if GX(c) >= self.last_mark and c != self.last_col:
            return False  # the last candy lies between the path's last two points
        if not self.ylo <= y <= self.yhi:
            return False
        if y in self.rare and not self.allow_rare:
            return False
        # A point at a row's own distance meets that row's window.
        for k in self.row_at.get(c, ()):
            if not self.rows[k][2] - 1e-9 <= y <= self.rows[k][3] + 1e-9:
                return False
        for a, b in self.locked:
            if a < c < b:
                return False
        for a, b, fy in self.flats:
            if a < c < b and y != fy:
                return False
        for a, b, lo, hi in self.keeps:
            if a <= c <= b and not lo <= y <= hi:
                return False
        for lo, hi, x0, x1, out, _ in self.o.point_keeps:
            if x0 <= GX(c) <= x1 and not any(a <= GX(c) <= b for a, b in out) and not lo <= y <= hi:
                return False
        left, right = self.neighbours(c)
        for a, b in self.monotones:  # no turn: between its neighbours' heights
            if a < c < b and left is not None and right is not None and \
                    not min(self.cols[left], self.cols[right]) <= y <= max(self.cols[left], self.cols[right]):
                return False
        for n in (left, right):
            if n is not None and math.hypot(GX(n) - GX(c), self.cols[n] - y) < self.seg_min:
                return False
            if n is not None and not self.segment_ok(n, self.cols[n], c, y):
                return False
        return True

    def segment_ok(self, a, ya, b, yb):
        """Whether a segment between columns a and b keeps the outline's slope limits and
        least steps."""
        if a > b:
            a, ya, b, yb = b, yb, a, ya
        xa, xb = GX(a), GX(b)
        for sl, x0, x1, _, _ in self.o.slopes:
            if (x0 is None or x0 <= xa and xb <= x1) and abs(yb - ya) > (sl + 0.01) * (xb - xa):
                return False
        for gap, x0, x1, _ in self.o.steps:
            if (x0 is None or x0 <= xa and xb <= x1) and gap.kind in ("min", "range") and xb - xa < gap.lo:
                return False
        return True

    def rows_ok(self, c_lo, c_hi):
        """Every row between columns c_lo and c_hi inside its window (where the path runs)."""
        i = bisect.bisect_left(self.row_cols, c_lo)
        while i < len(self.row_cols) and self.row_cols[i] <= c_hi:
            c = self.row_cols[i]
            v = self.y_at_col(GX(c))
            if v is not None:
                for k in self.row_at[c]:
                    if self.upto is not None and k > self.upto:
                        continue
                    _, _, lo, hi = self.rows[k]
                    if v < lo - 1e-9 or v > hi + 1e-9:
                        return False
            i += 1
        for a, b, lo, hi in self.keeps:
            if b < c_lo or a > c_hi:
                continue
            for x in (GX(a), GX(b)):
                v = self.y_at_col(x)
                if v is not None and not lo - 1e-9 <= v <= hi + 1e-9:
                    return False
        return True

    def try_put(self, c, y, check=True):
        if not self.free_col(c, y):
            return False
        self.put(c, y)
        left, right = self.neighbours(c)
        if check and not self.rows_ok(left if left is not None else c, right if right is not None else c):
            self.remove(c)
            return False
        if self.o.turns is not None or True:
            # No level segment outside the declared level stretches.
            for n in (left, right):
                if n is not None and self.cols[n] == y and not self.in_flat(min(n, c), max(n, c)):
                    self.remove(c)
                    return False
        return True

    def in_flat(self, a, b):
        return any(fa <= a and b <= fb for fa, fb, _ in self.flats)


class Targets(list):
    """Spots of which one must bring the path near its height there: a clearance stated in
    whole numbers, the path within half a pixel of the middle of the whole pixel it names,
    or at the pixel's closed end (`closed`: its offset from the middle, None when open)."""
    tol = 0.49
    closed = None

    def hit(self, pv, v):
        return abs(pv - v) < 0.5 - 1e-9 or self.closed is not None and abs(pv - v - self.closed) < 1e-9


def attain(p, x, t, tol=0.5, far=False):
    """Makes the path's y at distance x come within tol of t: a point at x when it can, else
    one or two points around it (with far, failing those, one point further off). The points
    it places stay, and no later point goes between them."""
    c = col_of(x)
    moved = None
    if c in p.cols and c not in p.fixed:
        moved = p.cols[c]
        p.remove(c)
    if t == int(t) and int(t) in YS and put_holding(p, c, int(t), fix=True):
        return True
    left, right = p.neighbours(c)
    cands = []
    lo_c = max(left + 1 if left is not None else c - 10, c - 10)
    hi_c = min(right - 1 if right is not None else c + 10, c + 10)
    ys = [y for y in YS if p.ylo <= y <= p.yhi]
    for cc in range(lo_c, hi_c + 1):
        if cc == c:
            continue
        for y in ys:
            v = through(p, x, c, cc, y, left, right)
            if v is not None and abs(v - t) <= tol:
                cands.append(((cc, y),))
    for c1 in range(lo_c, c):
        for c2 in range(c + 1, hi_c + 1):
            for y1 in ys:
                # y2 from the line through (c1, y1) that meets t at x
                for y2 in ys:
                    v = y1 + (x - GX(c1)) * (y2 - y1) / (GX(c2) - GX(c1))
                    if abs(v - t) <= tol:
                        cands.append(((c1, y1), (c2, y2)))
    p.rng.shuffle(cands)
    cands.sort(key=len)
    for cand in cands[:300]:
        if put_many_holding(p, list(cand), fix=True, keep_x=x, keep_t=t, keep_tol=tol):
            a, b = min(cc for cc, _ in cand), max(cc for cc, _ in cand)
            l2 = a if a < c else p.neighbours(a)[0]
            r2 = b if b > c else p.neighbours(b)[1]
            if l2 is not None and r2 is not None:
                p.locked.append((l2, r2))
            return True
    if far and far_point(p, x, t, c, (lo_c, hi_c), ys, tol):
        return True
    if moved is not None:
        p.put(c, moved)
    return False


def through(p, x, c, cc, y, left, right):
    """The height at x of the segment from a new point (cc, y) to column c's neighbour on the
    other side (left or right of c), or None when there is no such neighbour."""
    if cc < c and right is not None:
        xa, ya, xb, yb = GX(cc), y, GX(right), p.cols[right]
    elif cc > c and left is not None:
        xa, ya, xb, yb = GX(left), p.cols[left], GX(cc), y
    else:
        return None
    return ya + (x - xa) * (yb - ya) / (xb - xa)


def far_point(p, x, t, c, near, ys, tol=0.5):
    """A height between two grid heights on a long gentle segment: one point beyond the
    columns `near` that attain searched, whose segment to the neighbour on the other side of
    x gives t. It stays, and nothing goes into its segment."""
    left, right = p.neighbours(c)
    cands = []
    before = range(max(near[0] - 30, left + 1 if left is not None else near[0]), near[0])
    after = range(near[1] + 1, min(near[1] + 30, right - 1 if right is not None else near[1]) + 1)
    for cc in list(before) + list(after):
        for y in ys:
            v = through(p, x, c, cc, y, left, right)
            if v is not None and abs(v - t) <= tol:
                cands.append((cc, y))
    p.rng.shuffle(cands)
    for cc, y in cands:
        if put_many_holding(p, [(cc, y)], fix=True, keep_x=x, keep_t=t, keep_tol=tol):
            p.locked.append((cc, right) if cc < c else (left, cc))
            return True
    return False


def level_segment(p, cand):
    for cc, y in cand:
        left, right = p.neighbours(cc)
        for n in (left, right):
            if n is not None and p.cols[n] == y and not p.in_flat(min(n, cc), max(n, cc)):
                return True
    return False


def violated(p, c_lo, c_hi):
    """Row columns between c_lo and c_hi whose rows (counted under p.upto) the path misses."""
    out = []
    i = bisect.bisect_left(p.row_cols, c_lo)
    while i < len(p.row_cols) and p.row_cols[i] <= c_hi:
        rc = p.row_cols[i]
        v = p.y_at_col(GX(rc))
        for k in p.row_at[rc]:
            if p.upto is not None and k > p.upto:
                continue
            _, _, lo, hi = p.rows[k]
            if v is not None and (v < lo - 1e-9 or v > hi + 1e-9):
                out.append(rc)
                break
        i += 1
    return out


def window_at(p, rc):
    ks = [k for k in p.row_at[rc] if p.upto is None or k <= p.upto]
    return max(p.rows[k][2] for k in ks), min(p.rows[k][3] for k in ks)


def put_holding(p, c, y, fix=False):
    return put_many_holding(p, [(c, y)], fix)


def put_many_holding(p, pts, fix=False, keep_x=None, keep_t=None, keep_lo=None, keep_hi=None, keep_tol=0.5):
    """Puts points; where that swings the path out of a row's window, holds the path at
    those rows with points of their own, near where it ran before (never between the new
    points). With keep_x the path's y there must stay within 0.5 of keep_t. Undoes it all
    and answers False when that does not work out."""
    before = {rc: p.y_at_col(GX(rc)) for rc in p.row_cols}
    for c, y in pts:
        if not p.free_col(c, y):
            return False
    added = []
    for c, y in pts:
        p.put(c, y)
        added.append(c)
    lo_guard, hi_guard = min(c for c, _ in pts), max(c for c, _ in pts)
    ok = False
    for _ in range(16):
        if level_segment(p, [(c, p.cols[c]) for c in added]) or turns_in_monotone(p):
            break
        if keep_x is not None:
            v = p.y_at_col(keep_x)
            if keep_t is not None:
                keep_lo, keep_hi = keep_t - keep_tol, keep_t + keep_tol
            if v is None or not keep_lo - 1e-9 <= v <= keep_hi + 1e-9:
                break
        bad = set()
        for a in added:
            bad.update(violated(p, *bounds(p, a)))
        bad = sorted(bad - set(p.cols))
        if not bad:
            ok = all(p.rows_ok(*bounds(p, a)) for a in added)
            break
        if any(lo_guard < rc < hi_guard for rc in bad):
            break
        # Hold the missed row nearest to the new points first; the others may come right.
        rc = min(bad, key=lambda b: min(abs(b - a) for a, _ in pts))
        lo, hi = window_at(p, rc)
        v = before.get(rc)
        ys = sorted((yy for yy in YS if lo <= yy <= hi), key=lambda yy: abs(yy - (v if v is not None else yy)))
        for yy in ys[:5]:
            if p.free_col(rc, yy) and not level_segment(p, [(rc, yy)]):
                p.put(rc, yy)
                added.append(rc)
                break
        else:
            break
    if ok:
        if fix:
            for c, _ in pts:
                p.fixed.add(c)
        return True
    for a in added:
        p.remove(a)
    return False


def turns_in_monotone(p):
    """Whether the path turns inside a span the outline says it does not turn in."""
    from validate import turns_of
    for a, b in p.monotones:
        inside = [Point(GX(c), p.cols[c]) for c in p.order if a <= c <= b]
        if turns_of(inside):
            return True
    return False


def bounds(p, c):
    left, right = p.neighbours(c)
    return (left if left is not None else c), (right if right is not None else c)


def build_path(o, rows, rng):
    p = Path(o, rows, rng)
    for x, y, _ in o.tell_points:
        p.put(col_of(x), y)
        p.fixed.add(col_of(x))
    for y, x0, x1, _ in o.flats:
        for x in (x0, x1):
            p.put(col_of(x), y)
            p.fixed.add(col_of(x))
    for x, (y0, y1, _) in o.path_steps.items():
        p.put(col_of(x), y0)  # the step's first height; it leaves at its second
        p.fixed.add(col_of(x))
    for x0, y0, x1, y1, _ in o.legs:
        for x, y in ((x0, y0), (x1, y1)):
            if x == x0 and x in o.path_steps:
                if y != o.path_steps[x][1]:
                    raise Retry("a leg from the step at %d leaves from %d" % (x, o.path_steps[x][1]))
                continue
            p.put(col_of(x), y)
            p.fixed.add(col_of(x))
        p.locked.append((col_of(x0), col_of(x1)))
    for x, lo, hi, _ in o.vias:
        c = col_of(x)
        ys = [y for y in YS if lo <= y <= hi and p.ylo <= y <= p.yhi and
              all(p.rows[k][2] - 1e-9 <= y <= p.rows[k][3] + 1e-9 for k in p.row_at.get(c, ()))]
        if not ys:
            raise Retry("no height for the point at %d" % x)
        p.put(c, rng.choice(ys))
        p.fixed.add(c)
    c0, c1 = col_of(o.path_x[0]), col_of(o.path_x[1])
    if c0 is None or c1 is None:
        raise Retry("the path's ends are off the grid")
    for c in (c0, c1):
        if c not in p.cols:
            lo, hi = o.path_y
            y = rng.choice([y for y in YS if lo <= y <= hi])
            for klo, khi, x0, x1, _ in o.keeps + o.betweens + o.bands:
                if x0 <= GX(c) <= x1:
                    lo, hi = max(lo, klo), min(hi, khi)
            if not lo <= y <= hi and any(lo <= yy <= hi for yy in YS):
                # The end lies in a band: a height inside it.
                y = rng.choice([yy for yy in YS if lo <= yy <= hi])
            p.put(c, y)
    for (x0, x1), n in o.flat_points.items():
        level_points(p, x0, x1, n)
    for x0, x1, lo, hi, _ in o.zigzags:
        if (x0, x1) in o.zigzag_points:
            Zigzag(p, x0, x1, lo, hi, o.zigzag_points[(x0, x1)]).make()
    # A height the path reaches at a grid height inside a band is a point of its own, before
    # the band's ends are drawn (a narrow band leaves no other way to reach it).
    for x, y, _ in o.reaches:
        c = col_of(x)
        if y in YS and c not in p.cols and any(x0 <= x <= x1 and lo <= y <= hi
                                               for lo, hi, x0, x1, _ in o.betweens + o.bands):
            p.put(c, y)
            p.fixed.add(c)
    # Both ends of each stretch the path keeps within a band, inside the band; where the
    # outline states the path's height at an end (reach), that height decides the end.
    reached_x = {x for x, _, _ in o.reaches}
    # A band's edge between two grid heights is reached on the path's line at one of the
    # band's ends, as a stated height there.
    implied = []
    for lo, hi, x0, x1, _ in o.betweens:
        for yv in (lo, hi):
            if yv in YSET:
                continue
            ends = [x for x in (x0, x1) if x not in reached_x]
            if not ends:
                raise Retry("no end of the band %s..%s at %d..%d is left to reach %s" % (lo, hi, x0, x1, yv))
            x = rng.choice(ends)
            reached_x.add(x)
            implied.append((x, yv))
    for lo, hi, x0, x1, _ in o.betweens + o.bands:
        for x, inward in ((x0, 1), (x1, -1)):
            if x in reached_x:
                continue
            c = col_of(x)
            v = path_at(p.pts(), x)
            if c in p.cols and lo <= p.cols[c] <= hi:
                p.fixed.add(c)
            elif any(a < c < b for a, b in p.locked) and v is not None and lo <= v <= hi:
                continue  # a leg already runs there, inside the band
            elif c in p.cols or not anchor(p, c, inward, lo, hi):
                raise Retry("no point holds the path inside %s..%s at %d" % (lo, hi, x))
    # The bands the path swings across, both edges reached.
    for lo, hi, x0, x1, _ in o.betweens:
        for yv in (lo, hi):
            if yv in YSET and not reached_in(p, yv, x0, x1) and not place_band(p, yv, col_of(x0), col_of(x1)):
                raise Retry("no spot between %d and %d reaches %s" % (x0, x1, yv))
    # Every row inside its window.
    for _ in range(6):
        bad = False
        for i, (r, st, lo, hi) in enumerate(rows):
            v = p.y_at_col(r.x)
            if v is not None and lo - 1e-9 <= v <= hi + 1e-9:
                continue
            bad = True
            if not satisfy(p, r, lo, hi, v, i):
                raise Retry("the row %r cannot be met (window %s..%s)" % (r, lo, hi))
        if not bad:
            break
    else:
        raise Retry("rows keep breaking each other's windows")
    # The candies whose height the outline states, to the hundredth.
    for x, t in candy_targets(o):
        if not exact_at(p, x, t):
            raise Retry("no pair of points lays the candy at mark %d at y %s" % (x, t))
    from validate import turns_of
    # When the rows alone make the path turn more often than stated, it turns as seldom as
    # they allow, and each extreme goes where it adds the fewest turns.
    fewest = o.turns is not None and turns_of(p.pts()) > o.turns
    if fewest:
        straighten(p, o.turns)
    # The stated extremes, reached at a row where the window allows.
    targets = []
    for role, (lo, hi, _) in o.clear.items():
        if not o.clear_attained[role]:
            continue
        whole = role in o.clear_whole
        for t in ((lo + 0.5, hi - 0.5) if whole else (lo, hi)):
            cands = [(r, rlo, rhi) for r, st, rlo, rhi in rows
                     if r.role == role and r.x not in o.clear_but.get(role, ())]
            tg = Targets if whole else list
            targets.append(tg([(r.x, r.y - t if role == "bottom" else r.y + t, rlo, rhi) for r, rlo, rhi in cands]))
            if whole:
                # The whole pixel is closed at the stated clearance itself (unless a clear-over
                # bound forbids it).
                low = t < (lo + hi) / 2
                targets[-1].closed = (0.5 if (role == "bottom") == low else -0.5)
                if low and role in o.clear_over and o.clear_over[role][0] >= lo:
                    targets[-1].closed = None
    for name, (lo, hi, _) in o.offsets.items():
        if not o.offset_attained[name]:
            continue
        for t in (lo, hi):
            targets.append([(r.x, r.y + t, rlo, rhi) for r, st, rlo, rhi in rows
                            if r.kind.name == name or r.role == name])
    for st in o.stretches:
        for wnd in st.windows:
            if wnd.inside:
                continue
            for t in (wnd.lo, wnd.hi):
                targets.append([(r.x, t, rlo, rhi) for r, s, rlo, rhi in rows if s is st and wnd.applies(r)])
    rng.shuffle(targets)
    reaches = [(x, y) for x, y, _ in o.reaches] + implied
    n_reaches = len(reaches)
    targets = [[(x, y, -1e9, 1e9)] for x, y in reaches] + targets
    for ti, cands in enumerate(targets):
        tg = cands if isinstance(cands, Targets) else None
        tol = tg.tol if tg else 0.5
        cands = [cd for cd in cands if cd[2] - 1e-9 <= cd[1] <= cd[3] + 1e-9]
        if p.rare_only:
            cands = [cd for cd in cands if cd[1] not in p.rare]
        met = [x for x, v, _, _ in cands if p.y_at_col(x) is not None and
               (tg.hit(p.y_at_col(x), v) if tg else abs(p.y_at_col(x) - v) <= tol)]
        if met:
            # Already reached: keep it so, with points of its own when the segment that
            # gives it is long, else by letting no point into that segment.
            x = met[0]
            c = col_of(x)
            if c in p.cols:
                p.fixed.add(c)
                continue
            left, right = p.neighbours(c)
            v = [cd[1] for cd in cands if cd[0] == x][0]
            if right - left <= 8 or not attain(p, x, v, tol):
                p.locked.append((left, right))
            continue
        rng.shuffle(cands)
        ok = False
        if fewest:
            scored = []
            for x, v, _, _ in cands[:12]:
                snap = p.snapshot()
                p.allow_rare = not p.rare_only
                if attain(p, x, v, tol):
                    scored.append((turns_of(p.pts()), len(scored), x, v))
                p.allow_rare = False
                p.restore(snap)
            cands = [(x, v, 0, 0) for _, _, x, v in sorted(scored)]
        for x, v, _, _ in cands[:12]:
            # A stated extreme may stand at a counted height, but for visits ... only.
            p.allow_rare = not p.rare_only
            end = v + tg.closed if tg and tg.closed is not None else None
            ok = end is not None and end == int(end) and int(end) in YS and \
                put_holding(p, col_of(x), int(end), fix=True)
            ok = ok or attain(p, x, v, tol, far=ti < n_reaches)
            p.allow_rare = False
            if ok:
                break
        if not ok and ti >= n_reaches:
            # None of them near: a point further off on a gentle segment.
            for x, v, _, _ in cands[:12]:
                p.allow_rare = not p.rare_only
                ok = attain(p, x, v, tol, far=True)
                p.allow_rare = False
                if ok:
                    break
        if not ok:
            raise Retry("no spot reaches %s" % ((cands[0][1],) if cands else "a target"))
    # The path's extremes as points, when nothing gave them yet.
    for yv in o.path_y:
        if yv not in p.cols.values():
            if not place_anywhere(p, yv):
                raise Retry("no spot for the extreme %d" % yv)
    for y, times, _ in o.visits:
        for _ in range(times):
            if visits(p, y) >= times:
                break
            p.allow_rare = True
            placed = place_anywhere(p, y)
            p.allow_rare = False
            if not placed:
                raise Retry("no spot for another visit of %d" % y)
    for x0, x1, lo, hi, _ in o.zigzags:
        if (x0, x1) not in o.zigzag_points:
            zigzag(p, col_of(x0), col_of(x1), lo, hi, o.points)
    count = o.points - len(o.repeats)  # a repeated point stands once in p
    from validate import turns_of
    if o.turns is not None and turns_of(p.pts()) > o.turns:
        straighten(p, o.turns)
    if len(p.cols) > count:
        raise Retry("more points needed than the count: %d" % len(p.cols))
    fill(p, count)
    if len(p.cols) != count:
        raise Retry("the filler stopped at %d points" % len(p.cols))
    tune_candies(p, o)
    return p


def tune_candies(p, o):
    """Brings the candies' stated mean height and their count inside a band true: free points
    move one grid step at a time, each keeping its place in the path's rises and falls (so
    that the turns stay as they are) and every window that holds there."""
    facts = [(x0, x1, f) for x0, x1, f, _ in o.candy_facts if "mean" in f or "in" in f]
    if not facts:
        return
    first, last = GX(p.order[0]), GX(p.order[-1])
    marks = [m for m in range(1450, last, 100) if first < m < last]
    pts = p.pts()
    ys = {m: path_at(pts, m) for m in marks}

    def cost():
        total = 0.0
        for x0, x1, f in facts:
            vals = [ys[m] for m in marks if x0 <= m <= x1]
            if not vals:
                continue
            if "mean" in f:
                total += max(0.0, abs(sum(vals) / len(vals) - f["mean"]) - 0.4) * 10
            if "in" in f:
                lo, hi, n = f["in"]
                total += abs(sum(1 for v in vals if lo <= v <= hi) - n)
                total += sum(1 for v in vals if lo - 1 < v < lo or hi < v < hi + 1)
        return total

    def local(c):
        left, right = p.neighbours(c)
        a = GX(left) if left is not None else first
        b = GX(right) if right is not None else last
        return [m for m in marks if a < m < b], left, right

    # Heights the path must reach (its extremes, the edges of its bands): a point there moves
    # only while another point still reaches it.
    reach = [(y, None, None) for y in o.path_y] + \
        [(e, x0, x1) for lo, hi, x0, x1, _ in o.betweens for e in (lo, hi)]

    def may_leave(c, y0):
        for y, x0, x1 in reach:
            if y == y0 and (x0 is None or x0 <= GX(c) <= x1) and not any(
                    cc != c and p.cols[cc] == y and (x0 is None or x0 <= GX(cc) <= x1) for cc in p.order):
                return False
        return True

    free = [c for c in p.order if c not in p.fixed and not any(a < c < b for a, b in p.locked)]
    cur = cost()
    tries = 0
    temp = 1.0
    while cur > 0 and tries < 40000 and free:
        tries += 1
        temp = max(0.02, temp * 0.9998)
        c = p.rng.choice(free)
        ms, left, right = local(c)
        if left is None or right is None or not ms:
            continue
        y0, ya, yb = p.cols[c], p.cols[left], p.cols[right]
        j = YS.index(y0) + p.rng.choice((-2, -1, 1, 2))
        if not 0 <= j < len(YS) or not may_leave(c, y0):
            continue
        y = YS[j]
        # The point keeps its place in the rises and falls.
        if (y - ya) * (y0 - ya) <= 0 or (y - yb) * (y0 - yb) <= 0:
            continue
        p.remove(c)
        if not p.try_put(c, y):
            p.put(c, y0)
            continue
        old = {m: ys[m] for m in ms}
        for m in ms:
            ys[m] = p.y_at_col_exact(m)
        new = cost()
        if new <= cur or p.rng.random() < math.exp((cur - new) / temp):
            cur = new
        else:
            p.remove(c)
            p.put(c, y0)
            ys.update(old)


def level_points(p, x0, x1, n):
    """A level stretch of exactly n points (its ends among them, a repeated point counted
    twice): the points between its ends at free columns, and nothing more goes between."""
    c0, c1 = col_of(x0), col_of(x1)
    y = p.cols[c0]
    have = [c for c in p.order if c0 <= c <= c1]
    need = n - len(have) - sum(1 for x in p.o.repeats if x0 <= x <= x1)
    for _ in range(200):
        if need <= 0:
            break
        cols = [c for c in range(c0 + 1, c1) if c not in p.cols and not is_mark(GX(c))]
        if len(cols) < need:
            break
        pick = sorted(p.rng.sample(cols, need))
        allc = sorted(have + pick)
        if all(p.segment_ok(a, y, b, y) for a, b in zip(allc, allc[1:])):
            for c in pick:
                p.put(c, y)
            need = 0
    if need > 0:
        raise Retry("the level stretch %d..%d cannot hold %d points" % (x0, x1, n))
    p.locked.append((c0, c1))


def straighten(p, want):
    """Where meeting the rows left the path turning more often than stated, the heights of
    the points that nothing holds are chosen again, by a search over the points in order
    that turns as seldom as the rows' windows allow. Held are the fixed points, the points
    of locked spans (zigzags, level stretches, reached heights), the path's extremes and the
    counted heights; no level segment comes of it outside the level stretches."""
    from validate import turns_of
    held = set(p.fixed) | {p.order[0], p.order[-1]}
    for a, b in p.locked:
        held.update(c for c in p.order if a <= c <= b)
    held.update(c for c in p.order if p.cols[c] in (p.ylo, p.yhi) or p.cols[c] in p.rare)
    order = p.order
    ys_free = [y for y in YS if p.ylo <= y <= p.yhi and y not in p.rare and y not in (p.ylo, p.yhi)]

    def options(c):
        if c in held:
            return [p.cols[c]]
        wins = [p.rows[k][2:] for k in p.row_at.get(c, ())]
        lo = max([w[0] for w in wins], default=-1e9)
        hi = min([w[1] for w in wins], default=1e9)
        return [y for y in ys_free if lo - 1e-9 <= y <= hi + 1e-9 and
                all(not (ka < c < kb) or klo <= y <= khi for ka, kb, klo, khi in p.keeps)]

    def seg_ok(a, ya, b, yb):
        if ya == yb and not p.in_flat(a, b):
            return False
        if not p.segment_ok(a, ya, b, yb) or math.hypot(GX(b) - GX(a), yb - ya) < p.seg_min:
            return False
        i = bisect.bisect_right(p.row_cols, a)
        while i < len(p.row_cols) and p.row_cols[i] < b:
            rc = p.row_cols[i]
            v = ya + (GX(rc) - GX(a)) * (yb - ya) / (GX(b) - GX(a))
            for k in p.row_at[rc]:
                if not p.rows[k][2] - 1e-9 <= v <= p.rows[k][3] + 1e-9:
                    return False
            i += 1
        return True

    # best[(y, sign)] = (turns, back pointer) for the points so far
    best = {(y, 0): (0, None) for y in options(order[0])}
    trail = [best]
    for a, b in zip(order, order[1:]):
        nxt = {}
        for yb in options(b):
            for (ya, sg), (t, _) in best.items():
                if not seg_ok(a, ya, b, yb):
                    continue
                s2 = sg if yb == ya else (1 if yb > ya else -1)
                t2 = t + (1 if sg and s2 != sg else 0)
                key = (yb, s2)
                if key not in nxt or t2 < nxt[key][0]:
                    nxt[key] = (t2, (ya, sg))
        if not nxt:
            return
        best = nxt
        trail.append(best)
    key = min(best, key=lambda k: best[k][0])
    if best[key][0] >= turns_of(p.pts()):
        return
    ys = []
    for level in range(len(trail) - 1, -1, -1):
        ys.append(key[0])
        key = trail[level][key][1]
    for c, y in zip(order, reversed(ys)):
        p.cols[c] = y


def visits(p, y):
    return sum(1 for i, c in enumerate(p.order) if p.cols[c] == y and (i == 0 or p.cols[p.order[i - 1]] != y))


def satisfy(p, r, lo, hi, v, upto):
    """A point at (or near) a row so that the path there comes inside lo..hi, keeping the
    rows before it (in table order) inside theirs."""
    c = col_of(r.x)
    p.upto = upto
    ys = [y for y in YS if lo - 1e-9 <= y <= hi + 1e-9]
    if v is not None:
        ys.sort(key=lambda y: abs(y - v) + p.rng.random() * 60)
    else:
        p.rng.shuffle(ys)
    try:
        for y in ys:
            if p.try_put(c, y):
                return True
        # Hold the path at the rows the new point would swing it away from.
        for y in ys[:6]:
            if put_holding(p, c, y):
                return True
        if near(p, r, lo, hi, c):
            return True
        # A window too narrow for a single point: two points around the row.
        if hi - lo < 36 and attain(p, r.x, (lo + hi) / 2, (hi - lo) / 2 - 1e-6):
            return True
        # A point at the row whose neighbour stands at its height: a point of a neighbouring
        # height between them first, so that no level segment comes of it.
        for y in ys[:6]:
            if split_level(p, c, y):
                return True
        return False
    finally:
        p.upto = None


def split_level(p, c, y):
    left, right = p.neighbours(c)
    mids = []
    for n in (left, right):
        if n is not None and p.cols[n] == y and not p.in_flat(min(n, c), max(n, c)):
            if abs(n - c) < 2:
                return False
            j = YS.index(y)
            mids.append(((n + c) // 2, [YS[k] for k in (j - 1, j + 1) if 0 <= k < len(YS)]))
    if not mids:
        return False
    for ys in itertools.product(*[opts for _, opts in mids]):
        pts = [(m, ym) for (m, _), ym in zip(mids, ys)] + [(c, y)]
        if put_many_holding(p, pts):
            return True
    return False


def hold_before(p, c, upto):
    left, _ = p.neighbours(c)
    if left is None:
        return False
    j = bisect.bisect_left(p.row_cols, c) - 1
    while j >= 0 and p.row_cols[j] > left:
        rc = p.row_cols[j]
        idx = [k for k in p.row_at[rc] if k <= upto]
        if idx and rc not in p.cols:
            v = p.y_at_col(GX(rc))
            lo = max(p.rows[k][2] for k in idx)
            hi = min(p.rows[k][3] for k in idx)
            ys = sorted((y for y in YS if lo <= y <= hi), key=lambda y: abs(y - v))
            p.upto = upto - 1
            try:
                for y in ys[:3]:
                    if p.try_put(rc, y):
                        return True
            finally:
                p.upto = upto
            return False
        j -= 1
    return False


def near(p, r, lo, hi, c):
    """A point a few columns off the row that brings the path at the row inside lo..hi."""
    for d in (1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 8, -8, 10, -10, 12, -12, 15, -15):
        cc = c + d
        for y in YS:
            if not p.free_col(cc, y):
                continue
            p.put(cc, y)
            vv = p.y_at_col(r.x)
            p.remove(cc)
            if vv is None or not lo - 1e-9 <= vv <= hi + 1e-9:
                continue
            if put_many_holding(p, [(cc, y)], keep_x=r.x, keep_lo=lo, keep_hi=hi):
                return True
    return False


def anchor(p, c, inward, lo, hi):
    """A point at column c, or a few columns inward, at a height inside lo..hi (and inside
    the windows of the rows there)."""
    for d in range(4):
        cc = c + inward * d
        ys = [y for y in YS if lo <= y <= hi and all(
            blo <= y <= bhi for blo, bhi, x0, x1, _ in p.o.betweens + p.o.bands if x0 <= GX(cc) <= x1)]
        for k in p.row_at.get(cc, ()):
            ys = [y for y in ys if p.rows[k][2] - 1e-9 <= y <= p.rows[k][3] + 1e-9]
        p.rng.shuffle(ys)
        for y in ys:
            if p.free_col(cc, y) and not level_segment(p, [(cc, y)]):
                p.put(cc, y)
                p.fixed.add(cc)
                return True
        for y in ys:  # a neighbour at the same height gets a point of another between
            if p.free_col(cc, y) and with_break(p, cc, y, lo, hi):
                p.fixed.add(cc)
                return True
    return False


def with_break(p, c, y, lo, hi):
    """Puts (c, y) and, between it and a neighbour at the same height, a point of another
    height inside lo..hi; undoes both and answers False when no level segment can be
    avoided so."""
    p.put(c, y)
    added = [c]
    for n in p.neighbours(c):
        if n is not None and p.cols[n] == y and abs(n - c) >= 2 and not p.in_flat(min(n, c), max(n, c)):
            m = (n + c) // 2
            ys = [yy for yy in YS if yy != y and lo <= yy <= hi and p.free_col(m, yy)]
            if ys:
                p.put(m, p.rng.choice(ys))
                added.append(m)
    if not level_segment(p, [(k, p.cols[k]) for k in added]):
        return True
    for k in added:
        p.remove(k)
    return False


def candy_targets(o):
    """(mark, y) of each candy whose height the outline's runner lines state."""
    first = 1450
    while first <= o.path_x[0]:
        first += 100
    out = []
    if "first-candy" in o.runner and "y" in o.runner["first-candy"][0]:
        out.append((first, o.runner["first-candy"][0]["y"]))
    for n, vals, _ in o.runner_candies:
        if "y" in vals and n > 0:
            out.append((first + 100 * (n - 1), vals["y"]))
        elif "y" in vals and "mark" in vals:
            out.append((vals["mark"], vals["y"]))
    return out


def exact_at(p, x, t, tol=0.005):
    """Makes the path's y at distance x (a candy mark) come within tol of t: the segment
    over x is kept when it already does, else a segment of one or two new points that does
    replaces the free points around x. The segment's ends stay and nothing goes between."""
    left = max((c for c in p.order if GX(c) < x), default=None)
    right = min((c for c in p.order if GX(c) > x), default=None)
    if left is None or right is None:
        return False
    v = path_at(p.pts(), x)
    if v is not None and abs(v - t) <= tol:
        if p.cols[left] != p.cols[right]:  # a level stretch keeps its height anyway
            p.fixed.update((left, right))
            p.locked.append((left, right))
        return True
    cl = max(c for c in range(left, right + 1) if GX(c) < x)
    cr = min(c for c in range(left, right + 1) if GX(c) > x)
    ys = [y for y in YS if p.ylo <= y <= p.yhi]
    # The points that may go: free ones, up to the nearest fixed point on each side.
    lo_c = max([c for c in p.order if c <= cl and c in p.fixed] + [cl - 30])
    hi_c = min([c for c in p.order if c >= cr and c in p.fixed] + [cr + 30])
    cands = []
    for a in range(lo_c, cl + 1):
        for b in range(cr, hi_c + 1):
            yas = [p.cols[a]] if a in p.fixed else ys
            ybs = [p.cols[b]] if b in p.fixed else ys
            for ya in yas:
                for yb in ybs:
                    if ya != yb and abs(ya + (x - GX(a)) * (yb - ya) / (GX(b) - GX(a)) - t) <= tol:
                        cands.append(((a, ya), (b, yb)))
    p.rng.shuffle(cands)
    for ends in cands[:200]:
        (a, _), (b, _) = ends
        gone = [(c, p.cols[c]) for c in p.order if a <= c <= b and c not in p.fixed]
        for c, _ in gone:
            p.remove(c)
        new = [(c, y) for c, y in ends if c not in p.cols]
        for c, y in new:  # a free neighbour at the same height would make a level segment
            for n in p.neighbours(c):
                if n is not None and n not in p.fixed and p.cols[n] == y and not p.in_flat(min(n, c), max(n, c)):
                    gone.append((n, y))
                    p.remove(n)
        if put_many_holding(p, new, fix=True):
            aa = max(c for c in p.order if GX(c) < x)
            bb = min(c for c in p.order if GX(c) > x)
            if (aa, bb) == (a, b):
                p.fixed.update((a, b))
                p.locked.append((a, b))
                return True
            for c, _ in new:
                p.remove(c)
                p.fixed.discard(c)
        for c, y in gone:
            p.put(c, y)
    return False


def reached_in(p, y, x0, x1):
    """Whether the path reaches y (within 0.5) at a point between x0 and x1 or at either end."""
    vals = [p.cols[c] for c in p.order if x0 <= GX(c) <= x1] + [p.y_at_col(x0), p.y_at_col(x1)]
    return any(v is not None and abs(v - y) <= 0.5 for v in vals)


def place_band(p, y, c_lo, c_hi):
    """A point at height y somewhere between columns c_lo and c_hi, before the rows are met
    (they come after and work around it). A neighbour at the same height gets a point of
    another height between them, so that no level segment comes of it. A height off the grid
    has no point of its own."""
    if y not in YS:
        return False
    cols = list(range(c_lo, c_hi + 1))
    p.rng.shuffle(cols)
    for c in cols:
        if p.free_col(c, y) and with_break(p, c, y, 0, 782):
            return True
    return False


def place_anywhere(p, y):
    cols = list(range(p.order[0] + 1, p.order[-1]))
    p.rng.shuffle(cols)
    for c in cols[:3000]:
        if p.try_put(c, y):
            return True
    return False


def zigzag(p, c0, c1, lo, hi, budget_total):
    """Teeth between lo and hi every one to three columns."""
    ys_lo = [y for y in YS if lo <= y <= lo + 107]
    ys_hi = [y for y in YS if hi - 107 <= y <= hi]
    c = c0 + 1
    while c < c1 and len(p.cols) < budget_total - 15:
        left, _ = p.neighbours(c)
        prev = p.cols[left] if left is not None else (lo + hi) / 2
        ys = ys_hi if prev < (lo + hi) / 2 else ys_lo
        ys = ys[:]
        p.rng.shuffle(ys)
        for y in ys:
            if p.try_put(c, y):
                break
        c += p.rng.randint(1, 3)


def turn_gap_ok(p, c, gap):
    """No two turns of the path within `gap` of each other near column c."""
    from validate import turn_points
    j = bisect.bisect_left(p.order, c)
    lo, hi = max(0, j - 8), min(len(p.order), j + 9)
    tp = turn_points([Point(GX(k), p.cols[k]) for k in p.order[lo:hi]])
    return all(b.x - a.x >= gap for a, b in zip(tp, tp[1:]))


def fill(p, count):
    """Filler points up to the count, each between its neighbours' heights (so that the path
    turns no more often), but for the teeth that bring the turns to the stated number: a
    tooth in the middle of the path adds two turns, one in its first or last sloping segment
    adds one."""
    o = p.o
    from validate import turns_of
    want = o.turns
    tries = 0
    while len(p.cols) < count and tries < 30000:
        tries += 1
        gaps = [(a, b) for a, b in zip(p.order, p.order[1:]) if b - a >= 2]
        if o.last_longest and gaps and gaps[-1][1] == p.order[-1]:
            gaps = gaps[:-1]
        gaps = [(a, b) for a, b in gaps if not any(la <= a and b <= lb for la, lb in p.locked)]
        if not gaps:
            break
        short = want - turns_of(p.pts()) if want is not None else 0
        tooth = short > 0
        if tooth and short % 2 == 1:
            sloped = [(a, b) for a, b in zip(p.order, p.order[1:]) if p.cols[a] != p.cols[b]]
            ends = {sloped[0], sloped[-1]} if sloped else set()
            gaps = [g for g in gaps if g in ends]
            if not gaps:
                raise Retry("no room for a tooth at the path's ends")
        elif o.last_longest:
            last_len = GX(p.order[-1]) - GX(p.order[-2])
            long = [(a, b) for a, b in gaps if GX(b) - GX(a) >= last_len]
            if long and p.rng.random() < 0.7:
                gaps = long
        weights = [(b - a) ** 2 for a, b in gaps]
        a, b = p.rng.choices(gaps, weights)[0]
        c = p.rng.randint(a + 1, b - 1)
        ya, yb = p.cols[a], p.cols[b]
        here = ya + (GX(c) - GX(a)) * (yb - ya) / (GX(b) - GX(a))
        if ya == yb:
            ys = [ya] if p.in_flat(a, b) and not tooth else []
        elif tooth:
            ys = [y for y in YS if not min(ya, yb) <= y <= max(ya, yb)]
            ys.sort(key=lambda y: abs(y - here))
            ys = ys[:4]
        else:
            ys = [y for y in YS if min(ya, yb) < y < max(ya, yb)]
            if not ys and want is None:
                # Neighbours one grid step apart: a small bend, as the turns are free.
                ys = [y for y in YS if y != ya and y != yb]
            ys.sort(key=lambda y: abs(y - here))
            ys = ys[:3]
        p.rng.shuffle(ys)
        for y in ys:
            if p.try_put(c, y):
                if want is not None and turns_of(p.pts()) > want or \
                        o.turn_gap is not None and not turn_gap_ok(p, c, o.turn_gap):
                    p.remove(c)
                    continue
                break
    if want is not None and turns_of(p.pts()) != want:
        raise Retry("the turns come out %d" % turns_of(p.pts()))


# ---------------------------------------------------------------------------------------

def make(o, worlds, seed):
    lv = LevelData(o.n)
    if o.derive:
        base = read_level(data_file(o.derive[0]), worlds)
        from validate import reverse_groups
        lv.rows = [Row(r.x, r.y, r.kind, r.pinned) for r in reverse_groups(base.rows)]
        lv.points = [Point(q.x, q.y, q.pinned) for q in base.points]
        return lv
    if o.full:
        lv.rows = [Row(x, y, k, True) for x, y, k, _ in o.tell_rows]
        lv.points = [Point(x, y, True) for x, y, _ in o.tell_points]
        return lv
    rng = random.Random(seed * 7919 + o.n)
    placed = Placer(o, worlds, rng).place()
    rows = assign_heights(o, placed, rng)
    windows = []
    mids = {}
    if o.centred:
        by_x = {}
        for r, st in rows:
            by_x.setdefault(r.x, []).append(r)
        for x, g in by_x.items():
            b = [r.y for r in g if r.role == "bottom"]
            t = [r.y for r in g if r.role == "top"]
            if b and t:
                mids[x] = (b[0] + t[0]) / 2
    at_x = {}
    for r, st in rows:
        lo, hi = windows_for(o, r.kind, r.y, st, r.x)
        if r.x in mids:
            lo, hi = max(lo, mids[r.x] - o.centred[0]), min(hi, mids[r.x] + o.centred[0])
        a, b = at_x.get(r.x, (-1e9, 1e9))
        at_x[r.x] = (max(a, lo), min(b, hi))
    assign_sides(o, rows, at_x, rng)
    for r, st in rows:
        lo, hi = at_x[r.x]  # the rows at one distance share the path's window there
        windows.append((r, st, lo, hi))
    p = build_path(o, windows, rng)
    lv.rows = [r for r, _ in rows]
    pinned = {col_of(x) for x, _, _ in o.tell_points} | {col_of(x) for x in o.path_steps} \
        | {col_of(x) for _, x0, x1, _ in o.flats for x in (x0, x1)} \
        | {col_of(x) for x0, _, x1, _, _ in o.legs for x in (x0, x1)}
    lv.points = []
    for c in p.order:
        lv.points += [Point(GX(c), p.cols[c], c in pinned)] * (2 if GX(c) in o.repeats else 1)
        if GX(c) in o.path_steps:
            lv.points[-1] = Point(GX(c), o.path_steps[GX(c)][1], True)
    return lv


# ---------------------------------------------------------------------------------------
# Dense zigzags of a stated number of points

def swing_sizes(ys):
    """How far each maximal run up or down of a series of heights goes."""
    out, start, sign = [], 0, 0
    for i in range(1, len(ys)):
        d = ys[i] - ys[i - 1]
        if abs(d) <= 1e-9:
            continue
        sg = 1 if d > 0 else -1
        if sign and sg != sign:
            out.append(abs(ys[i - 1] - ys[start]))
            start = i - 1
        sign = sg
    if sign:
        out.append(abs(ys[-1] - ys[start]))
    return out


class Zigzag:
    """The points of a dense zigzag from x0 to x1 with n points (a repeated point counted
    twice), inside lo..hi and reaching both: columns drawn within the stated steps, then a
    local search over heights and columns until the rows' windows, the slope limits, the
    turns (most points turn) and the stated facts about the candies laid there all hold.
    The zigzag's points then stay: nothing else goes between x0 and x1."""

    def __init__(self, p, x0, x1, lo, hi, n):
        self.p, self.o, self.rng = p, p.o, p.rng
        self.x0, self.x1, self.lo, self.hi = x0, x1, lo, hi
        self.c0, self.c1 = col_of(x0), col_of(x1)
        self.n = n - sum(1 for x in self.o.repeats if x0 <= x <= x1)
        self.ys = [y for y in YS if lo <= y <= hi and p.ylo <= y <= p.yhi]
        o = self.o
        inside = lambda a, b: a is None or a <= x0 and x1 <= b  # noqa: E731
        self.slopes = [(sl, reached and a == x0 and b == x1) for sl, a, b, reached, _ in o.slopes if inside(a, b)]
        self.steps = [(g, a == x0 and b == x1) for g, a, b, _ in o.steps if inside(a, b)]
        self.flats = [(a, b, y) for a, b, y in p.flats if self.c0 <= a and b <= self.c1]
        self.rows = [(GX(c), max(p.rows[k][2] for k in p.row_at[c]), min(p.rows[k][3] for k in p.row_at[c]))
                     for c in p.row_cols if self.c0 <= c <= self.c1]
        self.candy = [(a, b, f) for a, b, f, _ in o.candy_facts if x0 <= a and b <= x1]
        self.near = [(x, y) for x, y, _ in o.runner_near if x0 <= x <= x1]
        self.marks = [m for m in range(1450 + 100 * max(0, (x0 - 1450) // 100), x1 + 1, 100) if x0 < m < x1]

    def step_bounds(self):
        lo, hi = 1, 10 ** 6
        for g, _ in self.steps:
            a, b = g.bounds()
            lo, hi = max(lo, a), min(hi, b)
        return lo, hi

    def columns(self, fixed):
        """Free columns for the points the fixed ones leave, every step within bounds."""
        lo, hi = self.step_bounds()
        need = self.n - len(fixed)
        fx = sorted(fixed)
        free = [c for c in range(self.c0 + 1, self.c1) if c not in fixed and not is_mark(GX(c))
                and not any(a < c < b for a, b, _ in self.flats)]
        for _ in range(200):
            chosen = sorted(self.rng.sample(free, need)) if need <= len(free) else None
            if chosen is None:
                raise Retry("zigzag %d..%d: no room for %d points" % (self.x0, self.x1, self.n))
            # Repair: nudge columns until every step keeps the bounds.
            allc = sorted(fx + chosen)
            for _ in range(400):
                bad = [i for i in range(len(allc) - 1) if not lo <= GX(allc[i + 1]) - GX(allc[i]) <= hi]
                if not bad:
                    return [c for c in allc if c not in fixed]
                i = self.rng.choice(bad)
                movable = [j for j in (i, i + 1) if allc[j] not in fixed]
                if not movable:
                    break
                j = self.rng.choice(movable)
                d = GX(allc[i + 1]) - GX(allc[i])
                step = (1 if j == i + 1 else -1) if d < lo else (-1 if j == i + 1 else 1)
                c = allc[j] + step
                if c <= allc[j - 1] if j > 0 else True:
                    continue
                if j + 1 < len(allc) and c >= allc[j + 1]:
                    continue
                if c in fixed or is_mark(GX(c)) or c not in free and c not in chosen:
                    continue
                allc[j] = c
        raise Retry("zigzag %d..%d: no columns keep the steps" % (self.x0, self.x1))

    def cost(self, pts):
        """How far the zigzag is from every statement that bears on it (0: all hold)."""
        o, p = self.o, self.p
        cost = 0.0
        xs = [x for x, _ in pts]
        for a, b in zip(pts, pts[1:]):
            dx, dy = b[0] - a[0], abs(b[1] - a[1])
            for sl, _ in self.slopes:
                if dy > (sl + 0.01) * dx:
                    cost += 1 + (dy - sl * dx) / 20
            if dy == 0 and not any(GX(fa) <= a[0] and b[0] <= GX(fb) for fa, fb, _ in self.flats):
                cost += 5
            if math.hypot(dx, dy) < p.seg_min:
                cost += 5
        for sl, reached in self.slopes:
            if reached:
                top = max(abs(b[1] - a[1]) / (b[0] - a[0]) for a, b in zip(pts, pts[1:]))
                if top < sl - 0.01:
                    cost += 1 + (sl - top) * 5
        ds = [b[0] - a[0] for a, b in zip(pts, pts[1:])]
        for g, whole_range in self.steps:
            cost += sum(1 for d in ds if not g.allows(d)) * 5
            if whole_range and g.kind == "range":
                cost += (min(ds) != g.lo) * 2 + (max(ds) != g.hi) * 2
        ys = [y for _, y in pts]
        cost += (min(ys) != self.lo) * 3 + (max(ys) != self.hi) * 3
        signs = [1 if b > a else -1 for a, b in zip(ys, ys[1:]) if b != a]
        turns = sum(1 for a, b in zip(signs, signs[1:]) if a != b)
        need = len(pts) // 2  # most points turn: at least half of them
        if turns < need:
            cost += (need - turns) * 2
        elif o.turns is not None:
            cost += (turns - need) * 0.5  # the path's turns are counted: no more than needed

        def at(x):
            j = bisect.bisect_left(xs, x)
            if j < len(xs) and xs[j] == x:
                return ys[j]
            a, b = pts[j - 1], pts[j]
            return a[1] + (x - a[0]) * (b[1] - a[1]) / (b[0] - a[0])

        for x, wlo, whi in self.rows:
            v = at(x)
            if v < wlo - 1e-9 or v > whi + 1e-9:
                cost += 2 + max(wlo - v, v - whi) / 20
        if self.candy or self.near:
            cy = {}
            for m in self.marks:
                j = bisect.bisect_left(xs, m)
                a, b = pts[j - 1], pts[j]
                cy[m] = a[1] + (m - a[0]) * (b[1] - a[1]) / (b[0] - a[0])
            for x, y in self.near:
                m = 1450 + 100 * round((x - 1450) / 100)
                if m in cy and abs(cy[m] - y) > 1:
                    cost += 1 + abs(cy[m] - y) / 10
            from validate import swings_of
            for a, b, f in self.candy:
                vals = [cy[m] for m in self.marks if a <= m <= b]
                if not vals:
                    continue
                if "range" in f:
                    lo, hi = f["range"]
                    cost += max(0, abs(min(vals) - lo) - 1) / 5 + max(0, abs(max(vals) - hi) - 1) / 5
                if "swings" in f:
                    r, fl = swings_of(vals)
                    cost += (abs(r - f["swings"]) + abs(fl - f["swings"])) * 3
                    if r + fl > 2 * f["swings"]:
                        # the smallest swings, which are the ones to smooth away
                        cost += sum(sorted(swing_sizes(vals))[:r + fl - 2 * f["swings"]]) / 30
                if "step-max" in f:
                    d = max(abs(v2 - v1) for v1, v2 in zip(vals, vals[1:]))
                    cost += max(0, abs(d - f["step-max"]) - 1) / 10
        return cost

    def make(self):
        p, rng = self.p, self.rng
        for c in (self.c0, self.c1):
            if c not in p.cols:
                p.put(c, rng.choice(self.ys))
        fixed = {c: p.cols[c] for c in p.order if self.c0 <= c <= self.c1}
        for c in list(fixed):
            if c not in p.fixed and c not in (self.c0, self.c1):
                p.remove(c)
                del fixed[c]
        for a, b, y in self.flats:
            fixed.setdefault(a, y)
            fixed.setdefault(b, y)
        cols = self.columns(fixed)
        state = {c: y for c, y in fixed.items()}
        for c in cols:
            state[c] = rng.choice(self.ys)
        free = sorted(cols)
        movable_ends = [c for c in (self.c0, self.c1) if c not in p.fixed]

        def pts_of(st):
            return [(GX(c), st[c]) for c in sorted(st)]

        cur = self.cost(pts_of(state))
        temp = 2.0
        best, since, best_state = cur, 0, dict(state)
        idx = {y: i for i, y in enumerate(self.ys)}
        for it in range(150000):
            if cur == 0:
                break
            since += 1
            if since > 15000:
                # stuck: warm up again from the best state so far
                temp, since, state, cur = 2.0, 0, dict(best_state), best
                free = sorted(c for c in state if c not in fixed)
            new = dict(state)
            r = rng.random()
            if r < 0.4 or not free:
                c = rng.choice(free + movable_ends)
                new[c] = rng.choice(self.ys)
            elif r < 0.65:
                c = rng.choice(free + movable_ends)
                i = idx[new[c]] + rng.choice((-2, -1, 1, 2))
                if not 0 <= i < len(self.ys):
                    continue
                new[c] = self.ys[i]
            else:
                i = rng.randrange(len(free))
                c = free[i]
                nc = c + rng.choice((-2, -1, 1, 2))
                if nc <= self.c0 or nc >= self.c1 or nc in new or is_mark(GX(nc)) or \
                        any(a < nc < b for a, b, _ in self.flats):
                    continue
                new[nc] = new.pop(c)
            val = self.cost(pts_of(new))
            if val <= cur or rng.random() < math.exp((cur - val) / temp):
                state, cur = new, val
                free = sorted(c for c in state if c not in fixed)
                if cur < best:
                    best, since, best_state = cur, 0, dict(state)
            temp = max(0.05, temp * 0.9998)
        if cur > 0:
            raise Retry("zigzag %d..%d: the search ends %.2f away" % (self.x0, self.x1, cur))
        for c in [c for c in p.order if self.c0 <= c <= self.c1]:
            p.remove(c)
        for c, y in state.items():
            p.put(c, y)
            if c in fixed:
                p.fixed.add(c)
        p.locked.append((self.c0, self.c1))
