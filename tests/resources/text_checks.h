// Checks shared by the tests of the resource texts (all Windows-1252 bytes).
#pragma once

#include <string>

namespace vlmr::resources::testing {

// UTF-8 text of the test source turned into the Windows-1252 bytes it should be stored as
// (fails the running test when a character has no Windows-1252 byte).
std::string ToWindows1252(const char* utf8);

// Empty when the text is good Windows-1252 text; else what is wrong with it: a control byte, a
// byte the code page leaves undefined, or UTF-8 sequences where single bytes belong.
std::string Windows1252Fault(const char* text);

// The text without its accelerator marks ("&&" stays one "&").
std::string WithoutAccelerator(const char* text);

}  // namespace vlmr::resources::testing
