#!/usr/bin/env bash
# Measures the whole `speak -o` process on a prose paragraph of about 200 words per language
# (scripts/bench_texts/<code>.txt), side by side with espeak-ng on the same text as a baseline:
# user and system time, context switches, and seconds of audio made per CPU second.
#
#   scripts/bench_speak.sh [BUILD_DIR] [RUNS] [LANGUAGES]
#
# BUILD_DIR defaults to build/release (speak and the engine libraries lie in its bin folder);
# RUNS to 20; LANGUAGES to "fr de it es". The runs of the two programs alternate, so both see the
# same machine load. Targets: speak's audio per CPU second at least 3.5 times espeak-ng's, and its
# system time below a quarter of its user time. Needs python3 (for exact rusage figures).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-20}
langs=${3:-fr de it es}
speak="$build/bin/speak"
[ -x "$speak" ] || { echo "no speak program at $speak (build it first)" >&2; exit 1; }
command -v espeak-ng >/dev/null || { echo "espeak-ng is not installed (the baseline)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VLMR_REGISTRY="$work/registry"

exec python3 - "$speak" "$runs" "$work" $langs <<'PY'
import os, struct, sys

speak, runs, work, langs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]

def audio_seconds(path):
    with open(path, 'rb') as f:
        data = f.read()
    # The first "data" chunk after the format chunk; its size is taken from the file length
    # when the header carries a streaming size.
    rate = struct.unpack_from('<I', data, 28)[0]
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from('<I', data, pos + 4)[0]
        if tag == b'data':
            return min(size, len(data) - pos - 8) / rate
        pos += 8 + size + (size & 1)
    return 0.0

def run(argv):
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 1, '/dev/null', os.O_WRONLY, 0)])
    _, status, ru = os.wait4(pid, 0)
    if status != 0:
        sys.exit('%s failed with status %d' % (argv[0], status))
    return ru

ok = True
print('%-4s %-9s %8s %8s %8s %7s %7s %10s' % ('lang', 'program', 'audio s', 'user ms', 'sys ms',
                                              'vol cs', 'inv cs', 'audio/cpu'))
for lang in langs:
    with open('scripts/bench_texts/%s.txt' % lang, encoding='utf-8') as f:
        text = ' '.join(f.read().split())
    progs = {
        'speak': [speak, '-l', lang, '-o', '%s/speak.wav' % work, text],
        'espeak-ng': ['espeak-ng', '-v', lang, '-w', '%s/espeak.wav' % work, text],
    }
    totals = {name: [0.0, 0.0, 0, 0] for name in progs}
    for name, argv in progs.items():
        run(argv)  # untimed: the program and its data into the page cache
    for _ in range(runs):
        for name, argv in progs.items():
            ru = run(argv)
            t = totals[name]
            t[0] += ru.ru_utime
            t[1] += ru.ru_stime
            t[2] += ru.ru_nvcsw
            t[3] += ru.ru_nivcsw
    rate = {}
    for name in progs:
        wav = '%s/%s.wav' % (work, 'speak' if name == 'speak' else 'espeak')
        seconds = audio_seconds(wav)
        user, system, vol, inv = totals[name]
        rate[name] = seconds * runs / (user + system)
        print('%-4s %-9s %8.1f %8.2f %8.2f %7.0f %7.0f %10.0f' % (
            lang, name, seconds, 1000 * user / runs, 1000 * system / runs, vol / runs, inv / runs,
            rate[name]))
    ratio = rate['speak'] / rate['espeak-ng']
    user, system = totals['speak'][0], totals['speak'][1]
    good = ratio >= 3.5 and system < user / 4
    ok = ok and good
    print('%-4s speak/espeak-ng %.2fx (target >= 3.5), speak sys/user %.2f (target < 0.25)%s' % (
        lang, ratio, system / user if user > 0 else 0, '' if good else '  MISSED'))
sys.exit(0 if ok else 2)
PY
