// The sentence melody as a listener hears it, in every engine: a yes/no question ends high, above
// the same words said as a statement and not under its own median pitch; a statement ends low,
// under its median; an exclamation differs from a statement where the language marks it; and no
// voice holds one pitch long, as a voice pinned at a ceiling does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engines.h"
#include "support/cp1252.h"
#include "support/pitch_track.h"
#include "support/sound_measures.h"

namespace vlmr::test {
namespace {

struct Sentences {
  std::vector<std::string> questions;   // yes/no questions, UTF-8
  std::vector<std::string> statements;  // the same words said as statements
  std::string exclamation;              // an exclamation and the same words as a statement
  std::string exclaimedStatement;
  bool marksExclamation;                // the language's reading gives `!` a melody of its own
};

// Everyday yes/no questions. French and Spanish read `!` as the end of a statement (their
// sentence-end rules keep only `?` and `.`); German and Italian give it an emphatic melody.
const Sentences& SentencesFor(const std::string& code) {
  static const std::map<std::string, Sentences> sentences = {
      {"fr",
       {{"Tu as vu le film ?", "Elle vient ce soir ?", "Le train est en retard ?", "Ils habitent à Paris ?"},
        {"Tu as vu le film.", "Elle vient ce soir.", "Le train est en retard.", "Ils habitent à Paris."},
        "Quelle surprise !", "Quelle surprise.", false}},
      {"de",
       {{"Ist die Tür offen?", "Hast du Hunger?", "Ist das Wasser kalt?", "Hast du den Schlüssel?"},
        {"Ist die Tür offen.", "Hast du Hunger.", "Ist das Wasser kalt.", "Hast du den Schlüssel."},
        "Was für eine Überraschung!", "Was für eine Überraschung.", true}},
      {"it",
       {{"Vieni con noi stasera?", "Il treno è in ritardo?", "Ti piace il caffè?", "Hai visto il film?"},
        {"Vieni con noi stasera.", "Il treno è in ritardo.", "Ti piace il caffè.", "Hai visto il film."},
        "Che sorpresa!", "Che sorpresa.", true}},
      {"es",
       {{"¿Hay pan en el horno?", "¿Tienes hambre?", "¿Ya llegó el autobús?", "¿Cerraste la puerta?"},
        {"Hay pan en el horno.", "Tienes hambre.", "Ya llegó el autobús.", "Cerraste la puerta."},
        "¡Qué sorpresa!", "Qué sorpresa.", false}},
  };
  return sentences.at(code);
}

const std::vector<int16_t>& Spoken(const Engine& e, const std::string& utf8, int voice) {
  static std::map<std::tuple<std::string, std::string, int>, std::vector<int16_t>> cache;
  const auto key = std::make_tuple(std::string(e.code), utf8, voice);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, SpeakInVoice(e.module(), ToCp1252(utf8), voice)).first;
  return it->second;
}

const std::vector<double>& Track(const Engine& e, const std::string& utf8, int voice) {
  static std::map<std::tuple<std::string, std::string, int>, std::vector<double>> cache;
  const auto key = std::make_tuple(std::string(e.code), utf8, voice);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, TrackPitch(Spoken(e, utf8, voice), 11025)).first;
  return it->second;
}

// Voice 0 and the female voice 8 (German too: its engine offers voices 0-8).
constexpr int kVoices[] = {0, 8};

class Contour : public ::testing::TestWithParam<std::string> {};

TEST_P(Contour, AQuestionEndsHighAboveItsStatement) {
  const Engine& e = EngineFor(GetParam());
  const Sentences& s = SentencesFor(GetParam());
  for (int voice : kVoices) {
    for (size_t i = 0; i < s.questions.size(); ++i) {
      const PitchEnding q = EndingOf(Track(e, s.questions[i], voice));
      const PitchEnding d = EndingOf(Track(e, s.statements[i], voice));
      ASSERT_GT(q.endHz, 0) << s.questions[i] << " voice " << voice;
      ASSERT_GT(d.endHz, 0) << s.statements[i] << " voice " << voice;
      EXPECT_GE(Semitones(q.endHz, d.endHz), 4.0) << s.questions[i] << " voice " << voice;
      EXPECT_GE(Semitones(q.endHz, q.medianHz), 0.0) << s.questions[i] << " voice " << voice;
    }
  }
}

TEST_P(Contour, AStatementFallsUnderItsMedian) {
  const Engine& e = EngineFor(GetParam());
  const Sentences& s = SentencesFor(GetParam());
  for (int voice : kVoices) {
    for (const std::string& statement : s.statements) {
      const PitchEnding d = EndingOf(Track(e, statement, voice));
      ASSERT_GT(d.endHz, 0) << statement << " voice " << voice;
      EXPECT_LE(Semitones(d.endHz, d.medianHz), -2.0) << statement << " voice " << voice;
    }
  }
}

TEST_P(Contour, AnExclamationDiffersWhereTheLanguageMarksIt) {
  const Engine& e = EngineFor(GetParam());
  const Sentences& s = SentencesFor(GetParam());
  const std::vector<int16_t>& exclaimed = Spoken(e, s.exclamation, 0);
  const std::vector<int16_t>& stated = Spoken(e, s.exclaimedStatement, 0);
  ASSERT_FALSE(exclaimed.empty());
  ASSERT_FALSE(stated.empty());
  if (s.marksExclamation) EXPECT_NE(exclaimed, stated);
  else EXPECT_EQ(exclaimed, stated);
}

// A pitch held within 0.3 semitones over more than 300 ms of voiced speech is a voice pinned at
// a limit, not a melody: in every voice, questions and statements alike.
TEST_P(Contour, NoVoiceHoldsOnePitch) {
  const Engine& e = EngineFor(GetParam());
  const Sentences& s = SentencesFor(GetParam());
  for (int voice = 0; voice < e.voiceCount; ++voice) {
    for (const std::string& text : {s.questions[0], s.statements[0], s.questions[1], s.statements[1]}) {
      const std::vector<double>& track = Track(e, text, voice);
      ASSERT_GT(EndingOf(track).medianHz, 0) << text << " voice " << voice;
      EXPECT_LE(LongestPitchHoldMs(track), 300) << text << " voice " << voice;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, Contour, ::testing::ValuesIn(EngineCodes()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vlmr::test
