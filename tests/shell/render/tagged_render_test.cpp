// Tagged text spoken through the whole shell against the engine's own render: a mode of each
// engine library speaks a paragraph carrying bookmarks, a pitch, a speed and a voice tag (mode
// object, tag translator, speech thread, audio queue, hidden window, audio destination), and
// the destination receives exactly the PCM that the language's pipeline makes in-process from
// the control sequences the shell's tag translator writes for that text. The speech thread
// gathers several steps' audio into one queue item and hands the output over at every bookmark
// and text-done: none of that may change a byte.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "shell/shell_test_access.h"
#include "tests/lang/engines/engines.h"
#include "tests/shell/shell_client.h"
#include "tests/support/pipeline_runner.h"

using namespace shelltest;

namespace {

struct Library {
  const char* code;
  const char* shipped;  // the engine library a client loads
  const char* forTests;  // the same engine with the mode's test interface
  GUID engineClass;
};

const Library kLibraries[] = {
    {"fr", "vlmr_fr.so", "vlmr_fr_test.so", kFrenchClass},
    {"de", "vlmr_de.so", "vlmr_de_test.so", kGermanClass},
    {"it", "vlmr_it.so", "vlmr_it_test.so", kItalianClass},
    {"es", "vlmr_es.so", "vlmr_es_test.so", kSpanishClass},
};

const Library& LibraryFor(const std::string& code) {
  for (const Library& l : kLibraries) {
    if (code == l.code) return l;
  }
  return kLibraries[0];
}

// The speaker name of mode `index`, as a \Vce\ tag names it.
std::string SpeakerOf(ITTSEnumW* enumerator, int index) {
  TTSMODEINFOW info{};
  ULONG fetched = 0;
  enumerator->Reset();
  if (index > 0) enumerator->Skip(static_cast<ULONG>(index));
  if (enumerator->Next(1, &info, &fetched) != S_OK || fetched != 1) return "";
  return ToUtf8(info.szSpeaker);
}

// The reading paragraph (Windows-1252) with tags between its words: a bookmark after every
// `every` words, so that most of them come long after a sentence's start, the pitch raised after
// the first sentence, the speed raised after the second and the female voice from the third on,
// and a last bookmark before the final word.
std::string Tagged(const std::string& paragraph, int every, const std::string& femaleSpeaker, int* marks) {
  std::string out;
  int words = 0;
  int sentences = 0;
  *marks = 0;
  size_t at = 0;
  while (at < paragraph.size()) {
    size_t end = paragraph.find(' ', at);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(at, end - at);
    at = end + 1;
    if (at >= paragraph.size()) out += "\\Mrk=" + std::to_string(++*marks) + "\\";
    out += word;
    if (at < paragraph.size()) out += ' ';
    ++words;
    if (words % every == 0) out += "\\Mrk=" + std::to_string(++*marks) + "\\";
    if (!word.empty() && word.back() == '.') {
      ++sentences;
      if (sentences == 1) out += "\\Pit=160\\";
      if (sentences == 2) out += "\\Spd=230\\";
      if (sentences == 3) out += "\\Vce=Speaker=\"" + femaleSpeaker + "\"\\ ";
    }
  }
  return out;
}

std::u16string Wide(const std::string& text) {
  std::u16string out(text.size(), u'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    reinterpret_cast<WCHAR*>(out.data()), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// The control sequences the shell's tag translator makes of `text`, read through the test build's
// mode interface ("" when it fails).
std::string Translated(const Library& library, const std::string& text) {
  OpenMode open;
  OpenEngineMode(LoadEngine(library.forTests), library.engineClass, open, 0);
  if (open.selected != S_OK) return "";
  IVlmrShellTest* access = nullptr;
  if (open.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access)) != S_OK) return "";
  std::string out(4 * text.size() + 256, '\0');
  const BOOL ok = access->TranslateTagged(text.c_str(), 2, out.data(), static_cast<DWORD>(out.size()));
  access->Release();
  if (!ok) return "";
  out.resize(out.find('\0'));
  return out;
}

class TaggedRender : public ::testing::TestWithParam<std::string> {};

// The speech thread takes the output once a queue item's worth has gathered, so a step often
// begins with audio in the buffer that a bookmark met in the step then hands over.
TEST_P(TaggedRender, TheDestinationReceivesExactlyThePipelinesOwnRender) {
  const vlmr::test::Engine& e = vlmr::test::EngineFor(GetParam());
  const Library& library = LibraryFor(GetParam());
  UseFreshRegistry();
  OpenMode open;
  OpenEngineMode(LoadEngine(library.shipped), library.engineClass, open, 0);
  ASSERT_EQ(open.selected, S_OK);
  ASSERT_FALSE(open.audio->offered.empty());
  ASSERT_EQ(open.audio->offered.back().nSamplesPerSec, 11025u);
  ASSERT_EQ(open.audio->offered.back().wBitsPerSample, 16u);
  const std::string female = SpeakerOf(open.enumerator, e.femaleVoice);
  ASSERT_FALSE(female.empty());
  int marks = 0;
  const std::string tagged = Tagged(e.paragraph, 11, female, &marks);
  ASSERT_GT(marks, 10);

  // The engine's own render of what the translator makes of the text, stepped as the speech
  // thread steps it but with the output taken after every step, on the settings a new mode of
  // the first voice starts with: the voice's pitch and words per minute, full volume.
  const std::string sequences = Translated(library, tagged);
  ASSERT_FALSE(sequences.empty());
  ASSERT_NE(sequences.find("\x1b["), std::string::npos);
  ASSERT_EQ(sequences.find('\\'), std::string::npos);  // every tag became a control sequence
  vlmr::test::TestEngine engine(e.module(), 11025);
  ASSERT_TRUE(engine.SetNormaliser(true));
  ASSERT_TRUE(engine.StartAsFirstVoice());
  const vlmr::test::RunResult run = engine.Speak(sequences);
  ASSERT_TRUE(run.finished);
  const std::vector<uint8_t>& own = engine.owner().pcm;
  ASSERT_GT(own.size(), 11025u * 2 * 20);  // more than twenty seconds of speech

  // The same text through the shell.
  open.audio->playBookmarks = true;  // the end record gives the sink's reference back
  FakeBufSink sink;
  const std::u16string text = Wide(tagged);
  const SDATA data{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
  ASSERT_EQ(open.central->TextData(CHARSET_TEXT, TTSDATAFLAG_TAGGED, data, &sink, IID_ITTSBufNotifySink),
            S_OK);
  bool ended = false;
  bool unclaimed = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < limit) {
    Pump();
    for (const std::string& call : open.audio->TakeLog()) unclaimed = call == "UnClaim";
    if (sink.done.load() > 0 && sink.refs.load() == 1 && unclaimed) {
      ended = true;
      break;
    }
    Sleep(1);
  }
  if (!ended) {
    open.central->AudioReset();
    Pump();
  }
  ASSERT_TRUE(ended) << "the text did not end: done=" << sink.done.load();
  EXPECT_EQ(sink.abortedDone.load(), 0);

  std::vector<std::string> heard;
  for (const std::string& event : sink.TakeEvents()) {
    if (event.rfind("BookMark:", 0) == 0) heard.push_back(event.substr(0, event.find('@')));
  }
  std::vector<std::string> expected;
  for (int k = 1; k <= marks; ++k) expected.push_back("BookMark:" + std::to_string(k));
  EXPECT_EQ(heard, expected);

  const std::vector<uint8_t>& received = open.audio->received;
  ASSERT_EQ(received.size(), own.size());
  size_t first = 0;
  while (first < own.size() && received[first] == own[first]) ++first;
  EXPECT_EQ(first, own.size()) << "the audio first differs at byte " << first;
}

INSTANTIATE_TEST_SUITE_P(Engines, TaggedRender, ::testing::ValuesIn(vlmr::test::EngineCodes()),
                         [](const auto& info) { return info.param; });

}  // namespace
