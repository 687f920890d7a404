#!/usr/bin/env python3
"""Times the Python routes of floseq on flowsheet files: floseq.sequence()
on the streams of each file against floseq.sequence_file() on the file, in
one process, and checks that both find the same tears.

    route_times.py [--repeat N] [--only sequence|file] FILE...
    route_times.py --make plant|chain3 BLOCKS FILE

PYTHONPATH must reach the module (BUILD/python).  A FILE holds stream lines
"name source destination weight" ("---" for no block) and at most a PARAM:
line, as tests/compare/flowsheets.py writes them.  Prints one line per file:
the median seconds of N runs (default 3) of each route and their ratio.

--make writes a flowsheet of many groups: "plant", a main line in sections
of 3 to 12 blocks with recycles inside each, every fourth section closing an
outer recycle over the last two or three, forward bypasses, feeds and
products (2 streams a block, like bench/exact_bench.cpp's process shape);
"chain3", a chain with a loop over every three blocks.
"""
import statistics
import sys
import time


def make(kind, n, path):
    import random
    rng = random.Random(n)
    e = []
    if kind == "plant":
        w = lambda: rng.randint(1, 100)
        e.append((0, 1, w()))
        e += [(b, b + 1, w()) for b in range(1, n)]
        e.append((n, 0, w()))
        starts, b = [], 1
        while b <= n:
            last = b + min(rng.randint(3, 12), n - b + 1) - 1
            starts.append(b)
            for _ in range(rng.randint(1, 3) if last > b else 0):
                frm = rng.randint(b + 1, last)
                e.append((frm, rng.randint(b, frm - 1), w()))
            if len(starts) % 4 == 0:
                e.append((last, starts[-rng.randint(2, 3)], w()))
            b = last + 1
        while len(e) < 2 * n:
            kind_, b = rng.randint(0, 9), rng.randint(1, n)
            if kind_ < 6 and b + 2 <= n:
                e.append((b, min(n, b + rng.randint(2, 8)), w()))
            elif kind_ < 8:
                e.append((0, b, w()))
            else:
                e.append((b, 0, w()))
    elif kind == "chain3":
        e = [(b, b + 1, 1 + b % 7) for b in range(1, n)]
        e += [(t + 3, t + 1, 2) for t in range(0, n - 2, 3)]
    else:
        raise SystemExit("unknown kind " + kind)
    with open(path, "w") as out:
        for i, (a, b, wt) in enumerate(e, 1):
            out.write("S%d %s %s %d\n" % (i, "B%d" % a if a else "---", "B%d" % b if b else "---", wt))


def read_streams(path):
    streams, params = [], {}
    for line in open(path, encoding="utf-8"):
        f = line.split()
        if not f:
            continue
        if f[0] == "PARAM:":
            keys = ["init_option", "stream_weight", "loop_weight", "max_loop", "search"]
            params = dict(zip(keys, map(int, f[1:6])))
            continue
        name, src, dst, w = f
        streams.append((name, None if src == "---" else src, None if dst == "---" else dst, int(w)))
    return streams, params


def median_seconds(call, repeat):
    times, result = [], None
    for _ in range(repeat):
        t = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - t)
    return statistics.median(times), result


def main(argv):
    if argv and argv[0] == "--make":
        make(argv[1], int(argv[2]), argv[3])
        return 0
    import floseq
    repeat, only = 3, None
    while argv and argv[0].startswith("--"):
        if argv[0] == "--repeat":
            repeat = int(argv[1])
        elif argv[0] == "--only":
            only = argv[1]
        argv = argv[2:]
    print("%-28s %10s %10s %7s" % ("file", "sequence", "file", "ratio"))
    for path in argv:
        streams, params = read_streams(path)
        ts = tf = float("nan")
        rs = rf = None
        if only != "file":
            ts, rs = median_seconds(lambda: floseq.sequence(streams, **params), repeat)
        if only != "sequence":
            tf, rf = median_seconds(lambda: floseq.sequence_file(path), repeat)
        if rs is not None and rf is not None and rs.tears != rf.tears:
            print("%s: the routes differ in their tears" % path, file=sys.stderr)
            return 1
        print("%-28s %10.3f %10.3f %7.2f" % (path.split("/")[-1], ts, tf, ts / tf))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
