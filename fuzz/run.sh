#!/usr/bin/env bash
# Builds the fuzz preset and runs the floseq fuzzer for a bounded time.
#
#   fuzz/run.sh SECONDS [WORKERS [TARGET]]
#
# TARGET is fuzz_run (default: the bytes are a flowsheet file),
# fuzz_network (the bytes describe a network written out as a flowsheet) or
# fuzz_api (the bytes describe streams and options for the C++ library) or
# fuzz_move (the bytes describe a range and moves on it; the tear move is
# checked against the literal move after every call).
# WORKERS above 1 runs that many fuzzing processes side by side (libFuzzer's
# fork mode); they go on after a finding, so one run collects all it meets.
# The corpus starts from fuzz/corpus/, examples/ and the input files of the
# tests/cli cases, copied into a fresh temporary directory (the committed
# corpus is never changed). Findings (crash-*, leak-*, timeout-*, oom-*) are
# written to build/fuzz/findings-TARGET/. Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:?usage: fuzz/run.sh SECONDS [WORKERS [TARGET]]}
workers=${2:-1}
target=${3:-fuzz_run}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is needed (Debian: apt-get install clang)" >&2
  exit 2
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target"

corpus=$(mktemp -d /tmp/floseq-fuzz-corpus.XXXXXX)
trap 'rm -rf "$corpus" "$corpus.bin"' EXIT
if [ "$target" = fuzz_network ]; then
  cp fuzz/corpus_network/* "$corpus"/
  # 7 bytes of parameters, 3 per stream up to the fuzz preset's 400 streams.
  extra=(-len_control=0 -max_len=1207)
elif [ "$target" = fuzz_move ]; then
  cp fuzz/corpus_move/* "$corpus"/
  # 4 bytes of the range, 3 per stream up to 128 streams, 2 per step.
  extra=(-len_control=0 -max_len=1200)
elif [ "$target" = fuzz_api ]; then
  cp fuzz/corpus_api/* "$corpus"/
  extra=(-len_control=0 -max_len=16384)
else
  cp fuzz/corpus/* "$corpus"/
  for f in examples/*.txt; do
    [ -f "$f" ] && cp "$f" "$corpus/example-$(basename "$f")"
  done
  if [ -d tests/cli ]; then
    # Small input files of the whole-program cases.
    find tests/cli -type f -path '*/input/*' -size -64k |
      while read -r f; do cp "$f" "$corpus/cli-$(echo "$f" | tr '/' '_')"; done
  fi
  extra=(-dict="$root/fuzz/floseq.dict" -max_len=65536)
fi

findings=build/fuzz/findings-$target
mkdir -p "$findings"
rm -f "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-*

set +e
args=("$corpus" "${extra[@]}" -timeout=10 -rss_limit_mb=2048
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$root/$findings/")
if [ "$workers" -gt 1 ]; then
  # Forked workers share the corpus and go on after a finding, so that one
  # run collects every finding it meets; each is still written out.
  args+=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
# The workers run a copy, so that a rebuild during the run cannot break them.
cp "build/fuzz/fuzz/$target" "$corpus.bin"
(cd "$findings" && "$corpus.bin" "${args[@]}") 2>&1
status=$?
set -e

if compgen -G "$findings/*-*" >/dev/null; then
  echo "fuzz: findings in $findings:" >&2
  ls -l "$findings" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "fuzz: the fuzzer ended with status $status" >&2
  exit "$status"
fi
echo "fuzz: no finding in $seconds s"
