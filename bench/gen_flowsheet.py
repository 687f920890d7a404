#!/usr/bin/env python3
"""Writes one generated flowsheet to standard output.

    gen_flowsheet.py random SEED        a random flowsheet; SEED picks its size
                                        (most small, some up to 2000 blocks and
                                        4000 streams), PARAM: values, user
                                        tears, long and clashing names, heavy
                                        and zero weights, open stream ends
    gen_flowsheet.py SHAPE BLOCKS SEED  one of the benchmark shapes:
        ring     BLOCKS blocks on a ring with chords and bypasses, 2*BLOCKS
                 streams
        ladder   two rails of BLOCKS/2 blocks running opposite ways, joined by
                 rungs both ways
        random   BLOCKS blocks, 2*BLOCKS random streams
        process  a process flowsheet: a chain of units with recycles of mixed
                 length and a few long ones, 2*BLOCKS streams

No OPTION: line is written; the caller adds the DIAG level it wants.  A
PARAM: line is only written by the random form; the shapes take the
defaults unless the caller adds one.
"""
import random
import sys


def stream_lines(edges, sname, bname, out):
    for i, (a, b, w) in enumerate(edges, 1):
        src = bname(a) if a else "---"
        dst = bname(b) if b else "---"
        out.append(f"{sname(i)} {src} {dst} {w}")


def shape(kind, n, seed):
    rng = random.Random(seed * 7919 + n)
    e = []
    if kind == "ring":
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
    elif kind == "ladder":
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
    elif kind == "random":
        while len(e) < 2 * n:
            a, b = rng.randint(1, n), rng.randint(1, n)
            if a != b:
                e.append((a, b))
    elif kind == "process":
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
    else:
        raise SystemExit("unknown shape " + kind)
    edges = [(a or 0, b or 0, rng.randint(1, 100)) for a, b in e]
    out = []
    stream_lines(edges, lambda i: f"S{i}", lambda b: f"B{b}", out)
    return out


def random_sheet(seed):
    rng = random.Random(seed)
    r = rng.random()
    if r < 0.55:
        nb = rng.randint(2, 30)
    elif r < 0.85:
        nb = rng.randint(31, 200)
    elif r < 0.97:
        nb = rng.randint(201, 800)
    else:
        nb = rng.randint(801, 2000)
    ns = min(4000, max(1, int(nb * rng.uniform(0.8, 2.0))))
    if rng.random() < 0.03:
        ns = min(4000, int(nb * rng.uniform(2.0, 4.0)) + 1)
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
    out = []
    params = []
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
        params = [init, sw, lw, ml, srch]
        out.append("PARAM: " + " ".join(str(p) for p in params))
    longnames = rng.random() < 0.2
    clash = rng.random() < 0.1

    def bname(b):
        if clash and b % 17 == 3:
            return f"REACTOR1{b % 3}"
        if longnames:
            return f"BLOCKNAME{b}"
        return f"B{b}"

    def sname(i):
        return f"STREAMNAME{i}" if longnames and i % 2 else f"S{i}"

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
        src = bname(a) if a else "---"
        dst = bname(b) if b else "---"
        lines.append(f"{sname(i)} {src} {dst} {w}")
    # A user tear line among the stream lines, sometimes naming a stream not
    # read yet, or none.
    if rng.random() < 0.3 and lines:
        names = [sname(rng.randint(1, len(edges))) for _ in range(rng.randint(1, 5))]
        if rng.random() < 0.2:
            names.append("NOSUCH")
        lines.insert(rng.randint(0, len(lines)), "UTEAR: " + " ".join(names))
    return out + lines


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "random":
        lines = random_sheet(int(sys.argv[2]))
    elif len(sys.argv) == 4:
        lines = shape(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
    else:
        raise SystemExit(__doc__)
    sys.stdout.write("\n".join(lines) + "\n")


main()
