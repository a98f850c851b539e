// What distinguishes the four engine libraries from one another: each library is one build of the
// shell with one EngineConfig (class id, voices, registry value, file names, pronunciation symbols)
// and, once its language module exists, that module. The shell reaches both only through
// BoundEngine(), which each engine's binding source defines.
#pragma once

#include <cstdint>

#include "platform/com.h"
#include "platform/ui.h"

namespace vlmr::resources {
struct DialogLanguage;
}

namespace vlmr {
struct LanguageModule;
struct EngineContext;
struct TaskBuffer;
}  // namespace vlmr

namespace vlmr::shell {

inline constexpr uint32_t MAX_MODES = 10;

struct EngineConfig {
  const char* name;         // "French", ... (for error messages)
  GUID classId;
  LANGID languageId;
  uint32_t modeCount;       // 10 (German: 9)
  const char* voiceNames[MAX_MODES];     // narrow names, Windows-1252
  const WCHAR* voiceNamesW[MAX_MODES];   // the same as wide strings
  int32_t voicePitch[MAX_MODES];         // base pitch in Hz, by voice
  int32_t voiceWpm[MAX_MODES];           // words per minute, by voice
  const char* registryValue;       // value under the Dictionary key: "FRENCH", ...
  const char* defaultLexicon;      // "francais.dic", ...
  const char* helpFile;            // "vlmr_fr.hlp", ...
  const char* pronunciationSymbols;  // characters a user pronunciation may hold
  bool firstVowelStress;           // default stress on the first vowel, no fallback (Spanish)
  const VlmrStringEntry* strings;  // the engine's string table
  uint32_t stringCount;
  const resources::DialogLanguage* dialogs;  // the dialogs' texts; NULL: no dialogs
  const char* refusedWordLetters;  // letters a lexicon word may not hold besides the rule's (or NULL)
  bool phonemeTestDropsBlank;      // a spoken pronunciation loses one leading blank
};

// The dialog side of the examples list: inserts `text` (Windows-1252) at `index` of list `listId`.
class ExampleListTarget {
 public:
  virtual void InsertString(int listId, int index, const char* text) = 0;

 protected:
  ~ExampleListTarget() = default;
};

// The language operations the shell itself calls (the pipeline reaches the language through the
// LanguageModule). Each engine's binding source fills them from the module it binds.
struct ShellLanguageOps {
  // Display form of one character of a stored lexicon key (0: show nothing).
  uint8_t (*UnfoldAccent)(const uint8_t* current, const uint8_t* previous);
  // Converts the IPA code point at text[pos] into the language's phoneme symbols, appended to
  // `out`, and advances pos; `state` is carried from one call to the next (0 at the start).
  void (*IpaToPhonemes)(const char16_t* text, uint32_t length, uint32_t& pos, TaskBuffer& out,
                        uint32_t& state);
  // Appends the IPA form of symbols[pos] as 16-bit units in host order and advances pos.
  void (*PhonemeToIpa)(TaskBuffer& out, uint32_t& pos, const uint8_t* symbols, uint32_t length);
  // Fills the lists of the phonetic examples dialog.
  int (*FillExamples)(ExampleListTarget& dialog);
  // Makes the context's collected phonemes go to `buffer` (NULL: stop collecting and free what
  // was set up). False when the collector could not be set up.
  bool (*SetPhonemeBuffer)(EngineContext& ctx, TaskBuffer* buffer);
};

struct EngineBinding {
  const EngineConfig* config;
  const LanguageModule* language;  // NULL while the engine's language module has not landed
  // NULL (or with NULL members) while the language's conversions have not landed.
  const ShellLanguageOps* languageOps = nullptr;
};


// Defined by each engine's binding source.
const EngineBinding& BoundEngine();

inline const EngineConfig& Config() { return *BoundEngine().config; }

// The per-language data of the four engines.
const EngineConfig& FrenchEngineConfig();
const EngineConfig& ItalianEngineConfig();
const EngineConfig& SpanishEngineConfig();
const EngineConfig& GermanEngineConfig();

}  // namespace vlmr::shell
