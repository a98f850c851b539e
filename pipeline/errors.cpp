/*
 * Forwards error codes and debug values to one optional process-wide observer each, and drops them
 * when none is set.
 */
#include "pipeline/errors.h"

#include <atomic>

namespace vlmr {

namespace {
std::atomic<PipelineErrorObserver> errorObserver{nullptr};
std::atomic<DebugPrintObserver> debugObserver{nullptr};
}  // namespace

void ReportPipelineError(int code) {
  // The pointer is loaded once, so the null test and the call use the same value even if another
  // thread clears the observer between them.
  if (PipelineErrorObserver observer = errorObserver.load(std::memory_order_relaxed)) observer(code);
}

void DebugPrint(const char* format, int32_t value) {
  if (DebugPrintObserver observer = debugObserver.load(std::memory_order_relaxed)) observer(format, value);
}

void SetPipelineErrorObserver(PipelineErrorObserver observer) { errorObserver.store(observer); }
void SetDebugPrintObserver(DebugPrintObserver observer) { debugObserver.store(observer); }

}  // namespace vlmr
