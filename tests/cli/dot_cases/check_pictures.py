#!/usr/bin/env python3
"""The pictures of floseq-dot as Graphviz draws them.

    check_pictures.py FLOSEQ_DOT FLOSEQ FLOWSHEETS_PY SCRATCH

Has dot draw, as SVG, and checks what it drew:
  - the default picture of generated 60-block plants (sections with nested
    recycles, and one loop of 60 blocks) is at most 3:1 either way, and
    larger plants draw without a warning;
  - the group view of a 300-block plant has one node per group, and only
    those;
  - a flowsheet whose names hold quotes, backslashes, <, >, {, |, &, tabs and
    bytes that are not UTF-8: every block stands as "POSITION NAME" and every
    stream as "NAME (WEIGHT)", each name as it stands (a byte that is a
    control character or not UTF-8 as the text \\xHH), and every tear of the
    report is drawn red and dashed, in every view that shows it.
Exits 77 (skipped) with a message when dot is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
TEAR_COLOR = "#d62728"
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def run(args, data=None):
    done = subprocess.run(args, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0 or done.stderr:
        fail("%s: status %d, %r" % (" ".join(args), done.returncode, done.stderr[:300]))
    return done.stdout


def svg_of(dot_text):
    return ET.fromstring(run(["dot", "-Tsvg"], dot_text))


def ratio(svg):
    w, h = (float(re.sub("pt$", "", svg.get(k))) for k in ("width", "height"))
    return max(w / h, h / w)


def elements(svg, kind):
    """(title, texts, element) of every node or edge ("node", "edge")."""
    out = []
    for g in svg.iter(SVG + "g"):
        if g.get("class") == kind:
            title = g.find(SVG + "title").text or ""
            texts = ["".join(t.itertext()) for t in g.iter(SVG + "text")]
            out.append((title, texts, g))
    return out


def shown(name):
    """NAME (bytes) as the picture shows it."""
    out, i = "", 0
    while i < len(name):
        c = name[i]
        n = 4 if c >= 0xF0 else 3 if c >= 0xE0 else 2 if c >= 0xC0 else 1
        if 0x20 <= c < 0x7F:
            out += chr(c)
            i += 1
            continue
        if n > 1:
            try:
                ch = name[i:i + n].decode("utf-8")
                if len(ch) == 1 and ord(ch) >= 0xA0 and ord(ch) not in (0xFFFE, 0xFFFF):
                    out += ch
                    i += n
                    continue
            except UnicodeDecodeError:
                pass
        out += "\\x%02X" % c
        i += 1
    return out


def report_of(floseq, path):
    """The calculation order and the tears of floseq's report of PATH (bytes)."""
    order, tears, section = [], [], None
    for line in run([floseq, path]).split(b"\n"):
        if b"BLOCK SUBSEQUENCE:" in line:
            section = order
        elif b"TEAR STREAM(S):" in line:
            section = tears
        elif line.startswith(b"      ") and section is not None:
            section.append(line[6:])
        elif line.strip():
            section = None
    return order, tears


def main():
    floseq_dot, floseq, flowsheets, scratch = sys.argv[1:5]
    if shutil.which("dot") is None:
        print("dot is not installed")
        return 77
    os.makedirs(scratch, exist_ok=True)

    def sheet(kind, blocks, seed):
        path = os.path.join(scratch, "%s%d-%d.txt" % (kind, blocks, seed))
        with open(path, "wb") as f:
            f.write(run([sys.executable, flowsheets, "shape", kind, str(blocks), str(seed)]))
        return path

    # 1. Page-like: 60-block plants at most 3:1.
    for kind, seed in (("sections", 1), ("sections", 2), ("sections", 3), ("process", 1)):
        path = sheet(kind, 60, seed)
        r = ratio(svg_of(run([floseq_dot, path])))
        print("%s: 60 blocks drawn at %.2f:1" % (os.path.basename(path), r))
        if r > 3:
            fail("%s: the picture is %.2f:1, more than 3:1" % (path, r))

    # Plants of 100 and 300 blocks on which Graphviz 2.43's dot once failed an
    # assertion (two edges side by side from one group to another).
    for kind, blocks, seed, args in (("sections", 100, 5, []), ("sections", 300, 3, []),
                                     ("sections", 300, 1, ["--rankdir", "LR"])):
        path = sheet(kind, blocks, seed)
        svg_of(run([floseq_dot] + args + [path]))

    # 2. The group view of 300 blocks: one node per group.
    path = sheet("sections", 300, 1)
    ngroup = int(re.search(rb"NGROUP = *(\d+)", run([floseq, path])).group(1))
    titles = sorted(t for t, _, _ in elements(svg_of(run([floseq_dot, "--groups", path])), "node")
                    if re.fullmatch(r"g\d+", t))
    print("sections300-1: %d groups, %d group nodes" % (ngroup, len(titles)))
    if titles != sorted("g%d" % g for g in range(1, ngroup + 1)):
        fail("%s: the group view has %d group nodes for %d groups" % (path, len(titles), ngroup))

    # 3. Names of every kind, drawn as they stand; tears marked.
    blocks = [b"Mixer <1>", b"{Reactor|A}", b"C:\\TEMP\\", b'A"B"C', b"Caf\xc9", b"W\xc3\xa4rme",
              b"<b>x</b>", b"x&amp;y"]
    streams = [b"6\"-line", b"back\\slash", b"amp&lt;", b"tab\tname", b"S|1}", b"R>1", b"{x",
               b"Heat <2>", b"\\N\\G", b"end\\", b"e\xe2\x82", b"ok\xe2\x82\xac"]
    quoted = lambda n: b'"' + n + b'"' if b" " in n else n
    lines = [b"OPTION: CASE=RESPECT"]
    weights = {}
    nb = len(blocks)
    for k, s in enumerate(streams):
        src = blocks[k % nb]
        dst = blocks[(k * 3 + 1) % nb] if k % 3 else blocks[(k + 1) % nb]
        if k == 0:
            src = b"---"
        weights[s] = k + 1
        lines.append(b" ".join([quoted(s), quoted(src), quoted(dst), str(k + 1).encode()]))
    path = os.path.join(scratch, "names.txt")
    with open(path, "wb") as f:
        f.write(b"\n".join(lines) + b"\n")
    order, tears = report_of(floseq, path)
    if len(order) != nb or not tears:
        fail("names.txt: the report shows %d blocks and %d tears" % (len(order), len(tears)))
    for args in ([], ["--working-weights"], ["--rankdir", "LR"]):
        svg = svg_of(run([floseq_dot] + args + [path]))
        nodes, edges = elements(svg, "node"), elements(svg, "edge")
        node_texts = [texts[0] for _, texts, _ in nodes if texts]
        for p, b in enumerate(order, 1):
            if "%d %s" % (p, shown(b)) not in node_texts:
                fail("names.txt %s: no block '%d %s'" % (args, p, shown(b)))
        labelled = {}  # every line of a label: the elements that bear it
        for _, texts, g in nodes + edges:
            for text in texts:
                labelled.setdefault(text, []).append(g)
        for s in streams:
            if not args:  # the working weights differ from the weights
                if "%s (%d)" % (shown(s), weights[s]) not in labelled:
                    fail("names.txt %s: no stream '%s (%d)'" % (args, shown(s), weights[s]))
            if not any(t.startswith(shown(s) + " (") for t in labelled):
                fail("names.txt %s: no stream %s" % (args, shown(s)))
        for t in tears:
            drawn = [g for text, gs in labelled.items() if text.startswith(shown(t) + " (")
                     for g in gs]
            paths = [p for g in drawn for p in g.iter(SVG + "path")]
            if not paths or not all(p.get("stroke") == TEAR_COLOR and p.get("stroke-dasharray")
                                    for p in paths):
                fail("names.txt %s: the tear %s is not red and dashed" % (args, shown(t)))
    print("names.txt: %d blocks, %d streams, %d tears checked in 3 views"
          % (len(order), len(streams), len(tears)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
