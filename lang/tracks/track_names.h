// The track numbers (ParL order) and the Q15 multiply under short names, for the languages'
// per-phoneme rules: `using namespace tracks::names;` in a rule view.
#pragma once

#include "pipeline/frame_ring.h"
#include "pipeline/synth.h"

namespace tracks::names {

using vlmr::FixMulQ15;
using vlmr::P_A2;
using vlmr::P_A3;
using vlmr::P_A4;
using vlmr::P_A5;
using vlmr::P_A6;
using vlmr::P_AB;
using vlmr::P_AF;
using vlmr::P_AH;
using vlmr::P_AV;
using vlmr::P_B1;
using vlmr::P_B2;
using vlmr::P_B3;
using vlmr::P_F0;
using vlmr::P_F1;
using vlmr::P_F2;
using vlmr::P_F3;
using vlmr::P_F4;
using vlmr::P_FN;
using vlmr::P_NZ;
using vlmr::P_SRC;
using vlmr::P_SRCLVL;
using vlmr::P_VQ;

}  // namespace tracks::names
