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
  std::vector<std::string> sayings;     // everyday yes/no questions without their end mark, UTF-8
  std::string exclamation;              // an exclamation and the same words as a statement
  std::string exclaimedStatement;
  bool marksExclamation;                // the language's reading gives `!` a melody of its own
  std::vector<int> voices;              // voice 0 and the high voices
};

// Everyday yes/no questions, each said as a question and as a statement. French and Spanish read
// `!` as the end of a statement (their sentence-end rules keep only `?` and `.`); German and
// Italian give it an emphatic melody. Voice 8 is a female voice in every engine; German's lies at
// 152 Hz and its voice 7 at 203 Hz, so German takes both.
const Sentences& SentencesFor(const std::string& code) {
  static const std::map<std::string, Sentences> sentences = {
      {"fr",
       {{"Tu as vu le film", "Elle vient ce soir", "Le train est en retard", "Ils habitent à Paris",
         "Vous avez faim", "Tu es prêt", "Il pleut encore", "On part demain matin", "Tu aimes le café",
         "La porte est fermée"},
        "Quelle surprise !", "Quelle surprise.", false, {0, 8}}},
      {"de",
       {{"Ist die Tür offen", "Hast du Hunger", "Ist das Wasser kalt", "Hast du den Schlüssel",
         "Kommst du morgen mit", "Fährt der Bus heute", "Kennst du meinen Bruder", "Regnet es noch",
         "Bist du müde", "Hat der Laden offen"},
        "Was für eine Überraschung!", "Was für eine Überraschung.", true, {0, 7, 8}}},
      {"it",
       {{"Vieni con noi stasera", "Il treno è in ritardo", "Ti piace il caffè", "Hai visto il film",
         "Hai fame", "Piove ancora", "Sei stanco", "La porta è chiusa", "Parli inglese",
         "Avete finito il lavoro"},
        "Che sorpresa!", "Che sorpresa.", true, {0, 8}}},
      {"es",
       {{"Hay pan en el horno", "Tienes hambre", "Ya llegó el autobús", "Cerraste la puerta",
         "Te gusta el café", "Está lloviendo", "Vienes mañana", "Hablas inglés", "Tu hermano vive aquí",
         "Está abierta la tienda"},
        "¡Qué sorpresa!", "Qué sorpresa.", false, {0, 8}}},
  };
  return sentences.at(code);
}

// The words as a yes/no question, in the language's spelling: French sets a space before `?`,
// Spanish opens the question with `¿`.
std::string Question(const std::string& code, const std::string& words) {
  if (code == "fr") return words + " ?";
  if (code == "es") return "¿" + words + "?";
  return words + "?";
}

std::string Statement(const std::string& words) { return words + "."; }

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

class Contour : public ::testing::TestWithParam<std::string> {};

TEST_P(Contour, AQuestionEndsHighAboveItsStatement) {
  const Engine& e = EngineFor(GetParam());
  const Sentences& s = SentencesFor(GetParam());
  for (int voice : s.voices) {
    for (const std::string& words : s.sayings) {
      const std::string question = Question(GetParam(), words);
      const PitchEnding q = EndingOf(Track(e, question, voice));
      const PitchEnding d = EndingOf(Track(e, Statement(words), voice));
      ASSERT_GT(q.endHz, 0) << question << " voice " << voice;
      ASSERT_GT(d.endHz, 0) << words << " voice " << voice;
      EXPECT_GE(Semitones(q.endHz, d.endHz), 4.0) << question << " voice " << voice;
      EXPECT_GE(Semitones(q.endHz, q.medianHz), 0.0) << question << " voice " << voice;
    }
  }
}

TEST_P(Contour, AStatementFallsUnderItsMedian) {
  const Engine& e = EngineFor(GetParam());
  const Sentences& s = SentencesFor(GetParam());
  for (int voice : s.voices) {
    for (const std::string& words : s.sayings) {
      const PitchEnding d = EndingOf(Track(e, Statement(words), voice));
      ASSERT_GT(d.endHz, 0) << words << " voice " << voice;
      EXPECT_LE(Semitones(d.endHz, d.medianHz), -2.0) << words << " voice " << voice;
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
    for (const std::string& text : {Question(GetParam(), s.sayings[0]), Statement(s.sayings[0]),
                                     Question(GetParam(), s.sayings[1]), Statement(s.sayings[1])}) {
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
