// Scratch probe (not committed).
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include "word_fixture.h"
namespace de {
namespace {
// Boils a marked reading down to one symbol per token plus the main stress: `F e r _! d2^! N`
// becomes `F e r | d1 N`.
std::string Primary(const std::string& text) {
  std::istringstream in(test::ReadWords(&BuiltInDictionaries(), text, {false, true}));
  std::string out, token;
  while (in >> token) {
    // A lone 3 is the tertiary mark, which HeldPhonemes passes on as its own token.
    if (token == "3") continue;
    if (!out.empty()) out += ' ';
    out += token[0] == '_' ? '|' : token[0];
    // Level 2 is written as 1; levels 1 and 3 leave no digit.
    if (token.size() > 1 && token[1] == '2') out += '1';
  }
  return out;
}
TEST(ZZProbe, Words) {
  const char* path = std::getenv("PROBE_WORDS");
  if (path == nullptr) GTEST_SKIP();
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // With no tab, find gives npos and substr keeps the whole line.
    std::string word = line.substr(0, line.find('\t'));
    std::cout << "OUT\t" << word << "\t" << Primary(word) << "\t" << test::ReadWords(&BuiltInDictionaries(), word, {true, false}) << "\n";
  }
}
}  // namespace
}  // namespace de
namespace de {
namespace {
TEST(ZZProbe, Cells) {
  // Holds the words themselves, split at whitespace, whereas PROBE_WORDS names a file.
  const char* wl = std::getenv("PROBE_CELLS");
  if (wl == nullptr) GTEST_SKIP();
  test::GermanWords words(&BuiltInDictionaries());
  vlmr::EngineContext ctx(words.Module());
  vlmr::SetEngineDefaults(ctx);
  fr::ResetWordStage(ctx);
  std::istringstream in(wl);
  std::string word;
  while (in >> word) {
    LoadWordCells(ctx, word.c_str());
    bool whole = DecomposeWord(ctx);
    WordCells& w = GermanState(ctx).cells;
    std::cout << word << (whole ? " WHOLE" : "") << ":";
    for (int i = FIRST_CELL; i < w.end; ++i) {
      const LetterCell& c = w.cell[i];
      // A cell with both flags prints only the morpheme mark; std::dec stops hex carrying over to
      // later numbers.
      if (c.flags & CELL_MORPHEME_START) std::cout << " |" << int(c.flags & 7) << ":" << std::hex << int(c.attribute) << std::dec << " ";
      else if (c.flags & CELL_SYLLABLE_START) std::cout << ".";
      std::cout << c.letter;
      if (c.phoneme) std::cout << "(" << c.phoneme << ")";
    }
    std::cout << "\n";
  }
}
}  // namespace
}  // namespace de
