#!/usr/bin/env bash
# Measures the wall and CPU time of `speak -o` writing the French benchmark paragraph (about 200
# words, the text of the French pipeline benchmark) into a WAV file, and their ratio.
#
#   scripts/bench_speak.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build/release (speak and vlmr_fr.so lie in its bin folder); RUNS to 10.
# Run it on an idle machine: the target is a wall time of at most 1.5 times the CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-10}
speak="$build/bin/speak"
[ -x "$speak" ] || { echo "no speak program at $speak (build it first)" >&2; exit 1; }

# The paragraph as the engine reads it, in Windows-1252 bytes (speak takes an argument that is not
# UTF-8 as Windows-1252): the C string literals of the shared French texts, joined and unescaped.
literal=$(sed -n '/kParagraph\[\] =/,/";$/p' tests/lang/french/french_texts.h |
          sed -e '1d' -e 's/^[[:space:]]*"//' -e 's/";$//' -e 's/"$//' | tr -d '\n' |
          sed -e 's/" "//g' -e 's/\\"/"/g')
text=$(printf '%b' "$literal")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VLMR_REGISTRY="$work/registry"

# One untimed run first, so the program and the engine are in the page cache.
"$speak" -l fr -o "$work/out.wav" "$text" >/dev/null

TIMEFORMAT='%R %U %S'
total_wall=0 total_cpu=0
for ((i = 1; i <= runs; i++)); do
  t=$( { time "$speak" -l fr -o "$work/out.wav" "$text" >/dev/null; } 2>&1 )
  read -r wall user sys <<<"$t"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
  printf 'run %2d: wall %.3f s  cpu %.3f s  (user %.3f, sys %.3f)\n' "$i" "$wall" "$cpu" "$user" "$sys"
  total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { print a + b }')
  total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { print a + b }')
done
bytes=$(($(stat -c %s "$work/out.wav") - 44))
awk -v w="$total_wall" -v c="$total_cpu" -v n="$runs" -v b="$bytes" 'BEGIN {
  printf "mean of %d runs: wall %.3f s, cpu %.3f s, wall/cpu %.2f (target <= 1.5); %.1f s of audio\n",
         n, w / n, c / n, (c > 0 ? w / c : 0), b / 22050 }'
