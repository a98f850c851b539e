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
    const char* buildTarget;  // the build target that makes the library (NULL: none does)
};

constexpr int kEngineCount = 5;
extern const EngineRow kEngineTable[kEngineCount];

// Limits of the driver's buffers.
constexpr size_t kPathBufferBytes = 260;   // module path, library path (terminator included)
constexpr size_t kTextBufferBytes = 8000;  // joined words (terminator included)
constexpr size_t kClassIdUnits = 64;

// The row used without -l: French, the first engine this system ships.
constexpr int kDefaultRow = 2;

struct CommandLine {
    const EngineRow* row = &kEngineTable[kDefaultRow];
    const char* outputPath = nullptr;
    int firstWord = 1;      // index of the first word of the text
    const char* badCode = nullptr;
};

enum class ParseResult { Ok, Usage, UnknownLanguage, Help };

// Reads the options ("-l code", "-o path", "-h" or "--help") in front of the text.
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

// "hr=0x%08X NAME: reason" for a result code, e.g. "hr=0x80070057 E_INVALIDARG: an argument is
// not valid"; codes the driver does not know are named by their facility.
std::string DescribeResult(HRESULT hr);

// Writes "<name> failed: " and the described result to the error stream; a reason given here
// replaces the general one (the driver knows more about some calls).
void PrintFailure(const char* name, HRESULT hr, const char* reason = nullptr);

// The folder of the running program, with its closing '/' ("" when it has none). FALSE when
// the program's path does not fit the path buffer.
bool ProgramFolder(std::string* folder);
// TRUE when the row's engine library lies in the folder.
bool EngineAvailable(const std::string& folder, const EngineRow& row);
// The usage text, listing the languages whose engines lie in the folder.
std::string UsageText(const std::string& folder);

// The whole program; returns the process exit status.
int RunSpeak(int argc, char** argv);

}  // namespace speak
