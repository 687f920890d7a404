// floseq._floseq: the C++ library for Python. The public functions, their
// argument checks and sequence_graph are in floseq/__init__.py; this module
// holds the result types and the calls, which run without the GIL and
// watch for signals.
#include <floseq/dot.h>
#include <floseq/floseq.h>
#include <floseq/json.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "api/library_run.h"
#include "core/stop.h"

namespace py = pybind11;

namespace {

using StreamTuple = std::tuple<std::string, std::optional<std::string>, std::optional<std::string>,
                               std::int64_t>;

// The stop cell of a call from Python's main thread: at most every few
// milliseconds it takes the GIL for a moment and lets Python run the
// handlers of the signals that came (PyErr_CheckSignals); when a handler
// raises (KeyboardInterrupt for Ctrl-C) the call stops, and that exception
// stands, to be raised when the call has returned.  On other threads Python
// runs no handlers, and nothing is asked.
class PythonSignals {
 public:
  PythonSignals() {
    // Needs the GIL, as it imports a module and compares Python objects. The comparison is by
    // identity, since threading hands out one object for the main thread.
    const py::module_ threading = py::module_::import("threading");
    if (threading.attr("current_thread")().is(threading.attr("main_thread")())) {
      cell_.poll = &PythonSignals::poll;
      // The cell keeps a raw pointer to this object, so the object must stay at its address while
      // the cell is in use. A copy would carry a context that still points at the original.
      cell_.context = this;
    }
  }
  floseq::StopCell& cell() { return cell_; }
  // Whether a signal handler raised (its exception is set); with the GIL.
  bool raised() const { return raised_; }

 private:
  // The shortest time between two checks. A poll that comes sooner costs one clock read and leaves
  // the GIL alone.
  static constexpr std::chrono::milliseconds kEvery{5};
  // Static, so that it can be stored in the cell without an object; the object comes back through
  // context. It returns 0 to let the call go on and 1 to stop it.
  static floseq::Int poll(void* context) {
    auto* self = static_cast<PythonSignals*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (now < self->next_) return 0;
    // Set before the GIL is asked for, so the time spent waiting for it and running handlers
    // counts towards the interval.
    self->next_ = now + kEvery;
    // The calling thread gave up the GIL in watchingSignals, so it has to be taken here before any
    // Python call and given back before returning to the engine.
    const PyGILState_STATE gil = PyGILState_Ensure();
    // A handler's exception is stored in the thread's Python state, not in the GIL, so it is still
    // pending after the release below and can be picked up by watchingSignals.
    self->raised_ = PyErr_CheckSignals() != 0;
    PyGILState_Release(gil);
    return self->raised_ ? 1 : 0;
  }
  floseq::StopCell cell_;
  // Starts at the clock's epoch, so the first poll asks Python at once instead of waiting for one
  // interval.
  std::chrono::steady_clock::time_point next_{};
  bool raised_ = false;
};

// Runs CALL without the GIL and with Python's signals watched; returns its
// result, or raises what a signal handler raised meanwhile.
template <class Call>
floseq::Result watchingSignals(Call call) {
  // Made before the GIL is released, because the constructor talks to Python, and outside the try
  // block, so that the handler can still ask raised().
  PythonSignals signals;
  try {
    // The order of these two objects matters. They are destroyed in reverse, also when CALL
    // throws: first the stop scope ends, then the GIL is taken back, and only then does a handler
    // or the caller run. Code after this block may therefore use Python again.
    const py::gil_scoped_release released;
    const floseq::StopScope watched(signals.cell());
    // CALL runs without the GIL and must not touch a Python object. The lambdas passed in this
    // module use only C++ strings, vectors and options.
    return call();
  } catch (const floseq::stopped_error&) {
    // error_already_set takes over the pending Python exception, so it may be built only when
    // there is one and with the GIL held. raised() answers the first, the end of the try block the
    // second.
    if (signals.raised()) throw py::error_already_set();
    // A stop that no signal handler caused goes on as the C++ exception it was.
    throw;
  }
}

// The streams of a call, converted once from their Python objects.
struct StreamList {
  // _sequence takes the holder by const reference and only reads it, so one converted list can
  // serve several calls.
  std::vector<floseq::Stream> streams;
};

// A str as its UTF-8 bytes into OUT; false (and no error set) when it is
// not exactly a str or holds a lone surrogate.
bool utf8(PyObject* o, std::string& out) {
  if (!PyUnicode_CheckExact(o)) return false;
  Py_ssize_t n = 0;
  // The bytes belong to the str object, which caches them, so they are copied into OUT below. The
  // length is taken as well, because a name may contain a zero byte.
  const char* p = PyUnicode_AsUTF8AndSize(o, &n);
  if (p == nullptr) {
    // The failed encoding left a Python error set. Without clearing it, convertStreams would
    // return None with an exception pending, which Python reports as a SystemError.
    PyErr_Clear();
    return false;
  }
  out.assign(p, static_cast<std::size_t>(n));
  return true;
}

// None leaves OUT untouched, so OUT must come in empty. When the conversion fails OUT holds an
// empty string, which convertStreams discards with the whole list.
bool optionalUtf8(PyObject* o, std::optional<std::string>& out) {
  if (o == Py_None) return true;
  return utf8(o, out.emplace());
}

// The streams of a list or tuple of (str, str or None, str or None, int)
// tuples, converted in one pass; None when any of them is of another kind
// (or not a list or tuple at all), for the full checks of floseq/__init__.py
// to convert or to reject with their messages.
py::object convertStreams(py::handle streams) {
  PyObject* seq = streams.ptr();
  // These checks let subclasses of list and tuple through as well. The macros below read the item
  // array directly, which is valid for these two layouts only, so any other iterable has to leave
  // here.
  if (!PyList_Check(seq) && !PyTuple_Check(seq)) return py::none();
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq);
  // Points into the sequence itself and holds no references of its own, so nothing in the loop may
  // change the list or give up the GIL.
  PyObject** items = PySequence_Fast_ITEMS(seq);
  StreamList list;
  // All streams are made up front and filled in place. An empty input gives an empty StreamList
  // and not None, so it does not look like a refusal.
  list.streams.resize(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* t = items[i];
    // The exact check sends named tuples and other subclasses to the full checks. It also has to
    // come before the item macros, which do not test type or size.
    if (!PyTuple_CheckExact(t) || PyTuple_GET_SIZE(t) != 4) return py::none();
    floseq::Stream& s = list.streams[static_cast<std::size_t>(i)];
    PyObject* w = PyTuple_GET_ITEM(t, 3);
    // The exact check on the weight matters because bool is a subclass of int: True and False are
    // turned away here instead of counting as 1 and 0.
    if (!utf8(PyTuple_GET_ITEM(t, 0), s.name) || !optionalUtf8(PyTuple_GET_ITEM(t, 1), s.source) ||
        !optionalUtf8(PyTuple_GET_ITEM(t, 2), s.destination) || !PyLong_CheckExact(w)) {
      return py::none();
    }
    int overflow = 0;
    // An exact int can fail in one way only, by not fitting 64 bits. 9223372036854775807 converts;
    // one more sets overflow to 1, and the list is left to the full checks.
    s.weight = PyLong_AsLongLongAndOverflow(w, &overflow);
    if (overflow != 0) return py::none();
  }
  // Moved into a new Python object that owns the streams from here on, so the strings are not
  // copied again.
  return py::cast(std::move(list));
}

// Goes by position: name, source, destination, weight, the same order that convertStreams reads.
// Source and destination have the same type, so swapping them would compile and turn every stream
// round.
std::vector<floseq::Stream> streamsOf(const std::vector<StreamTuple>& tuples) {
  std::vector<floseq::Stream> streams;
  streams.reserve(tuples.size());
  for (const StreamTuple& t : tuples) {
    streams.push_back({std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t)});
  }
  return streams;
}

// The options of a call, as Python's keyword arguments give them.
floseq::Options optionsOf(const std::vector<std::string>& user_tears, std::int64_t init_option,
                          std::int64_t stream_weight, std::int64_t loop_weight,
                          std::int64_t max_loop, std::int64_t search, std::int64_t diag,
                          bool exact, double exact_seconds, std::int64_t exact_threads,
                          const std::vector<std::string>& forced_tears) {
  // Six parameters in a row have the same integer type, from init_option to diag. A call with two
  // of them swapped still compiles, so every caller must keep this order; here they are assigned
  // by name.
  floseq::Options o;
  o.init_option = init_option;
  o.stream_weight = stream_weight;
  o.loop_weight = loop_weight;
  o.max_loop = max_loop;
  o.search = search;
  o.diag = diag;
  o.exact = exact;
  o.exact_seconds = exact_seconds;
  o.exact_threads = exact_threads;
  o.user_tears = user_tears;
  o.forced_tears = forced_tears;
  return o;
}

// sequence() of the streams and options; with CHECK, check_tears() of that
// set instead, its answer in Result::tear_check.
floseq::Result sequence(const std::vector<floseq::Stream>& streams,
                        const std::vector<std::string>& user_tears, std::int64_t init_option,
                        std::int64_t stream_weight, std::int64_t loop_weight,
                        std::int64_t max_loop, std::int64_t search, std::int64_t diag,
                        bool exact, double exact_seconds, std::int64_t exact_threads,
                        const std::vector<std::string>& forced_tears,
                        const std::vector<std::string>* check) {
  // Both lambdas below hold this and the arguments by reference. That works because
  // watchingSignals runs its call before it returns and does not keep it.
  const floseq::Options o =
      optionsOf(user_tears, init_option, stream_weight, loop_weight, max_loop, search, diag,
                exact, exact_seconds, exact_threads, forced_tears);
  if (check == nullptr) return watchingSignals([&] { return floseq::sequence(streams, o); });
  // The check is wrapped in an otherwise default Result, so that both branches fit the one return
  // type of watchingSignals. Only tear_check means anything in it.
  return watchingSignals([&] {
    floseq::Result r;
    r.tear_check = floseq::check_tears(streams, *check, o);
    return r;
  });
}

// The file is read inside the watched call too, so other Python threads can run during the reading
// as well as during the search.
floseq::Result sequenceFile(const std::string& path) {
  return watchingSignals([&] { return floseq::sequence_file(path); });
}

// sequence_file() of PATH with options in place of its keyword lines.
floseq::Result sequenceFileWith(const std::string& path, const std::vector<std::string>& user_tears,
                                std::int64_t init_option, std::int64_t stream_weight,
                                std::int64_t loop_weight, std::int64_t max_loop,
                                std::int64_t search, std::int64_t diag, bool exact,
                                double exact_seconds, std::int64_t exact_threads,
                                const std::vector<std::string>& forced_tears) {
  const floseq::Options o =
      optionsOf(user_tears, init_option, stream_weight, loop_weight, max_loop, search, diag,
                exact, exact_seconds, exact_threads, forced_tears);
  // PATH is a C++ string already, so the call needs nothing from Python while the GIL is away.
  return watchingSignals([&] { return floseq::sequence_file(path, o); });
}

// Names and texts as Python strings. Bytes that are not UTF-8 (a name read
// from a file) become lone surrogates, as os.fsdecode makes them, and go back
// to the same bytes when the string is handed in again.
py::str text(const std::string& s) {
  // With surrogateescape the single byte E9 becomes U+DCE9, where strict decoding would raise.
  // Well-formed UTF-8 is decoded as usual.
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogateescape");
  if (o == nullptr) throw py::error_already_set();
  // The decoder returned a new reference, so it is taken over; borrowing it would add a second one
  // and leak the string.
  return py::reinterpret_steal<py::str>(o);
}

// Makes a new Python list on each call, so a script that changes a list it got from a property
// does not change the result behind it.
py::list texts(const std::vector<std::string>& list) {
  py::list out;
  for (const std::string& s : list) out.append(text(s));
  return out;
}

py::object optionalText(const std::optional<std::string>& s) {
  // Both arms are turned into py::object, since a str and a None have no common type for the
  // conditional.
  return s ? py::object(text(*s)) : py::object(py::none());
}

// Python's own repr does the quoting. It also writes lone surrogates as escapes, so the cast back
// to a UTF-8 string works for names with stray bytes, where casting the names themselves would
// fail.
std::string quotedList(const std::vector<std::string>& names) {
  return py::repr(texts(names)).cast<std::string>();
}

// Pickling: every field, names and texts as bytes so that any bytes come
// back as they were.
py::bytes raw(const std::string& s) { return py::bytes(s); }

// Keeps order and duplicates, so that unraws gives back an equal list.
py::list raws(const std::vector<std::string>& list) {
  py::list out;
  for (const std::string& s : list) out.append(py::bytes(s));
  return out;
}

// An absent name stays None and apart from an empty one, which becomes empty bytes. optionalUnraw
// relies on this to restore a feed without a source as such.
py::object optionalRaw(const std::optional<std::string>& s) {
  return s ? py::object(py::bytes(*s)) : py::object(py::none());
}

// For a bytes object the cast copies the content without decoding it, which is what makes the
// round trip with raw exact.
std::string unraw(py::handle o) { return o.cast<std::string>(); }

std::vector<std::string> unraws(py::handle o) {
  std::vector<std::string> out;
  for (py::handle item : o) out.push_back(item.cast<std::string>());
  return out;
}

// The None test has to come first, as None does not cast to a string.
std::optional<std::string> optionalUnraw(py::handle o) {
  if (o.is_none()) return std::nullopt;
  return o.cast<std::string>();
}

// The state of a pickled value: a tuple of SIZE items (ValueError otherwise).
py::tuple stateOf(const py::tuple& t, std::size_t size, const char* what) {
  // Checked before any item is read. Only the size is tested here; an item of the wrong type shows
  // up later, when it is cast.
  if (t.size() != size) throw py::value_error(std::string("floseq: not a pickled ") + what);
  return t;
}

// The order of the items is the pickle format, and settingsOf reads them by index. exact_threads
// stands last, after forced_tears, so the nine items of the shorter form keep their places; a new
// field belongs at the end too.
py::tuple settingsState(const floseq::Settings& s) {
  return py::make_tuple(s.init_option, s.stream_weight, s.loop_weight, s.max_loop, s.search,
                        s.case_folding, s.exact, s.exact_seconds, raws(s.forced_tears),
                        s.exact_threads);
}

// Accepts two sizes. Anything but 9 is held against 10, so a tuple of 8 or 11 items raises
// ValueError.
floseq::Settings settingsOf(const py::tuple& state) {
  // (Pickled before exact_threads was kept: 9 items, one thread.)
  const py::tuple t = stateOf(state, state.size() == 9 ? 9 : 10, "Settings");
  floseq::Settings s;
  s.init_option = t[0].cast<std::int64_t>();
  s.stream_weight = t[1].cast<std::int64_t>();
  s.loop_weight = t[2].cast<std::int64_t>();
  s.max_loop = t[3].cast<std::int64_t>();
  s.search = t[4].cast<std::int64_t>();
  s.case_folding = t[5].cast<bool>();
  s.exact = t[6].cast<bool>();
  s.exact_seconds = t[7].cast<double>();
  s.forced_tears = unraws(t[8]);
  // Index 9 exists only in the longer form; with nine items the field keeps the default of a new
  // Settings.
  if (t.size() == 10) s.exact_threads = t[9].cast<std::int64_t>();
  return s;
}

// Names and the no_proof text go as bytes. The optional numbers and flags need no help: the
// casters of pybind11/stl.h turn an empty one into None and groupOf casts None back to empty.
py::tuple groupState(const floseq::Group& g) {
  return py::make_tuple(g.number, g.first, g.last, raws(g.blocks), raws(g.tears), g.tear_streams,
                        g.tear_weight, g.lower_bound, g.optimal, g.gap, g.working_weight, g.loops,
                        g.loops_cut, optionalRaw(g.no_proof));
}

// Reads by index what groupState wrote. A new field means changing the tuple there, the size 14
// and the index here together, or values land in the wrong member.
floseq::Group groupOf(const py::tuple& state) {
  const py::tuple t = stateOf(state, 14, "Group");
  floseq::Group g;
  g.number = t[0].cast<std::int64_t>();
  g.first = t[1].cast<std::int64_t>();
  g.last = t[2].cast<std::int64_t>();
  g.blocks = unraws(t[3]);
  g.tears = unraws(t[4]);
  g.tear_streams = t[5].cast<std::vector<std::size_t>>();
  g.tear_weight = t[6].cast<std::optional<std::int64_t>>();
  g.lower_bound = t[7].cast<std::optional<std::int64_t>>();
  g.optimal = t[8].cast<std::optional<bool>>();
  g.gap = t[9].cast<std::optional<double>>();
  g.working_weight = t[10].cast<std::optional<std::int64_t>>();
  g.loops = t[11].cast<std::optional<std::int64_t>>();
  g.loops_cut = t[12].cast<std::optional<bool>>();
  g.no_proof = optionalUnraw(t[13]);
  return g;
}

// merged_into and a group's tear_streams are stored as indexes from 0, as the C++ types hold them,
// and not as the stream numbers from 1 that the JSON document shows.
py::tuple streamState(const floseq::StreamResult& s) {
  return py::make_tuple(raw(s.name), optionalRaw(s.source), optionalRaw(s.destination), s.weight,
                        s.group, s.tear, s.user_tear, s.working_weight, s.loops, s.merged_into);
}

// The mirror of streamState. Several neighbouring items share a type, such as weight and group or
// tear and user_tear, so a wrong index there would pass the casts unnoticed.
floseq::StreamResult streamOf(const py::tuple& state) {
  const py::tuple t = stateOf(state, 10, "Stream");
  floseq::StreamResult s;
  s.name = unraw(t[0]);
  s.source = optionalUnraw(t[1]);
  s.destination = optionalUnraw(t[2]);
  s.weight = t[3].cast<std::int64_t>();
  s.group = t[4].cast<std::int64_t>();
  s.tear = t[5].cast<bool>();
  s.user_tear = t[6].cast<bool>();
  s.working_weight = t[7].cast<std::optional<std::int64_t>>();
  s.loops = t[8].cast<std::optional<std::int64_t>>();
  s.merged_into = t[9].cast<std::optional<std::size_t>>();
  return s;
}

// Used in two places: for pickling a TearCheck by itself, and inside resultState for the check
// that a Result may carry.
py::tuple checkState(const floseq::TearCheck& c) {
  return py::make_tuple(raws(c.tears), c.valid, raws(c.loop), c.tear_weight, c.result_weight,
                        c.lower_bound, c.gap, raws(c.order), raws(c.order_tears),
                        raws(c.not_torn));
}

// The mirror of checkState. The text lists are not side by side in the tuple: tears is item 0,
// loop item 2, and order, order_tears and not_torn are items 7 to 9.
floseq::TearCheck checkOf(const py::tuple& state) {
  const py::tuple t = stateOf(state, 10, "TearCheck");
  floseq::TearCheck c;
  c.tears = unraws(t[0]);
  c.valid = t[1].cast<bool>();
  c.loop = unraws(t[2]);
  c.tear_weight = t[3].cast<std::int64_t>();
  c.result_weight = t[4].cast<std::int64_t>();
  c.lower_bound = t[5].cast<std::optional<std::int64_t>>();
  c.gap = t[6].cast<std::optional<double>>();
  c.order = unraws(t[7]);
  c.order_tears = unraws(t[8]);
  c.not_torn = unraws(t[9]);
  return c;
}

// A Result's fields, then the attributes Python gave it (sequence_graph's).
py::tuple resultState(const py::object& self) {
  // The function takes the Python object and not a Result, because the attributes set from Python
  // live in the wrapper's __dict__, which the C++ value does not know.
  const auto& r = self.cast<const floseq::Result&>();
  // Groups and streams are stored as their plain state tuples, so resultOf can rebuild them
  // directly with groupOf and streamOf.
  py::list groups, streams;
  for (const floseq::Group& g : r.groups) groups.append(groupState(g));
  for (const floseq::StreamResult& s : r.streams) streams.append(streamState(s));
  py::object check = r.tear_check ? py::object(checkState(*r.tear_check)) : py::object(py::none());
  // The finished report text is saved along with the fields, so an unpickled Result returns the
  // same report without a new run.
  return py::make_tuple(groups, raws(r.order), raws(r.tears), streams, raws(r.blocks),
                        raws(r.messages), raw(r.diagnostics), r.diag, settingsState(r.settings),
                        check, raw(r.report()), self.attr("__dict__"));
}

// The pair is the form pybind11 expects for a type with dynamic attributes: it builds the object
// from the first part and sets the second as its __dict__.
std::pair<floseq::Result, py::dict> resultOf(const py::tuple& state) {
  const py::tuple t = stateOf(state, 12, "Result");
  floseq::Result r;
  for (py::handle g : t[0]) r.groups.push_back(groupOf(g.cast<py::tuple>()));
  r.order = unraws(t[1]);
  r.tears = unraws(t[2]);
  for (py::handle s : t[3]) r.streams.push_back(streamOf(s.cast<py::tuple>()));
  r.blocks = unraws(t[4]);
  r.messages = unraws(t[5]);
  r.diagnostics = unraw(t[6]);
  r.diag = t[7].cast<std::int64_t>();
  // Goes through settingsOf, so a Result whose settings have nine items can be read as well.
  r.settings = settingsOf(t[8].cast<py::tuple>());
  if (!t[9].is_none()) r.tear_check = checkOf(t[9].cast<py::tuple>());
  // The report is not a plain member like the others, so it is written through the reference that
  // ResultAccess gives.
  floseq::detail::ResultAccess::report(r) = unraw(t[10]);
  return {std::move(r), t[11].cast<py::dict>()};
}

}  // namespace

// The name given here has to match the file name of the extension, since the import looks for an
// init function made from it.
PYBIND11_MODULE(_floseq, m) {
  m.doc() = "floseq: calculation order and tear streams of a flowsheet (C++ core)";
  m.attr("__version__") = floseq::version();

  // An exception that none of the catch clauses takes leaves the lambda again, and pybind11 then
  // tries its other translators, which cover the standard exceptions.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const floseq::duplicate_names_error& e) {
      // The names as Python shows a list of them.
      const std::string what = "floseq: stream names given more than once: " + quotedList(e.names());
      // PyErr_SetString decodes its text as UTF-8. The names are already escaped by the repr in
      // quotedList, so stray bytes in them cannot break this.
      PyErr_SetString(PyExc_ValueError, what.c_str());
    } catch (const floseq::input_error& e) {
      // The command line's message lines begin with a blank; Python's do not.
      std::string what;
      const std::string lines = e.what();
      // Strips the leading blanks of each line and keeps the line breaks: " a", line feed, "  b"
      // becomes "a", line feed, "b". The test is <= so that a text ending in a line feed gets a
      // last pass for its empty final line. Each pass moves at past the line feed, which ends the
      // loop.
      for (std::size_t at = 0; at <= lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        // In a line of blanks the search runs on into a later line or finds nothing. The min
        // brings it back to end, so the length below is 0 and does not wrap around.
        const std::size_t text = std::min(lines.find_first_not_of(' ', at), end);
        if (at > 0) what += '\n';
        what.append(lines, text, end - text);
        at = end + 1;
      }
      // Decoded by hand, because PyErr_SetString would decode strictly and fail on a name with
      // bytes that are not UTF-8.
      PyObject* message =
          PyUnicode_DecodeUTF8(what.data(), static_cast<Py_ssize_t>(what.size()), "surrogateescape");
      if (message == nullptr) return;  // the decoding error stands
      // Status 2 alone becomes an OSError. PyErr_SetObject takes a reference of its own, so the
      // one from the decoder is dropped after it.
      PyErr_SetObject(e.status() == 2 ? PyExc_OSError : PyExc_ValueError, message);
      Py_DECREF(message);
    }
  });

  // The result types have read-only members and no constructor, so Python gets them from a call or
  // by unpickling. Name lists are bound through texts and not def_readonly, whose string
  // conversion is strict and would raise on bytes that are not UTF-8.
  py::class_<floseq::Group>(m, "Group", "One group of blocks, in calculation order.")
      .def_readonly("number", &floseq::Group::number, "1, 2, ... in calculation order")
      .def_readonly("first", &floseq::Group::first, "first position in the order (from 1)")
      .def_readonly("last", &floseq::Group::last, "last position in the order")
      .def_property_readonly("blocks", [](const floseq::Group& g) { return texts(g.blocks); },
                             "its blocks in calculation order")
      .def_property_readonly("tears", [](const floseq::Group& g) { return texts(g.tears); },
                             "its tear streams, in stream order")
      .def_readonly("tear_streams", &floseq::Group::tear_streams,
                    "its tear streams as indexes from 0 into Result.streams (the JSON's "
                    "tear_streams are stream numbers from 1: index + 1); the same as tear_indexes")
      .def_readonly("tear_indexes", &floseq::Group::tear_streams,
                    "its tear streams as indexes from 0 into Result.streams")
      .def_readonly("tear_weight", &floseq::Group::tear_weight,
                    "exact tears: the working weight of its tears (None otherwise)")
      .def_readonly("lower_bound", &floseq::Group::lower_bound,
                    "exact tears: the lower bound proven for its tear sets (None otherwise)")
      .def_readonly("optimal", &floseq::Group::optimal,
                    "exact tears: whether lower_bound meets tear_weight (None otherwise)")
      .def_readonly("gap", &floseq::Group::gap,
                    "exact tears: the gap in percent as the report prints it (None otherwise)")
      .def_readonly("working_weight", &floseq::Group::working_weight,
                    "two or more blocks: the working weight of its tears (None otherwise)")
      .def_readonly("loops", &floseq::Group::loops,
                    "two or more blocks: the loops counted in it (None otherwise)")
      .def_readonly("loops_cut", &floseq::Group::loops_cut,
                    "two or more blocks: whether max_loop stopped the count (None otherwise)")
      .def_readonly("no_proof", &floseq::Group::no_proof,
                    "exact tears: why no proof was made, when the solver library cannot be "
                    "used (None otherwise)")
      .def(py::pickle(&groupState, [](const py::tuple& t) { return groupOf(t); }))
      .def("__repr__", [](const floseq::Group& g) {
        return "Group(number=" + std::to_string(g.number) + ", blocks=" + quotedList(g.blocks) +
               ", tears=" + quotedList(g.tears) + ")";
      });

  // In Python, Stream is the result type StreamResult. The input type floseq::Stream is not bound;
  // streams come in as tuples or as a _StreamList.
  py::class_<floseq::StreamResult>(m, "Stream", "What became of one stream.")
      .def_property_readonly("name", [](const floseq::StreamResult& s) { return text(s.name); })
      .def_property_readonly("source", [](const floseq::StreamResult& s) { return optionalText(s.source); },
                             "source block, None for a feed")
      .def_property_readonly(
          "destination", [](const floseq::StreamResult& s) { return optionalText(s.destination); },
          "destination block, None for a product")
      .def_readonly("weight", &floseq::StreamResult::weight)
      .def_readonly("group", &floseq::StreamResult::group,
                    "the group holding both its blocks, 0 for none")
      .def_readonly("tear", &floseq::StreamResult::tear)
      .def_readonly("user_tear", &floseq::StreamResult::user_tear,
                    "on the list of preferred tears")
      .def_readonly("working_weight", &floseq::StreamResult::working_weight,
                    "in a group: the weight the search counts when it tears it (None otherwise)")
      .def_readonly("loops", &floseq::StreamResult::loops,
                    "in a group: the loops counted through it (None otherwise)")
      .def_readonly("merged_into", &floseq::StreamResult::merged_into,
                    "a merged parallel stream: its representative, as an index into "
                    "Result.streams (None otherwise)")
      .def(py::pickle(&streamState, [](const py::tuple& t) { return streamOf(t); }))
      .def("__repr__", [](const floseq::StreamResult& s) {
        // The name goes through text and repr, which supply the quotes and escape stray bytes, so
        // the cast to a C++ string does not fail on them.
        return "Stream(" + py::repr(text(s.name)).cast<std::string>() +
               ", group=" + std::to_string(s.group) + ", tear=" + (s.tear ? "True" : "False") + ")";
      });

  // The numbers and flags are converted directly by def_readonly; forced_tears holds names and so
  // goes through texts.
  py::class_<floseq::Settings>(m, "Settings", "The settings a result was sequenced with.")
      .def_readonly("init_option", &floseq::Settings::init_option)
      .def_readonly("stream_weight", &floseq::Settings::stream_weight)
      .def_readonly("loop_weight", &floseq::Settings::loop_weight)
      .def_readonly("max_loop", &floseq::Settings::max_loop)
      .def_readonly("search", &floseq::Settings::search)
      .def_readonly("case_folding", &floseq::Settings::case_folding,
                    "names folded to upper case (a file without CASE=RESPECT)")
      .def_readonly("exact", &floseq::Settings::exact)
      .def_readonly("exact_seconds", &floseq::Settings::exact_seconds)
      .def_readonly("exact_threads", &floseq::Settings::exact_threads,
                    "the threads of one proof, 1..64 (TEARTHREADS=)")
      .def_property_readonly("forced_tears",
                             [](const floseq::Settings& s) { return texts(s.forced_tears); })
      .def(py::pickle(&settingsState, [](const py::tuple& t) { return settingsOf(t); }));

  // Reaches Python in two ways: as the return value of _check_tears and as the tear_check of a
  // Result. to_json needs no text() here, because its output is already valid UTF-8.
  py::class_<floseq::TearCheck>(m, "TearCheck", "How a tear set holds up (check_tears).")
      .def_property_readonly("tears", [](const floseq::TearCheck& c) { return texts(c.tears); },
                             "the set, in stream order")
      .def_readonly("valid", &floseq::TearCheck::valid, "whether it breaks every loop")
      .def_property_readonly("loop", [](const floseq::TearCheck& c) { return texts(c.loop); },
                             "not valid: the streams of one loop it leaves, in loop order")
      .def_readonly("tear_weight", &floseq::TearCheck::tear_weight,
                    "the working weight of the set")
      .def_readonly("result_weight", &floseq::TearCheck::result_weight,
                    "the working weight of the result's own tears")
      .def_readonly("lower_bound", &floseq::TearCheck::lower_bound,
                    "exact tears: the proven lower bound (None otherwise)")
      .def_readonly("gap", &floseq::TearCheck::gap,
                    "exact tears, valid set: its gap in percent (None otherwise)")
      .def_property_readonly("order", [](const floseq::TearCheck& c) { return texts(c.order); },
                             "the calculation order the set gives")
      .def_property_readonly("order_tears",
                             [](const floseq::TearCheck& c) { return texts(c.order_tears); },
                             "the tears of that order")
      .def_property_readonly("not_torn",
                             [](const floseq::TearCheck& c) { return texts(c.not_torn); },
                             "the streams of the set that order does not tear")
      .def("to_json", [](const floseq::TearCheck& c) { return floseq::to_json(c); },
           "the check as the JSON object of floseq-json's tear_check")
      .def(py::pickle(&checkState, [](const py::tuple& t) { return checkOf(t); }))
      .def("__repr__", [](const floseq::TearCheck& c) {
        // Starting with a std::string makes the + signs join strings; two character pointers
        // cannot be added.
        return std::string("TearCheck(valid=") + (c.valid ? "True" : "False") +
               ", tear_weight=" + std::to_string(c.tear_weight) + ", tears=" +
               quotedList(c.tears) + ")";
      });

  // dynamic_attr gives each Result a __dict__, which lets Python hang attributes on it.
  // resultState reads that dict, so pickling would fail without it.
  py::class_<floseq::Result>(m, "Result", "The result of sequencing one flowsheet.", py::dynamic_attr())
      .def_readonly("groups", &floseq::Result::groups, "the groups in calculation order")
      .def_property_readonly("order", [](const floseq::Result& r) { return texts(r.order); },
                             "every block in calculation order")
      .def_property_readonly("tears", [](const floseq::Result& r) { return texts(r.tears); },
                             "every tear stream, group by group")
      .def_readonly("streams", &floseq::Result::streams, "every stream, in stream order")
      .def_property_readonly("blocks", [](const floseq::Result& r) { return texts(r.blocks); },
                             "block names by first appearance")
      .def_property_readonly("messages", [](const floseq::Result& r) { return texts(r.messages); },
                             "the input file reader's messages")
      .def_property_readonly("diagnostics", [](const floseq::Result& r) { return text(r.diagnostics); },
                             "the diagnostics text (empty at diag 0)")
      .def_readonly("diag", &floseq::Result::diag, "the diagnostic level used")
      .def_readonly("settings", &floseq::Result::settings, "the settings used")
      .def_readonly("tear_check", &floseq::Result::tear_check,
                    "a file with TEAR=CHECK: the check of its UTEAR: list (None otherwise)")
      .def("report", [](const floseq::Result& r) { return text(r.report()); },
           "the report text, exactly as floseq writes it")
      .def("to_json", [](const floseq::Result& r) { return floseq::to_json(r); },
           "the result as floseq-json's JSON document")
      .def(
          "_to_dot",
          [](const floseq::Result& r, const std::string& rankdir, bool groups, std::int64_t group,
             bool feeds, bool working_weights) {
            // None of the arguments has a default in this binding, so the Python caller passes all
            // five.
            floseq::DotOptions o;
            o.rankdir = rankdir;
            o.groups = groups;
            o.group = group;
            o.feeds = feeds;
            o.working_weights = working_weights;
            // Decoded like a name, so bytes that are not UTF-8 come out as lone surrogates instead
            // of raising.
            return text(floseq::to_dot(r, o));
          },
          py::arg("rankdir"), py::arg("groups"), py::arg("group"), py::arg("feeds"),
          py::arg("working_weights"), "floseq::to_dot (Result.to_dot checks the options)")
      .def(py::pickle(&resultState, [](const py::tuple& t) { return resultOf(t); }))
      .def("__repr__", [](const floseq::Result& r) {
        return "Result(groups=" + std::to_string(r.groups.size()) +
               ", tears=" + quotedList(r.tears) + ")";
      });

  // No members are bound: Python can only hold the object and hand it back to _sequence.
  py::class_<StreamList>(m, "_StreamList", "streams converted for _sequence");
  m.def("_convert_streams", &convertStreams, py::arg("streams"),
        "the streams of a list or tuple of plain tuples, converted; None for the full checks");
  // The first of two overloads, which pybind11 tries in the order they are defined. A _StreamList
  // matches here; a list of tuples does not convert to one and falls through to the next.
  m.def(
      "_sequence",
      [](const StreamList& list, const std::vector<std::string>& user_tears,
         std::int64_t init_option, std::int64_t stream_weight, std::int64_t loop_weight,
         std::int64_t max_loop, std::int64_t search, std::int64_t diag, bool exact,
         double exact_seconds, std::int64_t exact_threads,
         const std::vector<std::string>& forced_tears) {
        // The null pointer asks for a sequence and not for a check of a tear set.
        return sequence(list.streams, user_tears, init_option, stream_weight, loop_weight,
                        max_loop, search, diag, exact, exact_seconds, exact_threads, forced_tears,
                        nullptr);
      },
      py::arg("streams"), py::arg("user_tears"), py::arg("init_option"),
      py::arg("stream_weight"), py::arg("loop_weight"), py::arg("max_loop"), py::arg("search"),
      py::arg("diag"), py::arg("exact"), py::arg("exact_seconds"), py::arg("exact_threads"),
      py::arg("forced_tears"));
  // Takes streams as Python tuples. pybind11 copies them into C++ values before the lambda starts,
  // while the GIL is held, so the run itself does not depend on the Python list.
  m.def(
      "_sequence",
      [](const std::vector<StreamTuple>& streams, const std::vector<std::string>& user_tears,
         std::int64_t init_option, std::int64_t stream_weight, std::int64_t loop_weight,
         std::int64_t max_loop, std::int64_t search, std::int64_t diag, bool exact,
         double exact_seconds, std::int64_t exact_threads,
         const std::vector<std::string>& forced_tears) {
        // The vector from streamsOf is a temporary that lives until sequence has returned, so the
        // references taken inside stay valid for the whole run.
        return sequence(streamsOf(streams), user_tears, init_option, stream_weight, loop_weight,
                        max_loop, search, diag, exact, exact_seconds, exact_threads, forced_tears,
                        nullptr);
      },
      py::arg("streams"), py::arg("user_tears"), py::arg("init_option"),
      py::arg("stream_weight"), py::arg("loop_weight"), py::arg("max_loop"), py::arg("search"),
      py::arg("diag"), py::arg("exact"), py::arg("exact_seconds"), py::arg("exact_threads"),
      py::arg("forced_tears"));
  // tears, the set to be checked, and user_tears, the preferred ones, stand side by side with the
  // same type, so their order has to agree with the names listed below.
  m.def(
      "_check_tears",
      [](const std::vector<StreamTuple>& streams, const std::vector<std::string>& tears,
         const std::vector<std::string>& user_tears, std::int64_t init_option,
         std::int64_t stream_weight, std::int64_t loop_weight, std::int64_t max_loop,
         std::int64_t search, std::int64_t diag, bool exact, double exact_seconds,
         std::int64_t exact_threads) {
        // The empty braces are the forced tears, which this call does not offer. A non-null set
        // makes sequence fill tear_check, so the optional can be dereferenced; the check is
        // returned by value before the temporary Result goes away.
        return *sequence(streamsOf(streams), user_tears, init_option, stream_weight,
                         loop_weight, max_loop, search, diag, exact, exact_seconds,
                         exact_threads, {}, &tears)
                    .tear_check;
      },
      py::arg("streams"), py::arg("tears"), py::arg("user_tears"), py::arg("init_option"),
      py::arg("stream_weight"), py::arg("loop_weight"), py::arg("max_loop"), py::arg("search"),
      py::arg("diag"), py::arg("exact"), py::arg("exact_seconds"), py::arg("exact_threads"));
  // The path arrives as a C++ string: a str as its UTF-8 bytes, a bytes object as it is.
  m.def("_sequence_file", &sequenceFile, py::arg("path"));
  // The names are tied to the parameters of sequenceFileWith by position only. Two names swapped
  // here would still compile and pass the wrong values.
  m.def("_sequence_file_with", &sequenceFileWith, py::arg("path"), py::arg("user_tears"),
        py::arg("init_option"), py::arg("stream_weight"), py::arg("loop_weight"),
        py::arg("max_loop"), py::arg("search"), py::arg("diag"), py::arg("exact"),
        py::arg("exact_seconds"), py::arg("exact_threads"), py::arg("forced_tears"),
        "sequence_file() with options in place of the file's keyword lines");
  m.def(
      "_file_options",
      [](const std::string& path) {
        // Declared outside the inner block, because the options are read from it after the GIL is
        // back.
        floseq::InputFile f;
        {
          // Only the reading runs without the GIL; the dict below needs it again. This call has no
          // PythonSignals, so a Ctrl-C during the reading takes effect after it. If the reading
          // throws, the GIL is back before the exception is translated.
          const py::gil_scoped_release released;
          f = floseq::read_input_file(path);
        }
        const floseq::Options& o = f.options;
        // The keys are the same words that _sequence_file_with declares as its arguments after
        // path, so a key renamed here has to be renamed there as well.
        py::dict d;
        d["user_tears"] = texts(o.user_tears);
        d["init_option"] = o.init_option;
        d["stream_weight"] = o.stream_weight;
        d["loop_weight"] = o.loop_weight;
        d["max_loop"] = o.max_loop;
        d["search"] = o.search;
        d["diag"] = o.diag;
        d["exact"] = o.exact;
        d["exact_seconds"] = o.exact_seconds;
        d["exact_threads"] = o.exact_threads;
        // As with user_tears, bytes that are not UTF-8 become lone surrogates here.
        d["forced_tears"] = texts(o.forced_tears);
        return d;
      },
      py::arg("path"), "the options the keyword lines of the file PATH set, by keyword");
}
