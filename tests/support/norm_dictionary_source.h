// Reading a normaliser dictionary back for tests: the packed record of an exact key, and the
// records of the readable source (tools/normdict_pack format), keys and expansions in
// Windows-1252.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pipeline/norm_lexicon.h"
#include "support/cp1252.h"

namespace vlmr::test {

// The record whose key is exactly `key` (case included); NULL when none.
inline const NormLexiconEntry* FindExactRecord(const NormLexicon& lexicon, const std::string& key) {
  uint32_t first = 0;
  const uint32_t count = FindNormEntries(lexicon, key.data(), static_cast<uint32_t>(key.size()), &first);
  for (uint32_t i = first; i < first + count; ++i) {
    const NormLexiconEntry* e = GetNormEntry(lexicon, i);
    if (e->KeyLength() == key.size() && std::memcmp(e->Key(), key.data(), key.size()) == 0) return e;
  }
  return nullptr;
}

// One record line of a dictionary source.
struct SourceRecord {
  std::string line;  // as written (UTF-8)
  std::string key;
  std::string expansion;
  uint32_t id = 0;
  uint32_t list = 0;
  uint32_t own = 0;
};

// The record lines of the source at `path`, relative to the folder of the file `here` (a test's
// __FILE__); `opened` false when it cannot be read.
inline std::vector<SourceRecord> ReadDictionarySource(std::string here, const std::string& path, bool* opened) {
  here.resize(here.rfind('/'));
  std::ifstream in(here + "/" + path);
  *opened = in.good();
  std::vector<SourceRecord> out;
  std::string line;
  auto number = [&line](const char* field) -> uint32_t {
    const size_t at = line.find(field);
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(line.substr(at + std::strlen(field))));
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '"') continue;
    SourceRecord r;
    r.line = line;
    const size_t close = line.find('"', 1);
    r.key = ToCp1252(line.substr(1, close - 1));
    const size_t quote = line.find('"', close + 1);
    if (quote != std::string::npos) r.expansion = ToCp1252(line.substr(quote + 1, line.rfind('"') - quote - 1));
    r.id = number(" id=");
    r.list = number(" list=");
    r.own = number(" own=");
    out.push_back(r);
  }
  return out;
}

// A record's expected own list and expansion.
struct ExpectedExpansion {
  const char* key;
  uint32_t list;
  const char* expansion;
};

inline void ExpectExpansions(const NormLexicon& lexicon, const ExpectedExpansion* begin,
                             const ExpectedExpansion* end) {
  for (const ExpectedExpansion* c = begin; c != end; ++c) {
    const NormLexiconEntry* e = FindExactRecord(lexicon, c->key);
    ASSERT_NE(e, nullptr) << c->key;
    EXPECT_EQ(e->OwnListId(), c->list) << c->key;
    EXPECT_STREQ(e->Expansion(), c->expansion) << c->key;
  }
}

// Classes a record must add (0 ends the list).
struct ExpectedClasses {
  const char* key;
  int32_t classes[4];
};

inline void ExpectClasses(const NormLexicon& lexicon, const ExpectedClasses* begin, const ExpectedClasses* end) {
  for (const ExpectedClasses* c = begin; c != end; ++c) {
    const NormLexiconEntry* e = FindExactRecord(lexicon, c->key);
    ASSERT_NE(e, nullptr) << c->key;
    const ClassSet set = e->AddClasses();
    for (int32_t cls : c->classes) {
      if (cls == 0) break;
      EXPECT_TRUE(HasClass(cls, &set)) << c->key << " class " << cls;
    }
  }
}

}  // namespace vlmr::test
