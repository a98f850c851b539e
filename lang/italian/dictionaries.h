// The built-in Italian dictionaries, packed at build time from dictionary.txt (whole words) and
// stems.txt (stems without their final vowel), with the entries as read for the tests.
#pragma once

#include <cstdint>

#include "lang/italian/dictionary_format.h"

namespace it {

struct DictionarySourceEntry {
  const char* key;            // capitals and grave marks
  const char* pronunciation;  // empty: stress and class bytes
  uint8_t stress;
  uint8_t cls;  // the class byte as stored
  uint8_t nibble;
};

extern const PackedDictionary WordDictionary;
extern const DictionarySourceEntry WordDictionaryEntries[];
extern const int WordDictionaryEntryCount;
extern const PackedDictionary StemDictionary;
extern const DictionarySourceEntry StemDictionaryEntries[];
extern const int StemDictionaryEntryCount;

}  // namespace it
