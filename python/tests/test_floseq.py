"""Tests of the Python module floseq (standard library unittest).

Environment: PYTHONPATH holds the built module; FLOSEQ_BIN, FLOSEQ_JSON_BIN and
FLOSEQ_DOT_BIN name the floseq, floseq-json and floseq-dot programs for the
comparison with the command line; FLOSEQ_TEST_SITE, when set, is a folder appended to sys.path to find
networkx (Debian's python3-networkx).
"""

import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import floseq

if os.environ.get("FLOSEQ_TEST_SITE"):
    sys.path.append(os.environ["FLOSEQ_TEST_SITE"])
try:
    import networkx
except ImportError:
    networkx = None
import jsonschema  # Debian's python3-jsonschema, for the schema of the document

with open(os.path.join(os.path.dirname(__file__), "..", "..", "docs",
                       "json-format.schema.json")) as _f:
    SCHEMA = jsonschema.Draft202012Validator(json.load(_f))

THREE_LOOP = [("S1", "A", "B", 10), ("S2", "B", "C", 1), ("S3", "C", "A", 5)]
EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")


class Session(unittest.TestCase):
    def test_three_lines(self):
        r = floseq.sequence(THREE_LOOP)
        self.assertEqual(r.groups[0].blocks, ["C", "A", "B"])
        self.assertEqual(r.groups[0].tears, ["S2"])
        self.assertEqual(r.order, ["C", "A", "B"])
        self.assertEqual(r.tears, ["S2"])
        self.assertEqual([s.tear for s in r.streams], [False, True, False])
        self.assertEqual(r.streams[0].group, 1)
        self.assertTrue(r.report().startswith(" NGROUP =    1 NSTREAM =    3 NBLOCK=    3\n"))
        doc = json.loads(r.to_json())
        self.assertEqual(doc["groups"][0]["tears"], ["S2"])
        self.assertEqual(r.diagnostics, "")

    def test_feeds_products_user_tears_and_diagnostics(self):
        streams = [("F", None, "M", 1), ("A", "M", "R", 5), ("B", "R", "M", 5), ("P", "R", None, 1)]
        r = floseq.sequence(streams, user_tears=["B"], diag=9)
        self.assertEqual(r.tears, ["B"])
        self.assertTrue(r.streams[2].user_tear)
        self.assertIsNone(r.streams[0].source)
        self.assertIn("  CALCULATION SEQUENCE\n  M        R       \n", r.diagnostics)
        self.assertEqual(r.diag, 9)

    def test_every_form_of_the_streams_gives_the_same_result(self):
        # Plain tuples in a list or tuple are converted in one pass by the
        # module; every other form takes the full checks. Both must agree.
        class Name(str):
            pass

        plain = [("F", None, "M", 1), ("A", "M", "R", 5), ("B", "R", "M", -3),
                 ("C", "R", "M", 2**62), ("P", "R", None, 0), ("U", "\u00dcber", "M", 2)]
        forms = {
            "list of tuples": plain,
            "tuple of tuples": tuple(plain),
            "generator": (s for s in plain),
            "list of lists": [list(s) for s in plain],
            "a str subclass": [(Name(s[0]),) + s[1:] for s in plain],
        }
        want = floseq.sequence(plain, user_tears=["B"], diag=9)
        for what, streams in forms.items():
            with self.subTest(what):
                r = floseq.sequence(streams, user_tears=["B"], diag=9)
                self.assertEqual(r.report(), want.report())
                self.assertEqual(r.to_json(), want.to_json())
                self.assertEqual(r.diagnostics, want.diagnostics)

    def test_version_is_the_command_lines(self):
        out = subprocess.run([os.environ["FLOSEQ_BIN"], "--version"], capture_output=True,
                             text=True, check=True).stdout
        self.assertEqual(out, f"floseq {floseq.__version__}\n")

    def test_metadata_says_apache(self):
        # The installed package's dist-info is made from this template.
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        with open(os.path.join(here, "METADATA.in"), encoding="utf-8") as f:
            self.assertIn("License: Apache-2.0\n", f.read())


class BadInput(unittest.TestCase):
    # (what, call, exception, message)
    CASES = [
        ("streams not iterable", lambda: floseq.sequence(5), TypeError,
         "streams must be an iterable of (name, source, destination, weight) tuples, not int"),
        ("streams a string", lambda: floseq.sequence("S1 A B 1"), TypeError,
         "streams must be an iterable of (name, source, destination, weight) tuples, not a string"),
        ("three fields", lambda: floseq.sequence([("S1", "A", "B")]), TypeError,
         "stream 0: expected a (name, source, destination, weight) tuple, got ('S1', 'A', 'B')"),
        ("name not str", lambda: floseq.sequence([(1, "A", "B", 1)]), TypeError,
         "stream 0: the name must be a str, not int"),
        ("source not str", lambda: floseq.sequence([("S1", 3, "B", 1)]), TypeError,
         "stream 'S1': the source must be a str or None, not int"),
        ("weight float", lambda: floseq.sequence([("S1", "A", "B", 1.5)]), TypeError,
         "stream 'S1': the weight must be an int, not float"),
        ("weight bool", lambda: floseq.sequence([("S1", "A", "B", True)]), TypeError,
         "stream 'S1': the weight must be an int, not bool"),
        ("weight too big", lambda: floseq.sequence([("S1", "A", "B", 2**63)]), ValueError,
         "stream 'S1': the weight 9223372036854775808 does not fit in 64 bits"),
        ("name not UTF-8", lambda: floseq.sequence([("a\ud800", "A", "B", 1)]), ValueError,
         "stream 0: the name 'a\\ud800' cannot be written in UTF-8"),
        ("empty name", lambda: floseq.sequence([("S1", "A", "B", 1), ("", "B", "A", 1)]),
         ValueError, "floseq: stream 1 (counted from 0) has an empty name"),
        ("empty block", lambda: floseq.sequence([("S1", "", "B", 1)]), ValueError,
         "floseq: stream 'S1' has an empty source block name (leave it out for no block)"),
        ("unknown user tear", lambda: floseq.sequence(THREE_LOOP, user_tears=["S9"]), ValueError,
         "floseq: user tear 'S9' names no stream"),
        ("user tears a string", lambda: floseq.sequence(THREE_LOOP, user_tears="S1"), TypeError,
         "user_tears must be an iterable of stream names, not a string"),
        ("user tear not str", lambda: floseq.sequence(THREE_LOOP, user_tears=[1]), TypeError,
         "user_tears: each name must be a str, not int"),
        ("search type", lambda: floseq.sequence(THREE_LOOP, search="6"), TypeError,
         "search must be an int, not str"),
        ("search range", lambda: floseq.sequence(THREE_LOOP, search=0), ValueError,
         "floseq: search 0 is outside 1..9"),
        ("init_option", lambda: floseq.sequence(THREE_LOOP, init_option=5), ValueError,
         "floseq: init_option 5 is outside 1..4"),
        ("stream_weight", lambda: floseq.sequence(THREE_LOOP, stream_weight=101), ValueError,
         "floseq: stream_weight 101 is outside 0..100"),
        ("loop_weight", lambda: floseq.sequence(THREE_LOOP, loop_weight=-1), ValueError,
         "floseq: loop_weight -1 is outside 0..100"),
        ("max_loop", lambda: floseq.sequence(THREE_LOOP, max_loop=-5), ValueError,
         "floseq: max_loop -5 is outside 0.."),
        ("diag", lambda: floseq.sequence(THREE_LOOP, diag=10), ValueError,
         "floseq: diag 10 is outside 0..9"),
        ("unknown keyword", lambda: floseq.sequence(THREE_LOOP, tear="EXACT"), TypeError,
         "sequence() got an unexpected keyword argument 'tear'"),
        ("missing file", lambda: floseq.sequence_file("/nonexistent/plant.txt"), OSError,
         "[Errno 2] Error opening input file /nonexistent/plant.txt: '/nonexistent/plant.txt'"),
        ("duplicate names",
         lambda: floseq.sequence([("S1", "A", "B", 1), ("S2", "B", "A", 1), ("S1", "A", "B", 2),
                                  ("S2", "B", "A", 3), ("S1", "B", "A", 4)]),
         ValueError, "floseq: stream names given more than once: ['S1', 'S2']"),
        ("duplicate names, checks",
         lambda: floseq.check_tears([("S1", "A", "B", 1), ("S1", "B", "A", 1)], ["S1"]),
         ValueError, "floseq: stream names given more than once: ['S1']"),
        ("duplicate names, every form",
         lambda: floseq.sequence(iter([("S1", "A", "B", 1), ["S1", "B", "A", 1]])),
         ValueError, "floseq: stream names given more than once: ['S1']"),
        ("exact_threads type", lambda: floseq.sequence(THREE_LOOP, exact_threads=2.0), TypeError,
         "exact_threads must be an int, not float"),
        ("file option bad", lambda: floseq.sequence_file(os.path.join(EXAMPLES, "three_loop.txt"),
                                                         search=0),
         ValueError, "floseq: search 0 is outside 1..9"),
        ("file user tear unknown",
         lambda: floseq.sequence_file(os.path.join(EXAMPLES, "three_loop.txt"), user_tears=["no"]),
         ValueError, "floseq: user tear 'no' names no stream"),
        ("missing file with options",
         lambda: floseq.sequence_file("/nonexistent/plant.txt", diag=0), OSError,
         "[Errno 2] Error opening input file /nonexistent/plant.txt: '/nonexistent/plant.txt'"),
        ("file option unknown",
         lambda: floseq.sequence_file(os.path.join(EXAMPLES, "three_loop.txt"), tear="X"),
         TypeError, "sequence_file() got an unexpected keyword argument 'tear'"),
        ("path type", lambda: floseq.sequence_file(3), TypeError,
         "path must be a str or os.PathLike, not int"),
        # This file exists: the path must not be cut at the NUL and read.
        ("NUL in path", lambda: floseq.sequence_file(__file__ + "\0/no/such"), ValueError,
         f"path {__file__ + chr(0) + '/no/such'!r} holds a NUL byte"),
        ("NUL in bytes path", lambda: floseq.sequence_file(os.fsencode(__file__) + b"\0x"),
         ValueError, f"path {__file__ + chr(0) + 'x'!r} holds a NUL byte"),
        ("stream a mapping",
         lambda: floseq.sequence([{"name": "S1", "source": "A", "destination": "B", "weight": 1}]),
         TypeError, "stream 0: expected a (name, source, destination, weight) tuple, not a "
         "mapping (its order is not that of the fields): {'name': 'S1', 'source': 'A', "
         "'destination': 'B', 'weight': 1}"),
        ("stream a set", lambda: floseq.sequence([{"S1", "A", "B", "C"}]), TypeError, None),
        ("graph type", lambda: floseq.sequence_graph([("A", "B")]), TypeError, None),
    ]

    def test_every_case(self):
        for what, call, exc, message in self.CASES:
            if what == "graph type" and networkx is None:
                continue
            with self.subTest(what):
                with self.assertRaises(exc) as cm:
                    call()
                if message is not None:
                    self.assertEqual(str(cm.exception), message)

    def test_overfull_file(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "big.txt")
            with open(path, "w") as f:
                f.writelines(f"s{i} a b 1\n" for i in range(1, 4002))
            with self.assertRaises(ValueError) as cm:
                floseq.sequence_file(path)
            self.assertEqual(str(cm.exception), "Number of streams 4001 exceeds 4000\n"
                                                "Please rebuild floseq with larger MXSTRM")


class File(unittest.TestCase):
    def test_names_not_utf8_come_back_as_surrogates(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "bytes.txt")
            with open(path, "wb") as f:
                f.write(b"OPTION: CASE=RESPECT\na\xffb x\xc3 \xc3\x9cber 1\nq \xc3\x9cber x\xc3 2\n")
            r = floseq.sequence_file(os.fsencode(path))
            self.assertEqual(r.streams[0].name, "a\udcffb")
            self.assertEqual(r.blocks, ["x\udcc3", "\u00dcber"])
            self.assertEqual(r.tears, ["a\udcffb"])
            self.assertIn("a\udcffb", r.report())
            self.assertIn('"a\\\\xFFb"', r.to_json())
            again = floseq.sequence([(s.name, s.source, s.destination, s.weight) for s in r.streams],
                                    user_tears=[])
            self.assertEqual(again.report(), r.report())
            self.assertEqual(again.to_json(), r.to_json())


    def test_messages_are_collected(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "plant.txt")
            with open(path, "w") as f:
                f.write("s1 a b 10\ns2 b c\nUTEAR: nosuch\ns3 c a 5\n")
            r = floseq.sequence_file(path)
            self.assertEqual(r.messages, [
                " Error in stream information line (should be 4 data/line)\n    S2 B C",
                " UTEAR is out of order or unknown tear stream NOSUCH"])
            self.assertEqual(r.blocks, ["A", "B", "C"])
            self.assertEqual(json.loads(r.to_json())["messages"], r.messages)


@unittest.skipIf(networkx is None, "networkx is not installed (Debian: python3-networkx)")
class Graph(unittest.TestCase):
    def test_digraph_is_a_list_of_streams(self):
        G = networkx.DiGraph()
        G.add_edge("A", "B", weight=10)
        G.add_edge("B", "C", weight=1, name="S2")
        G.add_edge("C", "A", weight=5)
        r = floseq.sequence_graph(G)
        self.assertEqual(r.order, ["C", "A", "B"])
        self.assertEqual(r.tears, ["S2"])
        self.assertEqual([s.name for s in r.streams], ["A->B", "S2", "C->A"])
        r1 = floseq.sequence_graph(G, weight=None)
        self.assertEqual([s.weight for s in r1.streams], [1, 1, 1])

    def test_multidigraph_and_node_names(self):
        G = networkx.MultiDiGraph()
        G.add_edge(1, 2, weight=3.0)
        G.add_edge(2, 1)
        G.add_edge(2, 1)
        r = floseq.sequence_graph(G, search=1)
        self.assertEqual(r.blocks, ["1", "2"])
        self.assertEqual([s.name for s in r.streams], ["1->2", "2->1/0", "2->1/1"])
        self.assertEqual(len(r.groups), 1)
        with self.assertRaises(ValueError):
            networkx.set_edge_attributes(G, 2.5, "weight")
            floseq.sequence_graph(G)
        with self.assertRaises(TypeError):
            floseq.sequence_graph(networkx.Graph())

    def test_nodes_come_back_as_given_and_isolated_nodes_stay(self):
        G = networkx.DiGraph()
        G.add_node("lonely")
        G.add_edge(1, 2, weight=10)
        G.add_edge(2, 3, weight=1)
        G.add_edge(3, 1, weight=5)
        G.add_edge(3, (4, "x"), weight=1)
        G.add_node(5)
        r = floseq.sequence_graph(G)
        self.assertEqual(r.node_groups, [[3, 1, 2], [(4, "x")], ["lonely"], [5]])
        self.assertEqual(r.node_order, [3, 1, 2, (4, "x"), "lonely", 5])
        self.assertEqual(r.tear_edges, [(2, 3)])
        self.assertEqual(r.edge_streams[(3, 1)], "3->1")
        self.assertIs(floseq.annotate(G, r), G)
        self.assertEqual({n: (d["position"], d["group"]) for n, d in G.nodes(data=True)},
                         {3: (1, 1), 1: (2, 1), 2: (3, 1), (4, "x"): (4, 2), "lonely": (5, 3),
                          5: (6, 4)})
        self.assertEqual({(u, v): (d["tear"], d["working_weight"], d["loops"])
                          for u, v, d in G.edges(data=True)},
                         {(1, 2): (False, 9, 1), (2, 3): (True, 4, 1), (3, 1): (False, 6, 1),
                          (3, (4, "x")): (False, None, None)})
        # Of sequence() on the same streams, by the blocks' names.
        H = networkx.DiGraph([(1, 2), (2, 3), (3, 1)])
        floseq.annotate(H, floseq.sequence([("1->2", "1", "2", 10), ("2->3", "2", "3", 1),
                                            ("3->1", "3", "1", 5)]))
        self.assertEqual(H.nodes[3]["position"], 1)
        self.assertTrue(H.edges[2, 3]["tear"])

    def test_multidigraph_edges_keep_their_keys(self):
        G = networkx.MultiDiGraph()
        G.add_edge("A", "B", weight=5)
        G.add_edge("B", "A", weight=1)
        G.add_edge("B", "A", weight=1)
        r = floseq.sequence_graph(G)
        floseq.annotate(G, r)
        self.assertEqual(sorted(e for e in r.tear_edges), sorted(
            (u, v, k) for u, v, k, d in G.edges(keys=True, data=True) if d["tear"]))
        self.assertTrue(all(len(e) == 3 for e in r.edge_streams))

    def test_nodes_of_one_name(self):
        G = networkx.DiGraph()
        G.add_edge(1, "1")
        with self.assertRaisesRegex(ValueError, "the same name '1'"):
            floseq.sequence_graph(G)


class Values(unittest.TestCase):
    """Results are values: they compare by value, pickle, and convert to data."""

    def results(self):
        with_check = floseq.sequence_file(os.path.join(EXAMPLES, "lighter_tears.txt"))
        return [floseq.sequence(THREE_LOOP, diag=3), with_check,
                floseq.sequence(THREE_LOOP, forced_tears=["S1"]),
                floseq.sequence(THREE_LOOP, exact_threads=3),
                floseq.sequence_file(os.path.join(EXAMPLES, "quoted_names.txt"))]

    def test_equal_by_value_and_pickled(self):
        import pickle
        for r, again in zip(self.results(), self.results()):
            with self.subTest(r=r):
                self.assertIsNot(r, again)
                self.assertEqual(r, again)
                back = pickle.loads(pickle.dumps(r))
                self.assertEqual(back, r)
                self.assertEqual((back.report(), back.to_json(), back.diagnostics, back.messages),
                                 (r.report(), r.to_json(), r.diagnostics, r.messages))
                for part in r.groups + r.streams + [r.settings]:
                    self.assertEqual(pickle.loads(pickle.dumps(part)), part)
        self.assertNotEqual(floseq.sequence(THREE_LOOP), floseq.sequence(THREE_LOOP, search=1,
                                                                         stream_weight=0))
        self.assertNotEqual(floseq.sequence(THREE_LOOP).settings,
                            floseq.sequence(THREE_LOOP, exact_threads=2).settings)
        self.assertNotEqual(floseq.sequence(THREE_LOOP).groups[0],
                            floseq.sequence(THREE_LOOP, forced_tears=["S1"]).groups[0])

    def test_settings_pickled_before_exact_threads(self):
        # Nine items, as before exact_threads was kept: one thread.
        state = floseq.sequence(THREE_LOOP, exact_threads=4).settings.__getstate__()
        self.assertEqual(len(state), 10)
        old = floseq.Settings.__new__(floseq.Settings)
        old.__setstate__(state[:9])
        self.assertEqual((old.exact_threads, old.search), (1, 6))

    def test_bytes_that_are_not_utf8_pickle(self):
        import pickle
        r = floseq.sequence([("S\udcff", "A", "B", 1), ("T", "B", "A", 2)])
        self.assertEqual(pickle.loads(pickle.dumps(r)).streams[0].name, "S\udcff")
        check = floseq.check_tears(THREE_LOOP, ["S1"])
        self.assertEqual(pickle.loads(pickle.dumps(check)), check)

    def test_to_dict_is_the_document(self):
        for r in self.results():
            self.assertEqual(r.to_dict(), json.loads(r.to_json()))
            SCHEMA.validate(r.to_dict())
        check = floseq.check_tears(THREE_LOOP, ["S1"])
        self.assertEqual(check.to_dict(), json.loads(check.to_json()))

    def test_index_bases(self):
        # Result.streams is indexed from 0; the document numbers streams from 1.
        r = floseq.sequence(THREE_LOOP)
        g = r.groups[0]
        self.assertEqual(g.tear_indexes, [1])
        self.assertEqual(g.tear_streams, g.tear_indexes)
        self.assertEqual([r.streams[i].name for i in g.tear_indexes], g.tears)
        self.assertEqual(r.to_dict()["groups"][0]["tear_streams"], [i + 1 for i in g.tear_indexes])


class FileOptions(unittest.TestCase):
    def test_the_files_lines_are_the_defaults(self):
        path = os.path.join(EXAMPLES, "lighter_tears.txt")
        read = floseq.sequence_file(path)
        self.assertEqual(read.settings.loop_weight, 0)
        for options in [{}, {"loop_weight": 0}, {"search": read.settings.search}]:
            with self.subTest(options=options):
                self.assertEqual(floseq.sequence_file(path, **options), read)
        other = floseq.sequence_file(path, loop_weight=1, exact=False)
        self.assertEqual((other.settings.loop_weight, other.settings.exact), (1, False))
        self.assertEqual(other.messages, read.messages)
        again = floseq.sequence(
            [(s.name, s.source, s.destination, s.weight) for s in read.streams],
            stream_weight=read.settings.stream_weight, init_option=read.settings.init_option,
            loop_weight=1, diag=read.diag)
        self.assertEqual((other.report(), other.diagnostics, other.streams, other.groups),
                         (again.report(), again.diagnostics, again.streams, again.groups))
        self.assertTrue(other.settings.case_folding)

    def test_the_file_is_sequenced_once_as_if_its_lines_said_the_options(self):
        # An exact file: with options one engine call, and the result is the
        # file whose lines say them; names given twice are the file's to take.
        calls = []
        engine = {name: getattr(floseq, name) for name in
                  ("_sequence", "_sequence_file", "_sequence_file_with")}
        for name, call in engine.items():
            setattr(floseq, name, lambda *a, _n=name, _c=call: calls.append(_n) or _c(*a))
        with tempfile.TemporaryDirectory() as d:
            def write(name, keywords, after=""):
                path = os.path.join(d, name)
                with open(path, "w") as f:
                    f.write(keywords + "S1 A B 1\nS2 B A 2\nS1 B C 3\nS3 C B 1\nUTEAR: X\n" + after)
                return path
            exact = write("exact.txt", "OPTION: TEAR=EXACT DIAG=2\n")
            try:
                r = floseq.sequence_file(exact, exact=False, loop_weight=0, user_tears=["S1"],
                                         exact_threads=5)
            finally:
                for name, call in engine.items():
                    setattr(floseq, name, call)
            self.assertEqual(calls, ["_sequence_file_with"])
            same = floseq.sequence_file(write("same.txt", "PARAM: * * 0\nOPTION: DIAG=2 "
                                              "TEARTHREADS=5\n", "UTEAR: S1\n"))
            self.assertEqual((r.report(), r.diagnostics, r.tears, r.to_dict()["streams"]),
                             (same.report(), same.diagnostics, same.tears,
                              same.to_dict()["streams"]))
            self.assertEqual(r.messages, [" UTEAR is out of order or unknown tear stream X"])
            self.assertEqual((r.settings.exact, r.settings.exact_threads, r.settings.loop_weight),
                             (False, 5, 0))
            self.assertEqual(r.to_dict()["settings"]["exact_threads"], 5)
            with self.assertRaisesRegex(ValueError, "given more than once"):
                floseq.sequence([(x.name, x.source, x.destination, x.weight) for x in r.streams])

    def test_oserror_has_errno_and_filename(self):
        import errno
        with tempfile.TemporaryDirectory() as d:
            for path, code in [(os.path.join(d, "none.txt"), errno.ENOENT), (d, errno.EISDIR)]:
                with self.subTest(path=path), self.assertRaises(OSError) as cm:
                    floseq.sequence_file(path)
                self.assertEqual((cm.exception.errno, cm.exception.filename), (code, path))
                self.assertFalse(cm.exception.strerror.startswith(" "))


class Threads(unittest.TestCase):
    def test_engine_runs_without_the_gil(self):
        # One long call in a thread; Python code keeps running meanwhile.
        n = 1500
        ring = [(f"s{i}", f"b{i}", f"b{(i + 1) % n}", 5) for i in range(n)]
        ticks = 0
        done = threading.Event()
        result = []
        t = threading.Thread(target=lambda: (result.append(floseq.sequence(ring)), done.set()))
        start = time.monotonic()
        t.start()
        while not done.is_set():
            ticks += 1
            time.sleep(0.001)
        t.join()
        self.assertGreater(time.monotonic() - start, 0.05, "the call was too quick to tell")
        self.assertGreater(ticks, 10)
        self.assertEqual(len(result[0].tears), 1)

    def test_threads_get_their_own_results(self):
        sheets = [random_sheet(random.Random(s), distinct=True) for s in range(24)]
        alone = [floseq.sequence(st, **opts).report() for st, opts, _ in sheets]
        got = [None] * len(sheets)

        def work(i):
            st, opts, _ = sheets[i]
            got[i] = floseq.sequence(st, **opts).report()
        threads = [threading.Thread(target=work, args=(i,)) for i in range(len(sheets))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(got, alone)


def random_sheet(rng, distinct=False):
    """A random flowsheet: (streams, options, input file text); with DISTINCT
    no stream name is given twice."""
    respect = rng.random() < 0.4
    nb = rng.randint(1, 30)
    blocks = [rng.choice(["b{}", "Unit {}", "REACTOR_{}", "Column0{}x"]).format(i) for i in range(nb)]
    if not respect:
        blocks = [b.upper() for b in blocks]
    streams = []
    for m in range(1, rng.randint(0, 3 * nb + 1) + 1):
        a = rng.randrange(nb)
        b = rng.randrange(nb) if rng.random() < 0.3 else max(0, min(nb - 1, a + rng.randint(-3, 2)))
        name = rng.choice([f"s{m}", f"$CTL{m}", f"Stream {m}"]
                          + ([streams[-1][0]] if streams and not distinct else []))
        if not respect:
            name = name.upper()
        w = rng.choice([0, 1, 2, 5, 9, 30, 25000, -4])
        streams.append((name, blocks[a] if rng.random() > 0.08 else None,
                        blocks[b] if rng.random() > 0.08 else None, w))
    opts = {"init_option": rng.randint(1, 4), "stream_weight": rng.randint(0, 100),
            "loop_weight": rng.randint(0, 100), "max_loop": rng.choice([3, 100, 10000]),
            "search": rng.randint(1, 9), "diag": rng.randint(0, 9)}
    if streams and rng.random() < 0.3:
        opts["user_tears"] = [rng.choice(streams)[0] for _ in range(rng.randint(1, 3))]

    def tok(n):
        return "---" if n is None else (f'"{n}"' if " " in n else n)
    lines = [f"OPTION: {'CASE=RESPECT ' if respect else ''}DIAG={max(opts['diag'], 1)}",
             "PARAM: {init_option} {stream_weight} {loop_weight} {max_loop} {search}".format(**opts)]
    lines += [f"{tok(n)} {tok(s)} {tok(d)} {w}" for n, s, d, w in streams]
    lines += [f"UTEAR: {tok(u)}" for u in opts.get("user_tears", [])]
    return streams, opts, "\n".join(lines) + "\n"


# floseq-dot's options and the same as keywords of Result.to_dot.
PICTURE_OPTIONS = [([], {}), (["--groups"], {"groups": True}),
                   (["--rankdir", "LR", "--no-feeds"], {"rankdir": "LR", "feeds": False}),
                   (["--working-weights"], {"working_weights": True}),
                   (["--groups", "--group"], {"groups": True, "group": None})]


class SameAsTheCommandLine(unittest.TestCase):
    def test_generated_flowsheets(self):
        rng = random.Random(14)
        with tempfile.TemporaryDirectory() as d:
            inp, out, diag = (os.path.join(d, n) for n in ("in.txt", "out.txt", "diag.txt"))
            for k in range(200):
                streams, opts, text = random_sheet(rng, distinct=k % 2 == 0)
                with self.subTest(flowsheet=k):
                    with open(inp, "w") as f:
                        f.write(text)
                    run = subprocess.run([os.environ["FLOSEQ_BIN"], inp, out, diag],
                                         capture_output=True)
                    self.assertEqual(run.returncode, 0)
                    self.assertEqual(run.stderr, b"")
                    with open(out) as f:
                        report = f.read()
                    with open(diag) as f:
                        diagnostics = f.read()
                    # The library refuses a name given twice, which the file reader
                    # takes: those flowsheets are compared through the file alone.
                    if len({s[0] for s in streams}) < len(streams):
                        with self.assertRaisesRegex(ValueError, "given more than once"):
                            floseq.sequence(streams, **opts)
                        fr = floseq.sequence_file(inp)
                        self.assertEqual(fr.report(), report)
                        self.assertEqual(fr.diagnostics, diagnostics)
                        continue
                    r = floseq.sequence(streams, **opts)
                    self.assertEqual(r.report(), report)
                    if opts["diag"] > 0:
                        self.assertEqual(r.diagnostics, diagnostics)
                    fr = floseq.sequence_file(inp)
                    self.assertEqual(fr.report(), report)
                    self.assertEqual(fr.diagnostics, diagnostics)
                    doc = subprocess.run([os.environ["FLOSEQ_JSON_BIN"], inp], capture_output=True,
                                         text=True, check=True).stdout
                    self.assertEqual(fr.to_json(), doc)
                    parsed = json.loads(doc)
                    # The same document, but for how the file's names were read.
                    self.assertEqual(parsed["settings"]["case_folding"],
                                     "CASE=RESPECT" not in text)
                    self.assertFalse(r.settings.case_folding)
                    mine = json.loads(r.to_json())
                    mine["settings"]["case_folding"] = parsed["settings"]["case_folding"]
                    self.assertEqual(mine, parsed)
                    SCHEMA.validate(parsed)
                    # The working weights of a group's tears add up to its tear weight.
                    for g in r.groups:
                        if g.working_weight is not None:
                            self.assertEqual(sum(r.streams[i].working_weight
                                                 for i in g.tear_streams), g.working_weight)
                    self.assertEqual([g["blocks"] for g in parsed["groups"]],
                                     [g.blocks for g in r.groups])
                    self.assertEqual([t for g in parsed["groups"] for t in g["tears"]], r.tears)
                    self.assertEqual(parsed["order"], r.order)
                    # The picture, with floseq-dot's options in turn.
                    args, kw = PICTURE_OPTIONS[k % len(PICTURE_OPTIONS)]
                    if "group" in kw:
                        kw = dict(kw, group=len(r.groups))
                        args = args + [str(len(r.groups))]
                        if not r.groups:
                            continue
                    picture = subprocess.run([os.environ["FLOSEQ_DOT_BIN"]] + args + [inp],
                                             capture_output=True, text=True, check=True).stdout
                    self.assertEqual(r.to_dot(**kw), picture)
                    self.assertEqual(fr.to_dot(**kw), picture)


class Picture(unittest.TestCase):
    def test_working_weights_and_loops(self):
        r = floseq.sequence(THREE_LOOP)
        self.assertEqual([s.working_weight for s in r.streams], [9, 4, 6])
        self.assertEqual([s.loops for s in r.streams], [1, 1, 1])

    def test_bad_options(self):
        r = floseq.sequence(THREE_LOOP)
        for kw, error in [({"rankdir": "BT"}, ValueError), ({"rankdir": 1}, TypeError),
                          ({"groups": 1}, TypeError), ({"feeds": None}, TypeError),
                          ({"group": 2}, ValueError), ({"group": -1}, ValueError),
                          ({"group": "1"}, TypeError), ({"colour": True}, TypeError)]:
            with self.subTest(options=kw), self.assertRaises(error):
                r.to_dot(**kw)
        self.assertIn("subgraph cluster_1", r.to_dot(group=1))

    def test_repr_svg_draws_with_dot(self):
        r = floseq.sequence(THREE_LOOP)
        if shutil.which("dot") is None:
            self.skipTest("Graphviz's dot is not installed")
        svg = r._repr_svg_()
        self.assertTrue(svg.lstrip().startswith("<?xml"))
        self.assertIn("</svg>", svg)
        self.assertIn("2 A", svg)

    def test_repr_svg_names_the_missing_program(self):
        r = floseq.sequence(THREE_LOOP)
        path = os.environ.get("PATH", "")
        os.environ["PATH"] = tempfile.gettempdir() + "/floseq-no-such-folder"
        try:
            with self.assertRaisesRegex(FileNotFoundError, "Graphviz's program dot"):
                r._repr_svg_()
        finally:
            os.environ["PATH"] = path


class TearSets(unittest.TestCase):
    """check_tears and forced_tears on examples/lighter_tears.txt without exact tears."""

    LIGHTER = [("S1", "A", "B", 1), ("S2", "C", "D", 4), ("S3", "E", "D", 8),
               ("S4", "A", "B", 3), ("S5", "C", "A", 8), ("S6", "F", "C", 6),
               ("S7", "D", "A", 1), ("S8", "B", "E", 5), ("S9", "B", "C", 2)]

    def test_working_weights_and_loops(self):
        r = floseq.sequence(self.LIGHTER, loop_weight=0)
        s = {x.name: x for x in r.streams}
        # Merged into S4, which carries 2 * (1 + 3) and every loop through A -> B.
        self.assertEqual((s["S1"].working_weight, s["S1"].loops, s["S1"].merged_into), (0, 0, 3))
        self.assertEqual((s["S4"].working_weight, s["S4"].loops), (8, 3))
        self.assertEqual((s["S7"].working_weight, s["S7"].loops), (2, 2))
        self.assertIsNone(s["S6"].working_weight)  # from F to C: in no group
        g = r.groups[1]
        self.assertEqual((g.working_weight, g.loops, g.loops_cut), (8, 3, False))
        self.assertEqual(r.settings.loop_weight, 0)

    def test_check(self):
        c = floseq.check_tears(self.LIGHTER, ["S9", "S7"], loop_weight=0)
        self.assertTrue(c.valid)
        self.assertEqual((c.tears, c.tear_weight, c.result_weight), (["S7", "S9"], 6, 8))
        self.assertEqual(c.order, ["F", "C", "A", "B", "E", "D"])
        self.assertEqual((c.order_tears, c.not_torn, c.loop), (["S7", "S9"], [], []))
        self.assertIsNone(c.gap)
        bad = floseq.check_tears(self.LIGHTER, ["S7"], loop_weight=0)
        self.assertFalse(bad.valid)
        self.assertEqual(sorted(bad.loop), ["S1", "S5", "S9"])
        self.assertEqual(json.loads(bad.to_json())["loop"], bad.loop)
        with self.assertRaisesRegex(ValueError, "'S10' names no stream"):
            floseq.check_tears(self.LIGHTER, ["S10"])

    def test_check_in_a_file(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "in.txt")
            with open(path, "w") as f:
                f.write("PARAM: * 1 0\nOPTION: TEAR=CHECK\n")
                f.write("".join(f"{n} {a} {b} {w}\n" for n, a, b, w in self.LIGHTER))
                f.write("UTEAR: S9 S7\n")
            r = floseq.sequence_file(path)
        self.assertEqual(r.tears, ["S1", "S4"])  # UTEAR: names no preferred tears now
        self.assertEqual((r.tear_check.tears, r.tear_check.tear_weight), (["S7", "S9"], 6))
        self.assertIn(" TEAR SET CHECK NTEAR =    2\n", r.report())
        self.assertEqual(json.loads(r.to_json())["tear_check"]["result_weight"], 8)
        self.assertIsNone(floseq.sequence(self.LIGHTER).tear_check)

    def test_force(self):
        r = floseq.sequence(self.LIGHTER, loop_weight=0, forced_tears=["S7", "S9"])
        self.assertEqual(r.tears, ["S7", "S9"])
        self.assertEqual(r.settings.forced_tears, ["S7", "S9"])
        with self.assertRaisesRegex(ValueError, "leave the loop .* uncut"):
            floseq.sequence(self.LIGHTER, forced_tears=["S7"])


class Exact(unittest.TestCase):
    """Exact tears (a build with FLOSEQ_EXACT): examples/lighter_tears.txt."""

    LIGHTER = [("S1", "A", "B", 1), ("S2", "C", "D", 4), ("S3", "E", "D", 8),
               ("S4", "A", "B", 3), ("S5", "C", "A", 8), ("S6", "F", "C", 6),
               ("S7", "D", "A", 1), ("S8", "B", "E", 5), ("S9", "B", "C", 2)]

    def sequence(self, **options):
        try:
            return floseq.sequence(self.LIGHTER, loop_weight=0, **options)
        except ValueError as e:
            if "not built" in str(e):
                self.skipTest(str(e))
            raise

    def test_a_lighter_set_is_proven_and_taken(self):
        r = self.sequence(exact=True)
        self.assertEqual(r.groups[1].tears, ["S7", "S9"])
        self.assertEqual((r.groups[1].tear_weight, r.groups[1].lower_bound,
                          r.groups[1].optimal), (6, 6, True))
        self.assertIsNone(r.groups[0].tear_weight)
        self.assertEqual(json.loads(r.to_json())["groups"][1]["lower_bound"], 6)

    def test_no_time_keeps_the_search_with_its_gap(self):
        r = self.sequence(exact=True, exact_seconds=0)
        self.assertEqual(r.groups[1].tears, ["S1", "S4"])
        self.assertEqual((r.groups[1].tear_weight, r.groups[1].lower_bound,
                          r.groups[1].optimal), (8, 6, False))

    def test_without_it_nothing_changes(self):
        r = self.sequence()
        self.assertEqual(r.groups[1].tears, ["S1", "S4"])
        self.assertIsNone(r.groups[1].optimal)
        self.assertNotIn("tear_weight", json.loads(r.to_json())["groups"][1])

    def test_bad_options(self):
        with self.assertRaises(TypeError):
            floseq.sequence(self.LIGHTER, exact=1)
        with self.assertRaises(TypeError):
            floseq.sequence(self.LIGHTER, exact=True, exact_seconds="10")
        for bad in (-1, float("nan"), float("inf")):
            with self.assertRaises(ValueError):
                floseq.sequence(self.LIGHTER, exact=True, exact_seconds=bad)


if __name__ == "__main__":
    unittest.main()


class Interrupt(unittest.TestCase):
    """Ctrl-C during a long call: a SIGINT this process sends itself (from a
    thread, after a delay) raises KeyboardInterrupt out of the call. Both
    calls would run for an hour or more if nothing stopped them.

    Measured from the signal to the exception on the development machine
    (the time is noted here, not asserted; the machine shared, load 17 to
    38): a 100000-block ring 20 to 45 ms, in its loop count (asked between
    start blocks) as in the moves of its tear search (the C++ route takes
    33 ms on it; a 6000-block ring 2 ms);
    exact tears of a random 2000/4000 network, the signal coming while CBC
    works, 3 to 8 ms. The solve left behind ends on its own within a few
    seconds; a call after it waits for it, and the process waits for it
    when it exits."""

    def setUp(self):
        if signal.getsignal(signal.SIGINT) is not signal.default_int_handler:
            self.skipTest("SIGINT does not raise KeyboardInterrupt here")

    def interrupt_after(self, delay, call):
        """Sends SIGINT DELAY seconds into CALL, which must raise KeyboardInterrupt."""
        def send():
            time.sleep(delay)
            os.kill(os.getpid(), signal.SIGINT)

        sender = threading.Thread(target=send)
        sender.start()
        try:
            with self.assertRaises(KeyboardInterrupt):
                call()
        finally:
            sender.join()

    def test_long_search(self):
        n = 100000
        ring = [(f"S{i}", f"B{i}", f"B{(i + 1) % n}", 1 + i % 5) for i in range(n)]
        # Half a second in: the loop count (minutes for a ring this size), or
        # with max_loop 2 (one loop, found at once) the moves of the search.
        for options in ({}, {"max_loop": 2}):
            with self.subTest(**options):
                self.interrupt_after(0.5, lambda: floseq.sequence(ring, search=9, **options))

    def test_long_exact_solve(self):
        try:
            floseq.sequence(THREE_LOOP, exact=True)
        except ValueError as e:
            if "not built" in str(e):
                self.skipTest(str(e))
            raise
        rnd = random.Random(5)
        net = [(f"S{i}", f"B{rnd.randrange(2000)}", f"B{rnd.randrange(2000)}",
                rnd.randrange(1, 100)) for i in range(4000)]
        # Two seconds in, the loops are packed and the solver is at work.
        self.interrupt_after(2.0, lambda: floseq.sequence(net, exact=True, exact_seconds=3600))
        # The next proof waits for the solve left behind, then runs as ever.
        r = floseq.sequence(Exact.LIGHTER, loop_weight=0, exact=True)
        self.assertEqual((r.groups[1].tears, r.groups[1].optimal), (["S7", "S9"], True))
