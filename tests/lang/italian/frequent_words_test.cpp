// Frequent words read by the whole word stage (dictionaries, stress rules, letter-to-sound): each
// must come out stressed on the vowel its mark names, with the marked quality of e and o, and
// with its class when one is given. The list and its marks are in data/frequent_words.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hand_word.h"

namespace {

struct Marked {
  std::string token;
  std::string letters;  // capitals and grave marks, as stage 1 hands the word on
  int vowelsAfter = 0;  // sounded vowels after the stressed one
  char quality = 0;     // 'o' open, 'c' closed, 0 not an e or o
  int cls = -1;
};

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// Reads one marked token: UTF-8 à è é ì ò ó ù (and capitals) mark the stressed vowel.
bool ParseToken(const std::string& token, Marked& m) {
  m.token = token;
  std::string t = token;
  bool written = true;
  if (!t.empty() && t[0] == '^') {
    written = false;
    t = t.substr(1);
  }
  const size_t slash = t.find('/');
  if (slash != std::string::npos) {
    m.cls = std::stoi(t.substr(slash + 1));
    t = t.substr(0, slash);
  }
  std::string plain;
  int marked = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == 0xC3 && i + 1 < t.size()) {
      const auto d = static_cast<unsigned char>(t[++i]) | 0x20;
      switch (d) {
        case 0xA0: plain += 'A'; break;
        case 0xA8: plain += 'E'; m.quality = 'o'; break;
        case 0xA9: plain += 'E'; m.quality = 'c'; break;
        case 0xAC: plain += 'I'; break;
        case 0xB2: plain += 'O'; m.quality = 'o'; break;
        case 0xB3: plain += 'O'; m.quality = 'c'; break;
        case 0xB9: plain += 'U'; break;
        default: return false;
      }
      marked = static_cast<int>(plain.size()) - 1;
    } else if (c >= 'a' && c <= 'z') {
      plain += static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      plain += static_cast<char>(c);
    } else {
      return false;
    }
  }
  if (marked < 0) return false;
  // Sounded vowels after the stressed one: an i or u directly before another vowel is a glide
  // (or only marks the sound of c, g, sc).
  for (size_t i = static_cast<size_t>(marked) + 1; i < plain.size(); ++i) {
    if (!IsVowel(plain[i])) continue;
    if ((plain[i] == 'I' || plain[i] == 'U') && i + 1 < plain.size() && IsVowel(plain[i + 1])) continue;
    ++m.vowelsAfter;
  }
  m.letters = plain;
  if (written && marked == static_cast<int>(plain.size()) - 1) m.letters += '`';
  return true;
}

std::vector<Marked> ReadList() {
  std::vector<Marked> out;
  std::ifstream in(std::string(VLMR_IT_TEST_DATA) + "/frequent_words.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string token;
    while (words >> token) {
      Marked m;
      if (ParseToken(token, m)) {
        out.push_back(m);
      } else {
        ADD_FAILURE() << "malformed token " << token;
      }
    }
  }
  return out;
}

bool IsVowelPhoneme(char c) { return c == 'A' || c == 'E' || c == 'a' || c == 'I' || c == 'O' || c == 'o' || c == 'U'; }

TEST(FrequentWords, StressedWhereMarked) {
  const std::vector<Marked> list = ReadList();
  ASSERT_GT(list.size(), 500u);
  int wrong = 0;
  for (const Marked& m : list) {
    it::test::HandWord w("&" + m.letters);
    w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
    ASSERT_TRUE(it::PhonetiseWord(w.ctx())) << m.token;
    const std::string dump = w.Dump();  // & then the phonemes, `1` after the stressed one
    const size_t mark = dump.find('1');
    const bool one = mark != std::string::npos && mark > 0 && dump.find('1', mark + 1) == std::string::npos;
    bool ok = one && IsVowelPhoneme(dump[mark - 1]);
    if (ok) {
      int after = 0;
      // an I before another vowel is the glide the letters write (occhio, parecchio)
      for (size_t i = mark + 1; i < dump.size(); ++i) {
        if (!IsVowelPhoneme(dump[i])) continue;
        if (dump[i] == 'I' && i + 1 < dump.size() && IsVowelPhoneme(dump[i + 1])) continue;
        ++after;
      }
      const char v = dump[mark - 1];
      ok = after == m.vowelsAfter;
      if (m.quality == 'o') ok = ok && (v == 'a' || v == 'o');
      if (m.quality == 'c') ok = ok && (v == 'E' || v == 'O');
    }
    if (m.cls >= 0) ok = ok && w.state().wordClass == m.cls;
    if (!ok) ++wrong;
    EXPECT_TRUE(ok) << m.token << " read " << dump << " class " << int(w.state().wordClass);
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

namespace {

// Function words are read without stress and take their class: pronouns, forms of essere and
// avere, conjunctions and question words (data/function_words.txt: word and class).
TEST(FunctionWords, UnstressedWithTheirClass) {
  std::ifstream in(std::string(VLMR_IT_TEST_DATA) + "/function_words.txt");
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string word;
    int cls = -1;
    fields >> word >> cls;
    // capitals, an accented final vowel as the vowel and the grave mark
    std::string letters;
    for (size_t i = 0; i < word.size(); ++i) {
      const auto c = static_cast<unsigned char>(word[i]);
      if (c == 0xC3 && i + 1 < word.size()) {
        const auto d = static_cast<unsigned char>(word[++i]) | 0x20;
        letters += d == 0xA0 ? 'A' : (d == 0xA8 || d == 0xA9) ? 'E' : d == 0xAC ? 'I' : (d == 0xB2 || d == 0xB3) ? 'O' : 'U';
        letters += '`';
      } else {
        letters += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      }
    }
    it::test::HandWord w("&" + letters);
    w.ctx().Cursor(vlmr::STAGE_2).firstMasked = w.first();
    ASSERT_TRUE(it::PhonetiseWord(w.ctx())) << word;
    const std::string dump = w.Dump();
    EXPECT_EQ(dump.find_first_of("123"), std::string::npos) << word << " read " << dump;
    EXPECT_EQ(w.state().wordClass, cls) << word;
    ++count;
  }
  EXPECT_GT(count, 90);
}

}  // namespace
