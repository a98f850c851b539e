// The German engine with its normaliser bound: digits, dates and times in a text reach the word
// stage as German number words, read as the same words written out would be.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lang/german/alphabet.h"
#include "lang/german/german_module.h"
#include "norm_harness.h"
#include "pipeline/engine_context.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "support/pipeline_runner.h"

namespace de {
namespace {

bool HoldProsody(vlmr::EngineContext&) { return false; }

// The German engine with stage 3 held, so that what stage 2 hands on stays in the stage-3 span.
const vlmr::LanguageModule& WordsOnlyModule() {
  static const vlmr::LanguageModule module = [] {
    vlmr::LanguageModule m = Module();
    m.RunProsodyStage = HoldProsody;
    return m;
  }();
  return module;
}

// Every Phonetic symbol of the stage-3 span (word boundaries included), a stressed symbol
// followed by its level.
std::string HeldPhonemes(vlmr::EngineContext& ctx) {
  std::string out;
  const vlmr::StageCursor& s3 = ctx.Cursor(vlmr::STAGE_3);
  for (const vlmr::SegmentNode* n = s3.first; n != nullptr; n = n == s3.last ? nullptr : n->next) {
    if (n->Kind() != vlmr::NodeKind::Phonetic || n->symbol == 0) continue;
    out += static_cast<char>(n->symbol);
    if (n->Stress() != 0) out += static_cast<char>('0' + n->Stress());
  }
  return out;
}

// What stages 1 and 2 make of a text (Windows-1252), through the normaliser when asked.
std::string Phonemes(const std::string& text, bool normalise) {
  vlmr::test::TestEngine engine(WordsOnlyModule(), 11025);
  vlmr::test::RunResult run;
  if (normalise) {
    EXPECT_TRUE(engine.SetNormaliser(true));
    run = engine.Speak(text, 400000, true);
  } else {
    EXPECT_EQ(engine.Feed(text), static_cast<int>(text.size())) << text;
    run = engine.RunToEnd(200000, true);
  }
  EXPECT_TRUE(run.finished) << text;
  EXPECT_EQ(run.invariantFailure, nullptr) << text << ": at step " << run.failedAtStep;
  return HeldPhonemes(engine.ctx());
}

std::string* g_tapped = nullptr;
void Tap(uint8_t c) {
  if (g_tapped != nullptr) g_tapped->push_back(static_cast<char>(c));
}

// The text the German module's front end hands to stage 1 (end-of-text codes removed, runs of
// blanks and line feeds as one blank, none at the ends).
std::string NormalisedByTheEngine(const std::string& text) {
  vlmr::test::TestEngine engine(Module(), 11025);
  EXPECT_TRUE(engine.SetNormaliser(true));
  std::string tapped;
  g_tapped = &tapped;
  vlmr::SetParseCharTap(Tap);
  const vlmr::test::RunResult run = engine.Speak(text, 4000000, false);
  vlmr::SetParseCharTap(nullptr);
  g_tapped = nullptr;
  EXPECT_TRUE(run.finished) << text;
  const std::string end(vlmr::END_OF_TEXT_CODES, vlmr::END_OF_TEXT_LENGTH);
  const size_t at = tapped.find(end);
  if (at != std::string::npos) tapped.resize(at);
  return test::Collapse(tapped);
}

constexpr const char* kSentence = "Am 3.4.1998 um 15:30 Uhr kamen 3.500 Leute.";

TEST(GermanFrontEnd, TheModuleNormalisesDatesTimesAndAmounts) {
  EXPECT_EQ(NormalisedByTheEngine(kSentence),
            "Am dritten vierten neunzehn hundert achtundneunzig um fuenfzehn Uhr dreissig kamen drei tausend fuenf "
            "hundert Leute.");
}

TEST(GermanFrontEnd, NoDigitIsSpelledInTheSentence) {
  // With the normaliser the word stage reads exactly the number words written out.
  const std::string normalised = Phonemes(kSentence, true);
  const std::string written = Phonemes(
      "Am dritten vierten neunzehn hundert achtundneunzig um fuenfzehn Uhr dreissig kamen drei tausend fuenf "
      "hundert Leute.",
      false);
  EXPECT_FALSE(normalised.empty());
  EXPECT_EQ(normalised, written);
}

// The normaliser writes ue for u umlaut and ss for sharp s; the word stage must read them as the
// letters themselves.
TEST(GermanFrontEnd, TheNormalisersUmlautSpellingReadsAsTheLetter) {
  EXPECT_EQ(Phonemes("fuenf", false), Phonemes("f\xFCnf", false));
  EXPECT_EQ(Phonemes("fuenfzehn", false), Phonemes("f\xFCnfzehn", false));
}

// "dreissig", as the number speller writes it, must not be cut drei|ssig and read with s then z:
// the exception lexicon gives it the one s of "drei\xDFig".
TEST(GermanFrontEnd, TheNormalisersSharpSSpellingReadsAsTheLetter) {
  EXPECT_EQ(Phonemes("dreissig", false), Phonemes("drei\xDFig", false));
}

TEST(GermanFrontEnd, PlainWordsReadTheSameWithTheNormaliser) {
  const std::string text = "Guten Tag, wie geht es Ihnen?";
  EXPECT_EQ(Phonemes(text, true), Phonemes(text, false));
}

// A newspaper report of about two hundred words: every word reaches stage 3 as one word (none is
// spelled letter by letter) and every symbol is one the German phonetic alphabet pronounces.
constexpr const char* kReport =
    "Stadtrat beschlie\xDF" "t neuen Haushalt. Nach einer langen Debatte hat der Stadtrat am "
    "Dienstagabend den Haushalt f\xFC" "r kommendes Jahr beschlossen. Die B\xFC" "rgermeisterin "
    "sprach von einem schwierigen, aber fairen Kompromiss. Insgesamt stehen der Stadt rund vierhundert "
    "Millionen Euro zur Verf\xFC" "gung. Der gr\xF6" "\xDF" "te Teil flie\xDF" "t in Schulen, "
    "Kinderg\xE4" "rten und den \xF6" "ffentlichen Nahverkehr. Au\xDF" "erdem sollen zwei neue "
    "Radwege entstehen, die den Norden der Stadt besser an die Innenstadt anbinden. Die Opposition "
    "kritisierte dagegen die hohen Ausgaben f\xFC" "r Beratungsfirmen und forderte mehr Geld "
    "f\xFC" "r bezahlbare Wohnungen. Viele Familien f\xE4" "nden kaum noch eine Unterkunft, die "
    "sie sich leisten k\xF6" "nnten, sagte ein Sprecher der Fraktion. Auch Vertreter der Wirtschaft "
    "meldeten sich zu Wort. Die Industrie- und Handelskammer begr\xFC" "\xDF" "te zwar die geplanten "
    "Investitionen, warnte aber vor steigenden Geb\xFC" "hren f\xFC" "r Betriebe. Gerade kleine "
    "Handwerksbetriebe litten schon heute unter hohen Energiepreisen und fehlenden Fachkr\xE4" "ften. "
    "B\xFC" "rger konnten die Sitzung erstmals im Internet verfolgen. Nach Angaben der Verwaltung "
    "schauten mehr als zweitausend Menschen zu. Die Stadt will dieses Angebot deshalb beibehalten. "
    "Im Fr\xFC" "hjahr soll au\xDF" "erdem eine Umfrage zeigen, welche Projekte den Einwohnern "
    "besonders wichtig sind. Die Ergebnisse werden im Sommer ver\xF6" "ffentlicht. Kritiker bezweifeln "
    "jedoch, dass alle Vorhaben rechtzeitig umgesetzt werden k\xF6" "nnen. Schon im vergangenen "
    "Jahr hatte sich der Bau einer Br\xFC" "cke \xFC" "ber den Fluss um mehrere Monate verz\xF6" "gert.";

TEST(GermanFrontEnd, ANewspaperReportReadsWordForWord) {
  // Sentence by sentence, so that the held stage 3 keeps every word of one.
  const std::string report = kReport;
  size_t total = 0;
  for (size_t from = 0; from < report.size();) {
    size_t to = report.find(". ", from);
    to = to == std::string::npos ? report.size() : to + 1;
    const std::string sentence = report.substr(from, to - from);
    from = to + 1;
    size_t words = 0;
    for (size_t i = 0; i < sentence.size(); ++i) {
      if (sentence[i] != ' ' && (i == 0 || sentence[i - 1] == ' ')) ++words;
    }
    total += words;
    const std::string phonemes = Phonemes(sentence, true);
    size_t boundaries = 0;
    for (char c : phonemes) {
      const auto u = static_cast<uint8_t>(c);
      if (c == '&') ++boundaries;
      if (c >= '1' && c <= '3') continue;  // the stress level of the symbol before
      EXPECT_TRUE(u < 128 && (PronounceableSymbols[u] & PRONOUNCEABLE_PHONETIC) != 0) << "'" << c << "' in " << sentence;
    }
    EXPECT_EQ(boundaries, words) << sentence << "\n" << phonemes;
  }
  EXPECT_GT(total, 200u);
}

}  // namespace
}  // namespace de
