// A reading tool for authoring the dictionaries: each word of stdin (UTF-8, one a line) is read
// by the rules alone and by the whole word stage, and the two readings are printed side by side.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "hand_word.h"
#include "lang/italian/letter_to_sound.h"

namespace {

std::string Letters(const std::string& word) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if ((c >= 'A' && c <= 'Z') || c == '`') {
      out += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < word.size()) {
      const auto d = static_cast<unsigned char>(word[++i]) | 0x20;
      const char base = d == 0xA0 ? 'A' : (d == 0xA8 || d == 0xA9) ? 'E' : d == 0xAC ? 'I' : (d == 0xB2 || d == 0xB3) ? 'O' : 'U';
      out += base;
      out += '`';
    }
  }
  return out;
}

std::string RulesOnly(const std::string& letters, int& position, int forced = 0) {
  it::test::HandWord w("&" + letters);
  it::ItalianWordStage& st = w.state();
  vlmr::StageCursor& s2 = w.ctx().Cursor(vlmr::STAGE_2);
  st.firstLetter = w.at(1);
  st.shared.curBoundary = w.first();
  st.shared.curLast = w.last();
  s2.work1 = w.at(1);
  s2.work2 = w.last();
  st.stressPosition = static_cast<uint8_t>(forced);
  if (forced != 0 || !it::StressFromWordTable(w.ctx(), st.firstLetter)) it::PlaceStress(w.ctx());
  // the stressed vowel counted from the end
  position = 0;
  int vowels = 0;
  for (vlmr::SegmentNode* n = w.last(); n != nullptr && n != w.first(); n = n->prev) {
    if (n->symbol == 'A' || n->symbol == 'E' || n->symbol == 'I' || n->symbol == 'O' || n->symbol == 'U') ++vowels;
    if (n->symbol == '1') position = vowels;
  }
  it::RunLetterToSound(w.ctx());
  it::ApplyStressMarks(w.ctx());
  return w.Dump();
}

std::string Whole(const std::string& letters, int& cls) {
  it::test::HandWord w("&" + letters);
  w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
  it::PhonetiseWord(w.ctx());
  cls = w.state().wordClass;
  return w.Dump();
}

}  // namespace

int main() {
  std::string word;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line[0] == '#') continue;
    // a word, and optionally a stress position to read it with instead of the rules
    const size_t blank = line.find(' ');
    word = line.substr(0, blank);
    const int forced = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
    const std::string letters = Letters(word);
    if (letters.empty()) continue;
    int cls = 0;
    int position = 0;
    const std::string rules = RulesOnly(letters, position);
    const std::string whole = Whole(letters, cls);
    int unused = 0;
    const std::string withForced = forced != 0 ? RulesOnly(letters, unused, forced) : rules;
    std::printf("%s %s %d %s %d %s\n", word.c_str(), rules.c_str(), position, whole.c_str(), cls, withForced.c_str());
  }
  return 0;
}
