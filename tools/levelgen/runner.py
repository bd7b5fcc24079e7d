"""What the game's level runner does with a level's data at the constant speed 20, worked out
from the data alone, and the comparison with a real headless run of the game.

At speed 20 the counter reads 1300 + 20 n after step n; mark 1450 + 100 k is handled in
step 8 + 5 k with the counter at 1460 + 100 k. At a mark the runner brackets the mark by the
last point below it and the first above it; outside the path it lays nothing. Otherwise it
lays a candy at (1400, y on the bracket) and then creates every row due by the counter, at
x = 1400 - (counter - row distance). The end object comes in the first step whose counter
reaches the last point's x.
"""
import subprocess


class Made:
    __slots__ = ("step", "kind", "x", "y")

    def __init__(self, step, kind, x, y):
        self.step, self.kind, self.x, self.y = step, kind, x, y

    def __repr__(self):
        return "step %d %s (%g, %g)" % (self.step, self.kind, self.x, self.y)


class Run:
    def __init__(self):
        self.candies = []  # Made
        self.rows = []  # Made, in table order
        self.row_steps = []  # step of each row, table order
        self.end = None  # Made


def model(lv, worlds):
    pts = lv.points
    last_x = pts[-1].x
    run = Run()
    start = 0
    k = 0
    end_step = None
    n = 1
    while 1300 + 20 * n < last_x:
        n += 1
    end_step = n
    while True:
        step = 8 + 5 * k
        if step > end_step + 5:
            break
        mark = 1450 + 100 * k
        rast = 1460 + 100 * k
        below = above = None
        for i, p in enumerate(pts):
            if p.x < mark:
                below = i
            elif p.x > mark:
                above = i
                break
        if below is not None and above is not None and step <= end_step + 5:
            a, b = pts[below], pts[above]
            y = a.y + (mark - a.x) * (b.y - a.y) / (b.x - a.x)
            run.candies.append(Made(step, "candy1", 1400, y))
            while start < len(lv.rows) and rast >= lv.rows[start].x:
                r = lv.rows[start]
                run.rows.append(Made(step, r.kind.name, 1400 - (rast - r.x), r.y))
                start += 1
        k += 1
    e = worlds.ends[lv.n]
    run.end = Made(end_step, e[0], e[1], e[2])
    run.unmade = len(lv.rows) - start
    return run


def sim_run(sim, n, steps):
    """Runs the game headless on level n's room and collects what it creates."""
    out = subprocess.run([sim, "--room", "level%d" % n, "--ghost", "--trace", "--frames", str(steps)],
                         capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError("zubbo-sim failed (%d): %s" % (out.returncode, out.stderr.strip()))
    made = []
    for line in out.stdout.split("\n"):
        w = line.split()
        if len(w) == 5 and w[1] == "create":
            made.append(Made(int(w[0]), w[2], float(w[3]), float(w[4])))
    return made


def compare(lv, worlds, want, made):
    """The real run's creations against the model: every candy, every row, the end object."""
    errs = []
    row_kinds = set(worlds.slots[lv.n])
    end_kind = worlds.ends[lv.n][0]
    candies = [m for m in made if m.kind == "candy1"]
    rows = [m for m in made if m.kind in row_kinds and m.x >= 1300 and m.x <= 1400 and
            any(m.step == c.step for c in candies)]
    ends = [m for m in made if m.kind == end_kind and m.x == want.end.x and m.y == want.end.y]
    if len(candies) != len(want.candies):
        errs.append("the game laid %d candies, the data gives %d" % (len(candies), len(want.candies)))
    for a, b in zip(candies, want.candies):
        if a.step != b.step or a.x != b.x or abs(a.y - b.y) > 0.006:
            errs.append("candy %s, the data gives %s" % (a, b))
            break
    if len(rows) != len(want.rows):
        errs.append("the game made %d rows, the data gives %d" % (len(rows), len(want.rows)))
    for a, b in zip(rows, want.rows):
        if a.step != b.step or a.kind != b.kind or a.x != b.x or a.y != b.y:
            errs.append("row %s, the data gives %s" % (a, b))
            break
    if len(ends) != 1 or ends[0].step != want.end.step:
        errs.append("end object %s, the data gives %s" % (ends, want.end))
    return errs


def compare_first_pickup(want, made, n):
    """The real run's first pickup: made with the n-th candy, in its step, on it."""
    if len(want.candies) < n:
        return ["the data lays %d candies, fewer than %d" % (len(want.candies), n)]
    c = want.candies[n - 1]
    firsts = [m for m in made if m.kind.startswith("bon")][:1]
    if not firsts or firsts[0].step != c.step or firsts[0].x != c.x or abs(firsts[0].y - c.y) > 0.006:
        return ["first pickup %s, the data gives candy %d: %s" % (firsts[0] if firsts else None, n, c)]
    return []
