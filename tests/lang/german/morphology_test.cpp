// The German morphology on letter cells: the condition programs of the morpheme dictionaries,
// the morpheme search, the syllable division, the exception lexicon and the 48-cell limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "word_fixture.h"

namespace de {
namespace {

using test::FixtureDictionaries;
using test::FixtureMorph;
using vlmr::EngineContext;
using Bytes = std::vector<uint8_t>;

// Checks the morphology one step at a time by calling the condition, search, syllable and
// exception functions directly on a word's cells and reading the cells back. A test fills its
// dictionaries, hands them to Use, which builds a module and a context over them, and then calls
// Load to put a word into that context. The dictionaries are passed by address, so a test keeps
// them alive while it works. Load returns a reference into the context's single German state, so a
// second Load overwrites the word that an earlier reference shows.
class CellsTest : public ::testing::Test {
 protected:
  // Call it before Load or ctx(), because the context does not exist until then. The defaults and
  // the empty word window are set here so that a test starts from the same state whatever its
  // dictionaries.
  void Use(const FixtureDictionaries& d) {
    words_ = std::make_unique<test::GermanWords>(&d.Get());
    ctx_ = std::make_unique<EngineContext>(words_->Module());
    vlmr::SetEngineDefaults(*ctx_);
    common::ResetWordWindow(*ctx_);
  }
  // Loads a word (`@` marks a morpheme start) and marks its vowel letters.
  WordCells& Load(const char* letters) {
    LoadWordCells(*ctx_, letters);
    WordCells& w = GermanState(*ctx_).cells;
    for (int i = FIRST_CELL; i < w.end; ++i) {
      const uint8_t c = w.cell[i].letter;
      // The flag is or-ed in, which keeps the morpheme start that loading may already have set on
      // the same cell. Umlauts need no case of their own here, since loading has already spelled
      // them as two plain letters.
      if (c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y') w.cell[i].flags |= CELL_VOWEL;
    }
    return w;
  }
  EngineContext& ctx() { return *ctx_; }

  // Declared before the context on purpose: members are destroyed in reverse order, so the context
  // goes before the module it was built from.
  std::unique_ptr<test::GermanWords> words_;
  std::unique_ptr<EngineContext> ctx_;
};

// ---------------------------------------------------------------------------------------------
// Condition programs.

struct ConditionCase {
  const char* name;
  // The `@` takes no cell of its own, so HAUS@TUER has the same cell numbers as HAUSTUER, with T
  // in cell 5.
  const char* word;       // letters; `@` a morpheme start
  // One digit stands for one cell, so only cells 1 to 9 can be named.
  const char* syllables;  // cell numbers (as letters '1'...) that start a syllable
  // Cells count from 1 and the end is exclusive: 1, 5 is HAUS in HAUSTUER, and a test of what
  // follows looks at cell 5, the T.
  int start, end;         // the match [start, end)
  std::vector<uint8_t> program;
  // Malformed has a value of its own so that a broken program cannot pass for a test that merely
  // failed.
  int expected;           // 1 holds, 0 fails, -1 malformed
};

// Runs condition programs against one suffix dictionary whose shared programs the cases call by
// number.
class ConditionTest : public CellsTest {
 protected:
  void SetUp() override {
    dicts_.AddMorph(MORPH_SUFFIX, {"HAUS", "", 0, {}, {}});
    // Shared programs are numbered in the order they are added, and the byte 0x80 + n runs program
    // n. 0x81 therefore reaches the T test by way of program 0, and 0x85 names a program that does
    // not exist. A program inserted ahead of these would shift the numbers that the table uses.
    dicts_.AddProgram(MORPH_SUFFIX, {0x40, 'T'});           // program 0: a T follows
    dicts_.AddProgram(MORPH_SUFFIX, {0x80});                // program 1 runs program 0
    dicts_.AddProgram(MORPH_SUFFIX, {0x82});                // program 2 runs itself
    dicts_.Rebuild();
    Use(dicts_);
  }
  // Sets the syllable starts by hand instead of calling DivideSyllables, so a case decides exactly
  // which boundaries the condition sees. The word is loaded afresh for each call, since flags left
  // from the case before would change the result. The vowel pointer may stay null when a case does
  // not ask for the number.
  int Run(const ConditionCase& c, int* vowel = nullptr) {
    WordCells& w = Load(c.word);
    // The digit is turned into a cell index: '5' gives 5, the T of HAUSTUER.
    for (const char* s = c.syllables; *s != 0; ++s) w.cell[*s - '0'].flags |= CELL_SYLLABLE_START;
    MorphMatchData data{nullptr, 0};
    return RunMorphConditionFull(ctx(), *dicts_.Get().morph[MORPH_SUFFIX], MORPH_SUFFIX, c.program.data(),
                                 static_cast<int>(c.program.size()), c.start, c.end, 0, data, vowel);
  }
  FixtureDictionaries dicts_;
};

// HAUSTUER: H1 A2 U3 S4 T5 U6 E7 R8.
const ConditionCase kConditionCases[] = {
    {"letters after", "HAUSTUER", "", 1, 5, {0x41, 'T', 'U'}, 1},
    {"letters after, wrong", "HAUSTUER", "", 1, 5, {0x41, 'T', 'A'}, 0},
    {"vowel &", "HAUSTUER", "", 1, 6, {0x40, '&'}, 1},
    {"vowel & on a consonant", "HAUSTUER", "", 1, 5, {0x40, '&'}, 0},
    {"consonant $", "HAUSTUER", "", 1, 5, {0x40, '$'}, 1},
    {"consonant $ on a vowel", "HAUSTUER", "", 1, 2, {0x40, '$'}, 0},
    {"boundary - at a syllable", "HAUSTUER", "5", 1, 5, {0x40, '-'}, 1},
    {"boundary - at a morpheme", "HAUS@TUER", "", 1, 5, {0x40, '-'}, 1},
    {"boundary - at neither", "HAUSTUER", "", 1, 5, {0x40, '-'}, 0},
    {"morpheme # at a morpheme", "HAUS@TUER", "", 1, 5, {0x40, '#'}, 1},
    {"morpheme # at a syllable", "HAUSTUER", "5", 1, 5, {0x40, '#'}, 0},
    {"syllable + at a syllable", "HAUSTUER", "5", 1, 5, {0x40, '+'}, 1},
    {"syllable + at a morpheme", "HAUS@TUER", "", 1, 5, {0x40, '+'}, 0},
    {"back vowel \" A", "HAUSTUER", "", 1, 2, {0x40, '"'}, 1},
    {"back vowel \" E", "HAUSTUER", "", 1, 7, {0x40, '"'}, 0},
    {"plain vowel ? before AU", "HAUSTUER", "", 1, 2, {0x40, '?'}, 0},
    {"plain vowel ? before UE", "HAUSTUER", "", 1, 6, {0x40, '?'}, 1},
    {"plain vowel ? before EI", "HEIDE", "", 1, 2, {0x40, '?'}, 0},
    {"plain vowel ? before EEU", "SEEUFER", "", 1, 2, {0x40, '?'}, 0},
    {"stop %", "HAUSTUER", "", 1, 5, {0x40, '%'}, 1},
    {"stop % on S", "HAUSTUER", "", 1, 4, {0x40, '%'}, 0},
    {"letters before", "HAUSTUER", "", 5, 9, {0x49, 'U', 'S'}, 1},
    {"letters before, wrong", "HAUSTUER", "", 5, 9, {0x49, 'A', 'S'}, 0},
    {"before: - tests the cell after the position", "HAUS@TUER", "", 5, 9, {0x48, '-'}, 1},
    {"before: ? does not end AU", "HAUSTUER", "", 4, 9, {0x48, '?'}, 0},
    {"before the word's start fails", "HAUSTUER", "", 2, 5, {0x49, 'X', 'H'}, 0},
    {"past the word's end fails", "HAUSTUER", "", 6, 9, {0x40, 'T'}, 0},
    {"inverted 0x10", "HAUSTUER", "", 1, 5, {0x50, 'T'}, 0},
    {"inverted 0x10, other letter", "HAUSTUER", "", 1, 5, {0x50, 'X'}, 1},
    {"a list of patterns", "HAUSTUER", "", 1, 5, {0x40, 0x83, 'X', 'Y', 'T'}, 1},
    {"a list none of which holds", "HAUSTUER", "", 1, 5, {0x41, 0x82, 'T', 'A', 'S', 'U'}, 0},
    {"flag: class code after", "HAUS@TUER", "", 1, 5, {0x60}, 1},
    {"flag: not a vowel after", "HAUSTUER", "", 1, 5, {0x65}, 1},
    {"flag: a vowel after", "HAUSTUER", "", 1, 5, {0x66}, 0},
    {"flag: a vowel before", "HAUSTUER", "", 3, 5, {0x6E}, 1},
    {"flag: starts after", "HAUSTUER", "5", 1, 5, {0x67}, 1},
    {"flag: first cell starts, before", "HAUS@TUER", "", 5, 9, {0x6F}, 1},
    {"flag inverted", "HAUSTUER", "", 1, 5, {0x76}, 1},
    {"group EE stops at the first failure", "HAUSTUER", "", 1, 5, {0xEE, 4, 0x40, 'T', 0x40, 'X'}, 0},
    {"group EE, all hold", "HAUSTUER", "", 1, 5, {0xEE, 5, 0x40, 'T', 0x41, 'T', 'U'}, 1},
    {"group EF stops at the first success", "HAUSTUER", "", 1, 5, {0xEF, 4, 0x40, 'X', 0x40, 'T'}, 1},
    {"group EF, none holds", "HAUSTUER", "", 1, 5, {0xEF, 4, 0x40, 'X', 0x40, 'Y'}, 0},
    {"shared program", "HAUSTUER", "", 1, 5, {0x80}, 1},
    {"shared program through another", "HAUSTUER", "", 1, 5, {0x81}, 1},
    {"shared program fails", "HAUSTUER", "", 1, 4, {0x80}, 0},
    {"negation EC", "HAUSTUER", "", 1, 5, {0xEC, 0x40, 'T'}, 0},
    {"negation ED", "HAUSTUER", "", 1, 5, {0xED, 0x40, 'X'}, 1},
    {"ending with a vowel follows", "HAUS@TUER", "", 1, 5, {0xC0}, 0},
    {"two tests: both must hold", "HAUSTUER", "", 1, 5, {0x40, 'T', 0x66}, 0},
    {"no test holds", "HAUSTUER", "", 1, 5, {}, 1},
    // Context checks (the dictionary of these cases is a suffix dictionary, not class 5).
    {"ctx end at the word's end", "HAUSTUER", "", 5, 9, {0x01}, 1},
    {"ctx end at a syllable", "HAUSTUER", "5", 1, 5, {0x01}, 1},
    {"ctx end inside a syllable", "HAUSTUER", "", 1, 5, {0x01}, 0},
    {"ctx start at the word's start", "HAUSTUER", "", 1, 5, {0x02}, 0},
    {"ctx after: two runs follow", "HAUSTUER", "", 1, 3, {0x04}, 1},
    {"ctx before at the word's start", "HAUSTUER", "", 1, 5, {0x08}, 0},
    {"ctx onset: one consonant", "HAUSTUER", "", 1, 5, {0x10}, 1},
    {"ctx onset: two consonants, no onset", "HAUSTUER", "", 1, 4, {0x10}, 0},
    {"ctx coda: no syllable start among them", "HAUSTUER", "", 6, 9, {0x20}, 1},
    {"ctx coda: a syllable start, no coda", "HAUSTUER", "5", 6, 9, {0x20}, 0},
    // Malformed programs fail without reading past their end.
    {"pattern without its letters", "HAUSTUER", "", 1, 5, {0x41, 'T'}, -1},
    {"pattern op alone", "HAUSTUER", "", 1, 5, {0x40}, -1},
    {"list longer than the program", "HAUSTUER", "", 1, 5, {0x40, 0x85, 'T'}, -1},
    {"empty list", "HAUSTUER", "", 1, 5, {0x40, 0x80}, -1},
    {"group longer than the program", "HAUSTUER", "", 1, 5, {0xEE, 9, 0x40, 'T'}, -1},
    {"missing shared program", "HAUSTUER", "", 1, 5, {0x85}, -1},
    {"shared program calling itself", "HAUSTUER", "", 1, 5, {0x82}, -1},
    {"negation with nothing after it", "HAUSTUER", "", 1, 5, {0xEC}, -1},
};

// All cases run in one test, so the case name is what identifies a failure. To read a program,
// take {0x49, 'U', 'S'} with the match 5 to 9: it compares the two cells before cell 5, U in 3 and
// S in 4, in reading order, and holds. {0x50, 'T'} after HAUS fails because 0x10 inverts the test
// for T.
TEST_F(ConditionTest, EachFormOnFixtureWords) {
  for (const ConditionCase& c : kConditionCases) EXPECT_EQ(Run(c), c.expected) << c.name;
}

// Random bytes as programs: each gives holds, fails or malformed, and the sanitizer builds see
// that no read leaves the program (each is held in a vector of its exact size).
TEST_F(ConditionTest, RandomProgramsNeverReadPastTheirEnd) {
  // A fixed seed makes a failing program come up again on the next run. The unsigned arithmetic
  // wraps by definition, and the byte is taken from bit 16 upwards because the low bits of such a
  // generator repeat after short periods.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int i = 0; i < 5000; ++i) {
    // Lengths run from 0 to 12, so the empty program is tried too.
    Bytes program(next() % 13);
    for (uint8_t& b : program) b = next();
    // The start falls in 1 to 4 and the end in 6 to 9, so the match is never empty and stays
    // within the eight letters, whose exclusive end is 9. Braces evaluate from left to right,
    // which fixes the order of the two random draws.
    const ConditionCase c{"random", "HAUS@TUER", "37", 1 + next() % 4, 6 + next() % 4, program, 0};
    const int result = Run(c);
    EXPECT_TRUE(result == 1 || result == 0 || result == -1);
  }
}

TEST_F(ConditionTest, AnEndingWithAVowelAfterTheMatch) {
  WordCells& w = Load("HAUS@ER");
  // The ending class is set by hand on E and R, as if a search had found the ending ER. Without it
  // the same program fails, as the HAUS@TUER case in the table shows.
  w.cell[5].flags |= CELL_CLASS_ENDING;
  w.cell[6].flags |= CELL_CLASS_ENDING;
  MorphMatchData data{nullptr, 0};
  const uint8_t program[] = {0xC0};
  EXPECT_EQ(RunMorphConditionFull(ctx(), *dicts_.Get().morph[MORPH_SUFFIX], MORPH_SUFFIX, program, 1, 1, 5, 0, data,
                                  nullptr),
            1);
  // 0xD0 is 0xC0 with the inverting bit 0x10, so the same cells now make it fail.
  const uint8_t inverted[] = {0xD0};
  EXPECT_EQ(RunMorphConditionFull(ctx(), *dicts_.Get().morph[MORPH_SUFFIX], MORPH_SUFFIX, inverted, 1, 1, 5, 0,
                                  data, nullptr),
            0);
}

TEST_F(ConditionTest, VowelNumbersZeroToSeven) {
  for (uint8_t n = 0; n < 8; ++n) {
    // Starts at -1, outside the range 0 to 7, so a program that stores nothing is caught even when
    // 0 is expected.
    int vowel = -1;
    const ConditionCase c{"vowel", "HAUSTUER", "", 1, 5, {static_cast<uint8_t>(0xE0 | n)}, 1};
    EXPECT_EQ(Run(c, &vowel), 1);
    EXPECT_EQ(vowel, n);
  }
}

// ---------------------------------------------------------------------------------------------
// Morpheme search.

TEST_F(CellsTest, TheLongestAcceptedMatchWinsAndMarksItsCells) {
  FixtureDictionaries d;
  // The longest entry, but T follows HAUS in HAUSTUER, so its condition refuses it and the search
  // must fall back to a shorter one.
  d.AddMorph(MORPH_PREFIX_STEM, {"HAUS", "", 0x60, {0x40, 'X'}, {}});  // needs an X after it: refused
  // Three letters beat the two of HA. The program 0xE2 holds without testing a letter and supplies
  // vowel number 2.
  d.AddMorph(MORPH_PREFIX_STEM, {"HAU", "", 0x20, {0xE2}, {}});
  d.AddMorph(MORPH_PREFIX_STEM, {"HA", "", 0x60, {}, {}});
  d.Rebuild();
  Use(d);
  WordCells& w = Load("HAUSTUER");
  // A forward search returns the cell after the match: HAU fills cells 1 to 3, so the result is 4.
  EXPECT_EQ(MatchMorpheme(ctx(), MORPH_PREFIX_STEM, SEARCH_FORWARD, 1, w.end), 4);
  EXPECT_NE(w.cell[1].flags & CELL_MORPHEME_START, 0);
  EXPECT_EQ(w.cell[2].flags & CELL_CLASS_MASK, CELL_CLASS_STEM);
  EXPECT_EQ(w.cell[1].attribute, 0x20);  // the stress class
  EXPECT_EQ(w.cell[2].attribute, 2);     // the vowel number
  // The S lies just past HAU. A class here would mean that the refused HAUS had left marks behind.
  EXPECT_EQ(w.cell[4].flags & CELL_CLASS_MASK, 0);
}

TEST_F(CellsTest, BackwardSearchFromTheEndAndExactTests) {
  FixtureDictionaries d;
  d.AddMorph(MORPH_ENDING, {"EN", "", 0, {}, {}});
  d.AddMorph(MORPH_ENDING, {"N", "", 0, {}, {}});
  d.AddMorph(MORPH_CODA, {"CHT", "", 0, {}, {}});
  d.Rebuild();
  Use(d);
  WordCells& w = Load("SINGEN");
  // A backward search returns the first cell of the match instead of the cell after it. N alone
  // would also fit and give 6, but the longer EN wins. Since cells start at 1, a result of 0 is
  // free to mean that nothing was found.
  EXPECT_EQ(MatchMorpheme(ctx(), MORPH_ENDING, SEARCH_BACKWARD, 3, w.end), 5);  // EN starts at cell 5
  EXPECT_EQ(w.cell[5].flags & (CELL_MORPHEME_START | CELL_CLASS_MASK), CELL_MORPHEME_START | CELL_CLASS_ENDING);
  Load("NACHT");
  // With MORPH_EXACT the entry must cover the whole span: cells 3 to 5 are C, H and T.
  EXPECT_NE(MatchMorpheme(ctx(), MORPH_CODA | MORPH_EXACT, SEARCH_FORWARD, 3, 6), 0);
  EXPECT_EQ(MatchMorpheme(ctx(), MORPH_CODA | MORPH_EXACT, SEARCH_FORWARD, 2, 6), 0);  // ACHT is not CHT
  // Spans outside the word find nothing.
  EXPECT_EQ(MatchMorpheme(ctx(), MORPH_ENDING, SEARCH_BACKWARD, 0, 99), 0);
  EXPECT_EQ(MatchMorpheme(ctx(), 9, SEARCH_FORWARD, 1, 3), 0);
}

TEST_F(CellsTest, EntryPhonemesFillTheCells) {
  FixtureDictionaries d;
  // The three phoneme characters go to the three letters in turn: U to U, `~` to N, and `.` to G,
  // which gets no sound.
  d.AddMorph(MORPH_SUFFIX, {"UNG", "U~.", 0x40, {}, {}});
  d.Rebuild();
  Use(d);
  WordCells& w = Load("HALTUNG");
  EXPECT_EQ(MatchMorpheme(ctx(), MORPH_SUFFIX, SEARCH_BACKWARD, 3, w.end), 5);
  EXPECT_EQ(w.cell[5].phoneme, 'U');
  EXPECT_EQ(w.cell[6].phoneme, '~');
  EXPECT_EQ(w.cell[7].phoneme, 0);
  // The phoneme of this cell is 0, so only the flag shows that the entry decided it.
  EXPECT_NE(w.cell[7].flags & CELL_FROM_DICTIONARY, 0);
}

// ---------------------------------------------------------------------------------------------
// Syllables.

std::string Syllables(const WordCells& w) {
  std::string s;
  for (int i = FIRST_CELL; i < w.end; ++i) {
    // The first cell gets no hyphen even if it is flagged, so the expected strings need none at
    // the front.
    if (i > FIRST_CELL && (w.cell[i].flags & CELL_SYLLABLE_START) != 0) s += '-';
    s += static_cast<char>(w.cell[i].letter);
  }
  return s;
}

TEST_F(CellsTest, DivideSyllables) {
  FixtureDictionaries d;
  d.AddMorph(MORPH_ONSET, {"PFL", "", 0, {}, {}});
  d.AddMorph(MORPH_ONSET, {"TR", "", 0, {}, {}});
  d.AddMorph(MORPH_ONSET, {"HR", "", 0, {}, {}});  // would split CH before R
  d.AddMorph(MORPH_CODA, {"CHT", "", 0, {}, {}});
  d.AddMorph(MORPH_CODA, {"NG", "", 0, {}, {}});
  d.Rebuild();
  Use(d);
  // The cluster between two vowels decides the place. In ANPFLANZEN the letters NPFL end in the
  // onset PFL, which gives AN-PFLAN; NZ ends in no listed onset, so only the Z moves on to the
  // next syllable. In SICHRE the onset HR would cut CH in two, so the boundary moves to the R.
  const struct {
    const char* word;
    const char* divided;
  } cases[] = {
      {"KUCHEN", "KU-CHEN"},     // CH is never split
      {"ZUCKER", "ZU-CKER"},     // nor CK
      {"SICHRE", "SICH-RE"},     // an onset that would split CH moves on a letter
      {"NACHTE", "NACHTE"},      // a whole coda cluster: no boundary
      {"ANPFLANZEN", "AN-PFLAN-ZEN"},
      {"METRO", "ME-TRO"},
      {"FENSTER", "FEN-S-TER"},  // S before T starts a syllable, and the T another
      {"KASTEN", "KAS-TEN"},     // ST after a vowel: the last consonant starts the syllable
      {"KAMPFES", "KAMP-FES"},
      {"BAUEN", "BAU-EN"},       // a vowel after the nucleus AU
      {"SEEUFER", "SEE-U-FER"},
      {"ABTEI", "AB-TEI"},
  };
  for (const auto& c : cases) {
    WordCells& w = Load(c.word);
    DivideSyllables(ctx(), FIRST_CELL, w.end);
    EXPECT_EQ(Syllables(w), c.divided) << c.word;
  }
  // Loaded again because the cells still hold ABTEI from the loop. Cell 4 is the S, which must
  // carry its own class besides starting a syllable.
  WordCells& w = Load("FENSTER");
  DivideSyllables(ctx(), FIRST_CELL, w.end);
  EXPECT_EQ(w.cell[4].flags & CELL_CLASS_MASK, CELL_CLASS_S_ONSET);
}

// ---------------------------------------------------------------------------------------------
// The exception lexicon and the cell limit.

TEST_F(CellsTest, FortyNineLettersKeepFortyEightCells) {
  FixtureDictionaries d;
  Use(d);
  const std::string long49(49, 'A');
  // The cells in use are 1 to 48, so the end is 49 and the last letter is dropped without an
  // error.
  EXPECT_EQ(Load(long49.c_str()).end, FIRST_CELL + WORD_CELL_COUNT);
  // The expansion of an umlaut stops at the last cell too.
  const std::string umlautLast = std::string(47, 'B') + "[";
  // The 47 letters B leave one free cell. The `[` stands for an umlaut spelled A and E: the A
  // takes cell 48 and the E is lost.
  WordCells& w = Load(umlautLast.c_str());
  EXPECT_EQ(w.end, FIRST_CELL + WORD_CELL_COUNT);
  EXPECT_EQ(w.cell[w.end - 1].letter, 'A');
  // The cell past the end must stay 0 even when the word is full, since it is the guard that
  // closes the word.
  EXPECT_EQ(w.cell[w.end].letter, 0);
}

TEST_F(CellsTest, ExceptionHitsWritePhonemesBoundariesAndStress) {
  FixtureDictionaries d;
  // A digit takes no cell but sets the attribute of the phoneme before it, so the 1 lands on the a
  // in cell 2. The `@` is a phoneme here, not the morpheme mark it is in Load.
  d.AddException("VATER", "Fa1T@r");
  // The `[` takes no cell either; it makes the next phoneme start a morpheme. Four phonemes on two
  // letters need two more cells, so the end moves from 3 to 5 and the second a starts its morpheme
  // in cell 3.
  d.AddException("AB", "aP[aP");                                   // longer than the word: cells inserted
  d.AddException(std::string(47, 'B'), std::string(47, 'B') + "BB");  // would need 49 cells
  // An entry without phonemes gives only its word class, 1.
  d.AddException("DER", "", 1);
  d.Rebuild();
  Use(d);
  WordCells& w = Load("VATER");
  EXPECT_EQ(LookupExceptionWord(ctx(), FIRST_CELL, w.end), 6);
  EXPECT_EQ(w.cell[2].phoneme, 'a');
  EXPECT_EQ(w.cell[2].attribute, 1);
  EXPECT_NE(w.cell[5].flags & CELL_FROM_DICTIONARY, 0);

  WordCells& ab = Load("AB");
  EXPECT_EQ(LookupExceptionWord(ctx(), FIRST_CELL, ab.end), 5);
  EXPECT_EQ(ab.end, 5);
  EXPECT_NE(ab.cell[3].flags & CELL_MORPHEME_START, 0);
  EXPECT_EQ(ab.cell[4].phoneme, 'P');
  EXPECT_EQ(ab.cell[5].letter, 0);  // the guard moved along

  const std::string b47(47, 'B');
  WordCells& b = Load(b47.c_str());
  // The word itself fits, but its 49 phonemes would not, so the entry is refused and the result is
  // the same 0 as for no match.
  EXPECT_EQ(LookupExceptionWord(ctx(), FIRST_CELL, b.end), 0);

  WordCells& der = Load("DER");
  // A result of 0 means that no phonemes were written, not that the word is unknown: the class is
  // still stored, so a caller must not take 0 as a reason to ignore it.
  EXPECT_EQ(LookupExceptionWord(ctx(), FIRST_CELL, der.end), 0);
  EXPECT_EQ(GermanState(ctx()).wordAttribute, 1);
}

}  // namespace
}  // namespace de
