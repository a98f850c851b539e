// What distinguishes the four engine libraries from one another: each library is one build of the
// shell with one EngineConfig (class id, voices, registry value, file names, pronunciation symbols)
// and, once its language module exists, that module. The shell reaches both only through
// BoundEngine(), which each engine's binding source defines.
#pragma once

#include <cstdint>

#include "platform/com.h"
#include "platform/ui.h"

namespace vlmr {
struct LanguageModule;
struct EngineContext;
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
};

struct EngineBinding {
  const EngineConfig* config;
  const LanguageModule* language;  // NULL while the engine's language module has not landed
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
