// Accent groups: function words join the accent group of the word that follows them, by the
// word classes of the word stage.
#pragma once

#include <array>
#include <cstdint>

namespace vlmr {
struct EngineContext;
struct SegmentNode;
}  // namespace vlmr

namespace it {

inline constexpr int kWordClasses = 53;
// How a word class joins (its own class, or a shared type of 100 and above).
extern const std::array<uint8_t, kWordClasses> ClassJoinTable;
// Stress value of the chained classes 26 to 38.
inline constexpr uint8_t ChainStressTable[13] = {1, 1, 4, 4, 3, 3, 3, 3, 3, 5, 0, 2, 4};

// A list of class ranges, each meaning lo < class < hi; a negated list holds outside them all.
struct ClassRange {
  int16_t lo;
  int16_t hi;
};
struct ClassRangeList {
  bool negated;
  uint8_t count;  // 0: no list
  ClassRange ranges[8];
};
// List A (tested against the previous word's class) and list B (the next word's), by class.
const ClassRangeList& ClassRangesA(uint8_t cls);
const ClassRangeList& ClassRangesB(uint8_t cls);
bool ClassInRanges(uint8_t cls, const ClassRangeList& list);

// The next `%` or `&` after `node`; NULL when `,` `.` `^` or the group's end comes first.
vlmr::SegmentNode* NextWordBoundary(vlmr::EngineContext& ctx, vlmr::SegmentNode* node);
// Marks the join queue entries of a chain of `count` words of the classes given: 3 keeps the
// word's accent, 2 joins it to the next.
void StressWordChain(vlmr::EngineContext& ctx, int count, const uint8_t* classes);
// The join rules at the word boundary that is the stage-3 current node.
void ApplyJoinRules(vlmr::EngineContext& ctx);

}  // namespace it
