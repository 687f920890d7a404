"""floseq: the calculation order and the tear streams of a flowsheet.

A flowsheet is a list of streams, each ``(name, source, destination, weight)``
with ``None`` for a missing block (a feed has no source, a product no
destination) and an integer weight (the heavier, the less likely torn)::

    >>> import floseq
    >>> r = floseq.sequence([("S1", "A", "B", 10), ("S2", "B", "C", 1), ("S3", "C", "A", 5)])
    >>> r.groups[0].blocks, r.tears
    (['C', 'A', 'B'], ['S2'])

``print(r.report(), end="")`` shows the report exactly as the floseq command
line writes it, ``r.to_json()`` the document of floseq-json, ``r.to_dot()``
the picture of floseq-dot (a notebook shows it, drawn by Graphviz's dot).
"""

import errno as _errno
import json
import operator
import os
import shutil
import subprocess
from collections.abc import Mapping, Set

from ._floseq import (Group, Result, Settings, Stream, TearCheck, __version__, _check_tears,
                      _convert_streams, _file_options, _sequence, _sequence_file,
                      _sequence_file_with)

__all__ = ["sequence", "sequence_file", "sequence_graph", "check_tears", "annotate", "Result", "Group",
           "Stream", "Settings", "TearCheck", "__version__"]

_INT64_MIN, _INT64_MAX = -(2**63), 2**63 - 1


def _integer(value, what):
    """VALUE as a 64-bit int; TypeError for a non-integer, ValueError beyond 64 bits."""
    if isinstance(value, bool) or not hasattr(value, "__index__"):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    value = operator.index(value)
    if not _INT64_MIN <= value <= _INT64_MAX:
        raise ValueError(f"{what} {value} does not fit in 64 bits")
    return value


def _name(value, what, optional):
    """A name as the bytes handed to the engine (UTF-8; lone surrogates, as
    os.fsdecode makes them of bytes that are not UTF-8, go back to those bytes)."""
    if value is None and optional:
        return None
    if not isinstance(value, str):
        kind = "a str or None" if optional else "a str"
        raise TypeError(f"{what} must be {kind}, not {type(value).__name__}")
    try:
        return value.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError:
        raise ValueError(f"{what} {value!r} cannot be written in UTF-8") from None


def _streams(streams):
    if isinstance(streams, (str, bytes)):
        raise TypeError("streams must be an iterable of (name, source, destination, weight) "
                        "tuples, not a string")
    try:
        items = iter(streams)
    except TypeError:
        raise TypeError("streams must be an iterable of (name, source, destination, weight) "
                        f"tuples, not {type(streams).__name__}") from None
    out = []
    for i, item in enumerate(items):
        if isinstance(item, (Mapping, Set)):
            kind = "mapping" if isinstance(item, Mapping) else "set"
            raise TypeError(f"stream {i}: expected a (name, source, destination, weight) tuple, "
                            f"not a {kind} (its order is not that of the fields): {item!r}")
        if isinstance(item, (str, bytes)) or not hasattr(item, "__len__") or len(item) != 4:
            raise TypeError(f"stream {i}: expected a (name, source, destination, weight) tuple, "
                            f"got {item!r}")
        name, source, destination, weight = item
        raw = _name(name, f"stream {i}: the name", False)
        out.append((raw, _name(source, f"stream {name!r}: the source", True),
                    _name(destination, f"stream {name!r}: the destination", True),
                    _integer(weight, f"stream {name!r}: the weight")))
    return out



def _names(names, what):
    if isinstance(names, (str, bytes)):
        raise TypeError(f"{what} must be an iterable of stream names, not a string")
    try:
        items = list(names)
    except TypeError:
        raise TypeError(f"{what} must be an iterable of stream names, "
                        f"not {type(names).__name__}") from None
    return [_name(t, f"{what}: each name", False) for t in items]


def _options(user_tears, init_option, stream_weight, loop_weight, max_loop, search, diag):
    tears = _names(user_tears, "user_tears")
    values = {"init_option": init_option, "stream_weight": stream_weight,
              "loop_weight": loop_weight, "max_loop": max_loop, "search": search, "diag": diag}
    return [tears] + [_integer(v, k) for k, v in values.items()]


def _exact(exact, exact_seconds, exact_threads):
    if not isinstance(exact, bool):
        raise TypeError(f"exact must be a bool, not {type(exact).__name__}")
    if isinstance(exact_seconds, bool) or not isinstance(exact_seconds, (int, float)):
        raise TypeError(f"exact_seconds must be a number, not {type(exact_seconds).__name__}")
    seconds = float(exact_seconds)
    if not 0 <= seconds < float("inf"):
        raise ValueError(f"exact_seconds {exact_seconds!r} is not a number of seconds >= 0")
    return [exact, seconds, _integer(exact_threads, "exact_threads")]


def sequence(streams, *, user_tears=(), init_option=1, stream_weight=1, loop_weight=1,
             max_loop=10000, search=6, diag=0, exact=False, exact_seconds=10.0,
             exact_threads=1, forced_tears=()):
    """Sequence the flowsheet STREAMS and return a Result.

    streams: an iterable of (name, source, destination, weight) tuples, None
        for a missing block. Blocks are numbered by first appearance, streams
        by their place; a weight of 0 or a name beginning with "$CTL" makes a
        stream a preferred tear, as in floseq's input files.
    user_tears: names of streams preferred as tears (UTEAR:).
    init_option (1..4), stream_weight (0..100), loop_weight (0..100),
    max_loop (>= 0), search (1..9): the PARAM: values.
    diag (0..9): with diag > 0, Result.diagnostics holds what floseq writes
        to its diagnostics file at that DIAG level.
    exact: exact tears (OPTION: TEAR=EXACT): the lightest tear set of every
        group is proven with COIN-OR CBC and replaces the search's when it is
        lighter; each group of two or more blocks then has tear_weight,
        lower_bound and optimal (None otherwise).
    exact_seconds (>= 0): the time budget of those proofs for the call.
    exact_threads: the threads of one proof (TEARTHREADS=), held to 1..64.
    forced_tears: names of streams that are to be the tears (TEAR=FORCE):
        every group is put in an order that tears exactly those of them that
        lie in it. ValueError, naming the streams, when they leave a loop
        uncut or no order tears them all.

    Result.streams[i].working_weight and .loops tell what the search counted
    for a stream inside a group; see the README for the scaling.

    Raises TypeError for arguments of the wrong type and ValueError for bad
    values (an empty name, a stream name given more than once, a user tear naming no stream, an option out of
    range). The engine runs without the GIL; on the main thread a signal
    whose handler raises (Ctrl-C: KeyboardInterrupt) ends the call with that
    exception within milliseconds.
    """
    # A list or tuple of plain (str, str or None, str or None, int) tuples is
    # converted in one pass by the module; anything else takes the checks of
    # _streams, which convert it or say what is wrong.
    converted = _convert_streams(streams)
    if converted is None:
        converted = _streams(streams)
    return _sequence(converted, *_options(user_tears, init_option, stream_weight,
                                          loop_weight, max_loop, search, diag),
                     *_exact(exact, exact_seconds, exact_threads),
                     _names(forced_tears, "forced_tears"))


def check_tears(streams, tears, *, user_tears=(), init_option=1, stream_weight=1,
                loop_weight=1, max_loop=10000, search=6, diag=0, exact=False,
                exact_seconds=10.0, exact_threads=1):
    """Check the tear set TEARS (stream names) on the flowsheet STREAMS; return a TearCheck.

    The flowsheet is sequenced with the options of sequence(); the check
    tells whether the set breaks every loop (valid; else loop, the streams of
    one loop it leaves), its working weight (tear_weight) beside the
    result's tears (result_weight), with exact=True the proven lower_bound and the
    gap, and the calculation order the set gives (order, order_tears,
    not_torn). ValueError for a name that matches no stream.
    """
    return _check_tears(_streams(streams), _names(tears, "tears"),
                        *_options(user_tears, init_option, stream_weight, loop_weight, max_loop,
                                  search, diag),
                        *_exact(exact, exact_seconds, exact_threads))


def sequence_file(path, **options):
    """Read the input file PATH exactly as the floseq command line does and sequence it.

    The reader's messages are in Result.messages (nothing is printed), and
    Result.diagnostics holds floseq's diagnostics file. Bytes of a name that
    are not UTF-8 come back as lone surrogates, as os.fsdecode gives them, and
    the same strings handed to sequence() stand for the same bytes. Raises OSError, with
    errno and filename, when the file cannot be opened or read and ValueError when it
    holds more streams or blocks than floseq accepts, with floseq's message, and
    ValueError, as open() does, when PATH holds a NUL byte. Ctrl-C ends it as
    it ends sequence().

    OPTIONS are those of sequence(); the file's PARAM:, UTEAR:, DIAG: and
    OPTION: lines give the defaults. With options the file is read and
    sequenced once, as if its keyword lines said them: the result is that of
    the file with those lines (diagnostics as floseq writes them at that
    diag), while the reader's messages and case folding stay the file's.
    Names in user_tears and forced_tears are the names as read (upper case
    unless CASE=RESPECT), the first stream of each; a stream name given more
    than once is taken, as in the file. A set that cannot be forced gives the
    file's message in Result.messages, as TEAR=FORCE does, and a TEAR=CHECK
    set stays the file's, checked under the options, unless forced_tears
    are given. A value of the file's own lines passes even outside the range
    that sequence() allows.
    """
    try:
        path = os.fsencode(path)
    except TypeError:
        raise TypeError(f"path must be a str or os.PathLike, not {type(path).__name__}") from None
    if b"\0" in path:
        raise ValueError(f"path {os.fsdecode(path)!r} holds a NUL byte")
    if not options:
        return _reading(path, _sequence_file, path)
    given = _reading(path, _file_options, path)
    unknown = sorted(set(options) - set(given))
    if unknown:
        raise TypeError(f"sequence_file() got an unexpected keyword argument {unknown[0]!r}")
    given.update(options)
    return _sequence_file_with(path, *_options(given["user_tears"], given["init_option"],
                                               given["stream_weight"], given["loop_weight"],
                                               given["max_loop"], given["search"], given["diag"]),
                               *_exact(given["exact"], given["exact_seconds"],
                                       given["exact_threads"]),
                               _names(given["forced_tears"], "forced_tears"))


def _reading(path, call, *args):
    """CALL(*ARGS), which reads the input file PATH (bytes); an input that cannot be
    opened or read raises OSError with errno and filename."""
    try:
        return call(*args)
    except OSError as e:
        code = _errno.EIO
        try:
            with open(path, "rb") as f:
                f.read(1)
        except OSError as probe:
            code = probe.errno if probe.errno is not None else code
        raise OSError(code, str(e), os.fsdecode(path)) from None


def _graph_streams(G, weight):
    """The streams of the edges of G, each with its edge: [(stream tuple, edge)],
    the edge (u, v) of a DiGraph or (u, v, key) of a MultiDiGraph."""
    import networkx as nx

    if not isinstance(G, nx.DiGraph):
        raise TypeError(f"sequence_graph needs a networkx DiGraph or MultiDiGraph, "
                        f"not {type(G).__name__}")
    multi = G.is_multigraph()
    edges = G.edges(keys=True, data=True) if multi else G.edges(data=True)
    out = []
    for edge in edges:
        u, v, data = (edge[0], edge[1], edge[-1])
        name = data.get("name")
        if name is None:
            name = f"{u}->{v}"
            if multi and G.number_of_edges(u, v) > 1:
                name += f"/{edge[2]}"
        elif not isinstance(name, str):
            raise TypeError(f"edge {u!r}->{v!r}: the name must be a str, not {type(name).__name__}")
        w = 1 if weight is None else data.get(weight, 1)
        if isinstance(w, float):
            if not w.is_integer():
                raise ValueError(f"edge {u!r}->{v!r}: weight {w} is not an integer")
            w = int(w)
        out.append(((name, str(u), str(v), w), tuple(edge[:-1])))
    return out


def _block_nodes(G):
    """{block name: node} of G's nodes; ValueError when two nodes have the same str()."""
    nodes = {}
    for node in G.nodes:
        key = str(node)
        if key in nodes:
            raise ValueError(f"nodes {nodes[key]!r} and {node!r} have the same name {key!r}")
        nodes[key] = node
    return nodes


def sequence_graph(G, weight="weight", **options):
    """Sequence a networkx DiGraph or MultiDiGraph: every edge is a stream.

    The stream name is the edge attribute "name" when present, otherwise
    "u->v" from the two node names (with "/key" in a MultiDiGraph when two
    nodes are joined more than once); block names are str(node), which must
    differ from node to node. The weight is the edge attribute WEIGHT
    (default 1 when missing, every weight 1 when WEIGHT is None); it must be
    an integer (an integral float will do). OPTIONS are those of sequence().

    The Result also speaks of the graph's own objects: node_groups, the nodes
    of every group in calculation order, with each node that no edge touches
    as a group of its own after the others; node_order, those nodes one
    after the other; tear_edges, the edges torn; edge_streams, {edge: stream
    name}. floseq.annotate(G, result) writes the result onto the graph.
    """
    pairs = _graph_streams(G, weight)
    nodes = _block_nodes(G)
    r = sequence([stream for stream, _ in pairs], **options)
    groups = [[nodes[b] for b in g.blocks] for g in r.groups]
    placed = {b for g in r.groups for b in g.blocks}
    groups += [[node] for key, node in nodes.items() if key not in placed]
    r.node_groups = groups
    r.node_order = [node for g in groups for node in g]
    r.edge_streams = {edge: stream[0] for stream, edge in pairs}
    torn = {x.name for x in r.streams if x.tear}
    r.tear_edges = [edge for stream, edge in pairs if stream[0] in torn]
    return r


def annotate(G, result, weight="weight"):
    """Write RESULT, of sequence_graph(G) (or of sequence() of the same
    streams), onto the networkx graph G: every edge gets "tear" (bool),
    "working_weight" and "loops" (None outside a group), every node
    "position" (1, 2, ... in calculation order) and "group" (its number).
    The edges are matched to the streams by name as sequence_graph names
    them; WEIGHT is that of sequence_graph. Returns G."""
    pairs = _graph_streams(G, weight)
    by_name = {x.name: x for x in result.streams}
    for stream, edge in pairs:
        x = by_name.get(stream[0])
        if x is None:
            raise ValueError(f"edge {edge!r}: the stream {stream[0]!r} is not in the result")
        data = G.edges[edge]
        data["tear"] = x.tear
        data["working_weight"] = x.working_weight
        data["loops"] = x.loops
    groups = getattr(result, "node_groups", None)
    if groups is None:
        nodes = _block_nodes(G)
        groups = [[nodes[b] for b in g.blocks] for g in result.groups]
        placed = {b for g in result.groups for b in g.blocks}
        groups += [[node] for key, node in nodes.items() if key not in placed]
    position = 0
    for number, members in enumerate(groups, 1):
        for node in members:
            position += 1
            G.nodes[node]["position"] = position
            G.nodes[node]["group"] = number
    return G


def _result_to_dot(self, *, rankdir="TB", groups=False, group=0, feeds=True,
                   working_weights=False):
    """The picture of the result as Graphviz DOT text, exactly as floseq-dot
    writes it with the same options.

    rankdir: "TB" (rows top to bottom) or "LR" (columns left to right).
    groups: one node per group, the streams between two groups merged.
    group: 0 for every group, or the number of the one group to draw.
    feeds: draw feeds, products and the streams from and to other groups.
    working_weights: label the streams with the weights the tear search used.
    """
    for name, value in (("groups", groups), ("feeds", feeds), ("working_weights", working_weights)):
        if not isinstance(value, bool):
            raise TypeError(f"{name} must be a bool, not {type(value).__name__}")
    if not isinstance(rankdir, str):
        raise TypeError(f"rankdir must be a str, not {type(rankdir).__name__}")
    if rankdir not in ("TB", "LR"):
        raise ValueError(f"rankdir {rankdir!r} is neither 'TB' nor 'LR'")
    group = _integer(group, "group")
    if group != 0 and not 1 <= group <= len(self.groups):
        raise ValueError(f"group {group} is not a group of the result (1..{len(self.groups)})")
    return self._to_dot(rankdir, groups, group, feeds, working_weights)


def _result_repr_svg(self):
    """The picture of the result as SVG, drawn by Graphviz's dot (a notebook
    shows it). Raises FileNotFoundError when dot is not on the PATH."""
    dot = shutil.which("dot")
    if dot is None:
        raise FileNotFoundError("floseq: the picture needs Graphviz's program dot, which is not "
                                "on the PATH (install Graphviz: apt-get install graphviz)")
    done = subprocess.run([dot, "-Tsvg"], input=self.to_dot().encode("utf-8"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        raise RuntimeError("floseq: dot -Tsvg failed: " + done.stderr.decode("utf-8", "replace"))
    return done.stdout.decode("utf-8")


def _to_dict(self):
    """The document of to_json() as Python data (dicts, lists, str, int, float, bool, None)."""
    return json.loads(self.to_json())


def _graph_state(self):
    return {k: getattr(self, k) for k in ("node_groups", "node_order", "edge_streams",
                                          "tear_edges") if hasattr(self, k)}


def _result_eq(self, other):
    if not isinstance(other, Result):
        return NotImplemented
    return (self.to_dict() == other.to_dict() and self.report() == other.report()
            and self.diagnostics == other.diagnostics and _graph_state(self) == _graph_state(other))


def _fields_eq(fields):
    def eq(self, other):
        if type(other) is not type(self):
            return NotImplemented
        return all(getattr(self, f) == getattr(other, f) for f in fields)
    return eq


_GROUP_FIELDS = ("number", "first", "last", "blocks", "tears", "tear_streams", "tear_weight",
                 "lower_bound", "optimal", "gap", "working_weight", "loops", "loops_cut",
                 "no_proof")
_STREAM_FIELDS = ("name", "source", "destination", "weight", "group", "tear", "user_tear",
                  "working_weight", "loops", "merged_into")
_SETTINGS_FIELDS = ("init_option", "stream_weight", "loop_weight", "max_loop", "search",
                    "case_folding", "exact", "exact_seconds", "exact_threads", "forced_tears")
_CHECK_FIELDS = ("tears", "valid", "loop", "tear_weight", "result_weight", "lower_bound", "gap",
                 "order", "order_tears", "not_torn")

Result.to_dict = _to_dict
TearCheck.to_dict = _to_dict
Result.__eq__ = _result_eq
Result.__hash__ = None
for _cls, _fields in ((Group, _GROUP_FIELDS), (Stream, _STREAM_FIELDS),
                      (Settings, _SETTINGS_FIELDS), (TearCheck, _CHECK_FIELDS)):
    _cls.__eq__ = _fields_eq(_fields)
    _cls.__hash__ = None
del _cls, _fields
Result.to_dot = _result_to_dot
Result._repr_svg_ = _result_repr_svg
