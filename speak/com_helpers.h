// COM building blocks shared by every COM class of the driver.
#pragma once

#include "platform/speech.h"

namespace speak {

// The empty base every COM class of the driver derives from beside its interfaces.
struct IUnknownBase {};

// TRUE when the two 16-byte interface identifiers are equal byte for byte.
BOOL IsSameIid(REFIID a, REFIID b);

// Steps the reference count of an object and returns the new count; the AddRef of the driver's
// simple COM objects (the buffer notification sink, the WAV-file destination).
inline ULONG AddRefCounted(ULONG& count) { return ++count; }

// The module instance that owns the driver's window classes (set once by main).
void SetDriverInstance(HINSTANCE instance);
HINSTANCE DriverInstance();

}  // namespace speak
