// Error and debug hooks of the pipeline. Both do nothing: every caller goes on as if nothing had
// been reported. Tests may watch them through the observer hooks below.
#pragma once

#include <cstdint>

namespace vlmr {

// Codes passed to ReportPipelineError by the core.
inline constexpr int ERR_ALLOC_EMPTY_FREE_LIST = 30;
inline constexpr int ERR_ALLOC_NO_REFERENCE = 31;
inline constexpr int ERR_FREE_NULL = 32;
inline constexpr int ERR_UNKNOWN_RING_OP = 33;
inline constexpr int ERR_NEXT_NULL = 42;
inline constexpr int ERR_PREV_NULL = 43;

void ReportPipelineError(int code);
void DebugPrint(const char* format, int32_t value);

// Test hooks: called (when set) by ReportPipelineError and DebugPrint. Process-wide.
using PipelineErrorObserver = void (*)(int code);
using DebugPrintObserver = void (*)(const char* format, int32_t value);
void SetPipelineErrorObserver(PipelineErrorObserver observer);
void SetDebugPrintObserver(DebugPrintObserver observer);

}  // namespace vlmr
