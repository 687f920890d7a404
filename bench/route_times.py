#!/usr/bin/env python3
"""Times the Python routes of floseq on flowsheet files: floseq.sequence()
on the streams of each file against floseq.sequence_file() on the file, in
one process, and checks that both find the same tears.

    route_times.py [--repeat N] [--only sequence|file] FILE...

PYTHONPATH must reach the module (BUILD/python).  A FILE holds stream lines
"name source destination weight" ("---" for no block) and at most a PARAM:
line, as tests/compare/flowsheets.py writes them.  Prints one line per file:
the median seconds of N runs (default 3) of each route and their ratio.
"""
import statistics
import sys
import time

import floseq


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
