// Speed of the German engine from text to PCM on the two-hundred-word paragraph, with the fake
// owner. Counters:
//   audio_s_per_cpu_s  seconds of German audio produced per second of CPU time;
//   synth_share        the part of that CPU time spent rendering frames to PCM (the run is
//                      repeated with rendering switched off, and the difference is the renderer's),
//                      with the normaliser on.
#include "german_texts.h"
#include "lang/german/german_module.h"
#include "support/pipeline_bench.h"

namespace de {
namespace {

VLMR_PIPELINE_BENCHMARKS(German, Module(), test::kParagraph);

}  // namespace
}  // namespace de
