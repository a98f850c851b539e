#!/usr/bin/env bash
# Runs a fuzzing campaign on one target with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer):
#   scripts/fuzz.sh TARGET MINUTES [WORKERS] [LANGUAGE]
# TARGET is pipeline, pipeline_raw_text, speech_api, files or tools; LANGUAGE (fr, de, it or es; default fr) chooses
# the engine the pipeline, speech-API and files targets drive. The target is built in build/fuzz
# (several campaigns may start at once: the build is taken in turn). The campaign's corpus lives in
# build/fuzz/campaign/TARGET/LANGUAGE/corpus (seeded from tests/fuzz/corpus/TARGET and
# tests/fuzz/regress/TARGET, and kept from one campaign to the next); every new input found goes
# there. A find (crash, hang, leak, memory limit or failed check) does not stop the campaign: each
# one is written to build/fuzz/campaign/TARGET/LANGUAGE/finds and the campaign goes on. At the end
# a summary gives the executions, inputs per second, corpus size and the finds of each kind.
# Copy a find into tests/fuzz/regress/TARGET once it is mended, so that CTest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES [WORKERS] [LANGUAGE]" >&2
  exit 2
fi
target=$1
minutes=$2
# pipeline_raw_text: the pipeline target in its raw-text check (also without the normaliser,
# which no mode of the shell turns off), with a campaign of its own.
binary=$target
raw_text=0
if [ "$target" = pipeline_raw_text ]; then
  binary=pipeline
  raw_text=1
fi
workers=${3:-4}
language=${4:-${VLMR_FUZZ_LANGUAGE:-fr}}
clang=${CLANG:-clang-14}
clangxx=${CLANGXX:-clang++-14}
case $language in
  fr | de | it | es) ;;
  *) echo "fuzz.sh: language must be fr, de, it or es" >&2; exit 2 ;;
esac
# Short inputs: a longer text only repeats what shorter ones reach, and costs time per run.
case $binary in
  pipeline) max_len=512 ;;
  speech_api) max_len=1024 ;;
  *) max_len=8192 ;;
esac

mkdir -p build/fuzz
(
  flock 9
  CC=$clang CXX=$clangxx cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLMR_FUZZ=ON \
    -DVLMR_SANITIZE=ON -DVLMR_BENCHMARKS=OFF >/dev/null
  cmake --build build/fuzz -j "$workers" --target "fuzz_$binary"
) 9>build/fuzz/.build-lock

work=build/fuzz/campaign/$target/$language
mkdir -p "$work/corpus" "$work/finds"
seeds=()
for folder in tests/fuzz/corpus/$binary tests/fuzz/regress/$binary; do
  [ -d "$folder" ] && seeds+=("$folder")
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export VLMR_FUZZ_LANGUAGE=$language VLMR_FUZZ_RAW_TEXT=$raw_text
start=$(date +%s)
set +e
# (-entropic=0: the entropic input schedule costs the pipeline target a third of its speed.)
"build/fuzz/bin/fuzz_$binary" -fork="$workers" -entropic=0 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time=$((minutes * 60)) -timeout=60 -rss_limit_mb=4096 -max_len=$max_len \
  -artifact_prefix="$work/finds/" "$work/corpus" "${seeds[@]}" >"$work/log.txt" 2>&1
status=$?
set -e
elapsed=$(($(date +%s) - start))

# The last status line of the fork mode: "#EXECUTIONS: cov: .. ft: .. corp: N exec/s .. ...".
executions=$(grep -E '^#[0-9]+: ' "$work/log.txt" | tail -n 1 | sed -E 's/^#([0-9]+):.*/\1/')
executions=${executions:-0}
seconds=$((elapsed > 0 ? elapsed : 1))
echo "fuzz.sh: $target ($language), $workers workers, ${elapsed} s (libFuzzer exit status $status)"
echo "  executions: $executions ($((executions / seconds)) inputs/s in all, $((executions / seconds / workers)) per worker)"
echo "  corpus: $(find "$work/corpus" -maxdepth 1 -type f | wc -l) inputs in $work/corpus"
# Each find is run once more to name its kind: the failed check, or the sanitizer's report.
finds=$(find "$work/finds" -maxdepth 1 -type f | sort)
if [ -z "$finds" ]; then
  echo "  finds: none"
else
  echo "  finds: $(echo "$finds" | wc -l) in $work/finds (log in $work/log.txt), by kind:"
  for f in $finds; do
    kind=$(timeout 300 "build/fuzz/bin/fuzz_$binary" -timeout=60 -rss_limit_mb=4096 "$f" 2>&1 |
      grep -m 1 -E 'fuzz find|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' |
      sed -E 's/^==[0-9]+== ?//; s/(fuzz find \([a-z]+\): [^:]*).*/\1/; s/ on address.*//; s/.*runtime error: /runtime error: /' ||
      true)
    echo "${kind:-no longer fails}"
  done | sort | uniq -c | sed 's/^/    /'
fi
