"""Runs the README (and the examples of the man pages): every command shown with a "$" prompt against the built
programs, its output compared line for line with the README's; the Python
session as a doctest; every flowsheet shown held to its file in examples/,
every report excerpt to the run it comes from; and every other command of
the README held to the test or the CI script that runs it.  The Python blocks
are one session, run in the source folder.  A block that no
rule below knows fails the test, so that a new command cannot go unchecked.

    python3 readme_commands.py SOURCE_DIR BIN_DIR [--no-python]

(--no-python: a build without the Python module; its session is skipped.)
"""
import doctest
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE, BIN = sys.argv[1], sys.argv[2]
WITH_PYTHON = "--no-python" not in sys.argv[3:]
failures = []
commands_run = 0


def fail(line, text):
    failures.append(f"README.md:{line}: {text}")


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        return f.read()


def blocks(text):
    """(line, kind, lines, paragraph before) of every code block: indented
    blocks after a blank line, and fenced blocks with their language."""
    lines = text.split("\n")
    found, i, para, last = [], 0, [], []
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            j = i + 1
            while not lines[j].startswith("```"):
                j += 1
            found.append((i + 1, line[3:], lines[i + 1:j], " ".join(para or last)))
            i, para, last = j + 1, [], []
            continue
        if line.startswith("    ") and (i == 0 or lines[i - 1].strip() == ""):
            j = i
            while j < len(lines) and (lines[j].startswith("    ") or (
                    lines[j].strip() == "" and j + 1 < len(lines)
                    and lines[j + 1].startswith("    "))):
                j += 1
            found.append((i + 1, "indent", [x[4:] for x in lines[i:j]], " ".join(para or last)))
            i, para, last = j, [], []
            continue
        if line.strip() == "":
            last, para = (para or last), []
        else:
            para.append(line)
        i += 1
    return found


def shell(command):
    """Runs a README command in the source folder, with build/release/
    standing for the folder of the built programs."""
    global commands_run
    commands_run += 1
    command = re.sub(r"(\./)?build/release/", BIN + "/", command)
    return subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=SOURCE,
                          capture_output=True, text=True, timeout=60)


def run_output(line, command):
    r = shell(command)
    if r.returncode != 0:
        fail(line, f"`{command}` ended with status {r.returncode}: {r.stderr.strip()}")
    return r.stdout.rstrip("\n").split("\n")


def example_file(line, para, shown):
    """The flowsheet shown must be the file the paragraph names (its
    comment lines aside)."""
    m = re.search(r"`(examples/[^`]+\.txt)`", para)
    if not m:
        return False
    lines = [x for x in read(m.group(1)).rstrip("\n").split("\n") if not x.startswith("#")]
    while shown and shown[-1] == "":
        shown = shown[:-1]
    if shown != lines:
        fail(line, f"the flowsheet shown is not {m.group(1)}")
    return True


def contained(part, whole):
    n = len(part)
    return any(whole[i:i + n] == part for i in range(len(whole) - n + 1))


ci = read(".ci/run")
tests_cmake = read("tests/CMakeLists.txt")
cmake_lists = read("CMakeLists.txt")
ci_packages = set(re.findall(r"missing\+=\(([^)]*)\)", ci))
ci_packages = {p for group in ci_packages for p in group.split()}
test_command = "cmake --preset default && cmake --build --preset default && ctest --preset default"
build_command = "cmake --preset default && cmake --build --preset default"
if test_command not in ci.split("\n"):
    fail(0, ".ci/run does not run the README's test command")


def apt_packages(line, command):
    """The packages of an apt-get command must be those .ci/run installs."""
    m = re.match(r"(apt-get update && )?apt-get install -y ([^&]*)", command)
    if not m:
        fail(line, f"not an apt-get command: {command}")
        return ""
    for p in m.group(2).split():
        if p not in ci_packages:
            fail(line, f"the package {p} is not one .ci/run installs")
    return command[m.end():].removeprefix("&& ").strip()


def build_then(line, rest, tail):
    """The part after the packages must be the CI's build, then TAIL."""
    rest = rest.replace("(cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci) && ", "")
    if rest != build_command + tail:
        fail(line, f"`{rest}` is not the build .ci/run runs followed by `{tail}`")


def flag_declared(line, flags):
    for flag in flags:
        if not re.search(r"\b" + re.escape(flag) + r"\b", cmake_lists):
            fail(line, f"{flag} is not an option of CMakeLists.txt")


def command_block(line, shown):
    """The commands shown without a prompt, each held to what runs it."""
    first = shown[0]
    if first.startswith("apt-get install -y emscripten"):  # the web page
        apt_packages(line, first)
        if "cmake --preset web >/dev/null && cmake --build --preset web" not in tests_cmake \
                or shown[1] != "cmake --preset web && cmake --build --preset web":
            fail(line, "the web page's build is not the one web.build runs")
    elif first.startswith("apt-get") and len(shown) == 3:  # the quick start
        rest = apt_packages(line, first)
        if rest or shown[1] != build_command or shown[2] != "./build/release/floseq examples/three_loop.txt":
            fail(line, "the quick start is not install, the CI's build, and a run")
        else:
            run_output(line, shown[2])
    elif first.startswith("apt-get update") and first.endswith("ctest --preset default"):
        build_then(line, apt_packages(line, first), " && ctest --preset default")
    elif first.startswith("apt-get update") and first.endswith("floseq examples/three_loop.txt"):
        build_then(line, apt_packages(line, first), " && ./build/release/floseq examples/three_loop.txt")
    elif first.startswith("cmake --preset default -D"):  # larger capacities
        flag_declared(line, re.findall(r"-D(\w+)=", first))
        if shown[1:] != ["cmake --build --preset default"]:
            fail(line, "the capacities' build is not the preset's")
    elif first.startswith("cmake -S . -B build/python"):  # the Python module alone
        flag_declared(line, re.findall(r"-D(FLOSEQ_\w+)=", first))
        if not first.endswith("cmake --install build/python --component python") \
                or "install/check_python_install.cmake" not in tests_cmake:
            fail(line, "the Python module's install is not the one install.python runs")
    elif first == "python3 -m pip install .":
        if "install/check_pip_install.cmake" not in tests_cmake:
            fail(line, "no test installs through pip")
    elif first.startswith(build_command + " && cmake --install build/release --prefix "):
        if "install/check_install.cmake" not in tests_cmake:
            fail(line, "no test installs the package")
    elif first.startswith("build/release/floseq-dot ") and "| dot -Tsvg -o " in first:
        r = shell("command -v dot")
        if r.returncode == 0:  # drawn into a file of our own
            run_output(line, first.split(" -o ")[0] + " -o /dev/null")
    else:
        return False
    return True


# Blocks that hold text, not commands: the formula, the forms of the command
# lines and of the keyword lines, and code to be compiled.
TEXT = ("T  = (SW*WSUM", "floseq infile [outfile [diagfile]]", "floseq-dot [--rankdir",
        "PARAM: init_option", "#include <floseq/floseq.h>", "find_package(floseq")

# Report excerpts and the run they are part of.
EXCERPTS = {
    " GROUP    2 NBLOCK =    5 NTEAR =    2": ("run", "build/release/floseq examples/lighter_tears.txt"),
    " TEAR SET CHECK NTEAR =    2": ("file", "tests/cli/cases/tear_set_check/stdout"),
}

python_globals = {}
for line, kind, shown, para in blocks(read("README.md")):
    while shown and shown[-1] == "":
        shown = shown[:-1]
    prompts = [i for i, x in enumerate(shown) if x.startswith("$ ")]
    if kind == "python":
        if WITH_PYTHON:
            # One session over the README's Python blocks, in the source
            # folder, where the paths of examples/ are as shown.
            session = "\n".join(shown) + "\n"
            test = doctest.DocTestParser().get_doctest(session, python_globals, "README",
                                                       "README.md", line)
            report = []
            here = os.getcwd()
            os.chdir(SOURCE)
            try:
                outcome = doctest.DocTestRunner().run(test, out=report.append, clear_globs=False)
            finally:
                os.chdir(here)
            python_globals.update(test.globs)  # the test ran on a copy
            commands_run += outcome.attempted
            if outcome.failed:
                fail(line, "the Python session differs:\n" + "".join(report))
    elif prompts:
        if prompts[0] > 0 and not example_file(line, para, shown[:prompts[0]]):
            fail(line, "lines before the first command name no file of examples/")
        for k, i in enumerate(prompts):
            end = prompts[k + 1] if k + 1 < len(prompts) else len(shown)
            expected = shown[i + 1:end]
            got = run_output(line + i, shown[i][2:])
            if got != expected:
                fail(line + i, f"`{shown[i][2:]}` prints\n" + "\n".join(got))
    elif any(shown[0].startswith(t) for t in TEXT):
        pass
    elif shown[0] in EXCERPTS:
        how, what = EXCERPTS[shown[0]]
        whole = run_output(line, what) if how == "run" else read(what).split("\n")
        if not contained(shown, whole):
            fail(line, f"the excerpt is not part of {what}")
    elif m := re.search(r"`(floseq [^`]+)` prints:$", para):
        if run_output(line, "build/release/" + m.group(1)) != shown:
            fail(line, f"the report shown is not what `{m.group(1)}` prints")
    elif command_block(line, shown):
        pass
    elif not example_file(line, para, shown):
        fail(line, f"no rule of the doc test knows this block: {shown[0]}")

# The examples of the man pages, run in a folder of their own where the
# programs go by their bare names: a "cat FILE" shows the file it writes.
with tempfile.TemporaryDirectory() as folder:
    os.symlink(os.path.join(SOURCE, "examples"), os.path.join(folder, "examples"))
    for page in ("floseq.1", "floseq-dot.1", "floseq-json.1"):
        text = read("docs/" + page).replace("\\-", "-").split("\n")
        start = text.index(".SH EXAMPLE")
        shown = text[text.index(".nf", start) + 1:text.index(".fi", start)]
        prompts = [i for i, x in enumerate(shown) if x.startswith("$ ")]
        for k, i in enumerate(prompts):
            end = prompts[k + 1] if k + 1 < len(prompts) else len(shown)
            command, expected = shown[i][2:], shown[i + 1:end]
            if m := re.fullmatch(r"cat (\S+)", command):
                with open(os.path.join(folder, m.group(1)), "w", encoding="utf-8") as f:
                    f.write("\n".join(expected) + "\n")
                continue
            if "| dot " in command and shutil.which("dot") is None:
                continue
            command = re.sub(r"(^|\| )(floseq(-dot|-json)?) ", lambda m: m.group(1) + BIN + "/" + m.group(2) + " ", command)
            commands_run += 1
            r = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=folder,
                               capture_output=True, text=True, timeout=60)
            got = r.stdout.rstrip("\n").split("\n") if r.stdout else []
            if r.returncode != 0 or got != expected:
                failures.append(f"docs/{page}: `{command}` ended with status {r.returncode} and printed\n"
                                + r.stdout + r.stderr)

for f in failures:
    print(f)
print(f"{len(failures)} failure(s)" if failures else
      f"the README's commands and outputs hold ({commands_run} commands run)")
sys.exit(1 if failures else 0)
