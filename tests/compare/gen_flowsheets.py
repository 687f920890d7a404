#!/usr/bin/env python3
"""Writes COUNT generated flowsheet files into DIR (f00001.txt, ...), seeded.

    gen_flowsheets.py SEED COUNT DIR

Sizes run from 2 blocks up to the capacity (2000 blocks, 4000 streams; one
file in 200 is that large, one in 20 has 100 to 500 blocks, the rest 2 to 40).
Shapes: a main line with recycles inside sections and outer recycles, a ring
with chords, random streams; with feeds and products, parallel streams,
streams from a block to itself, weights 0 (preferred tears) and heavy
weights (20000 and more), $CTL names, UTEAR: lines, PARAM: lines with every
setting varied, and CASE= options with names in mixed case.
"""
import random
import sys


def flowsheet(rng, index):
    if index % 200 == 199:
        nb = 2000
        ns = rng.randint(3000, 4000)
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
    streams = streams[:max(ns, 1)]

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
    return "\n".join(lines) + "\n"


def main():
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    for i in range(count):
        with open("%s/f%05d.txt" % (out, i + 1), "w") as f:
            f.write(flowsheet(rng, i))


if __name__ == "__main__":
    main()
