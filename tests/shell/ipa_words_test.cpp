// The Spanish and Italian engines' Phoneme call in IPA: words read through the whole engine, the
// IPA string checked as a reader of the language expects it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tests/shell/shell_client.h"
#include "tests/support/utf8.h"

using namespace shelltest;

namespace {

// A voice of one engine, selected once for the whole table.
class EngineVoice {
 public:
  EngineVoice(const char* library, const GUID& classId) : engine_(LoadEngine(library)) {
    if (engine_.getClassObject == nullptr) return;
    IClassFactory* factory = nullptr;
    if (engine_.getClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) return;
    factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator_));
    factory->Release();
    if (enumerator_ == nullptr) return;
    audio_ = new FakeAudio();
    audio_->AddRef();
    enumerator_->Select(ModeId(classId, 0), &central_, static_cast<IAudio*>(audio_));
  }
  ~EngineVoice() {
    if (central_ != nullptr) central_->Release();
    if (enumerator_ != nullptr) enumerator_->Release();
    Pump();
    if (audio_ != nullptr) audio_->Release();
  }
  EngineVoice(const EngineVoice&) = delete;
  EngineVoice& operator=(const EngineVoice&) = delete;

  bool ready() const { return central_ != nullptr; }

  // The IPA of `text` without the blanks and phrase marks at its ends; "(failed)" when the call
  // fails.
  std::u16string Ipa(const std::u16string& text) {
    SDATA in{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
    SDATA out{nullptr, 0};
    if (central_->Phoneme(CHARSET_IPAPHONETIC, 0, in, &out) != S_OK) return u"(failed)";
    std::u16string ipa = PhonemeResult(out);
    CoTaskMemFree(out.pData);
    auto edge = [](char16_t c) { return c == 0 || c == u' ' || c == u',' || c == u'.' || c == u'?' || c == u'!'; };
    while (!ipa.empty() && edge(ipa.back())) ipa.pop_back();
    size_t start = 0;
    while (start < ipa.size() && edge(ipa[start])) ++start;
    return ipa.substr(start);
  }

 private:
  const Engine& engine_;
  ITTSEnumW* enumerator_ = nullptr;
  ITTSCentralW* central_ = nullptr;
  FakeAudio* audio_ = nullptr;
};

std::string Utf8(const std::u16string& text) { return vlmr::test::Utf16ToUtf8(text); }

struct IpaCase {
  const char16_t* text;
  const char16_t* ipa;
};

void ExpectReadings(EngineVoice& voice, const IpaCase* cases, size_t count) {
  ASSERT_TRUE(voice.ready());
  for (size_t i = 0; i < count; ++i) {
    const std::string got = Utf8(voice.Ipa(cases[i].text));
    const std::string want = Utf8(cases[i].ipa);
    if (got != want) ADD_FAILURE() << Utf8(cases[i].text) << ": " << got << " (expected " << want << ")";
  }
}

}  // namespace

// Spanish: the stress mark before the stressed syllable's onset, one symbol for the trill (r) and
// one for the tap (ɾ), the palatal ʝ for y and ll.
TEST(SpanishIpa, StressStandsBeforeTheSyllable) {
  EngineVoice voice("vlmr_es.so", kSpanishClass);
  const IpaCase cases[] = {
      {u"casa", u"\u02c8kasa"},
      {u"mesa", u"\u02c8mesa"},
      {u"ventana", u"ben\u02c8tana"},
      {u"cantar", u"kan\u02c8ta\u027e"},
      {u"papel", u"pa\u02c8pel"},
      {u"tel\u00e9fono", u"te\u02c8lefono"},
      {u"ma\u00f1ana", u"ma\u02c8\u0272ana"},
      {u"madre", u"\u02c8ma\u00f0\u027ee"},
      {u"libro", u"\u02c8li\u03b2\u027eo"},
      {u"hablar", u"a\u02c8\u03b2la\u027e"},
      {u"problema", u"p\u027eo\u02c8\u03b2lema"},
      {u"sombrero", u"som\u02c8b\u027ee\u027eo"},
      {u"escuela", u"es\u02c8kwela"},
      {u"canci\u00f3n", u"kan\u02c8sjon"},
      {u"tiene", u"\u02c8tjene"},
      {u"aire", u"\u02c8aj\u027ee"},
      {u"d\u00eda", u"\u02c8dia"},
      {u"pa\u00eds", u"pa\u02c8is"},
      {u"poeta", u"po\u02c8eta"},
      {u"ahora", u"a\u02c8o\u027ea"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

TEST(SpanishIpa, TheTrillAndTheTapAreOneSymbolEach) {
  EngineVoice voice("vlmr_es.so", kSpanishClass);
  const IpaCase cases[] = {
      {u"carro", u"\u02c8karo"},
      {u"perro", u"\u02c8pero"},
      {u"pero", u"pe\u027eo"}  /* unstressed conjunction */,
      {u"tierra", u"\u02c8tjera"},
      {u"rosa", u"\u02c8rosa"},
      {u"rat\u00f3n", u"ra\u02c8ton"},
      {u"honra", u"\u02c8onra"},
      {u"alrededor", u"alre\u00f0e\u02c8\u00f0o\u027e"},
      {u"tres", u"\u02c8t\u027ees"},
      {u"otro", u"\u02c8ot\u027eo"},
      {u"grande", u"\u02c8\u0261\u027eande"},
      {u"mar", u"\u02c8ma\u027e"},
      {u"comer", u"ko\u02c8me\u027e"},
      {u"puerta", u"\u02c8pwe\u027eta"},
      {u"ferrocarril", u"feroka\u02c8ril"},
      {u"la casa roja", u"la \u02c8kasa \u02c8roxa"},
      {u"el mar azul", u"el \u02c8ma\u027e a\u02c8sul"},
      {u"los otros tres", u"los \u02c8ot\u027eos \u02c8t\u027ees"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

TEST(SpanishIpa, PalatalsAreWrittenAsTheyAreSpoken) {
  EngineVoice voice("vlmr_es.so", kSpanishClass);
  const IpaCase cases[] = {
      {u"llamar", u"\u029da\u02c8ma\u027e"},
      {u"calle", u"\u02c8ka\u029de"},
      {u"playa", u"\u02c8pla\u029da"},
      {u"mayo", u"\u02c8ma\u029do"},
      {u"caballo", u"ka\u02c8\u03b2a\u029do"},
      {u"ni\u00f1o", u"\u02c8ni\u0272o"},
      {u"mucho", u"\u02c8mu\u02a7o"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

// Loanwords that stage 1 reads from its own word list before the loanword lexicon sees them.
TEST(SpanishIpa, LoanwordsOfTheStageOneListReadAsSpanishSpeakersSayThem) {
  EngineVoice voice("vlmr_es.so", kSpanishClass);
  const IpaCase cases[] = {
      {u"hardware", u"\u02c8xa\u027e\u00f0wa\u027e"},
      {u"software", u"\u02c8softwa\u027e"},
      {u"byte", u"\u02c8bajt"},
      {u"bytes", u"\u02c8bajts"},
      {u"jazz", u"\u02c8\u025f\u029das"},
      {u"M\u00e9xico", u"\u02c8mexiko"},
      {u"mexicana", u"mexi\u02c8kana"},
      {u"mexicanos", u"mexi\u02c8kanos"},
      {u"Oaxaca", u"wa\u02c8xaka"},
      {u"oaxaque\u00f1o", u"waxa\u02c8ke\u0272o"},
      {u"Xalapa", u"xa\u02c8lapa"},
      {u"ballet", u"ba\u02c8let"},
      {u"excelsior", u"ek\u02c8selsjo\u027e"},
      {u"psicolog\u00eda", u"sikolo\u02c8xia"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

// r after n, l and s, and at the start of a stem after the prefix sub-, is the
// trill; r after another consonant inside one stem is the tap (abrir, cabra, obrero).
TEST(SpanishIpa, TrillAfterNLSAndAfterAPrefix) {
  EngineVoice voice("vlmr_es.so", kSpanishClass);
  const IpaCase cases[] = {
      {u"subrayar", u"su\u03b2ra\u02c8\u029da\u027e"},
      {u"subrayado", u"su\u03b2ra\u02c8\u029da\u00f0o"},
      {u"subrogar", u"su\u03b2ro\u02c8\u0263a\u027e"},
      {u"subregi\u00f3n", u"su\u03b2re\u02c8xjon"},
      {u"abrir", u"a\u02c8\u03b2\u027ei\u027e"},
      {u"cobre", u"\u02c8ko\u03b2\u027ee"},
      {u"cabra", u"\u02c8ka\u03b2\u027ea"},
      {u"octubre", u"ok\u02c8tu\u03b2\u027ee"},
      {u"obrero", u"o\u02c8\u03b2\u027ee\u027eo"},
      {u"honra", u"\u02c8onra"},
      {u"enredo", u"en\u02c8re\u00f0o"},
      {u"Enrique", u"en\u02c8rike"},
      {u"alrededor", u"alre\u00f0e\u02c8\u00f0o\u027e"},
      {u"Israel", u"izra\u02c8el"}  /* s voiced before r */,
      {u"israel\u00ed", u"izrae\u02c8li"},
      {u"subrutina", u"su\u03b2ru\u02c8tina"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

// A written accent on i or u breaks the diphthong (two syllables, the accented one stressed);
// unaccented i and u beside another vowel are glides. The stress mark stands before the stressed
// syllable's onset, and an onset of stop or f with l or r stays whole (o.tro, a.tlas).
TEST(SpanishIpa, HiatusDiphthongsAndTheOnsetOfTheStressedSyllable) {
  EngineVoice voice("vlmr_es.so", kSpanishClass);
  const IpaCase cases[] = {
      {u"r\u00edo", u"\u02c8rio"},
      {u"t\u00edo", u"\u02c8tio"},
      {u"o\u00eddo", u"o\u02c8i\u00f0o"},
      {u"re\u00fane", u"re\u02c8une"},
      {u"ma\u00edz", u"ma\u02c8is"},
      {u"ba\u00fal", u"ba\u02c8ul"},
      {u"le\u00eda", u"le\u02c8ia"},
      {u"cuidado", u"kwi\u02c8\u00f0a\u00f0o"},
      {u"ciudad", u"sju\u02c8\u00f0a\u00f0"},
      {u"piano", u"\u02c8pjano"},
      {u"bueno", u"\u02c8bweno"},
      {u"causa", u"\u02c8kawsa"},
      {u"nosotros", u"no\u02c8sot\u027eos"},
      {u"ladrillo", u"la\u02c8\u00f0\u027ei\u029do"},
      {u"cuatro", u"\u02c8kwat\u027eo"},
      {u"atl\u00e1ntico", u"a\u02c8tlantiko"},
      {u"aplicar", u"apli\u02c8ka\u027e"},
      {u"ofrecer", u"of\u027ee\u02c8se\u027e"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

// Italian: the affricate dz in one piece, no mark for an elided article, the doubled r doubled.
TEST(ItalianIpa, AffricatesApostrophesAndDoubledR) {
  EngineVoice voice("vlmr_it.so", kItalianClass);
  const IpaCase cases[] = {
      {u"zona", u"\u02c8dz\u0254na"},
      {u"zaino", u"\u02c8dzaino"},
      {u"mezzo", u"\u02c8m\u025bddzo"},
      {u"azzurro", u"ad\u02c8dzurro"},
      {u"gazzetta", u"\u0261ad\u02c8dzetta"},
      {u"pranzo", u"\u02c8prandzo"},
      {u"romanzo", u"ro\u02c8mandzo"},
      {u"pizza", u"\u02c8pittsa"},
      {u"l'acqua", u"l \u02c8akkwa"},
      {u"un'ora", u"un \u02c8o\u027ea"},
      {u"terra", u"\u02c8t\u025brra"},
      {u"carro", u"\u02c8karro"},
      {u"guerra", u"\u02c8\u0261w\u025brra"},
      {u"ferro", u"\u02c8f\u025brro"},
      {u"correre", u"\u02c8korre\u027ee"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}

// Italian sounds through the whole engine: the long palatals, n before the affricate, chi before a
// vowel, the long z, and the stress of words stressed on the antepenultimate syllable.
TEST(ItalianIpa, PalatalsAffricatesAndStress) {
  EngineVoice voice("vlmr_it.so", kItalianClass);
  const IpaCase cases[] = {
      {u"figlio", u"\u02c8fi\u028e\u028eo"},
      {u"famiglia", u"fa\u02c8mi\u028e\u028ea"},
      {u"bagno", u"\u02c8ba\u0272\u0272o"},
      {u"montagna", u"mon\u02c8ta\u0272\u0272a"},
      {u"gnomo", u"\u02c8\u0272omo"},
      {u"mangiare", u"man\u02c8\u02a4a\u027ee"},
      {u"angelo", u"\u02c8an\u02a4elo"},
      {u"chiamare", u"kja\u02c8ma\u027ee"},
      {u"chiave", u"\u02c8kjave"},
      {u"nazione", u"nat\u02c8tsjone"},
      {u"grazie", u"\u02c8\u0261rattsje"},
      {u"pecora", u"\u02c8p\u025bko\u027ea"},
      {u"latitudine", u"lati\u02c8tudine"},
      {u"medico", u"\u02c8m\u025bdiko"},
      {u"possibile", u"pos\u02c8sibile"},
  };
  ExpectReadings(voice, cases, std::size(cases));
}
