#!/usr/bin/env python3
"""Level generator and validator.

    python3 tools/levelgen/levelgen.py [--level N ...] [--check] [--sim ZUBBO_SIM] [--plots]
                                       [--seeds K]

Each level with an outline (levels/outlines/levN.txt) is made from it: without --check the
tool writes levels/data/levN.txt, trying the outline's seed and the ones after it until the
validator passes, and says which seed it took. With --check it writes nothing: it checks
that each committed data file keeps its outline and is exactly what the generator makes from
the seed the file records; with --sim it also runs the game headless on each level
(zubbo-sim --room levelN --ghost --trace) and compares every candy, row and end object with
what the data gives. --plots writes levels/plots/levN.png for each level with data; alone,
it makes no level.
Exit code 0 when everything holds, 1 otherwise, 2 for a malformed file (named with its line).
See tools/levelgen/README.md for the outline form.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build  # noqa: E402
import lvdata  # noqa: E402
import outline  # noqa: E402
import plot  # noqa: E402
import runner  # noqa: E402
import validate  # noqa: E402


def heading(o, seed):
    src = "levels/outlines/lev%d.txt" % o.n
    if o.full:
        return ("Level %d, given in full: every row and point is pinned (!).\n"
                "Made by tools/levelgen from %s (seed %d); do not edit by hand." % (o.n, src, seed))
    if o.derive:
        return ("Level %d: level %d's rows and points, each group of rows of one distance in\n"
                "reverse order. Made by tools/levelgen from %s and\n"
                "levels/data/lev%d.txt (seed %d); do not edit by hand." % (o.n, o.derive[0], src, o.derive[0], seed))
    return ("Level %d. Rows and points marked ! are fixed by the level's design; the others were\n"
            "placed by tools/levelgen from %s (seed %d); do not edit by hand." % (o.n, src, seed))


def generate(o, worlds, first_seed, tries):
    last = None
    for seed in range(first_seed, first_seed + tries):
        try:
            lv = build.make(o, worlds, seed)
        except build.Retry as e:
            last = [(0, "seed %d: %s" % (seed, e))]
            continue
        errs = validate.check(o, lv, worlds)
        if not errs:
            lv.seed = seed
            return lv, []
        last = errs
    return None, last


def outlines_present():
    out = []
    if os.path.isdir(lvdata.OUTLINES):
        for f in os.listdir(lvdata.OUTLINES):
            if f.startswith("lev") and f.endswith(".txt") and f[3:-4].isdigit():
                out.append(int(f[3:-4]))
    return sorted(out)


def report(fname, errs):
    for line, msg in errs:
        where = "%s:%d" % (os.path.relpath(fname, lvdata.ROOT), line) if line else os.path.relpath(fname, lvdata.ROOT)
        print("%s: %s" % (where, msg))


def main(argv=None):
    ap = argparse.ArgumentParser(description="Makes and checks the level data from the outlines.")
    ap.add_argument("--level", type=int, action="append", help="only this level (repeatable)")
    ap.add_argument("--check", action="store_true", help="check, write nothing")
    ap.add_argument("--sim", help="the zubbo-sim binary: also check whole headless runs")
    ap.add_argument("--plots", action="store_true", help="write levels/plots/levN.png")
    ap.add_argument("--seeds", type=int, default=400, help="seeds to try when making a level")
    a = ap.parse_args(argv)

    try:
        worlds = lvdata.read_worlds()
    except lvdata.Fault as e:
        print(e)
        return 2
    levels = a.level or outlines_present()
    # --plots alone draws what is committed; it makes nothing.
    making = not a.check and not (a.plots and not a.level)
    bad = False
    for n in levels:
        ofile = lvdata.outline_file(n)
        dfile = lvdata.data_file(n)
        try:
            o = outline.read_outline(ofile, worlds)
            if o.n != n:
                raise lvdata.Fault(ofile, o.line_of("level"), "the outline is of level %d" % o.n)
        except (lvdata.Fault, OSError) as e:
            print(e)
            return 2
        if not a.check and not making:
            continue
        if a.check:
            level_bad = False
            if not os.path.exists(dfile):
                print("%s: no data file for this outline" % os.path.relpath(dfile, lvdata.ROOT))
                bad = True
                continue
            try:
                lv = lvdata.read_level(dfile, worlds)
            except lvdata.Fault as e:
                print(e)
                return 2
            errs = validate.check(o, lv, worlds)
            if errs:
                report(ofile, errs)
                level_bad = True
            seed = lv.seed if lv.seed is not None else o.seed
            try:
                again = build.make(o, worlds, seed)
                text = lvdata.render_level(again, heading(o, seed))
            except build.Retry:
                text = None
            with open(dfile) as f:
                if f.read() != text:
                    print("%s: not what the generator makes from its outline with seed %d "
                          "(run tools/levelgen/levelgen.py --level %d)" % (os.path.relpath(dfile, lvdata.ROOT), seed, n))
                    level_bad = True
            if a.sim:
                want = runner.model(lv, worlds)
                steps = want.end.step + 10
                try:
                    made = runner.sim_run(a.sim, n, steps)
                except (RuntimeError, OSError) as e:
                    print("level %d: %s" % (n, e))
                    bad = True
                    continue
                errs = runner.compare(lv, worlds, want, made)
                if "first-pickup" in o.runner:
                    errs += runner.compare_first_pickup(want, made, int(o.runner["first-pickup"][0]["candy"]))
                for e in errs:
                    print("level %d, headless run: %s" % (n, e))
                level_bad = level_bad or bool(errs)
            if level_bad:
                bad = True
            else:
                print("level %d: ok" % n)
        else:
            lv, errs = generate(o, worlds, o.seed, 1 if o.full or o.derive else a.seeds)
            if lv is None:
                print("level %d: no seed from %d to %d works%s" % (n, o.seed, o.seed + a.seeds - 1,
                                                                  "; the last try:" if errs else ""))
                if errs:
                    report(ofile, errs[:20])
                bad = True
                continue
            with open(dfile, "w") as f:
                f.write(lvdata.render_level(lv, heading(o, lv.seed)))
            print("lev%d.txt: seed %d, %d rows, %d points" % (n, lv.seed, len(lv.rows), len(lv.points)))
    if a.plots:
        os.makedirs(lvdata.PLOTS, exist_ok=True)
        for n in range(1, 51):
            dfile = lvdata.data_file(n)
            if os.path.exists(dfile):
                lv = lvdata.read_level(dfile, worlds)
                plot.plot(os.path.join(lvdata.PLOTS, "lev%d.png" % n), lv)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
