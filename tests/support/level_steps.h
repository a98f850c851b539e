// Steps of the level between neighbouring 10 ms frames, as a listener hears roughness: jumps of
// more than `jumpDb` between two frames that are both louder than `loudDb` (dBFS).
#pragma once

#include <cstdint>
#include <vector>

namespace vlmr::test {

int CountLevelSteps(const std::vector<int16_t>& samples, int rate, double loudDb = -35, double jumpDb = 12);

}  // namespace vlmr::test
