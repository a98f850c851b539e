// The engines' string tables (ids 1 to 14, the same ids in every language), as Windows-1252 text.
// Each engine registers its table with the platform when it is first used, so LoadString finds
// the texts under the engine's module handle.
#pragma once

#include "platform/ui.h"

namespace vlmr::resources {

inline constexpr UINT STRING_COUNT = 14;

// Ids of the texts the shell itself shows.
inline constexpr UINT IDS_BAD_STRING = 1;
inline constexpr UINT IDS_BAD_PHONEME = 2;
inline constexpr UINT IDS_CANNOT_CREATE_DICTIONARY = 3;
inline constexpr UINT IDS_NO_USER_DICTIONARY = 4;
inline constexpr UINT IDS_DICTIONARY = 5;
inline constexpr UINT IDS_NEED_BOTH_ENTRIES = 6;
inline constexpr UINT IDS_DICTIONARY_ERROR = 7;
inline constexpr UINT IDS_ENTRY_TOO_LONG = 8;
inline constexpr UINT IDS_LEXICON_DAMAGED = 9;
inline constexpr UINT IDS_ENGINE_BUSY = 10;
inline constexpr UINT IDS_AUDIO_BUSY = 11;
inline constexpr UINT IDS_LEXICON_CAPTION = 12;
inline constexpr UINT IDS_SAVE_LEXICON_IN = 13;
inline constexpr UINT IDS_CANNOT_SAVE_LEXICON = 14;

extern const VlmrStringEntry FrenchStrings[STRING_COUNT];
extern const VlmrStringEntry ItalianStrings[STRING_COUNT];
extern const VlmrStringEntry SpanishStrings[STRING_COUNT];
extern const VlmrStringEntry GermanStrings[STRING_COUNT];

}  // namespace vlmr::resources
