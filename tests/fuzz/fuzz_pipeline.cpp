// Bytes as text through a language's whole pipeline to PCM; the leading bytes choose the settings.
#include <cstddef>
#include <cstdint>

#include "harness.h"

#ifdef VLMR_FUZZ_REPLAY
#include <cstdio>
#include <cstdlib>

#include "pipeline/node_pool.h"
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vlmr::fuzz::ReadLanguageArgument(*argc, *argv);
#ifdef VLMR_FUZZ_REPLAY
  // Texts that fill the node pool are spoken without the insertions it had no node for.
  std::atexit([] {
    std::printf("replay: %llu insertions dropped for want of a free node\n",
                static_cast<unsigned long long>(vlmr::DroppedInsertions()));
  });
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;  // longer texts only repeat what shorter ones reach
#ifdef VLMR_FUZZ_REPLAY
  vlmr::fuzz::SpeakBytes(data, size, false);  // regression inputs are spoken to their end
#else
  vlmr::fuzz::SpeakBytes(data, size, true);
#endif
  return 0;
}
