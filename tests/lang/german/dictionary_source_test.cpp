// The readable dictionary sources: the condition notation (every form to its bytes and back), the
// readers' refusals with file:line, and every seed entry found again in the tables the module was
// built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/dedict_pack/dedict_source.h"
#include "word_fixture.h"

namespace de {
namespace {

using Bytes = std::vector<uint8_t>;

struct FormCase {
  const char* text;
  // For next and prev the low three bits hold the pattern length less one, 8 selects prev and 0x10
  // inverts: prev! '[^' is 0x40+0x08+0x10+1 = 0x59. A list puts 0x80 plus its count before the
  // patterns, 0x83 for three. Blocks carry their length in bytes: in the any case 6 covers 0xEE,
  // 2, 0x01, 0xE1, 0x40 and 'S'.
  Bytes code;
};

// One case per operation of the condition programs, in the notation's canonical spelling.
const FormCase kForms[] = {
    {"ctx none", {0x00}},
    {"ctx end", {0x01}},
    {"ctx start+after+before", {0x0E}},
    {"ctx onset+coda", {0x30}},
    {"next 'T'", {0x40, 'T'}},
    {"next '&$-#+\"?%'", {0x47, '&', '$', '-', '#', '+', '"', '?', '%'}},
    {"prev 'ST'", {0x49, 'S', 'T'}},
    {"next! 'E'", {0x50, 'E'}},
    {"prev! '[^'", {0x59, '[', '^'}},
    {"next 'ER' 'EL' 'EN'", {0x41, 0x83, 'E', 'R', 'E', 'L', 'E', 'N'}},
    {"nextclass0", {0x60}},
    {"nextclass4", {0x64}},
    {"nextconsonant", {0x65}},
    {"nextvowel", {0x66}},
    {"nextstarts", {0x67}},
    {"prevclass2", {0x6A}},
    {"prevconsonant", {0x6D}},
    {"prevvowel", {0x6E}},
    {"firststarts", {0x6F}},
    {"nextvowel!", {0x76}},
    {"prevclass1!", {0x79}},
    {"call one", {0x80}},
    {"call two", {0x81}},
    {"endingvowel", {0xC0}},
    {"endingvowel!", {0xD0}},
    {"vowel 0", {0xE0}},
    {"vowel 7", {0xE7}},
    {"nested { next 'T' }", {0xE8, 2, 0x40, 'T'}},
    {"nested phonemes 'F.r' { nextvowel }", {0xE9, 1, 0x66, 3, 'F', 0, 'r'}},
    {"nested call two { }", {0xEA, 0, 1}},
    {"nested call one phonemes 'a' { ctx end }", {0xEB, 1, 0x01, 0, 1, 'a'}},
    {"not next 'E'", {0xEC, 0x40, 'E'}},
    {"not2 nextvowel", {0xED, 0x66}},
    {"all { next 'T' prevvowel }", {0xEE, 3, 0x40, 'T', 0x6E}},
    {"any { all { ctx end vowel 1 } next 'S' }", {0xEF, 6, 0xEE, 2, 0x01, 0xE1, 0x40, 'S'}},
    {"ctx end next 'T' vowel 2", {0x01, 0x40, 'T', 0xE2}},
};

// The way back starts from the bytes just compiled and must give the same text, character for
// character, so a second spelling of one operation cannot be listed in kForms even if it compiles.
TEST(GermanConditionNotation, EveryFormCompilesToItsBytesAndBack) {
  // A call stores the position of the name in this list, so swapping the two would turn "call one"
  // from 0x80 into 0x81.
  const std::vector<std::string> programs = {"one", "two"};
  for (const FormCase& f : kForms) {
    Bytes code;
    std::string error;
    ASSERT_TRUE(dedict::CompileCondition(f.text, programs, code, error)) << f.text << ": " << error;
    EXPECT_EQ(code, f.code) << f.text;
    std::string back;
    ASSERT_TRUE(dedict::DecompileCondition(code, programs, back)) << f.text;
    EXPECT_EQ(back, f.text);
  }
}

// Messages are compared whole, so their wording is fixed here. They carry no file or line at this
// level; the readers put that in front, as the same closing-quote message with "f.txt:3: " shows
// in the next test.
TEST(GermanConditionNotation, RefusesMalformedConditions) {
  // With one name known, "call three" has nothing to refer to. "vowel 8" is refused because the
  // number sits in the low three bits of 0xE0; 8 would give 0xE8, the code of nested.
  const std::vector<std::string> programs = {"one"};
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"nxt 'T'", "unknown test 'nxt'"},
      {"next", "next needs a quoted pattern"},
      {"next 'T", "a pattern without its closing quote"},
      {"next 'T' 'ER'", "the patterns of one list must be of one length"},
      {"next 'T1'", "'1' is no pattern character"},
      {"next '123456789'", "a pattern holds 1 to 8 characters"},
      {"ctx middle", "unknown context check 'middle'"},
      {"call three", "no program named 'three' before this line"},
      {"vowel 8", "vowel takes a number 0-7"},
      {"all next 'T'", "'{' expected"},
      {"any { next 'T'", "'}' expected"},
      {"vowel! 1", "'vowel' cannot be inverted with '!'"},
      {"not", "a test expected"},
      {"'T'", "a pattern without next or prev"},
      {"nested phonemes 'x7' { }", "'7' is no German phoneme"},
  };
  for (const auto& c : cases) {
    Bytes code;
    std::string error;
    EXPECT_FALSE(dedict::CompileCondition(c.text, programs, code, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // Malformed bytes do not decompile.
  std::string text;
  // 0x41 announces a pattern of two characters and one follows.
  EXPECT_FALSE(dedict::DecompileCondition({0x41, 'T'}, programs, text));
  // 0x81 calls the program at index 1, but the list holds index 0 alone.
  EXPECT_FALSE(dedict::DecompileCondition({0x81}, programs, text));
  // The block claims four bytes and has one.
  EXPECT_FALSE(dedict::DecompileCondition({0xEE, 4, 0x01}, programs, text));
}

TEST(GermanDictionarySources, ReadersRefuseMalformedLinesWithFileAndLine) {
  const struct {
    int reader;  // 0 exceptions, 1 morpheme file, 2 compounds
    const char* text;
    const char* error;
  } cases[] = {
      {0, "VATER Fa1T@r\nHAUS\n", "f.txt:2: expected: word phonemes, word =attribute, or word phonemes =attribute"},
      {0, "DAS DA1S 1\n", "f.txt:1: expected: word phonemes, word =attribute, or word phonemes =attribute"},
      {0, "DAS =1 DA1S\n", "f.txt:1: expected: word phonemes, word =attribute, or word phonemes =attribute"},
      {0, "HA-US Hf1S\n", "f.txt:1: 'HA-US' is not a word of letters"},
      {0, "# comment\n\nHAUS Hf7S\n", "f.txt:3: '7' is no German phoneme, boundary or stress digit"},
      {0, "DER =32\n", "f.txt:1: an attribute is a number 1-31"},
      {0, "DER =1\nder =2\n", "f.txt:2: 'der' already given at f.txt:1"},
      {0, "HAUS [1\n", "f.txt:1: a phoneme string fills 1 to 48 cells"},
      {1, "VER\n", "f.txt:1: the file must begin with its class"},
      {1, "class prefix\n", "f.txt:1: class is one of onset, coda, ending, stem, suffix, given once"},
      {1, "class stem\nVER | F@ | 0\n", "f.txt:2: give one phoneme (or '.') for each letter of the key"},
      {1, "class stem\nVER | | 0x30\n", "f.txt:2: a stress class is 0, 0x20, 0x40 ... 0xE0"},
      {1, "class stem\n\nVER | | 0 | next 'Q\n", "f.txt:3: a pattern without its closing quote"},
      {1, "class stem\nVER | | 0 | | 5:1\n", "f.txt:2: stress data is a list of offset:level (an offset in the key, a level 1-4)"},
      {1, "class stem\nVER\nver\n", "f.txt:3: 'ver' with this condition is already given"},
      {1, "class stem\nprogram a = nextvowel\nprogram a = nextvowel\n",
       "f.txt:3: expected: program NAME = condition, with a new name"},
      {1, "class stem\nV3R\n", "f.txt:2: 'V3R' is not a key of letters"},
      {1, "class stem  # a comment\nVER | | 0 | next '#' # a comment\nVER | | 0 | next '#\n",
       "f.txt:3: a pattern without its closing quote"},
      {1, "class stem\nA | | | | | x\n", "f.txt:2: expected: key | phonemes | stress class | condition | stress"},
      {2, "gprefix: ANG\nprefix: X\n", "f.txt:2: expected: gprefix:, stem:, st: or sp: and words"},
      {2, "gprefix: AN\n", "f.txt:1: a G-prefix ends in G: 'AN'"},
      {2, "stem: KANADE\n", "f.txt:1: a listed stem ends in A, I, O or U: 'KANADE'"},
      {2, "st: AAT\nst: aat\n", "f.txt:2: 'aat' is already in its list at f.txt:1"},
  };
  for (const auto& c : cases) {
    std::string error;
    bool ok = true;
    if (c.reader == 0) {
      std::vector<dedict::ExceptionSource> out;
      ok = dedict::ReadExceptions(c.text, "f.txt", out, error);
    } else if (c.reader == 1) {
      dedict::MorphFile out;
      ok = dedict::ReadMorphFile(c.text, "f.txt", out, error);
    } else {
      dedict::CompoundSource out;
      ok = dedict::ReadCompounds(c.text, "f.txt", out, error);
    }
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(GermanDictionarySources, UmlautsAndSharpSBecomeTheirCellLetters) {
  std::string key;
  // The literal is split before the e because a hex escape takes in every hex digit after it, and
  // e is one.
  ASSERT_TRUE(dedict::WordKey("Stra\xC3\x9F" "e", key));
  EXPECT_EQ(key, "STRA^E");
  ASSERT_TRUE(dedict::WordKey("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C", key));
  EXPECT_EQ(key, "[\\][\\]");
  EXPECT_FALSE(dedict::WordKey("\xC3\xA9t\xC3\xA9", key));  // é is no German letter
  EXPECT_FALSE(dedict::WordKey("", key));
}

// ---------------------------------------------------------------------------------------------
// The seed sources against the tables built from them.

std::string Source(const char* name) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string and no error here, so the callers have to notice it.
  std::ifstream in(std::string(VLMR_SOURCE_DIR) + "/lang/german/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Finds the built entry with both the key and the condition of a source entry, or null. The key
// alone is not enough, since several entries may share it. It relies on the forward index being
// sorted by strcmp; in another order the search could miss entries that exist.
const MorphEntry* FindEntry(const MorphDictionary& d, const dedict::MorphSource& m) {
  // Binary search of the forward index, then the entries of that key.
  const uint16_t* begin = d.forward;
  const uint16_t* end = d.forward + d.count;
  // The index holds positions in entries, not keys, so the comparison goes through the entry.
  const uint16_t* it = std::lower_bound(begin, end, m.key, [&](uint16_t e, const std::string& k) {
    return std::strcmp(d.entries[e].key, k.c_str()) < 0;
  });
  for (; it != end && m.key == d.entries[*it].key; ++it) {
    const MorphEntry& e = d.entries[*it];
    // Length and bytes must both agree; an entry without a condition matches an empty one.
    if (Bytes(e.condition, e.condition + e.conditionLength) == m.condition) return &e;
  }
  return nullptr;
}

// The count is compared first and every source entry is looked up last. As the reader refuses
// duplicates, the two together also rule out extra entries in the table.
TEST(GermanDictionarySources, EverySeedEntryIsFoundInTheBuiltTables) {
  const GermanDictionaries& built = BuiltInDictionaries();
  const char* const files[] = {"morph_onsets.txt", "morph_codas.txt", "morph_endings.txt", "morph_stems.txt",
                               "morph_suffixes.txt"};
  for (const char* name : files) {
    dedict::MorphFile f;
    std::string error;
    ASSERT_TRUE(dedict::ReadMorphFile(Source(name), name, f, error)) << error;
    // The table is chosen by the class line inside the file, not by the file name.
    const MorphDictionary* d = built.morph[f.cls];
    ASSERT_NE(d, nullptr) << name;
    ASSERT_EQ(d->count, f.entries.size()) << name;
    // Both indexes are sorted, the backward one by the keys read from their last letter.
    for (uint16_t i = 1; i < d->count; ++i) {
      // Equal neighbours are allowed because one key may have several entries.
      EXPECT_LE(std::strcmp(d->entries[d->forward[i - 1]].key, d->entries[d->forward[i]].key), 0) << name;
      // Keys are copied and reversed before comparing, so that ST takes the place of TS.
      std::string a = d->entries[d->backward[i - 1]].key, b = d->entries[d->backward[i]].key;
      std::reverse(a.begin(), a.end());
      std::reverse(b.begin(), b.end());
      EXPECT_LE(a, b) << name;
    }
    // Must hold before the loop indexes the built programs. Their order matters too, since calls
    // refer to them by position.
    ASSERT_EQ(d->programCount, f.programs.size());
    for (size_t p = 0; p < f.programs.size(); ++p) {
      EXPECT_EQ(Bytes(d->programs[p].code, d->programs[p].code + d->programs[p].length), f.programs[p]);
    }
    for (const dedict::MorphSource& m : f.entries) {
      const MorphEntry* e = FindEntry(*d, m);
      ASSERT_NE(e, nullptr) << name << ":" << m.line;
      EXPECT_EQ(e->attribute, m.attribute) << m.key;
      // No phonemes is stored as a null pointer, not as an empty string.
      if (m.phonemes.empty()) {
        EXPECT_EQ(e->phonemes, nullptr) << m.key;
      } else {
        ASSERT_NE(e->phonemes, nullptr) << m.key;
        // The length comes from the key, because a phoneme string has one place for each letter.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->phonemes), m.key.size()), m.phonemes) << m.key;
      }
      EXPECT_EQ(Bytes(e->stress, e->stress + e->stressLength), m.stress) << m.key;
      std::string text;
      // The text itself is not compared; success shows that the stored bytes are well formed and
      // that their calls resolve to programs of this file.
      EXPECT_TRUE(dedict::DecompileCondition(Bytes(e->condition, e->condition + e->conditionLength),
                                             f.programNames, text))
          << m.key;
    }
  }
}

// Each word is looked up through the engine, and its phoneme notation is rebuilt from the cells to
// be compared with the source.
TEST(GermanDictionarySources, EveryLexiconWordIsFoundWithItsPhonemesOrAttribute) {
  std::vector<dedict::ExceptionSource> words;
  std::string error;
  ASSERT_TRUE(dedict::ReadExceptions(Source("exceptions.txt"), "exceptions.txt", words, error)) << error;
  // Without this an empty word list would pass the loop below with nothing checked.
  ASSERT_FALSE(words.empty());
  test::GermanWords module(&BuiltInDictionaries());
  vlmr::EngineContext ctx(module.Module());
  vlmr::SetEngineDefaults(ctx);
  for (const dedict::ExceptionSource& w : words) {
    LoadWordCells(ctx, w.word.c_str());
    const int end = GermanState(ctx).cells.end;
    const int found = LookupExceptionWord(ctx, FIRST_CELL, end);
    // An entry with an attribute alone returns 0, as it gives no phonemes, but must still leave
    // its attribute in the state.
    if (w.phonemes.empty()) {
      EXPECT_EQ(found, 0) << w.word;
      EXPECT_EQ(GermanState(ctx).wordAttribute, w.attribute) << w.word;
      continue;
    }
    // The result is the end of the filled cells, exclusive, and bounds the loop below.
    ASSERT_NE(found, 0) << w.word;
    std::string back;
    const WordCells& cells = GermanState(ctx).cells;
    for (int i = FIRST_CELL; i < found; ++i) {
      // The first cell is left out, as the notation writes a boundary between morphemes and not
      // before the word.
      if (i > FIRST_CELL && (cells.cell[i].flags & CELL_MORPHEME_START) != 0) back += '[';
      if (cells.cell[i].phoneme != 0) back += static_cast<char>(cells.cell[i].phoneme);
      // The digit follows its phoneme: cells D, A with 1, and S give "DA1S".
      if (cells.cell[i].attribute != 0) back += static_cast<char>('0' + cells.cell[i].attribute);
    }
    EXPECT_EQ(back, w.phonemes) << w.word;
  }
}

TEST(GermanDictionarySources, CompoundListsHoldTheGPrefixesReversedStemsAndContinuations) {
  const CompoundSplitLists& c = BuiltInDictionaries().compounds;
  const char* const gPrefixes[] = {"ANG", "EING", "HERANG", "HEREING", "HING",
                                   "HINEING", "UNG", "UMHING", "VORANG", "WOHING"};
  // A linear search, so the order of the lists is not checked.
  auto has = [](const StringList& l, const char* s) {
    for (size_t i = 0; i < l.count; ++i) {
      if (std::strcmp(l.items[i], s) == 0) return true;
    }
    return false;
  };
  // The G-prefixes are checked in full by count and content; the other lists by samples.
  ASSERT_EQ(c.gPrefixes.count, 10u);
  for (const char* s : gPrefixes) EXPECT_TRUE(has(c.gPrefixes, s)) << s;
  // The four stem lists stand for the final vowels A, I, O and U. The vowel is dropped and the
  // rest reversed: KANADA becomes KANAD, then DANAK.
  for (const char* s : {"DANAK", "DNAGAPORP", "DNEBE"}) EXPECT_TRUE(has(c.vowelStems[0], s)) << s;
  for (const char* s : {"BBAR", "BILA"}) EXPECT_TRUE(has(c.vowelStems[1], s)) << s;
  for (const char* s : {"AKAK", "DEPROT"}) EXPECT_TRUE(has(c.vowelStems[2], s)) << s;
  for (const char* s : {"BAT", "DNIH"}) EXPECT_TRUE(has(c.vowelStems[3], s)) << s;
  // Continuations are stored forwards, without the leading ST: AAT for STAAT.
  for (const char* s : {"AAT", "AB", "ACHEL"}) EXPECT_TRUE(has(c.stContinuations, s)) << s;
  for (const char* s : {"AEH", "AEN", "AERL"}) EXPECT_TRUE(has(c.spContinuations, s)) << s;
}

TEST(GermanDictionarySources, TheBuiltInDictionariesReadWords) {
  // VER and EIN of the seed: a boundary and a glottal stop before the stem, the short E of the
  // unstressed prefix; ANGEHEN split.
  EXPECT_EQ(test::ReadWords(&BuiltInDictionaries(), "Verein", {true, true}), "& F E r [ _! d2^! N");
  EXPECT_EQ(test::ReadWords(&BuiltInDictionaries(), "Vater"), "F a2 T @ r");
  // Looks for the boundary between Bundes and Staat alone, so the rest of the reading may change
  // without failing here.
  EXPECT_NE(test::ReadWords(&BuiltInDictionaries(), "Bundesstaat", {true, false}).find("S [ s T"), std::string::npos);
}

}  // namespace
}  // namespace de
