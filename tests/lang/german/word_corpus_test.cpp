// German text of every kind through stages 1 and 2: it never stalls and never reads out of bounds
// (the sanitizer builds check the reads), and two contexts on two threads phonetise words at once
// without sharing any word-stage state.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "word_fixture.h"

namespace de {
namespace {

using test::FixtureDictionaries;

// Dictionaries with a little of everything, so that the morphology's paths run too.
const FixtureDictionaries& Busy() {
  static FixtureDictionaries f;
  static const bool built = [] {
    f.AddException("VATER", "Fa1T@r");
    f.AddException("DER", "", 1);
    f.AddException("UND", "", 2);
    f.AddException("HAUS", "Hf1S");
    f.AddMorph(MORPH_ENDING, {"EN", "", 0, {}, {}});
    f.AddMorph(MORPH_ENDING, {"E", "", 0, {0x65}, {}});
    f.AddMorph(MORPH_ENDING, {"ERN", "", 0, {0x01}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"VER", "", 0, {}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"EIN", "", 0x60, {0x3F}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"AN", "", 0x20, {0xEF, 4, 0x40, '$', 0x48, '-'}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"BAHN", "B.aN", 0x60, {0xE1}, {}});
    f.AddMorph(MORPH_PREFIX_STEM, {"HOF", "", 0x60, {}, {0, 1}});
    f.AddMorph(MORPH_SUFFIX, {"UNG", "U~.", 0x40, {0x80}, {}});
    f.AddMorph(MORPH_SUFFIX, {"HEIT", "", 0xC0, {0xC0, 0xD0}, {}});
    f.AddMorph(MORPH_SUFFIX, {"LICH", "", 0x80, {0x50, '&'}, {}});
    f.AddProgram(MORPH_SUFFIX, {0x08});
    f.AddMorph(MORPH_ONSET, {"PFL", "", 0, {}, {}});
    f.AddMorph(MORPH_ONSET, {"STR", "", 0, {}, {}});
    f.AddMorph(MORPH_CODA, {"CHT", "", 0, {}, {}});
    f.AddMorph(MORPH_CODA, {"NG", "", 0, {}, {}});
    f.AddGPrefix("ANG");
    f.AddGPrefix("EING");
    f.AddVowelStem(0, "DANAK");
    f.AddVowelStem(2, "TUA");
    f.AddST("AAT");
    f.AddST("ADT");
    f.AddSP("IEL");
    f.Rebuild();
    return true;
  }();
  (void)built;
  return f;
}

std::vector<std::string> Corpus() {
  std::vector<std::string> texts = {
      "Der Vater f\xE4hrt mit der Bahn nach Kanadareise und Autobahn. ",
      "Die Stra\xDF" "e ist ~sehr gro\xDF; \xC4rger, \xD6l und \xDC" "bermut. ",
      "Hauptbahnhofsvorsteherstellvertreterinnenausbildungsverordnungs\xE4nderungsgesetz",
      "Donaudampfschifffahrtselektrizit\xE4tenhauptbetriebswerkbauunterbeamtengesellschaft ",
      "geht's, wie's kommt; 'Kuchen' und Hasen's ",
      "\x1b[1I" "H1a2fS d1N! a \x1b[0I" "Bundesstaat angehen Angst ",
      "A E I O U Y Q X QU SCH TZ CK CH CHS PH RH TH THEO KOE AEU EEU ",
      "Verein Vereinigung Heiterkeit Freiheit Anpflanzung Stra\xDF" "enbahn ",
      "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz ",
      "\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4 ",
      "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF",
      "\x1b[3f" "der und der und der Haus und der \x1b[0f" "der ",
      "\x1b[25v" "haben lesen Segel Atem \x1b[13v",
  };
  // Words of 1 to 60 letters, drawn from letters the rules decide on.
  std::mt19937 gen(1234);
  const std::string letters = "aeiouyAEIOUbcdfghjklmnpqrstvwxzSCHTKQ\xE4\xF6\xFC\xDF\xC4'~";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(letters.size()) - 1);
  for (int t = 0; t < 30; ++t) {
    std::string s;
    for (int len = 1; len <= 60; len += 1 + t % 7) {
      for (int i = 0; i < len; ++i) s += letters[pick(gen)];
      s += ' ';
    }
    texts.push_back(s);
  }
  return texts;
}

TEST(GermanWordCorpus, NeverStallsAndReadsEveryText) {
  const FixtureDictionaries empty;
  for (const std::string& text : Corpus()) {
    // Empty when the run did not finish or a pool invariant broke after some step.
    const std::string busy = test::ReadWordsFlowing(&Busy().Get(), text);
    const std::string plain = test::ReadWordsFlowing(&empty.Get(), text);
    EXPECT_FALSE(plain.empty()) << text;
    EXPECT_FALSE(busy.empty()) << text;
  }
}

// Two contexts on two threads read different texts at once, each many times; every reading must
// equal the one made alone.
TEST(ThreadsGermanWordStage, TwoContextsPhonetiseAtOnce) {
  const std::string texts[2] = {
      "Der Vater verein Bundesstaat angehen Kanadareise Stra\xDF" "e ",
      "Anpflanzung Heiterkeit Hauptbahnhof Autobahn haben Zug Zeit ",
  };
  std::string alone[2];
  for (int i = 0; i < 2; ++i) {
    alone[i] = test::ReadWordsFlowing(&Busy().Get(), texts[i]);
    ASSERT_FALSE(alone[i].empty());
  }
  std::string seen[2];
  int mismatches[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        seen[i] = test::ReadWordsFlowing(&Busy().Get(), texts[i]);
        if (seen[i] != alone[i]) ++mismatches[i];
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(mismatches[i], 0) << seen[i] << " / " << alone[i];
  }
}

}  // namespace
}  // namespace de

namespace de {
namespace {

// Replaces every word that begins with HAUS by the user's phonemes (its letters become Phonetic
// nodes of the same symbols).
bool HausLexicon(vlmr::EngineContext& ctx) {
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_2);
  std::string key;
  for (vlmr::SegmentNode* x = cur.work1; x != nullptr && key.size() < 4; x = x->next) {
    key += static_cast<char>(x->symbol);
    if (x == cur.work2) break;
  }
  if (key != "HAUS") return false;
  for (vlmr::SegmentNode* x = cur.work1; x != nullptr; x = x->next) {
    x->SetKind(vlmr::NodeKind::Phonetic);
    if (x == cur.work2) break;
  }
  return true;
}

TEST(GermanWordCorpus, UserLexiconWordsAmongOthers) {
  const FixtureDictionaries empty;
  vlmr::SetUserLexiconHook(HausLexicon);
  for (const std::string& text : Corpus()) {
    const std::string with = test::ReadWordsFlowing(&empty.Get(), "Haus " + text + " Hausaufgaben haus");
    EXPECT_FALSE(with.empty()) << text;
  }
  vlmr::SetUserLexiconHook(nullptr);
}

}  // namespace
}  // namespace de
