// Speed of the Spanish engine from text to PCM on the two-hundred-word paragraph, with the fake
// owner. Counters:
//   audio_s_per_cpu_s  seconds of Spanish audio produced per second of CPU time;
//   synth_share        the part of that CPU time spent rendering frames to PCM (the run is
//                      repeated with rendering switched off, and the difference is the renderer's),
//                      with the normaliser on.
#include "lang/spanish/spanish_module.h"
#include "spanish_texts.h"
#include "support/pipeline_bench.h"

namespace es {
namespace {

VLMR_PIPELINE_BENCHMARKS(Spanish, Module(), test::kParagraph);

}  // namespace
}  // namespace es
