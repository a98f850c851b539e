// The user lexicon: one process-wide table of up to 5000 words and the pronunciations the user
// gave them, sorted by key, kept in a file of zero-terminated fields. Every engine's word stage
// consults it through ApplyUserLexicon before any dictionary or letter rule sees a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "platform/speech.h"
#include "platform/window.h"

namespace vlmr {
struct EngineContext;
}

namespace vlmr::shell {

inline constexpr int32_t LEXICON_MAX_ENTRIES = 5000;
inline constexpr size_t LEXICON_PATH_SIZE = 256;
// A file field is read up to this many characters; the rest of it is skipped.
inline constexpr size_t LEXICON_FIELD_READ = 100;
// Longest key and pronunciation that a valid record holds.
inline constexpr size_t LEXICON_FIELD_MAX = 39;
// The largest lexicon file: every record at its longest. More is refused.
inline constexpr long LEXICON_MAX_FILE_BYTES = 2L * LEXICON_MAX_ENTRIES * (LEXICON_FIELD_MAX + 1);
// Longest word (in nodes) that ApplyUserLexicon looks up.
inline constexpr int LEXICON_MAX_WORD_NODES = 40;

inline constexpr char DICTIONARY_KEY[] = "Software\\Velmora\\TextToSpeech\\Dictionary";

struct LexiconEntry {
  char* key;            // LexiconKey, heap copy owned by the table
  char* pronunciation;  // engine phoneme symbols, heap copy owned by the table
};

// The process-wide lexicon lock (recursive, like a critical section). It lives as long as the
// process, so a word stage on any thread can always take it.
std::recursive_mutex& LexiconLock();

// Table access for the pronunciation editor and tests; callers hold LexiconLock().
int32_t LexCount();
const LexiconEntry& LexEntryAt(int32_t i);
bool LexModified();
void LexClearModified();

// The path of the user lexicon file (256 bytes) and whether it still has to be registered.
char* LexiconPath();
bool LexPathUnregistered();
void SetLexPathUnregistered(bool value);

// The key of a word: each character through the language's accent folding, then a-z upper-cased.
// Writes at most capacity - 1 characters and a zero; returns the length.
size_t MakeLexiconKey(const char* word, char* out, size_t capacity);
int LexKeyCompare(const char* a, const char* b);
// True when (key, pronunciation) is a record the lexicon file may hold: the same rule is used
// when loading a file and when adding a word.
bool LexIsValidRecord(const char* key, const char* pronunciation);

// Row index of the word, or -1. Takes no lock.
int32_t LexFind(const char* word);
// Adds the word or replaces its pronunciation. False (nothing changed) when the table is full or
// the pair could not be stored or loaded again from the file.
bool LexAddOrReplace(const char* word, const char* pronunciation);
void LexRemove(const char* word);

// 1 valid record (copied out, each buffer holding LEXICON_FIELD_READ + 1 bytes), 0 invalid record
// (skipped), -1 end of file.
int LexReadEntry(std::FILE* file, char* key, char* pronunciation);
// False when the file cannot be opened; otherwise replaces the table with its valid records.
bool LexLoadFile(const char* path);
void LexReload(const char* path);
// Writes the table to the file named in the 256-byte path buffer (which a Save-As choice may
// rewrite). A lexicon whose path is not registered (the engine's default file) asks first whether
// to save it there, and on No where to save it; a choice cancelled writes nothing and returns
// false. False, with the failure reported in a message box, when the file could not be written.
bool SaveLexicon(char* pathBuffer, HWND owner);

// The directory of the engine library (from its class registration), with a trailing '/', or "".
void GetEngineDirectory(char* out, size_t size, const TTSMODEINFOW& mode);
// Loads the lexicon for a mode object that finds no other alive: the registry's path, else the
// engine's default file.
void LoadUserLexiconForMode(const TTSMODEINFOW& mode);

// The word-stage operation: replaces the stage-2 cursor's key range (work1..work2) by the user's
// phonemes; true when the word was replaced.
bool ApplyUserLexicon(EngineContext& ctx);

}  // namespace vlmr::shell
