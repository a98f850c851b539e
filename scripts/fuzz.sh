#!/usr/bin/env bash
# Runs a fuzzing campaign on one target with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer):
#   scripts/fuzz.sh TARGET MINUTES [WORKERS] [LANGUAGE]
# TARGET is pipeline, speech_api, files or tools; LANGUAGE (default fr) chooses the engine the
# pipeline and speech-API targets speak with. The target is built in build/fuzz. The campaign's
# corpus lives in build/fuzz/campaign/TARGET/corpus (seeded from tests/fuzz/corpus/TARGET and
# tests/fuzz/regress/TARGET, and kept from one campaign to the next); every new input found goes
# there, and every crash, hang or failed check is written to build/fuzz/campaign/TARGET/finds.
# Copy a find into tests/fuzz/regress/TARGET once it is mended, so that CTest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES [WORKERS] [LANGUAGE]" >&2
  exit 2
fi
target=$1
minutes=$2
workers=${3:-4}
language=${4:-fr}
clang=${CLANG:-clang-14}
clangxx=${CLANGXX:-clang++-14}

CC=$clang CXX=$clangxx cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLMR_FUZZ=ON \
  -DVLMR_SANITIZE=ON -DVLMR_BENCHMARKS=OFF >/dev/null
cmake --build build/fuzz -j "$workers" --target "fuzz_$target"

work=build/fuzz/campaign/$target
mkdir -p "$work/corpus" "$work/finds"
seeds=()
for folder in tests/fuzz/corpus/$target tests/fuzz/regress/$target; do
  [ -d "$folder" ] && seeds+=("$folder")
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export VLMR_FUZZ_LANGUAGE=$language
"build/fuzz/bin/fuzz_$target" -fork="$workers" -max_total_time=$((minutes * 60)) -timeout=60 \
  -rss_limit_mb=4096 -max_len=8192 -artifact_prefix="$work/finds/" "$work/corpus" "${seeds[@]}" \
  2>&1 | tee "$work/log.txt"
echo "corpus: $(ls "$work/corpus" | wc -l) inputs; finds: $(ls "$work/finds" | wc -l) (in $work/finds)"
