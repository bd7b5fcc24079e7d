"""Tests of the level tool: strict readers, the validator's refusals, a deterministic
generator. Run: python3 -m unittest discover -s tools/levelgen -p 'test_*.py'"""
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build  # noqa: E402
import lvdata  # noqa: E402
import outline  # noqa: E402
import validate  # noqa: E402

WORLDS = lvdata.read_worlds()

DATA = """# a small level
level 7
rows 3
points 2
row! 2440 604 wall1
row 2440 71 wall2
row 2689 320 vrag1
point! 1444 391
point 4396 320
"""

OUTLINE = """level 7
rows 3
count bottom 1 top 1 vrag1 1
points 2
path-x 1444 4396
path-y 320 391
stretch 1 2440..2689
run 1 bottom@604+top@71
gap 249
run 1 vrag1@213..356
"""


# A level given in full, for the statements about its path and candies. Its slopes run
# 0.249, 0.222, 0.2 and 0; its x steps 285, 320, 355 and 1992; its candies rise from 389.5
# to 324.7 (mark 1750), fall to 390.8 (mark 2050) and rise again to 320.
FULL = """level 7
full
rows 2
points 5
row 2440 604 bottom
row 2440 71 top
point 1444 391
point 1729 320
point 2049 391
point 2404 320
point 4396 320
"""

FULL_DATA = """level 7
rows 2
points 5
row! 2440 604 wall1
row! 2440 71 wall2
point! 1444 391
point! 1729 320
point! 2049 391
point! 2404 320
point! 4396 320
"""


def edited(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


class Readers(unittest.TestCase):
    def fault(self, reader, text, line, reason):
        with self.assertRaises(lvdata.Fault) as c:
            reader(text)
        self.assertEqual(c.exception.line, line, str(c.exception))
        self.assertIn(reason, c.exception.reason)
        self.assertTrue(str(c.exception).startswith("t.txt"), str(c.exception))

    def test_data_file(self):
        lv = lvdata.read_level("t.txt", WORLDS, DATA)
        self.assertEqual([r.kind.name for r in lv.rows], ["wall1", "wall2", "vrag1"])
        self.assertTrue(lv.rows[0].pinned and not lv.rows[1].pinned)
        read = lambda t: lvdata.read_level("t.txt", WORLDS, t)  # noqa: E731
        for old, new, line, reason in [
            ("row 2689 320 vrag1", "row 2689 320 vrag2", 7, "no slot of level 7 holds 'vrag2'"),
            ("point 4396 320", "point 2582 320", 7, "outside the candy path"),
            ("row 2689 320", "row 2404 320", 7, "out of order"),
            ("point 4396 320", "point 4396 320\npoint 2689 320", 10, "path x decreases"),
            ("point 4396 320", "point 4397 320", 9, "off the level grid"),
            ("row 2689 320", "row 2689 300", 7, "off the level grid"),
            ("rows 3", "rows 4", 3, "rows declares 4, the file has 3"),
            ("points 2", "points 3", 4, "points declares 3"),
            ("level 7", "level 0", 2, "level must be a whole number 1 to 50"),
            ("rows 3", "bonuses 3", 3, "unknown keyword"),
            ("point! 1444 391", "point! 1444", 8, "point takes x y"),
        ]:
            with self.subTest(new):
                self.fault(read, edited(DATA, old, new), line, reason)

    def test_outline(self):
        o = outline.read_outline("t.txt", WORLDS, OUTLINE)
        self.assertEqual(o.stretches[0].row_count(), 3)
        read = lambda t: outline.read_outline("t.txt", WORLDS, t)  # noqa: E731
        for old, new, line, reason in [
            ("rows 3", "rows 4", 2, "rows says 4, the stretches hold 3"),
            ("count bottom 1", "count bottom 2", 3, "count says 2 of wall1"),
            ("run 1 vrag1@213..356", "run 1 vrag2@213..356", 10, "no slot of level 7 holds 'vrag2'"),
            ("run 1 vrag1@213..356", "run 2 vrag1@213..356", 10, "needs its spacing"),
            ("gap 249", "gap 249 250", 9, "gap takes one spacing"),
            ("stretch 1 2440..2689", "stretch 1 2689..2440", 7, "runs backwards"),
            ("run 1 bottom@604+top@71", "run 1 bottom@605+top@71", 8, "off the level grid"),
            ("path-y 320 391", "path-y 320 391\nheights bottom 604:2", 7, "heights of wall1 add up to 2"),
            ("path-y 320 391", "path-y 320 391\nflat 391 1444", 7, "flat takes Y X0 X1"),
            ("path-y 320 391", "path-y 320 391\nwobble 3", 7, "unknown keyword 'wobble'"),
            ("level 7\n", "rows 1\nlevel 7\n", 1, "begin with its level line"),
            ("path-y 320 391", "path-y 320 391\nslopes 0.5", 7, "slopes takes max S"),
            ("path-y 320 391", "path-y 320 391\nsteep 71..107 285..355", 7, "steep takes DY0..DY1 within"),
            ("path-y 320 391", "path-y 320 391\nsteps 71.. 1444", 7, "steps takes a spacing and maybe X0 X1"),
            ("path-y 320 391", "path-y 320 391\ncandies 1450 2450 turns 3", 7, "candies: unknown word 'turns'"),
            ("path-y 320 391", "path-y 320 391\nzigzag 320..391 1444 2404 points", 7, "maybe points N"),
            ("path-y 320 391", "path-y 320 391\nderive 7 reverse-groups", 7, "derived from itself"),
            ("path-y 320 391", "path-y 320 391\nderive 6 reverse-groups", 7, "no stretches of its own"),
        ]:
            with self.subTest(new):
                self.fault(read, edited(OUTLINE, old, new), line, reason)

    def test_worlds(self):
        text = open(lvdata.WORLDS).read()
        read = lambda t: lvdata.read_worlds("t.txt", t)  # noqa: E731
        self.assertEqual(read(text).slots[43][-1], "vrag3")
        self.fault(read, edited(text, "tier 40-50 9", "tier 40-49 9"), 0, "no tier for level 50")
        self.fault(read, edited(text, "slots 6-10 wall1 wall2 vrag1", "slots 6-10 wall1 wall2 vrag8"),
                   text[:text.index("slots 6-10")].count("\n") + 1, "unknown kind 'vrag8'")


class Validator(unittest.TestCase):
    def setUp(self):
        self.o = outline.read_outline("t.txt", WORLDS, OUTLINE)

    def errs(self, data):
        return validate.check(self.o, lvdata.read_level("d.txt", WORLDS, data), WORLDS)

    def test_keeps_and_refuses(self):
        self.assertEqual(self.errs(DATA), [])
        for old, new, line in [
            ("row 2689 320 vrag1", "row 2724 320 vrag1", 7),      # beyond its stretch
            ("row 2689 320 vrag1", "row 2689 391 vrag1", 10),     # outside its height range
            ("row 2440 71 wall2", "row 2440 36 wall2", 8),        # not the stated height
            ("points 2", "points 3", 4),                          # the point count
        ]:
            data = edited(DATA, old, new)
            if new == "points 3":
                data = edited(data, "point 4396 320", "point 2689 356\npoint 4396 320")
            with self.subTest(new):
                self.assertIn(line, [ln for ln, _ in self.errs(data)])


    def test_path_and_candies(self):
        lv = lvdata.read_level("d.txt", WORLDS, FULL_DATA)
        for extra, bad in [
            ("slopes max 0.25 reached", False),
            ("slopes max 0.2", True),                         # 0.249 is steeper
            ("slopes max 0.3 reached", True),                 # nothing is that steep
            ("slopes max 0.2 2049 4396", False),              # only the last two segments
            ("steep 71..71 within 285..355", False),
            ("steep 71..71 within 285..320", False),           # 0.2 is gentler than 71/320
            ("steep 60..71 within 285..355", True),            # no steep segment rises only 60
            ("steep 71..71 within 300..355", True),            # the first one is shorter
            ("steep 71..71 within 285..355 2049 4396", True),  # only the 355 one is there
            ("steep 107..142 within 285..355", True),          # none is that steep
            ("steps 285..1992", False),
            ("steps 285..355", True),                         # the last step is 1992
            ("steps 300..", True),
            ("flat 320 2404 4396 points 2", False),
            ("flat 320 2404 4396 points 3", True),
            ("zigzag 320..391 1444 2404 points 4", False),
            ("zigzag 320..391 1444 2404 points 5", True),
            ("zigzag 320..391 1729 4396 points 4", True),     # turns at one point of four
            ("candies 1450 2400 range 325..391 swings 1", True),   # it rises twice
            ("candies 1450 2050 range 325..391 swings 1", False),
            ("candies 1450 2400 range 330..391", True),
            ("candies 1450 2400 step-max 25", False),
            ("candies 1450 2400 step-max 20", True),
            ("runner candy-near 1760 325", False),
            ("runner candy-near 1760 330", True),
        ]:
            with self.subTest(extra):
                o = outline.read_outline("t.txt", WORLDS, FULL + extra + "\n")
                errs = validate.check(o, lv, WORLDS)
                self.assertEqual(bool(errs), bad, errs)
                if bad:
                    self.assertEqual([ln for ln, _ in errs], [12] * len(errs))

    def test_reverse_groups(self):
        rows = [lvdata.Row(x, y, WORLDS.kinds["wall1"]) for x, y in
                [(2440, 604), (2440, 640), (2689, 604), (2938, 569), (2938, 604), (2938, 640)]]
        self.assertEqual([(r.x, r.y) for r in validate.reverse_groups(rows)],
                         [(2440, 640), (2440, 604), (2689, 604), (2938, 640), (2938, 604), (2938, 569)])


class PathAndRunnerFacts(unittest.TestCase):
    """Bands, legs, row heights and the facts about single candies and rows."""

    FACTS = ("row-heights 71 604\nleg 1444 391 4396 320\nbetween 320..391 1444 4396\n"
             "between-in 300..400 2440 2689\nrunner candy 1 step 8 y 390.86\n"
             "runner candy last step 153 mark 4350\nrunner made 2689 left 71 step 73\n"
             "heights-in enemy 320..320 reached\nheights-in bottom 569..640\nheights-in wall2 0..178\n"
             "gaps-count 200..300 1\n")

    def errs(self, outline_text, data=DATA):
        o = outline.read_outline("t.txt", WORLDS, outline_text)
        return validate.check(o, lvdata.read_level("d.txt", WORLDS, data), WORLDS)

    def test_facts_hold_and_each_refuses(self):
        text = OUTLINE + self.FACTS
        self.assertEqual(self.errs(text), [])
        first = OUTLINE.count("\n") + 1
        for old, new, line in [
            ("row-heights 71 604", "row-heights 71 640", first),          # 640 not reached
            ("leg 1444 391 4396 320", "leg 1444 391 4396 356", first + 1),
            ("between 320..391", "between 320..427", first + 2),          # 427 not reached
            ("between-in 300..400", "between-in 370..400", first + 3),    # the path dips below
            ("y 390.86", "y 390.84", first + 4),
            ("step 153 mark 4350", "step 153 mark 4250", first + 5),
            ("left 71 step 73", "left 71 step 78", first + 6),
            ("heights-in enemy 320..320 reached", "heights-in enemy 284..320 reached", first + 7),
            ("heights-in bottom 569..640", "heights-in bottom 640..676", first + 8),  # 604 below
            ("heights-in wall2 0..178", "heights-in wall2 107..178", first + 9),
            ("gaps-count 200..300 1", "gaps-count 250..300 1", first + 10),  # the one gap is 249
            ("gaps-count 200..300 1", "gaps-count 200..300 2", first + 10),
        ]:
            with self.subTest(new):
                self.assertIn(line, [ln for ln, _ in self.errs(edited(text, old, new))])

    def test_stretch_spacing_span_and_at(self):
        text = edited(OUTLINE, "run 1 vrag1@213..356\n",
                      "run 1 vrag1@213..356 at 2689..2689\nspacing 249\nspan vrag1@320..320\n")
        self.assertEqual(self.errs(text), [])
        at, spacing, span = (text[:text.index(w)].count("\n") + 1 for w in ("at 2689", "spacing", "span"))
        for old, new, line in [
            ("spacing 249", "spacing 213/214", spacing),
            ("spacing 249", "spacing 200..249", spacing),                 # 200 not reached
            ("span vrag1@320..320", "span vrag1@320..356", span),         # 356 not reached
        ]:
            with self.subTest(new):
                self.assertIn(line, [ln for ln, _ in self.errs(edited(text, old, new))])
        loose = edited(text, "stretch 1 2440..2689", "stretch 1 2440..2689 loose")
        moved = edited(DATA, "row 2689 320 vrag1", "row 2582 320 vrag1")  # off its item's `at`
        self.assertIn(at, [ln for ln, _ in self.errs(loose, moved)])

    def test_spacing_in_gap_in_monotone_and_row_at(self):
        inside = edited(OUTLINE, "run 1 vrag1@213..356\n", "run 1 vrag1@213..356\nspacing-in 200..249\n")
        self.assertEqual(self.errs(inside), [])
        self.assertTrue(self.errs(edited(inside, "spacing-in 200..249", "spacing 200..249")))
        text = OUTLINE + "monotone 1444 4396\nrow-at 2440 wall1\n"
        self.assertEqual(self.errs(text), [])
        last = text.count("\n")
        turned = edited(DATA, "point 4396 320", "point 2689 427\npoint 4396 320")
        self.assertIn(last - 1, [ln for ln, _ in self.errs(edited(text, "points 2", "points 3"),
                                                             edited(turned, "points 2", "points 3"))])
        self.assertIn(last, [ln for ln, _ in self.errs(edited(text, "row-at 2440 wall1", "row-at 2689 wall1"))])

    def test_level_stretch_needs_a_flat_line(self):
        text = edited(OUTLINE, "points 2", "points 3")
        level = edited(edited(DATA, "points 2", "points 3"), "point 4396 320", "point 2689 320\npoint 4396 320")
        errs = self.errs(text, level)
        self.assertEqual([(0, "the path is level at 320 from 2689 to 4396, and no flat line says so")], errs)
        for stated in ("flat 320 2689 4396\n", "unstated-flat 320 2689 4396\n"):
            with self.subTest(stated):
                self.assertEqual(self.errs(text + stated, level), [])
        for short in ("flat 320 2689 3044\n", "unstated-flat 356 2689 4396\n"):
            with self.subTest(short):
                self.assertIn(0, [ln for ln, _ in self.errs(text + short, level)])

    AMONG = """level 7
rows 5
points 2
path-x 1444 4396
path-y 320 391
stretch 1 2440..2938
run 3 bottom@604 gap-in 200..300
among vrag1@320 vrag1@213 at 2440..2689
row 2689 604 wall1
row 2689 213 vrag1
"""
    AMONG_DATA = """level 7
rows 5
points 2
row 2440 604 wall1
row 2582 320 vrag1
row! 2689 604 wall1
row! 2689 213 vrag1
row 2938 604 wall1
point 1444 391
point 4396 320
"""

    def test_rows_among_a_run_one_by_one(self):
        self.assertEqual(self.errs(self.AMONG, self.AMONG_DATA), [])
        among = self.AMONG.count("\n", 0, self.AMONG.index("among")) + 1
        for old, new, line in [
            ("row 2582 320 vrag1", "row 2476 320 vrag1", -1),               # fine: inside its `at`
            ("row 2582 320 vrag1\nrow! 2689 604 wall1\nrow! 2689 213 vrag1",
             "row! 2689 604 wall1\nrow! 2689 213 vrag1\nrow 2760 320 vrag1", among),  # beyond its `at`
            ("row 2582 320 vrag1", "row 2582 213 vrag1", among),           # not the first's height
        ]:
            with self.subTest(new):
                errs = [ln for ln, _ in self.errs(self.AMONG, edited(self.AMONG_DATA, old, new))]
                if line > 0:
                    self.assertIn(line, errs)
                else:
                    self.assertEqual(errs, [])
        far = edited(self.AMONG_DATA, "row 2938 604", "row 3044 604")  # off the run's gap-in
        self.assertIn(among - 1, [ln for ln, _ in self.errs(edited(self.AMONG, "2440..2938", "2440..3044"), far)])
        # A row among the run at the distance of one of its rows only where telling rows say so.
        untold = edited(self.AMONG, "row 2689 213 vrag1\n", "")
        self.assertIn(among, [ln for ln, _ in self.errs(untold, self.AMONG_DATA)])
        read = lambda t: outline.read_outline("t.txt", WORLDS, t)  # noqa: E731
        for bad, reason in [("among vrag2@320", "no slot of level 7"),
                            ("among vrag1@320+vrag1@213", "distances of their own")]:
            with self.subTest(bad):
                with self.assertRaises(lvdata.Fault) as c:
                    read(edited(self.AMONG, "among vrag1@320 vrag1@213 at 2440..2689", bad))
                self.assertIn(reason, c.exception.reason)

    def test_reader_refuses(self):
        read = lambda t: outline.read_outline("t.txt", WORLDS, t)  # noqa: E731
        for bad, reason in [
            ("leg 1444 391 4396 391", "write flat"),
            ("monotone 4396 1444", "runs backwards"),
            ("row-at 2441 wall1", "off the level grid"),
            ("run 2 vrag1@213 gap-in 249", "gap-in takes LO..HI"),
            ("leg 4396 391 1444 320", "runs backwards"),
            ("between 320..391 4396 1444", "runs backwards"),
            ("runner candy 1 height 3", "unknown or repeated key"),
            ("runner made 2689 left 71 frame 73", "maybe step S"),
            ("row-heights 71 600", "off the level grid"),
            ("heights-in enemy 320..356 always", "maybe reached"),
            ("heights-in vrag7 320..356", "no slot of level"),
            ("gaps-count 200 1", "must be written LO..HI"),
            ("spacing 249\nspacing 213", "spacing given twice"),
            ("span vrag1@320", "span takes one KIND@LO..HI"),
            ("run 1 vrag1@213 at 2689..3000", "off the level grid"),
            ("run 1 vrag1@213 at 2689..3080", "outside the stretch"),
        ]:
            with self.subTest(bad):
                with self.assertRaises(lvdata.Fault) as c:
                    read(OUTLINE + bad + "\n")
                self.assertIn(reason, c.exception.reason)

    def test_generator_lays_stated_candies_exactly(self):
        text = """level 21
rows 2
points 12
path-x 1444 9409
path-y 71 427
clear-in bottom 251 782
point 1444 427
point 2831 107
between 71..213 2831 8200
stretch 1 4004..6493 loose
run 2 wall5@569 gap 213/214
runner first-candy step 8 y 425.36
runner candy 40 step 203 y 107
"""
        lv = first_made(self, text, 40)
        self.assertAlmostEqual(lvdata.path_at(lv.points, 1450), 425.36, delta=0.005)
        self.assertAlmostEqual(lvdata.path_at(lv.points, 5350), 107, delta=0.005)
        self.assertTrue(all(71 <= p.y <= 213 for p in lv.points if 2831 <= p.x <= 8200))


class WallsSwingsAndCandyStatistics(unittest.TestCase):
    """Clearance in whole numbers, chosen points, swings, runs of walls, gaps between walls,
    the candies' mean and band counts, rows among a run between two of its positions."""

    ROWS = """level 7
full
rows 5
points 5
row 2440 604 bottom
row 2440 71 top
row 2582 213 vrag1
row 2689 640 bottom
row 3969 711 bottom
point 1444 391
point 1729 320
point 2049 391
point 2404 320
point 5391 320
"""

    def errs(self, extra, text=FULL, data=FULL_DATA):
        o = outline.read_outline("t.txt", WORLDS, text + extra + "\n")
        return validate.check(o, lvdata.read_level("d.txt", WORLDS, data), WORLDS)

    def test_statements_hold_and_refuse(self):
        # At 2440 the path lies at 320: the bottom wall 284 below it, the top wall 249 above.
        rows = lvdata.render_level(outline_level(self.ROWS), "")
        for extra, text, bad in [
            ("clear-whole bottom 284 284", FULL, False),
            ("clear-whole bottom 283 284", FULL, True),       # the least is 284, not 283
            ("clear-over top 248", FULL, False),
            ("clear-over top 249", FULL, True),               # more than 249: 249 is not
            ("via 2049 391", FULL, False),
            ("via 2049 356..427", FULL, False),
            ("via 2049 356", FULL, True),
            ("swings 3 71..71", FULL, False),                 # three moves of 71, then level
            ("swings 2 71..71", FULL, True),
            ("swings 3 71..71 within 285..355", FULL, False),  # they take 285, 320 and 355
            ("swings 3 71..71 within 285..320", FULL, True),
            ("swings 1 71..71 1729 2404", FULL, True),         # two moves lie inside
            ("candies 1450 4350 mean 333", FULL, False),       # the mean is 332.58
            ("candies 1450 4350 mean 332", FULL, True),
            ("candies 1450 4350 in 320..356 25", FULL, False),
            ("candies 1450 4350 in 320..356 24", FULL, True),
            ("candies 1450 4350 in 320..370 27", FULL, True),  # 370.8 lies within 1 of the edge
            ("runs bottom 1000 2 1", self.ROWS, False),        # 2440, 2689; then 3969
            ("runs bottom 1000 3", self.ROWS, True),
            ("wall-gaps bottom 249 also 1280", self.ROWS, False),
            ("wall-gaps bottom 249", self.ROWS, True),
            ("wall-gaps bottom 249 also 1281", self.ROWS, True),
            ("keep-points 320..391 1444 4396", FULL, False),
            ("keep-points 356..391 1444 4396", FULL, True),     # points at 320
            ("keep-points 356..391 1444 4396 but 1729 2404..4396", FULL, False),
        ]:
            with self.subTest(extra):
                data = rows if text is self.ROWS else FULL_DATA
                errs = self.errs(extra, text, data)
                self.assertEqual(bool(errs), bad, errs)
                if bad:
                    self.assertEqual({ln for ln, _ in errs}, {text.count("\n") + 1})

    def test_heights_one_of(self):
        text = edited(OUTLINE, "run 1 vrag1@213..356", "run 1 vrag1@213|391")
        self.assertIn(10, [ln for ln, _ in self.errs("", text, DATA)])    # 320 is neither
        text = edited(OUTLINE, "run 1 vrag1@213..356", "run 1 vrag1@320|391")
        self.assertEqual(self.errs("", text, DATA), [])
        with self.assertRaises(lvdata.Fault) as c:
            outline.read_outline("t.txt", WORLDS, edited(OUTLINE, "vrag1@213..356", "vrag1@213|320..356"))
        self.assertIn("one of grid heights", c.exception.reason)

    def test_rows_among_a_run(self):
        text = """level 7
rows 5
points 2
path-x 1444 4396
path-y 320 391
stretch 1 2440..3080
run 3 wall1@604 gap 320
%s
"""
        data = """level 7
rows 5
points 2
row 2440 604 wall1
row 2582 213 vrag1
row 2760 604 wall1
row 2938 320 vrag1
row 3080 604 wall1
point 1444 391
point 4396 320
"""
        for among, bad in [
            ("among vrag1@213 vrag1@320", False),
            ("among vrag1@320 vrag1@213", True),               # not in this order
            ("among 2 vrag1@213..320", False),
            ("among 2 vrag1@213..320 after 1", True),          # 2938 lies after the second wall
        ]:
            with self.subTest(among):
                o = outline.read_outline("t.txt", WORLDS, text % among)
                errs = validate.check(o, lvdata.read_level("d.txt", WORLDS, data), WORLDS)
                self.assertEqual(bool(errs), bad, errs)

    def test_reader_refuses(self):
        for bad, reason in [
            ("clear-whole side 1 2", "measured from bottom or top"),
            ("clear-whole top 300 299", "runs backwards"),
            ("via 2049 390", "off the level grid"),
            ("swings 3 71..71 within", "swings takes N"),
            ("runs left 1000 3", "runs takes bottom or top"),
            ("wall-gaps bottom 249 and 1280", "wall-gaps takes"),
            ("candies 1450 4350 in 320..356", "takes a value"),
            ("keep-points 320..391 1444 4396 except 1729", "keep-points takes"),
        ]:
            with self.subTest(bad):
                with self.assertRaises(lvdata.Fault) as c:
                    outline.read_outline("t.txt", WORLDS, FULL + bad + "\n")
                self.assertIn(reason, c.exception.reason)
        for bad, reason in [
            ("run 2 bottom@604 gap 249\namong 1 vrag1@213 after 2", "the run has 2 positions"),
            ("run 2 bottom@604 gap 249\namong 1 vrag1@213 after 1 after 1", "after given twice"),
        ]:
            with self.subTest(bad):
                with self.assertRaises(lvdata.Fault) as c:
                    outline.read_outline("t.txt", WORLDS, OUTLINE + bad + "\n")
                self.assertIn(reason, c.exception.reason)

    def test_generator_puts_path_ends_in_their_bands(self):
        # Nothing states the ends' heights; bands over them (one off the grid at 300) hold them.
        text = """level 31
rows 1
points 12
path-x 1444 9409
path-y 142 569
between-in 213..300 1444 2973
between 391..427 8022 9409
stretch 1 4004..4004
seq wall7@782
"""
        o = outline.read_outline("t.txt", WORLDS, text)
        made = 0
        for seed in range(1, 20):
            try:
                lv = build.make(o, WORLDS, seed)
            except build.Retry:
                continue
            made += 1
            self.assertTrue(213 <= lv.points[0].y <= 300 and 391 <= lv.points[-1].y <= 427)
            self.assertTrue(all(p.y in lvdata.YSET for p in lv.points))
        self.assertGreater(made, 0)

    def test_generator_tunes_the_candies_mean(self):
        text = """level 31
rows 1
points 14
path-x 1444 9409
path-y 142 569
stretch 1 4004..4004
seq wall7@782
candies 1444 9409 mean 330
"""
        first_made(self, text, 30)


def first_made(test, text, tries):
    """The first level made from a small outline that keeps it, trying seeds 1, 2, ..."""
    o = outline.read_outline("t.txt", WORLDS, text)
    for seed in range(1, tries):
        try:
            lv = build.make(o, WORLDS, seed)
        except build.Retry:
            continue
        if not validate.check(o, lv, WORLDS):
            return lv
    test.fail("no seed makes the small level")


def outline_level(text):
    """The data of a level given in full in an outline."""
    return build.make(outline.read_outline("t.txt", WORLDS, text), WORLDS, 1)


class EnemiesAndBands(unittest.TestCase):
    """The enemies' offsets from the path with their sides, and bands whose edges lie
    between two grid heights."""

    SMALL = """level 41
rows 4
points 20
path-x 1444 9409
path-y 213 569
offset enemy -200 200 above 2 below 1 on 1
between 330..462 4004 6493
stretch 1 3044..7240
seq vrag1@320 vrag2@391 vrag4@427 vrag6@356
"""

    def make(self, text):
        return first_made(self, text, 60)

    def test_sides_are_read_counted_and_checked(self):
        read = lambda t: outline.read_outline("t.txt", WORLDS, t)  # noqa: E731
        for old, new, reason in [
            ("above 2 below 1 on 1", "above 2 below 1 on 2", "add up to 5, the stretches hold 4 rows of enemy"),
            ("above 2 below 1 on 1", "above 2 below 1", "give above, below and on together"),
            ("above 2 below 1 on 1", "above 2 below 1 on 1 on 1", "on given twice"),
            ("offset enemy", "offset vrag9", "no slot of level 41 holds 'vrag9'"),
        ]:
            with self.subTest(new):
                with self.assertRaises(lvdata.Fault) as c:
                    read(edited(self.SMALL, old, new))
                self.assertIn(reason, c.exception.reason)
        lv = self.make(self.SMALL)
        offs = [lvdata.path_at(lv.points, r.x) - r.y for r in lv.rows]
        self.assertEqual(sorted(validate.side_of(v) for v in offs), ["above", "above", "below", "on"])
        o = read(edited(self.SMALL, "above 2 below 1 on 1", "above 1 below 2 on 1"))
        self.assertIn((6, "enemy stands 2 above the path, 1 below and 1 on it"), validate.check(o, lv, WORLDS))

    def test_band_edge_off_the_grid_is_reached_on_the_line(self):
        lv = self.make(self.SMALL)
        self.assertTrue(all(lvdata.on_grid_y(p.y) for p in lv.points))
        ends = [lvdata.path_at(lv.points, x) for x in (4004, 6493)]
        self.assertTrue(any(abs(v - 330) <= 0.5 for v in ends), ends)

    def test_data_off_the_grid_is_refused(self):
        o = outline.read_outline("t.txt", WORLDS, OUTLINE)
        lv = lvdata.read_level("d.txt", WORLDS, DATA)
        lv.points[1].y = 330
        self.assertIn("off the level grid", " ".join(m for _, m in validate.check(o, lv, WORLDS)))


class LeftOutWallsAndToldOrder(unittest.TestCase):
    """A wall the clearance leaves out, a row among a run told before the run's row at one
    distance, and an enemy whose side a level stretch decides."""

    SMALL = """level 41
rows 6
points 14
path-x 1444 9409
path-y 213 462
clear-in bottom 200 500 but 6138
offset-in enemy -400 400 above 1 below 1 on 0
flat 391 7098 7987
stretch 1 3044..6138
run 3 bottom@640 gap 107.. at 3044..5000
among vrag1@320
seq bottom@71
stretch 2 7524..7524
seq vrag2@533
row 4004 320 vrag1
row 4004 640 wall9
row 6138 71 wall9
"""

    def test_they_are_made_and_checked(self):
        lv = first_made(self, self.SMALL, 40)
        self.assertEqual([r.kind.name for r in lv.rows if r.x == 4004], ["vrag1", "wall9"])
        o = outline.read_outline("t.txt", WORLDS, edited(self.SMALL, " but 6138", ""))
        self.assertIn("clearance from bottom walls", " ".join(m for _, m in validate.check(o, lv, WORLDS)))
        with self.assertRaises(lvdata.Fault) as c:
            outline.read_outline("t.txt", WORLDS, edited(self.SMALL, " but 6138", " but"))
        self.assertIn("but takes the distances", c.exception.reason)


class PathStep(unittest.TestCase):
    """Two points at one x with different heights, and the legs into and out of them."""

    SMALL = """level 43
rows 1
points 8
path-x 1444 9409
path-y 213 569
step 4004 427 391
leg 3933 533 4004 427
leg 4004 391 4076 284
stretch 1 6138..6138
seq vrag1@320
runner candy 26 y 507.62 mark 3950
runner candy 27 y 322.64 mark 4050
"""

    def test_made_checked_and_refused(self):
        lv = first_made(self, self.SMALL, 30)
        at = [p.y for p in lv.points if p.x == 4004]
        self.assertEqual(at, [427, 391])
        o = outline.read_outline("t.txt", WORLDS, self.SMALL)
        lv.points[[p.x for p in lv.points].index(4004) + 1].y = 427
        self.assertIn((6, "the path does not step from 427 to 391 at 4004"), validate.check(o, lv, WORLDS))
        for old, new, reason in [
            ("step 4004 427 391", "step 4004 427 427", "write repeat"),
            ("step 4004 427 391", "step 4004 427", "X Y0 Y1"),
        ]:
            with self.subTest(new):
                with self.assertRaises(lvdata.Fault) as c:
                    outline.read_outline("t.txt", WORLDS, edited(self.SMALL, old, new))
                self.assertIn(reason, c.exception.reason)


class SideOnALine(unittest.TestCase):
    """An enemy whose height a reached point of the path gives stands on the path: the side
    above it would leave the path a window off every grid height."""

    SMALL = """level 46
rows 6
points 20
path-x 1444 9409
path-y 107 604
offset-in enemy -400 400 above 5 below 0 on 1
reach 320 4004
stretch 1 3044..7240
seq vrag2@71 vrag2@107 vrag1@320 vrag2@142 vrag2@71 vrag2@107
row 4004 320 vrag1
"""

    def test_the_row_on_the_line_stands_on_it(self):
        o = outline.read_outline("t.txt", WORLDS, self.SMALL)
        xs = [3044, 3400, 4004, 5000, 6000, 7240]
        kinds = [rf.kind for pos in o.stretches[0].positions() for rf in pos]
        for seed in range(1, 40):
            rows = [(lvdata.Row(x, y, k), o.stretches[0]) for x, y, k in zip(xs, [71, 107, 320, 142, 71, 107], kinds)]
            at_x = {x: (-1e9, 1e9) for x in xs}
            build.assign_sides(o, rows, at_x, random.Random(seed))
            lo, hi = at_x[4004]
            self.assertTrue(lo <= 320 <= hi, "seed %d: window %s..%s at 4004" % (seed, lo, hi))


class Generator(unittest.TestCase):
    def test_same_seed_same_level(self):
        o = outline.read_outline(lvdata.outline_file(4), WORLDS)
        seed = lvdata.read_level(lvdata.data_file(4), WORLDS).seed
        a = lvdata.render_level(build.make(o, WORLDS, seed), "")
        b = lvdata.render_level(build.make(o, WORLDS, seed), "")
        self.assertEqual(a, b)


class CommandLine(unittest.TestCase):
    def test_plots_alone_draw_the_committed_data_and_make_nothing(self):
        import tempfile
        from unittest import mock

        import levelgen
        drawn = []
        with tempfile.TemporaryDirectory() as d, \
                mock.patch.object(lvdata, "PLOTS", d), \
                mock.patch.object(levelgen.plot, "plot", lambda path, lv: drawn.append(lv.n)), \
                mock.patch.object(levelgen, "generate", side_effect=AssertionError("made a level")), \
                mock.patch("builtins.open", side_effect=self._no_writes(open)):
            self.assertEqual(levelgen.main(["--plots"]), 0)
        committed = [n for n in range(1, 51) if os.path.exists(lvdata.data_file(n))]
        self.assertEqual(drawn, committed)

    @staticmethod
    def _no_writes(real_open):
        def guarded(path, mode="r", *args, **kwargs):
            if any(c in mode for c in "wax+"):
                raise AssertionError("wrote %s" % path)
            return real_open(path, mode, *args, **kwargs)
        return guarded


if __name__ == "__main__":
    unittest.main()
