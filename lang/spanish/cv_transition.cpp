// Drawing a vowel between two consonants from the consonant-vowel transition table.
//
// The formant and bandwidth courses are written straight into the rings from the track's
// trackEnd on; the track's TrackTransition then takes shape 1 (blend backward only), so that the
// final drawing of the segment blends the frames before the vowel toward its start value and
// leaves the course itself as written.
#include "lang/spanish/cv_transition.h"

#include <algorithm>

#include "lang/spanish/alphabet.h"
#include "lang/tracks/arith.h"
#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"

namespace es {

using namespace vlmr;

namespace {

inline uint8_t& At(uint8_t* ring, int32_t frame) { return ring[frame & (RING_FRAMES - 1)]; }

// Writes a course into one ring within [pos, limit): each step goes from the last written value to
// its target along an Extend curve.
class CourseWriter {
 public:
  CourseWriter(EngineContext& ctx, uint8_t* ring, int32_t pos, int32_t limit)
      : ctx_(ctx), ring_(ring), pos_(pos), limit_(limit) {}

  int32_t pos() const { return pos_; }
  uint8_t last() const { return At(ring_, pos_ - 1); }

  void Extend(int32_t target, int32_t frames, int32_t tcon) {
    frames = std::min(frames, limit_ - pos_);
    if (frames <= 0) return;
    tracks::Extend(ctx_, ring_, pos_, std::clamp(tcon, 0, tracks::MAX_TCON), frames, last(), target);
    pos_ += frames;
  }
  void Interpolate(int32_t from, int32_t to, int32_t frames) {
    frames = std::min(frames, limit_ - pos_);
    if (frames <= 0) return;
    if (frames == 1) {
      tracks::Extend(ctx_, ring_, pos_, 0, 1, from, to);
    } else {
      InterpolateTrack(ring_, pos_, frames, from, to);
    }
    pos_ += frames;
  }
  // Holds the last value up to the limit.
  void Finish() {
    if (pos_ < limit_) Extend(last(), limit_ - pos_, 0);
  }

 private:
  EngineContext& ctx_;
  uint8_t* ring_;
  int32_t pos_;
  int32_t limit_;
};

bool OneOf(uint8_t symbol, const char* list) {
  for (; *list != 0; ++list) {
    if (static_cast<uint8_t>(*list) == symbol) return true;
  }
  return false;
}

const SegmentNode* SegmentBeside(const SegmentNode* node, bool forward) {
  // Commands and markers between segments are passed over; a few at most stand between two.
  for (int i = 0; node != nullptr && i < 32; ++i) {
    node = forward ? node->next : node->prev;
    if (node == nullptr || node->Kind() == NodeKind::Sentinel) return nullptr;
    if (node->Kind() == NodeKind::Segment) return node;
  }
  return nullptr;
}

int32_t Unit(int track, int32_t byte) { return tracks::TrackByteToUnit(track, byte); }

// Holds the value of the frame before `from` up to the end of the track's frames in the segment
// (the course takes one frame less than the segment).
void HoldToSegmentEnd(EngineContext& ctx, int track, int32_t from) {
  const tracks::TrackState& S = tracks::StateOf(ctx);
  uint8_t* ring = ctx.frameRing.tracks[track];
  const int32_t end = S.trackEnd[track] + S.transitions[track].frameCount;
  const uint8_t value = At(ring, from - 1);
  for (int32_t k = from; k < end && k - from < RING_FRAMES; ++k) At(ring, k) = value;
}

// The bandwidth track of F1-F3: to the first target (after the onset), to the second over about
// half the vowel, to the third over a quarter, then held.
void WriteBandwidthTrack(EngineContext& ctx, const CvTrackPlan& p) {
  tracks::TrackState& S = tracks::StateOf(ctx);
  const int track = P_B1 + p.formant;
  const int32_t X = p.usable;
  const int32_t n = p.onset;
  const int32_t first = std::min(p.fields[0] * 8, 200) / 2;
  const int32_t second = std::min(p.fields[1] * 12, 200) / 2;
  const int32_t third = std::min(p.fields[2] * 12, 200) / 2;

  const int32_t begin = S.trackEnd[track];
  CourseWriter w(ctx, ctx.frameRing.tracks[track], begin, begin + n + X);
  const int32_t m = std::min(n, tracks::MAX_TCON);
  int32_t h = (X + 1) / 2;
  if (n > 0) {
    if (m <= 3 && X >= 5 && X <= 7) {
      w.Extend(first, 3, 3);
      h -= n - 3;
    } else if (X > 7) {
      w.Extend(first, n + 3, m + 3);
      h -= 3;
    } else {
      w.Extend(first, n, m);
    }
  } else if (X > 7) {
    w.Extend(first, 3, 3);
    h -= 3;
  }
  w.Extend(second, h, h);
  const int32_t quarter = (X + 3) / 4;
  w.Extend(third, quarter, quarter);
  w.Extend(third, X - quarter - (X + 1) / 2, 0);
  w.Finish();
  // The segment's frames after the course hold the third target.
  HoldToSegmentEnd(ctx, track, begin + n + X);

  tracks::TrackTransition& t = S.transitions[track];
  t.shape = 1;
  t.backwardTarget = Unit(track, first);
  t.startValue = Unit(track, first);
  t.endTarget = Unit(track, third);
  S.currentValue[track] = Unit(track, w.last());
}

}  // namespace

void InterpolateTrack(uint8_t* ring, int32_t first, int32_t frames, int32_t from, int32_t to) {
  frames = std::min(frames, RING_FRAMES);
  for (int32_t k = 0; k < frames; ++k) {
    At(ring, first + k) = static_cast<uint8_t>(std::clamp(from + (to - from) * k / frames, 0, 255));
  }
}

void WriteTransitionTrack(EngineContext& ctx, const CvTrackPlan& p) {
  if (p.formant < 0 || p.formant >= kCvFormants || p.usable < 1) return;
  tracks::TrackState& S = tracks::StateOf(ctx);
  const int track = P_F1 + p.formant;
  uint8_t* ring = ctx.frameRing.tracks[track];
  tracks::TrackTransition& record = S.transitions[track];
  const int32_t X = p.usable;
  const int32_t n = p.onset;
  int32_t start = p.start;
  int32_t end = p.end;
  int32_t k[4] = {p.shape.keys[0], p.shape.keys[1], p.shape.keys[2], p.shape.keys[3]};

  // The onset: from the track's value to the start value (F1 holds the start value, except after
  // a voiceless stop, whose release opens F1 from low).
  int32_t pos = S.trackEnd[track];
  if (n >= 1 && n <= 126) {
    const int32_t from = (p.formant == 0 && !OneOf(p.around.previous, "KPT")) ? start : At(ring, pos - 1);
    tracks::Extend(ctx, ring, pos, std::min(n, tracks::MAX_TCON), n, from, start);
    pos += n;
    if (n == 1) {
      ++S.trackEnd[track];
      --record.frameCount;
    }
  }

  // Key times in frames, in order, the last one near the end.
  int32_t t[4];
  for (int i = 0; i < 4; ++i) t[i] = (p.shape.times[i] * X + 50) / 100;
  if (t[3] < X - 3) t[3] = X - 3;
  for (int i = 2; i >= 0; --i) {
    if (t[i] > t[i + 1]) t[i] = t[i + 1] - 1;
  }
  for (int32_t& ti : t) ti = std::max(ti, 0);

  // A short vowel not after a liquid or palatal approximant undershoots: each key value halfway
  // toward the one before it, the end halfway toward the last key.
  if (X < 8 && !HasFeature(p.around.previous, FEA_LIQUID_OR_PALATAL_APPROXIMANT)) {
    const int32_t before[5] = {Unit(track, start), Unit(track, k[0]), Unit(track, k[1]), Unit(track, k[2]),
                               Unit(track, k[3])};
    for (int i = 0; i < 4; ++i) k[i] = tracks::TrackUnitToByte(track, (Unit(track, k[i]) + before[i]) / 2);
    end = tracks::TrackUnitToByte(track, (Unit(track, end) + before[4]) / 2);
  }

  // F1 of a vowel after `Y` that follows a front-gliding sound starts between the two.
  if (p.formant == 0 && p.around.previous == 'Y' && HasFeature(p.around.beforePrevious, FEA_FRONT_GLIDE_ENDING)) {
    start = (k[0] + At(ring, pos - 1)) / 2;
  }

  // The course: one frame at the start value, then through the four keys to the end value.
  const int32_t first = pos;
  CourseWriter w(ctx, ring, first, first + X);
  w.Interpolate(start, start, 1);
  w.Interpolate(start, k[0], std::min(t[0], tracks::MAX_TCON));
  w.Interpolate(k[0], k[1], t[1] - t[0]);
  w.Interpolate(k[1], k[2], t[2] - t[1]);
  w.Interpolate(k[2], k[3], t[3] - t[2]);
  w.Interpolate(k[3], end, std::min(X - t[3] - 1, tracks::MAX_TCON));
  // The rest of the segment's frames take the end value.
  const int32_t segmentEnd = S.trackEnd[track] + record.frameCount;
  if (w.pos() < segmentEnd) {
    tracks::Extend(ctx, ring, w.pos(), 0, std::min(segmentEnd - w.pos(), RING_FRAMES), end, end);
  }

  record.shape = 1;
  record.backwardTarget = Unit(track, start);
  record.startValue = Unit(track, start);
  record.endTarget = Unit(track, end);
  // Short tracks: straight from start to end, or in two halves through the mean of the keys.
  if (record.frameCount <= 4) {
    InterpolateTrack(ring, first, X, start, end);
  } else if (record.frameCount <= 7) {
    const int32_t mean = (k[0] + k[1] + k[2] + k[3]) / 4;
    const int32_t half = X / 2;
    InterpolateTrack(ring, first, half, start, mean);
    InterpolateTrack(ring, first + half, X - half, mean, end);
  }
  S.currentValue[track] = Unit(track, end);

  if (p.formant < 3) WriteBandwidthTrack(ctx, p);
}

CvNeighbours CvNeighboursOf(EngineContext& ctx) {
  CvNeighbours around{};
  const SegmentNode* previous = tracks::PreviousSegment(ctx);
  const SegmentNode* next = tracks::NextSegment(ctx);
  if (previous != nullptr) {
    around.previous = previous->symbol;
    const SegmentNode* before = SegmentBeside(previous, false);
    around.beforePrevious = before != nullptr ? before->symbol : 0;
  }
  if (next != nullptr) {
    around.next = next->symbol;
    const SegmentNode* after = SegmentBeside(next, true);
    around.afterNext = after != nullptr ? after->symbol : 0;
  }
  return around;
}

bool ApplyCvTransition(EngineContext& ctx, int vowel) {
  const SegmentNode* current = tracks::CurrentSegment(ctx);
  if (current == nullptr || tracks::PreviousSegment(ctx) == nullptr || tracks::NextSegment(ctx) == nullptr) {
    return false;
  }
  const CvNeighbours around = CvNeighboursOf(ctx);
  const int row = CvSelectRow(vowel, around);
  CvRow r{};
  if (row < 0 || !UnpackCvRow(vowel, row, r)) return false;
  CvShape shapes[kCvFormants];
  for (int f = 0; f < kCvFormants; ++f) {
    if (!ReadCvShape(vowel, f, r.shape[f], shapes[f])) return false;
  }

  const tracks::TrackState& S = tracks::StateOf(ctx);
  const int32_t onset = S.rules.onsetFrames;
  const int32_t n = (onset >= 1 && onset <= 126) ? onset : 0;
  const int32_t frames = static_cast<int32_t>(std::min<uint32_t>(current->value, RING_FRAMES));
  const int32_t X = frames - 1 - n;
  if (X < 1) return false;

  for (int f = 0; f < kCvFormants; ++f) {
    CvTrackPlan plan{};
    plan.formant = f;
    plan.start = r.start[f];
    plan.end = r.end[f];
    plan.shape = shapes[f];
    if (f < 3) {
      plan.fields[0] = r.fields[f];
      plan.fields[1] = r.fields[3 + f];
      plan.fields[2] = r.fields[6 + f];
    }
    plan.usable = X;
    plan.onset = n;
    plan.around = around;
    WriteTransitionTrack(ctx, plan);
  }
  return true;
}

bool CvRowStartValues(int vowel, const CvNeighbours& around, int32_t units[kCvFormants]) {
  const int row = CvSelectRow(vowel, around);
  CvRow r{};
  if (row < 0 || !UnpackCvRow(vowel, row, r)) return false;
  for (int f = 0; f < kCvFormants; ++f) units[f] = Unit(P_F1 + f, r.start[f]);
  return true;
}

}  // namespace es
