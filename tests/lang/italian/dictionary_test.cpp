// The packed dictionary format: the source parser's refusals, the packer tool, packing and
// look-up of every key layout, and a round trip of every entry of the built dictionaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hand_word.h"
#include "lang/italian/dictionaries.h"
#include "lang/italian/dictionary_source.h"

namespace {

using it::test::HandWord;

struct Refusal {
  const char* source;
  int line;
  const char* words;  // a piece of the message
};

class SourceRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SourceRefusals, NamedWithFileAndLine) {
  const Refusal& r = GetParam();
  std::vector<it::dict::SourceEntry> entries;
  std::string error;
  EXPECT_FALSE(it::dict::ParseSource(r.source, "words.txt", entries, error)) << r.source;
  // rfind with position 0 can match just at the start, so this is a prefix test: the message must
  // open with file, line and ": ", not merely contain them.
  EXPECT_EQ(error.rfind("words.txt:" + std::to_string(r.line) + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(r.words), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Format, SourceRefusals,
    ::testing::Values(
        Refusal{"casa 2 6\nca$a 2 6\n", 2, "outside A-Z"},
        Refusal{"# c\n\nna\xC3\xB1o 2 6\n", 3, "outside A-Z"},                   // ñ
        Refusal{"`casa 2 6\n", 1, "begin with a letter"},
        Refusal{"abcdefghijklmnopqr 1 0\n", 1, "over 17 letters"},              // 18 letters
        Refusal{"casa ABCDEFGHIJKLMNOP 6\n", 1, "over 15 symbols"},              // 16 symbols
        Refusal{"casa KA1!A 6\n", 1, "outside the pronunciation set"},
        Refusal{"casa KA5A 6\n", 1, "outside the pronunciation set"},
        Refusal{"casa 2 64\n", 1, "class over 63"},
        Refusal{"casa 8 6\n", 1, "stress position"},
        Refusal{"casa 2 6 16\n", 1, "agreement"},
        Refusal{"casa 2\n", 1, "expected"},
        Refusal{"casa 2 6\nCasa 3 6\n", 2, "duplicate key CASA"},
        Refusal{"la ?0:0/0 1\n", 1, "below 8"},
        Refusal{"la ?16:2/1 1\n", 1, "?ROW"}));

// The UTF-8 é and a typed grave mark after a plain vowel must end in the same key form, so the
// acute or grave quality of the letter is not kept in the key.
TEST(DictionarySource, AccentedVowelsAreTheVowelAndTheGraveMark) {
  std::vector<it::dict::SourceEntry> entries;
  std::string error;
  ASSERT_TRUE(it::dict::ParseSource("perch\xC3\xA9 1 19\ncitta` 1 6\n", "w", entries, error)) << error;
  // Fatal on a wrong count, because the next lines index both entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "PERCHE`");
  EXPECT_EQ(entries[1].key, "CITTA`");
}

#ifdef ITDICT_PACK
TEST(DictionaryPacker, RefusesAMalformedSourceWithFileAndLine) {
  const std::string dir = ::testing::TempDir();
  const std::string source = dir + "itdict_bad.txt";
  const std::string out = dir + "itdict_bad.cpp";
  const std::string messages = dir + "itdict_bad.err";
  {
    // The inner scope closes the stream, which writes the text out before the tool opens the file.
    std::ofstream f(source);
    f << "# words\ncasa 2 6\ncasa 2 6\n";
  }
  const std::string cmd = std::string(ITDICT_PACK) + " " + source + " " + out + " Bad 2> " + messages;
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream err(messages);
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(line.rfind(source + ":3: duplicate key", 0), 0u) << line;
}
#endif

// A dictionary packed from a fixture, for the key layouts: last key groups of one, two and three
// letters, each with and without a pronunciation, a one-letter word and the longest key.
class PackedFixture : public ::testing::Test {
 protected:
  // Runs afresh for each test of the fixture: the text goes through the same parser as the real
  // sources, then into the packer, then into the view that the look-ups take.
  void SetUp() override {
    std::vector<it::dict::SourceEntry> entries;
    std::string error;
    const char* source =
        "ba 1 6 3\n"                        // one letter after the first
        "bo B1o 9 2\n"
        "cab 2 6\n"                         // two
        "cad K1AD@ 7\n"
        "dabc 3 6 2\n"                      // three
        "dabd D1ABDE 8\n"
        "eabcd 2 6\n"                       // four: a group of three and a group of one
        "eabce E1ABKE@rRa 9 5\n"
        "hab ABCDEFGHIJKLMNO 5\n"           // fifteen symbols after a group of two
        "f 0 17\n"                          // one-letter words
        "g G1I 11\n"
        "particolareggiato 4 40 1\n"        // seventeen letters
        "la ?6:1/2 1 3\n";                  // two readings
    ASSERT_TRUE(it::dict::ParseSource(source, "fixture", entries, error)) << error;
    packed_ = it::dict::Pack(entries);
    // These are pointers into the vectors of packed_, so it has to be filled first and left
    // unchanged while dict_ is in use.
    dict_ = {packed_.directory.data(), packed_.blocks.data(), packed_.data.data(),
             static_cast<uint32_t>(packed_.data.size())};
  }
  it::dict::Packed packed_;
  it::PackedDictionary dict_{};
};

// What a look-up must leave in the word's state for an entry without a pronunciation. A third
// number missing in the source reads back as nibble 0, as for "cab 2 6".
struct Plain {
  const char* word;
  int stress;
  int cls;
  int nibble;
};

TEST_F(PackedFixture, EntriesWithStressAndClass) {
  for (const Plain& p : {Plain{"BA", 1, 6, 3}, Plain{"CAB", 2, 6, 0}, Plain{"DABC", 3, 6, 2}, Plain{"EABCD", 2, 6, 0},
                         Plain{"F", 0, 17, 0}, Plain{"PARTICOLAREGGIATO", 4, 40, 1}}) {
    HandWord w(std::string("&") + p.word);
    ASSERT_TRUE(w.LookUpLetters(dict_)) << p.word;
    EXPECT_EQ(w.state().dictStress, p.stress) << p.word;
    EXPECT_EQ(w.state().dictClass, p.cls) << p.word;
    EXPECT_EQ(w.state().dictNibble, p.nibble) << p.word;
    // An entry that gives just stress and class leaves found at 0; the entries with a
    // pronunciation set it to 1.
    EXPECT_EQ(w.state().found, 0) << p.word;
  }
}

// In the source the stress digit stands before its symbol, in the dump after it: K1AD@ is stored
// for CAD and comes out as &KA1D@.
TEST_F(PackedFixture, EntriesWithPronunciationReplaceTheLetters) {
  struct Case {
    const char* word;
    const char* dump;  // the span after the look-up
    int cls;
  };
  for (const Case& c : {Case{"BO", "&Bo1", 9}, Case{"CAD", "&KA1D@", 7}, Case{"DABD", "&DA1BDE", 8},
                        Case{"EABCE", "&EA1BKE@rRa", 9}, Case{"HAB", "&ABCDEFGHIJKLMNO", 5},
                        Case{"G", "&GI1", 11}}) {
    HandWord w(std::string("&") + c.word);
    ASSERT_TRUE(w.LookUpLetters(dict_)) << c.word;
    EXPECT_EQ(w.Dump(), c.dump) << c.word;
    EXPECT_EQ(w.state().dictClass, c.cls) << c.word;
    EXPECT_EQ(w.state().found, 1) << c.word;
    // The pronunciation can be longer than the word, as with HAB, where 3 letters become 15
    // symbols, so curLast has to move to the new last node.
    EXPECT_EQ(w.state().shared.curLast, w.last()) << c.word;
  }
}

TEST_F(PackedFixture, NearMissesAreNotFound) {
  // same blocks, other letters; a key one letter longer than its block allows
  for (const char* word : {"BE", "CAC", "DABE", "EABCF", "PARTICOLAREGGIATA", "PARTICOLAREGGIATOO", "HA", "J"}) {
    HandWord w(std::string("&") + word);
    EXPECT_FALSE(w.LookUpLetters(dict_)) << word;
    // A failed look-up must leave the letters as they were.
    EXPECT_EQ(w.Dump(), std::string("&") + word) << word;
  }
}

// Emphasis is set before the look-up and changes its result in two ways: the nibble 3 of BA reads
// as 0, and the stress 1 of G comes out as 3.
TEST_F(PackedFixture, EmphasisIgnoresTheAgreementNibble) {
  HandWord w("&BA");
  w.state().shared.emphasis = 1;
  ASSERT_TRUE(w.LookUpLetters(dict_));
  EXPECT_EQ(w.state().dictNibble, 0);
  HandWord g("&G");
  g.state().shared.emphasis = 1;
  ASSERT_TRUE(g.LookUpLetters(dict_));
  EXPECT_EQ(g.Dump(), "&GI3");
}

TEST(BuiltDictionaries, EveryEntryRoundTrips) {
  struct Dict {
    const it::PackedDictionary& packed;
    const it::DictionarySourceEntry* entries;
    int count;
  };
  for (const Dict& d : {Dict{it::WordDictionary, it::WordDictionaryEntries, it::WordDictionaryEntryCount},
                        Dict{it::StemDictionary, it::StemDictionaryEntries, it::StemDictionaryEntryCount}}) {
    for (int i = 0; i < d.count; ++i) {
      const it::DictionarySourceEntry& e = d.entries[i];
      HandWord w(std::string("&") + e.key);
      // Fatal, so the first key not found ends the whole test; the mismatches below are reported
      // and the loop goes on.
      ASSERT_TRUE(w.LookUpLetters(d.packed)) << e.key;
      EXPECT_EQ(w.state().dictClass, e.cls) << e.key;
      EXPECT_EQ(w.state().dictNibble, e.nibble) << e.key;
      if (e.pronunciation[0] == 0) {
        EXPECT_EQ(w.state().dictStress, e.stress) << e.key;
      } else {
        // the digits stress the symbol after them and are not inserted
        std::string expected = "&";
        int pending = 0;
        // Rebuilds the dump from the source form by holding each digit until its symbol is copied:
        // in K1AD@ the K is copied, 1 is held, A becomes A1, then D and @ follow, giving &KA1D@. A
        // 0 leaves nothing to insert.
        for (const char* p = e.pronunciation; *p != 0; ++p) {
          if (*p == '0' || *p == '1' || *p == '2') {
            pending = *p == '1' ? 1 : *p == '2' ? 2 : 0;
            continue;
          }
          expected += *p;
          if (pending != 0) expected += static_cast<char>('0' + pending);
          pending = 0;
        }
        EXPECT_EQ(w.Dump(), expected) << e.key;
      }
    }
  }
}

}  // namespace

namespace {

// The reading of a word by the stress rules and letter-to-sound alone, no dictionary.
std::string RulesReading(const std::string& letters) {
  // No look-up runs here, so the state and the two work cursors are set by hand to span the word
  // from its first letter to its last before the rules are called.
  HandWord w("&" + letters);
  it::ItalianWordStage& st = w.state();
  st.firstLetter = w.at(1);
  st.shared.curBoundary = w.first();
  st.shared.curLast = w.last();
  w.ctx().Cursor(vlmr::STAGE_2).work1 = w.at(1);
  w.ctx().Cursor(vlmr::STAGE_2).work2 = w.last();
  // PlaceStress is the fallback, run when the word table gives no stress. The marks are applied
  // last, after letter-to-sound has turned the letters into phonemes.
  if (!it::StressFromWordTable(w.ctx(), st.firstLetter)) it::PlaceStress(w.ctx());
  it::RunLetterToSound(w.ctx());
  it::ApplyStressMarks(w.ctx());
  return w.Dump();
}

// The same word through the whole stage, dictionaries included, dumped in the same form so that
// the two readings compare as strings. The stage needs firstMasked set to the word's first node.
std::string WholeReading(const std::string& letters) {
  HandWord w("&" + letters);
  w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
  it::PhonetiseWord(w.ctx());
  return w.Dump();
}

// An entry without a class of its own must change what the rules read.
TEST(BuiltDictionaries, EveryEntryChangesTheReadingOrGivesAClass) {
  for (int i = 0; i < it::WordDictionaryEntryCount; ++i) {
    const it::DictionarySourceEntry& e = it::WordDictionaryEntries[i];
    // The low six bits hold the class. An entry with a class or a nibble is useful even if the
    // reading stays the same, so it is passed over; a cls of 64 gives 0 here and is still
    // compared.
    if ((e.cls & 63) != 0 || e.nibble != 0) continue;
    EXPECT_NE(RulesReading(e.key), WholeReading(e.key)) << e.key;
  }
  // A stem is not a word by itself, so it is read with four endings, and one ending whose reading
  // differs is enough. Once one is found, the || skips the remaining readings.
  for (int i = 0; i < it::StemDictionaryEntryCount; ++i) {
    const it::DictionarySourceEntry& e = it::StemDictionaryEntries[i];
    if ((e.cls & 63) != 0 || e.nibble != 0) continue;
    bool changes = false;
    for (const char* ending : {"O", "A", "I", "E"}) {
      const std::string word = std::string(e.key) + ending;
      changes = changes || RulesReading(word) != WholeReading(word);
    }
    EXPECT_TRUE(changes) << e.key;
  }
}

}  // namespace
