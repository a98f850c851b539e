#!/usr/bin/env python3
"""Silences in speech WAV files (16-bit PCM), for work on the timing of running speech.

  measure_silences.py para TEXTFILE WAV   silent stretches of 100 ms or more inside a text that
                                          its punctuation does not explain
  measure_silences.py words WAV...        the longest silence inside each word spoken alone
  measure_silences.py lead WAV...         silence before the first sound and after the last

A frame is 10 ms; it is silent when its RMS lies more than THRESH_DB (environment, default 30)
under the level of the loud frames (the 95th percentile of the frame RMS). The silence before the
first sound and after the last one is not counted as inside. In `para` mode each mark of
punctuation followed by a blank (. , ; : ! ? ...) explains one stretch: the longest stretches are
taken as those. Needs only python3, e.g.

  build/release/bin/speak -l fr -o p.wav "$(cat texte.txt)" && scripts/measure_silences.py para texte.txt p.wav
"""
import array
import math
import os
import re
import sys
import wave

THRESH_DB = float(os.environ.get('THRESH_DB', '30'))
FRAME_S = 0.010


def load(path):
    with wave.open(path, 'rb') as w:
        rate = w.getframerate()
        samples = array.array('h')
        samples.frombytes(w.readframes(w.getnframes()))
        if sys.byteorder == 'big':
            samples.byteswap()
        channels = w.getnchannels()
    return (samples[::channels] if channels > 1 else samples), rate


def percentile(values, q):
    """The q-th percentile, interpolated between the two nearest ranks."""
    s = sorted(values)
    pos = (len(s) - 1) * q / 100
    lo = math.floor(pos)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (pos - lo)


def silent_frames(data, rate):
    n = int(rate * FRAME_S)
    k = len(data) // n
    rms = [math.sqrt(sum(x * x for x in data[i * n:(i + 1) * n]) / n) for i in range(k)]
    loud = percentile(rms, 95) if k else 0.0
    limit = max(loud * 10 ** (-THRESH_DB / 20), 30.0)
    return [r < limit for r in rms]


def runs(silent):
    """(first frame, length) of every silent run."""
    out, i = [], 0
    while i < len(silent):
        if silent[i]:
            j = i
            while j < len(silent) and silent[j]:
                j += 1
            out.append((i, j - i))
            i = j
        else:
            i += 1
    return out


def split(silent):
    r = runs(silent)
    lead = r[0][1] if r and r[0][0] == 0 else 0
    tail = r[-1][1] if r and r[-1][0] + r[-1][1] == len(silent) else 0
    inner = [x for x in r if x[0] != 0 and x[0] + x[1] != len(silent)]
    return inner, lead, tail


def para(textfile, wav):
    text = open(textfile, encoding='utf-8').read().strip()
    pauses = len(re.findall(r'[.,;:!?\u2026]+(?=\s)', text))
    data, rate = load(wav)
    inner, lead, _ = split(silent_frames(data, rate))
    long_ = sorted([x for x in inner if x[1] >= 10], key=lambda x: -x[1])
    unexplained = sorted(long_[pauses:])
    print(f'{wav}: {len(data) / rate:.2f} s, lead silence {lead * 10} ms, punctuation pauses {pauses}')
    print(f'  silent stretches >= 100 ms: {len(long_)}; not explained by punctuation {len(unexplained)}'
          f' (>= 200 ms: {sum(1 for x in unexplained if x[1] >= 20)},'
          f' longest {max([x[1] for x in unexplained], default=0) * 10} ms)')
    print('  not explained, at s (ms): ' + ' '.join(f'{x[0] / 100:.2f}({x[1] * 10})' for x in unexplained))


def words(wavs):
    worst = []
    for path in wavs:
        data, rate = load(path)
        inner, _, _ = split(silent_frames(data, rate))
        worst.append((max([x[1] for x in inner], default=0) * 10, os.path.basename(path)))
    worst.sort(reverse=True)
    print(f'{len(wavs)} words: over 150 ms {sum(1 for x in worst if x[0] > 150)}, 130 ms or more '
          f'{sum(1 for x in worst if x[0] >= 130)}, 80 ms or more {sum(1 for x in worst if x[0] >= 80)}')
    print('  longest: ' + ' '.join(f'{name}={ms}' for ms, name in worst[:20]))


def lead(wavs):
    for path in wavs:
        data, rate = load(path)
        _, ld, tl = split(silent_frames(data, rate))
        print(f'{path}: lead {ld * 10} ms, tail {tl * 10} ms, total {len(data) / rate:.2f} s')


if __name__ == '__main__':
    if len(sys.argv) < 3 or sys.argv[1] not in ('para', 'words', 'lead'):
        sys.exit(__doc__)
    {'para': lambda a: para(a[0], a[1]), 'words': words, 'lead': lead}[sys.argv[1]](sys.argv[2:])
