#!/usr/bin/env bash
# Compares two builds of floseq run by run: the report, the diagnostics file,
# standard error and the exit status must be byte-identical on every
# generated flowsheet (gen_flowsheets.py) at every DIAG level 0..9.
#
#   tests/compare/compare_to_base.sh [--base REF | --old FLOSEQ] [--new FLOSEQ]
#                                   [--count N] [--seed S]
#
# --base REF (default: main) builds the tree of that commit (taken with git
# archive into a temporary folder; no worktree is made) as the old program;
# --old gives an old program that is already built. --new defaults to this
# tree's build/release/floseq. N flowsheets (default 2000), each run at the
# ten DIAG levels (an OPTION: DIAG=k line appended, so it is the last value).
# Exits 1 on the first difference, naming the file and level.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
base=main old="" new="$root/build/release/floseq" count=2000 seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --base) base="$2"; shift 2 ;;
    --old) old="$2"; shift 2 ;;
    --new) new="$2"; shift 2 ;;
    --count) count="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v python3 >/dev/null || { echo "compare_builds.sh needs python3" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -z "$old" ]; then
  mkdir "$work/src"
  git -C "$root" archive "$base" | tar -x -C "$work/src"
  cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DFLOSEQ_TESTS=OFF \
        -DFLOSEQ_BENCH=OFF >/dev/null
  cmake --build "$work/build" -j 4 --target floseq >/dev/null
  old="$work/build/floseq"
fi
mkdir "$work/in" "$work/a" "$work/b"
python3 "$here/gen_flowsheets.py" "$seed" "$count" "$work/in"
runs=0
for f in "$work"/in/*.txt; do
  for level in 0 1 2 3 4 5 6 7 8 9; do
    cp "$f" "$work/case.txt"
    echo "OPTION: DIAG=$level" >> "$work/case.txt"
    for side in a b; do
      prog="$old"; [ $side = b ] && prog="$new"
      rm -f "$work/$side/out" "$work/$side/diag"
      set +e
      "$prog" "$work/case.txt" "$work/$side/out" "$work/$side/diag" 2>"$work/$side/err"
      echo $? >"$work/$side/status"
      set -e
    done
    for part in out diag err status; do
      if ! cmp -s "$work/a/$part" "$work/b/$part"; then
        echo "DIFFERENT $part: $(basename "$f") at DIAG=$level" >&2
        diff "$work/a/$part" "$work/b/$part" | head -20 >&2
        exit 1
      fi
    done
    runs=$((runs + 1))
  done
done
echo "same on $runs runs ($count flowsheets, DIAG 0..9)"
