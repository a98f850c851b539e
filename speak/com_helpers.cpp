/*
 * Compares interface identifiers and keeps one module instance for the process, null until
 * SetDriverInstance stores it.
 */
#include "speak/com_helpers.h"

#include <cstring>

namespace speak {

namespace {
HINSTANCE g_instance = nullptr;
}

BOOL IsSameIid(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(IID)) == 0 ? TRUE : FALSE; }

void SetDriverInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE DriverInstance() { return g_instance; }

}  // namespace speak
