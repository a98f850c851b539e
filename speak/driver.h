// The speak console program: command line, engine table, and the run that loads an engine
// beside the program, selects its first voice and speaks one text live or into a WAV file.
#pragma once

#include <string>

#include "platform/speech.h"

namespace speak {

struct EngineRow {
    const char* code;
    const char* library;
    const char* classId;
    const char* displayName;
};

constexpr int kEngineCount = 5;
extern const EngineRow kEngineTable[kEngineCount];

// Limits of the driver's buffers.
constexpr size_t kPathBufferBytes = 260;   // module path, library path (terminator included)
constexpr size_t kTextBufferBytes = 8000;  // joined words (terminator included)
constexpr size_t kClassIdUnits = 64;

struct CommandLine {
    const EngineRow* row = &kEngineTable[0];
    const char* outputPath = nullptr;
    int firstWord = 1;      // index of the first word of the text
    const char* badCode = nullptr;
};

enum class ParseResult { Ok, Usage, UnknownLanguage };

// Reads the options ("-l code", "-o path") in front of the text.
ParseResult ParseCommandLine(int argc, char** argv, CommandLine* out);

// One argument as UTF-8: kept when it is valid UTF-8, else read as Windows-1252.
std::string ArgumentAsUtf8(const char* text);
// One argument as UTF-16, decoded the same way.
std::u16string ArgumentAsWide(const char* text);
// UTF-16 text as UTF-8 for printing.
std::string WideToUtf8(const char16_t* text, size_t units);

// The words from firstWord on, joined with one blank, as UTF-16. FALSE (and *bytes set) when
// the joined words exceed the text buffer.
bool JoinWords(int argc, char** argv, int firstWord, std::u16string* text, size_t* bytes);

// Writes "<name> failed: hr=0x%08X" to the error stream.
void PrintFailure(const char* name, HRESULT hr);

// The whole program; returns the process exit status.
int RunSpeak(int argc, char** argv);

}  // namespace speak
