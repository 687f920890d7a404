#!/usr/bin/env python3
"""Generated flowsheets for comparing two builds of floseq, and the benchmark
shapes.

    flowsheets.py all SEED COUNT DIR    writes COUNT flowsheets into DIR, a
                                        quarter of each family below, and
                                        the twelve benchmark shapes; prints
                                        one line per file: NAME FAMILY LEVELS
    flowsheets.py shape KIND BLOCKS SEED
                                        writes one benchmark shape to
                                        standard output (no PARAM: line, no
                                        OPTION: line); KIND "sections" is
                                        a plant of sections in a chain,
                                        each with nested recycles (the
                                        pictures' tests; no benchmark)

Every file of DIR holds one line "OPTION: ... DIAG=@" (where it stands
varies: first, beside CASE=RESPECT, or last); the caller puts the DIAG level
in place of the @.  LEVELS is the string of the levels to run the file at:
all of 0..9 for a flowsheet of up to 200 blocks, 9 and one more level
(turn by turn 0..8) for a larger one, 9 alone for a shape.

The families (each file is drawn from its own seed, SEED-FAMILY-NUMBER, so a
larger COUNT keeps the files of a smaller one):
  small   up to 30 blocks and 90 streams: parallel streams, streams from a
          block to itself, feeds and products, zero weights, $CTL streams,
          UTEAR: lines among the streams, random PARAM: lines
  named   names of every kind: short, longer than 8 characters, alike in
          their first 8, with blanks (quoted), mixed case under
          CASE=RESPECT (upper case otherwise), a stream name used twice;
          light, heavy and negative weights; up to 120 blocks
  sized   2 to 40 blocks mostly, one in 20 with 100 to 500, one in 200 at
          the capacity (2000 blocks, 3000 to 4000 streams); a main line with
          inner and outer recycles, a ring, or random streams; weights 0
          and 20000 and more, PARAM: lines with some values left as *,
          lower-case names with and without CASE=RESPECT
  bench   most small, some up to the capacity, built on a backbone so that
          large groups form; PARAM: values out of range as well, long and
          clashing names, weights up to 99999999 and negative, user tears
          naming streams not read yet or none
  shape   the benchmark shapes (ring, ladder, random, process flowsheet at
          2000 blocks, ring at 500 and 1000) at search 6 and 9
"""
import os
import random
import sys

SMALL_ALL_LEVELS = 200   # blocks: up to this many, a flowsheet runs at 0..9
CAPACITY_BLOCKS, CAPACITY_STREAMS = 2000, 4000


def quote(name):
    return '"%s"' % name if " " in name else name


# --- small ------------------------------------------------------------------
def small_sheet(rng):
    nb = rng.randint(1, 30)
    ns = rng.randint(0, 89)
    out = ["OPTION: DIAG=@"]
    if rng.random() < 0.5:
        out.append("PARAM: %d %d %d %d %d" % (rng.randint(1, 4), rng.randint(0, 100),
                                             rng.randint(0, 100), rng.randint(0, 2999),
                                             rng.randint(1, 9)))
    for s in range(1, ns + 1):
        src = "---" if rng.random() < 0.05 else "B%d" % rng.randint(1, nb)
        if rng.random() < 0.05:
            dst = "---"
        elif rng.random() < 0.05:
            dst = src
        else:
            dst = "B%d" % rng.randint(1, nb)
        name = ("$CTL%d" if rng.random() < 0.03 else "S%d") % s
        w = 0 if rng.random() < 0.05 else rng.randint(1, 50)
        out.append("%s %s %s %d" % (name, src, dst, w))
        if rng.random() < 0.03:
            out.append("UTEAR: S%d S%d" % (rng.randint(1, s), rng.randint(1, s)))
    return nb, out


# --- named ------------------------------------------------------------------
def named_sheet(rng):
    respect = rng.randint(0, 2) == 0

    def cased(s):
        return s if respect else s.upper()

    style = rng.randint(0, 4)

    def block_name(i):
        if style == 0:
            return cased("b%d" % i)
        if style == 1:
            return cased("Reactor_Stage_%d" % i)        # longer than 8
        if style == 2:
            return cased("COLUMN0%dx" % i)              # alike in the first 8 beyond 9
        if style == 3:
            return cased("Heat X %d" % i)               # blanks: quoted
        return cased("u%d" % i if rng.randint(0, 1) else "Unit number %d of the plant" % i)

    nb = rng.randint(1, 120 if rng.randint(0, 9) == 0 else 40)
    ns = rng.randint(0, 3 * nb + 2)
    blocks = [block_name(i) for i in range(1, nb + 1)]
    streams = []
    for m in range(1, ns + 1):
        kind = rng.randint(0, 19)
        if kind == 0:
            name = "$CTL%d" % m
        elif kind == 1:
            name = cased("Stream %d from the unit" % m)
        elif kind == 2 and m > 1:
            name = streams[rng.randint(0, m - 2)][0]   # a name used twice
        else:
            name = cased("s%d" % m)
        # Mostly near each other, so that there are loops of several sizes.
        a = rng.randint(0, nb - 1)
        b = rng.randint(0, nb - 1) if rng.randint(0, 3) == 0 else max(0, min(nb - 1, a + rng.randint(-3, 2)))
        src = blocks[a] if rng.randint(0, 11) else None
        dst = blocks[b] if rng.randint(0, 11) else None
        w = rng.randint(0, 39)
        w = 0 if w == 0 else rng.randint(20000, 99999999) if w == 1 else \
            -rng.randint(1, 9999999) if w == 2 else rng.randint(1, 30)
        streams.append((name, src, dst, w))
    out = ["# generated flowsheet", "OPTION: " + ("CASE=RESPECT " if respect else "") + "DIAG=@"]
    if rng.randint(0, 1) == 0:
        out.append("PARAM: %d %d %d %d %d" % (
            rng.randint(1, 4), rng.randint(0, 100), rng.randint(0, 100),
            rng.randint(0, 20) if rng.randint(0, 3) == 0 else rng.randint(0, 20000), rng.randint(1, 9)))
    for name, src, dst, w in streams:
        out.append("%s %s %s %d" % (quote(name), quote(src) if src else "---",
                                    quote(dst) if dst else "---", w))
    if ns > 0 and rng.randint(0, 2) == 0:
        for _ in range(rng.randint(1, 4)):
            out.append("UTEAR: " + quote(streams[rng.randint(0, ns - 1)][0]))
    return nb, out


# --- sized ------------------------------------------------------------------
def sized_sheet(rng, index):
    if index % 200 == 199:
        nb = CAPACITY_BLOCKS
        ns = rng.randint(3000, CAPACITY_STREAMS)
    elif index % 20 == 19:
        nb = rng.randint(100, 500)
        ns = rng.randint(nb, 2 * nb)
    else:
        nb = rng.randint(2, 40)
        ns = rng.randint(1, 3 * nb)
    shape = rng.choice(["line", "ring", "random"])
    streams = []

    def weight():
        r = rng.random()
        if r < 0.03:
            return 0
        if r < 0.08:
            return rng.choice([20000, 25000, 99999999, 50000])
        return rng.randint(1, 100)

    def add(s, d):
        streams.append((s, d, weight()))

    if shape == "line":
        for b in range(1, nb):
            add(b, b + 1)
        b = 1
        while b <= nb:
            length = min(rng.randint(2, 12), nb - b + 1)
            for _ in range(rng.randint(0, 3)):
                if length >= 2:
                    frm = rng.randint(b + 1, b + length - 1)
                    add(frm, rng.randint(b, frm - 1))
            if rng.random() < 0.25 and b > 1:
                add(b + length - 1, rng.randint(max(1, b - 20), b))
            b += length
    elif shape == "ring":
        order = list(range(1, nb + 1))
        rng.shuffle(order)
        for i in range(nb):
            add(order[i], order[(i + 1) % nb])
    while len(streams) < ns:
        r = rng.random()
        if r < 0.05:
            streams.append((0, rng.randint(1, nb), weight()))
        elif r < 0.10:
            streams.append((rng.randint(1, nb), 0, weight()))
        elif r < 0.13:
            b = rng.randint(1, nb)
            streams.append((b, b, weight()))
        elif r < 0.18 and streams:
            s, d, _ = rng.choice(streams)
            streams.append((s, d, weight()))
        else:
            add(rng.randint(1, nb), rng.randint(1, nb))
    streams = streams[:max(min(ns, CAPACITY_STREAMS), 1)]

    mixed = rng.random() < 0.1
    lines = []
    if rng.random() < 0.3:
        vals = [rng.choice(["*", str(rng.randint(1, 4))]),
                rng.choice(["*", str(rng.randint(0, 100))]),
                rng.choice(["*", str(rng.randint(0, 100))]),
                rng.choice(["*", str(rng.choice([0, 1, 2, 5, 100, 10000]))]),
                rng.choice(["*", str(rng.randint(0, 10))])]
        lines.append("PARAM: " + " ".join(vals[:rng.randint(1, 5)]))
    if mixed and rng.random() < 0.5:
        lines.append("OPTION: CASE=RESPECT")
    names = []
    for k, (s, d, w) in enumerate(streams, 1):
        name = ("$CTL%d" % k) if rng.random() < 0.02 else ("S%d" % k)
        if mixed:
            name = name.lower() if k % 2 else name
        names.append(name)
        src = ("B%d" % s) if s else "---"
        dst = ("b%d" % d if mixed and d % 3 == 0 else "B%d" % d) if d else "---"
        lines.append("%s %s %s %d" % (name, src, dst, w))
        if rng.random() < 0.03:
            lines.append("UTEAR: " + " ".join(rng.sample(names, min(len(names), rng.randint(1, 3)))))
    lines.append("OPTION: DIAG=@")   # last, so that it is the value that holds
    return nb, lines


# --- bench ------------------------------------------------------------------
def bench_sheet(rng):
    r = rng.random()
    if r < 0.55:
        nb = rng.randint(2, 30)
    elif r < 0.85:
        nb = rng.randint(31, 200)
    elif r < 0.97:
        nb = rng.randint(201, 800)
    else:
        nb = rng.randint(801, CAPACITY_BLOCKS)
    ns = min(CAPACITY_STREAMS, max(1, int(nb * rng.uniform(0.8, 2.0))))
    if rng.random() < 0.03:
        ns = min(CAPACITY_STREAMS, int(nb * rng.uniform(2.0, 4.0)) + 1)
    style = rng.randrange(4)
    edges = []
    # A backbone so that large groups form, then random and local streams.
    perm = list(range(1, nb + 1))
    rng.shuffle(perm)
    for i in range(nb - 1):
        if len(edges) >= ns:
            break
        if style != 3 or rng.random() < 0.7:
            edges.append([perm[i], perm[i + 1]])
    while len(edges) < ns:
        x = rng.random()
        if x < 0.02:
            edges.append([0, rng.randint(1, nb)])
        elif x < 0.04:
            edges.append([rng.randint(1, nb), 0])
        elif x < 0.06:
            b = rng.randint(1, nb)
            edges.append([b, b])
        elif x < 0.5 and nb > 2:
            i = rng.randrange(nb)
            j = max(0, min(nb - 1, i + rng.randint(-6, 6)))
            edges.append([perm[i], perm[j]])
        else:
            edges.append([rng.randint(1, nb), rng.randint(1, nb)])
    rng.shuffle(edges)
    wmode = rng.randrange(5)
    out = ["OPTION: DIAG=@"]
    if rng.random() < 0.8:
        init = rng.choice([1, 1, 2, 3, 4, 0, 5, -1, 7])
        sw = rng.choice([1, 1, 0, 2, 3])
        lw = rng.choice([1, 1, 0, 2, 5])
        ml = rng.choice([10000, 10000, 0, 1, 50, 500])
        if nb > 200:
            ml = rng.choice([1, 50, 500, 2000])
        srch = rng.choice([1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 9, 0, 10])
        if nb > 800:
            srch = rng.choice([1, 3, 6, 9])
        out.append("PARAM: %d %d %d %d %d" % (init, sw, lw, ml, srch))
    longnames = rng.random() < 0.2
    clash = rng.random() < 0.1

    def bname(b):
        if clash and b % 17 == 3:
            return "REACTOR1%d" % (b % 3)
        if longnames:
            return "BLOCKNAME%d" % b
        return "B%d" % b

    def sname(i):
        return "STREAMNAME%d" % i if longnames and i % 2 else "S%d" % i

    lines = []
    for i, (a, b) in enumerate(edges, 1):
        if wmode == 0:
            w = 1
        elif wmode == 1:
            w = rng.randint(1, 100)
        elif wmode == 2:
            w = rng.choice([1, 2, 3, 20000, 50000, 0, 7])
        elif wmode == 3:
            w = rng.randint(1, 99999999)
        else:
            w = rng.randint(-5, 30)
        lines.append("%s %s %s %d" % (sname(i), bname(a) if a else "---", bname(b) if b else "---", w))
    # A user tear line among the stream lines, sometimes naming a stream not
    # read yet, or none.
    if rng.random() < 0.3 and lines:
        names = [sname(rng.randint(1, len(edges))) for _ in range(rng.randint(1, 5))]
        if rng.random() < 0.2:
            names.append("NOSUCH")
        lines.insert(rng.randint(0, len(lines)), "UTEAR: " + " ".join(names))
    return nb, out + lines


# --- shape ------------------------------------------------------------------
SHAPES = [("ring", 2000), ("ladder", 2000), ("random", 2000), ("process", 2000),
          ("ring", 500), ("ring", 1000)]


def shape(kind, n, seed):
    rng = random.Random(seed * 7919 + n)
    e = []
    if kind == "ring":       # a ring with chords and bypasses, 2n streams
        order = list(range(1, n + 1))
        rng.shuffle(order)
        for i in range(n):
            e.append((order[i], order[(i + 1) % n]))
        while len(e) < 2 * n:
            i = rng.randrange(n)
            if rng.random() < 0.5:   # bypass: skips a few blocks ahead
                j = (i + rng.randint(2, 6)) % n
            else:                    # chord: anywhere
                j = rng.randrange(n)
            if i != j:
                e.append((order[i], order[j]))
    elif kind == "ladder":   # two rails running opposite ways, rungs both ways
        h = n // 2
        for i in range(1, h):
            e.append((i, i + 1))              # rail A forward
            e.append((h + i + 1, h + i))      # rail B backward
        for i in range(1, h + 1):
            if i % 2:
                e.append((i, h + i))
            else:
                e.append((h + i, i))
        e.append((h, 2 * h))
        e.append((h + 1, 1))
        while len(e) < 2 * n:
            i = rng.randint(1, h)
            e.append((h + i, i) if rng.random() < 0.5 else (i, h + i))
    elif kind == "random":   # 2n random streams
        while len(e) < 2 * n:
            a, b = rng.randint(1, n), rng.randint(1, n)
            if a != b:
                e.append((a, b))
    elif kind == "process":  # a chain of units, recycles of mixed length, 2n streams
        for i in range(1, n):
            e.append((i, i + 1))
        while len(e) < 2 * n - 4:
            i = rng.randint(2, n)
            r = rng.random()
            span = rng.randint(1, 4) if r < 0.6 else rng.randint(5, 40) if r < 0.95 else rng.randint(40, n)
            j = max(1, i - span)
            e.append((i, j))
        e.append((n, 1))
        e.append((None, 1))
        e.append((n, None))
    elif kind == "sections":  # a plant: sections in a chain, each with nested recycles
        b = 0
        while b < n:
            size = min(n - b, rng.choice([1, 1, 2, 3, 4, 5, 6, 8]))
            first, last = b + 1, b + size
            if b > 0:
                e.append((b, first))
            if b == 0 or rng.random() < 0.2:
                e.append((None, first))
            for i in range(first, last):
                e.append((i, i + 1))
            if size >= 3:
                e.append((last, first))                   # the section's recycle
                i = rng.randint(first + 1, last - 1)
                e.append((i, rng.randint(first, i - 1) if i > first else first))  # inner one
                if size >= 5 and rng.random() < 0.5:
                    e.append((last, rng.randint(first + 2, last - 1)))
            elif size == 2 and rng.random() < 0.5:
                e.append((last, first))
            if rng.random() < 0.25 or last == n:
                e.append((last, None))
            if b > 0 and rng.random() < 0.1:
                e.append((rng.randint(max(1, b - 5), b), first))  # a bypass from upstream
            b = last
    else:
        raise SystemExit("unknown shape " + kind)
    edges = [(a or 0, b or 0, rng.randint(1, 100)) for a, b in e]
    return ["S%d %s %s %d" % (i, "B%d" % a if a else "---", "B%d" % b if b else "---", w)
            for i, (a, b, w) in enumerate(edges, 1)]


# --- all --------------------------------------------------------------------
FAMILIES = ["small", "named", "sized", "bench"]


def write_all(seed, count, folder):
    for f, family in enumerate(FAMILIES):
        # A quarter each; the first families take what is left over.
        n = count // len(FAMILIES) + (1 if f < count % len(FAMILIES) else 0)
        for k in range(1, n + 1):
            rng = random.Random("%d-%s-%d" % (seed, family, k))
            if family == "small":
                nb, lines = small_sheet(rng)
            elif family == "named":
                nb, lines = named_sheet(rng)
            elif family == "sized":
                nb, lines = sized_sheet(rng, k - 1)
            else:
                nb, lines = bench_sheet(rng)
            name = "%s%05d.txt" % (family, k)
            with open(os.path.join(folder, name), "w") as out:
                out.write("\n".join(lines) + "\n")
            levels = "0123456789" if nb <= SMALL_ALL_LEVELS else "9" + str(k % 9)
            print(name, family, levels)
    for search in (6, 9):
        for kind, n in SHAPES:
            name = "shape-%s%d-s%d.txt" % (kind, n, search)
            with open(os.path.join(folder, name), "w") as out:
                out.write("\n".join(["OPTION: DIAG=@", "PARAM: 1 1 1 10000 %d" % search]
                                    + shape(kind, n, 1)) + "\n")
            print(name, "shape", "9")


def main():
    a = sys.argv[1:]
    if len(a) == 4 and a[0] == "all":
        write_all(int(a[1]), int(a[2]), a[3])
    elif len(a) == 4 and a[0] == "shape":
        sys.stdout.write("\n".join(shape(a[1], int(a[2]), int(a[3]))) + "\n")
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
