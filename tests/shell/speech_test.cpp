// Speaking through the French engine as a client does: text and tagged text, bookmarks and
// notifications, pause, resume and reset, attributes, Inject, Phoneme, and the tag translator.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell_test_access.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;

namespace {

IVlmrShellTest* Access(ITTSCentralW* central) {
  IVlmrShellTest* access = nullptr;
  EXPECT_EQ(central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access)), S_OK);
  return access;
}

SDATA Wide(const std::u16string& text) {
  return SDATA{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
}

// Pumps the mode window until `done` holds (at most 60 s).
template <typename Pred>
bool PumpUntil(Pred done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    Pump();
    Sleep(1);
  }
  Pump();
  return true;
}

// Speaks one text on a fresh mode and returns what reached the destination.
std::vector<uint8_t> SpeakAlone(const std::u16string& text) {
  OpenMode open;
  Open(open);
  EXPECT_EQ(open.selected, S_OK);
  if (open.selected != S_OK) return {};
  open.audio->playBookmarks = true;
  FakeBufSink sink;
  EXPECT_EQ(open.central->TextData(CHARSET_TEXT, 0, Wide(text), &sink, IID_ITTSBufNotifySink), S_OK);
  // The whole run: done, the end record played, and the end marker drained (claim given back).
  std::vector<std::string> log;
  EXPECT_TRUE(PumpUntil([&] {
    for (std::string& call : open.audio->TakeLog()) log.push_back(call);
    return sink.done.load() > 0 && sink.refs.load() == 1 && !log.empty() && log.back() == "UnClaim";
  }));
  return open.audio->received;
}

}  // namespace

// The road of a tagged text: started, audio, the bookmark once the audio before it has been
// handed on, more audio, then done; the block's sink reference comes back with its end record.
TEST(Speak, TaggedTextWithBookmarkArrivesInOrder) {
  UseFreshRegistry();
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  Journal journal;
  open.audio->journal = &journal;
  open.audio->playBookmarks = true;
  FakeBufSink sink;
  sink.journal = &journal;
  const ULONG refsBefore = sink.refs.load();
  ASSERT_EQ(open.central->TextData(CHARSET_TEXT, 1, Wide(u"Bonjour \\mrk=5\\ le monde"), &sink,
                                   IID_ITTSBufNotifySink),
            S_OK);
  // Done, the end record played, and the run over: its end marker gave the claim back.
  std::vector<std::string> log;
  ASSERT_TRUE(PumpUntil([&] {
    for (std::string& call : open.audio->TakeLog()) log.push_back(call);
    return sink.done.load() > 0 && sink.refs.load() == refsBefore && !log.empty() &&
           log.back() == "UnClaim";
  }));

  const std::vector<std::string> events = journal.Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "Started");
  size_t bookmark = events.size();
  size_t done = events.size();
  int dataBefore = 0;
  int dataAfter = 0;
  size_t tailBytes = 0;  // audio handed on after the text done
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i] == "BookMark:5") {
      EXPECT_EQ(bookmark, events.size()) << "one bookmark only";
      bookmark = i;
    } else if (events[i] == "Done:0") {
      EXPECT_EQ(done, events.size()) << "one text done only";
      done = i;
    } else if (events[i].rfind("DataSet:", 0) == 0) {
      if (done < events.size()) {
        tailBytes += std::stoul(events[i].substr(8));
      } else {
        (bookmark == events.size() ? dataBefore : dataAfter)++;
      }
    } else {
      EXPECT_EQ(events[i], "Started");
    }
  }
  ASSERT_LT(bookmark, events.size());
  ASSERT_LT(done, events.size());
  EXPECT_GT(done, bookmark);
  EXPECT_GE(dataBefore, 1);
  EXPECT_GE(dataAfter, 1);
  // 11025 Hz 16-bit PCM: whole samples, and more than a few tenths of a second, not silence.
  const std::vector<uint8_t>& pcm = open.audio->received;
  EXPECT_EQ(pcm.size() % 2, 0u);
  EXPECT_GT(pcm.size(), 11025u);
  bool sound = false;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    int16_t s;
    std::memcpy(&s, &pcm[i], 2);
    if (s > 500 || s < -500) sound = true;
  }
  EXPECT_TRUE(sound);
  // What follows the text done is only the fading end of the run: no speech.
  int tailPeak = 0;
  for (size_t i = pcm.size() - tailBytes; i + 1 < pcm.size(); i += 2) {
    int16_t s;
    std::memcpy(&s, &pcm[i], 2);
    tailPeak = std::max(tailPeak, std::abs(static_cast<int>(s)));
  }
  EXPECT_LT(tailPeak, 64);
}

// Client text cannot carry control sequences: an ESC [0i inside plain text is text, so the
// block ends once, with one text done, and its sink reference is given back exactly once.
TEST(Speak, EscapeInClientTextIsNeutralised) {
  UseFreshRegistry();
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  open.audio->playBookmarks = true;
  FakeBufSink sink;
  std::u16string text = u"Bonjour ";
  text += char16_t{27};
  text += u"[0i le monde";
  ASSERT_EQ(open.central->TextData(CHARSET_TEXT, 0, Wide(text), &sink, IID_ITTSBufNotifySink), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return sink.done.load() > 0 && sink.refs.load() == 1; }));
  for (int i = 0; i < 50; ++i) {
    Pump();
    Sleep(2);
  }
  EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"Started", "Done:0"}));
  EXPECT_EQ(sink.refs.load(), 1u);
}

TEST(Speak, TextDataArgumentErrors) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  FakeBufSink sink;
  EXPECT_EQ(open.central->TextData(3, 0, Wide(u"a"), nullptr, IID_ITTSBufNotifySink), HR_BAD_CHARSET);
  EXPECT_EQ(open.central->TextData(CHARSET_TEXT, 0, Wide(u"a"), &sink, IID_ITTSNotifySinkW),
            E_NOINTERFACE);
  EXPECT_EQ(sink.refs.load(), 1u);
  ITTSCentralA* narrow = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSCentralA, reinterpret_cast<void**>(&narrow)), S_OK);
  char text[] = "a";
  EXPECT_EQ(narrow->TextData(CHARSET_IPAPHONETIC, 0, SDATA{text, 1}, nullptr, IID_ITTSBufNotifySink),
            HR_BAD_CHARSET);
  SDATA out{nullptr, 0};
  EXPECT_EQ(narrow->Phoneme(CHARSET_IPAPHONETIC, 0, SDATA{text, 1}, &out), E_INVALIDARG);
  EXPECT_EQ(open.central->Phoneme(CHARSET_TEXT, 0, Wide(u"a"), &out), E_INVALIDARG);
  narrow->Release();
}

// Texts queued behind one another, then a reset: each is reported aborted, in queue order,
// before AudioReset returns, and no speech thread is left.
TEST(ThreadsSpeak, ResetAbortsQueuedTextsInOrder) {
  UseFreshRegistry();
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  Journal journal;
  FakeBufSink sinks[3];
  const std::u16string text =
      u"Il était une fois, dans un pays lointain, un roi qui avait trois filles. La plus jeune "
      u"était si belle que le soleil lui-même s'étonnait chaque fois qu'il éclairait son visage.";
  for (int i = 0; i < 3; ++i) {
    sinks[i].journal = &journal;
    sinks[i].name = std::to_string(i) + ":";
    ASSERT_EQ(open.central->TextData(CHARSET_TEXT, 0, Wide(text), &sinks[i], IID_ITTSBufNotifySink),
              S_OK);
  }
  // Time for the speech thread to take the first text and post its text-started message.
  Sleep(50);
  EXPECT_EQ(open.central->AudioReset(), S_OK);
  EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0:Done:1", "1:Done:1", "2:Done:1"}));
  IVlmrShellTest* access = Access(open.central);
  EXPECT_FALSE(access->Speaking());
  access->Release();
  for (const FakeBufSink& s : sinks) EXPECT_EQ(s.refs.load(), 1u);
  // A sink told that its text was aborted, and given back, hears nothing more about it: the
  // text-started message the speech thread posted before the reset is not delivered.
  for (int i = 0; i < 20; ++i) {
    Pump();
    Sleep(1);
  }
  EXPECT_TRUE(journal.Take().empty());
}

// A free-space notification of the destination can be waiting in the window's queue when a text
// is handed over. The pump it asks for may find a very short block already complete in the audio
// queue (its audio, its bookmark, its text done and its end record) and, with a destination that
// plays bookmarks at once, finish the block before the window has heard that it started. The sink
// must still hear the block in its order: started, audio and bookmark, done, and only then have
// its reference back. Nothing is pumped until the speech run is over, so the late window is
// certain.
TEST(ThreadsSpeak, ShortBlockStartsBeforeAPendingPumpFinishesIt) {
  UseFreshRegistry();
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = Access(open.central);
  ASSERT_NE(open.audio->notify, nullptr);
  Journal journal;
  open.audio->journal = &journal;
  open.audio->playBookmarks = true;
  FakeBufSink sink;
  sink.journal = &journal;
  const ULONG refsBefore = sink.refs.load();
  ULONG refsAtDone = 0;
  sink.onDone = [&] { refsAtDone = sink.refs.load(); };

  ITTSAttributesW* attributes = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes)),
            S_OK);
  EXPECT_EQ(attributes->SpeedSet(0xFFFFFFFF), S_OK);
  attributes->Release();
  Pump();
  open.audio->notify->FreeSpace(1u << 20, FALSE);
  ASSERT_EQ(open.central->TextData(CHARSET_TEXT, 1, Wide(u"\\mrk=5\\a"), &sink,
                                   IID_ITTSBufNotifySink),
            S_OK);
  // At the fastest speed the whole run (about eight audio-queue items) stays under the queue's
  // limit, so it ends without waiting for the window (10000 naps at most, as a guard).
  bool ended = false;
  for (int i = 0; i < 10000 && !ended; ++i) {
    ended = !access->Speaking();
    if (!ended) Sleep(1);
  }
  EXPECT_TRUE(ended);
  std::vector<std::string> log;
  ASSERT_TRUE(PumpUntil([&] {
    for (std::string& call : open.audio->TakeLog()) log.push_back(call);
    return sink.done.load() > 0 && sink.refs.load() == refsBefore && !log.empty() &&
           log.back() == "UnClaim";
  }));
  for (int i = 0; i < 5; ++i) {
    Pump();
    Sleep(1);
  }

  const std::vector<std::string> events = journal.Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "Started");
  const auto at = [&](const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
  };
  EXPECT_EQ(std::count(events.begin(), events.end(), "Started"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "BookMark:5"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Done:0"), 1);
  EXPECT_LT(at("Started"), at("BookMark:5"));
  EXPECT_LT(at("BookMark:5"), at("Done:0"));
  const auto firstData = std::find_if(events.begin(), events.end(), [](const std::string& e) {
    return e.rfind("DataSet:", 0) == 0;
  });
  ASSERT_NE(firstData, events.end());
  EXPECT_LT(at("Started"), firstData - events.begin());
  EXPECT_LT(firstData - events.begin(), at("Done:0"));
  // Started and done while the block still held its reference; given back once, after done.
  EXPECT_EQ(sink.refsAtStarted.load(), refsBefore + 1);
  EXPECT_EQ(refsAtDone, refsBefore + 1);
  EXPECT_EQ(sink.refs.load(), refsBefore);
  access->Release();
}

TEST(Speak, PauseAndResumeStates) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  EXPECT_EQ(open.central->AudioResume(), HR_NOT_PAUSED);
  EXPECT_EQ(open.central->AudioPause(), S_OK);
  EXPECT_EQ(open.central->AudioPause(), HR_ALREADY_PAUSED);
  EXPECT_EQ(open.central->AudioResume(), S_OK);
  EXPECT_EQ(open.central->AudioResume(), HR_NOT_PAUSED);
}

namespace {

class CountingNotifySink final : public ITTSNotifySinkW {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE AttribChanged(DWORD a) override {
    attributes.push_back(a);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AudioStart(QWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AudioStop(QWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Visual(QWORD, WCHAR, WCHAR, DWORD, PTTSMOUTH) override { return S_OK; }
  ULONG refs = 1;
  std::vector<DWORD> attributes;
};

struct AttributeCase {
  const char* name;
  int attribute;  // 1 pitch, 2 speed, 3 volume
  DWORD value;
  HRESULT result;
  DWORD stored;   // read back when the call succeeds
};

}  // namespace

// Every accepted change notifies each registered sink once; a refused one changes nothing.
TEST(Speak, AttributeSettersCheckRangesAndNotifyEverySink) {
  const AttributeCase cases[] = {
      {"pitch 0", 1, 0, S_OK, 50},          {"pitch max", 1, 0xFFFF, S_OK, 400},
      {"pitch 49", 1, 49, E_UNEXPECTED, 0}, {"pitch 401", 1, 401, E_UNEXPECTED, 0},
      {"pitch 200", 1, 200, S_OK, 200},     {"speed 0", 2, 0, S_OK, 50},
      {"speed max", 2, 0xFFFFFFFF, S_OK, 250}, {"speed 251", 2, 251, E_UNEXPECTED, 0},
      {"speed 49", 2, 49, E_UNEXPECTED, 0}, {"volume halves", 3, 0x000101F4, S_OK, 0x01F401F4},
  };
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  ITTSAttributesW* attributes = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes)),
            S_OK);
  CountingNotifySink first;
  CountingNotifySink second;
  DWORD keys[2] = {};
  ASSERT_EQ(open.central->Register(&first, IID_ITTSNotifySinkW, &keys[0]), S_OK);
  ASSERT_EQ(open.central->Register(&second, IID_ITTSNotifySinkW, &keys[1]), S_OK);
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    WORD pitchBefore = 0;
    DWORD speedBefore = 0;
    attributes->PitchGet(&pitchBefore);
    attributes->SpeedGet(&speedBefore);
    HRESULT hr = E_FAIL;
    if (c.attribute == 1) hr = attributes->PitchSet(static_cast<WORD>(c.value));
    if (c.attribute == 2) hr = attributes->SpeedSet(c.value);
    if (c.attribute == 3) hr = attributes->VolumeSet(c.value);
    EXPECT_EQ(hr, c.result);
    Pump();
    const std::vector<DWORD> expected =
        c.result == S_OK ? std::vector<DWORD>{static_cast<DWORD>(c.attribute)} : std::vector<DWORD>{};
    EXPECT_EQ(first.attributes, expected);
    EXPECT_EQ(second.attributes, expected);
    first.attributes.clear();
    second.attributes.clear();
    WORD pitch = 0;
    DWORD speed = 0;
    DWORD volume = 0;
    attributes->PitchGet(&pitch);
    attributes->SpeedGet(&speed);
    attributes->VolumeGet(&volume);
    if (c.result != S_OK) {
      EXPECT_EQ(pitch, pitchBefore);
      EXPECT_EQ(speed, speedBefore);
    } else if (c.attribute == 1) {
      EXPECT_EQ(pitch, c.stored);
    } else if (c.attribute == 2) {
      EXPECT_EQ(speed, c.stored);
    } else {
      EXPECT_EQ(volume, c.stored);
    }
  }
  EXPECT_EQ(attributes->PitchGet(nullptr), E_INVALIDARG);
  EXPECT_EQ(open.central->UnRegister(keys[0]), S_OK);
  EXPECT_EQ(open.central->UnRegister(keys[0]), HR_BAD_SINK_KEY);
  EXPECT_EQ(first.refs, 1u);
  attributes->Release();
}

// Inject applies tags to the mode at once: volume, pitch and speed notify, the character and
// the voice do not.
TEST(Speak, InjectChangesTheModeAtOnce) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  ITTSAttributesW* attributes = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes)),
            S_OK);
  CountingNotifySink sink;
  DWORD key = 0;
  ASSERT_EQ(open.central->Register(&sink, IID_ITTSNotifySinkW, &key), S_OK);
  EXPECT_EQ(open.central->Inject(u"\\vol=100\\"), S_OK);
  Pump();
  DWORD volume = 0;
  attributes->VolumeGet(&volume);
  EXPECT_EQ(volume, (100u << 16) | 100u);
  EXPECT_EQ(sink.attributes, std::vector<DWORD>{3});
  sink.attributes.clear();

  EXPECT_EQ(open.central->Inject(u"\\chr=\"whisper\"\\\\pit=49\\\\Vce=Speaker=\"Irelle\"\\"), S_OK);
  Pump();
  EXPECT_TRUE(sink.attributes.empty());
  TTSMODEINFOW record;
  ASSERT_EQ(open.central->ModeGet(&record), S_OK);
  EXPECT_EQ(ToUtf8(record.szSpeaker), "Irelle");
  WORD pitch = 0;
  attributes->PitchGet(&pitch);
  EXPECT_EQ(pitch, 175);  // Irelle's base pitch

  ITTSCentralA* narrow = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSCentralA, reinterpret_cast<void**>(&narrow)), S_OK);
  EXPECT_EQ(narrow->Inject("\\pit=300\\"), S_OK);
  attributes->PitchGet(&pitch);
  EXPECT_EQ(pitch, 300);
  narrow->Release();
  attributes->Release();
}

namespace {

std::u16string Result(const SDATA& out) { return PhonemeResult(out); }

}  // namespace

TEST(Speak, PhonemeOfBonjourIsItsIpa) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  SDATA out{nullptr, 0};
  ASSERT_EQ(open.central->Phoneme(CHARSET_IPAPHONETIC, 0, Wide(u"bonjour"), &out), S_OK);
  const std::u16string ipa = Result(out);
  ASSERT_FALSE(ipa.empty());
  EXPECT_EQ(ipa.back(), 0);  // the zero unit is part of the size
  EXPECT_EQ(Sounds(ipa), u"b\u0254\u0303\u0292u\u0281");
  CoTaskMemFree(out.pData);

  // Engine symbols: two bytes per symbol plus the zero unit.
  ASSERT_EQ(open.central->Phoneme(CHARSET_ENGINEPHONETIC, 0, Wide(u"bonjour"), &out), S_OK);
  const std::u16string symbols = Result(out);
  EXPECT_EQ(symbols.back(), 0);
  EXPECT_NE(symbols.find(u"BcJuR"), std::u16string::npos);
  CoTaskMemFree(out.pData);

  // Tags keep their place in a tagged run.
  ASSERT_EQ(open.central->Phoneme(CHARSET_IPAPHONETIC, 1, Wide(u"bonjour \\pau=100\\ bonjour"), &out),
            S_OK);
  const std::u16string tagged = Result(out);
  const size_t tag = tagged.find(u"\\pau=100\\");
  ASSERT_NE(tag, std::u16string::npos);
  EXPECT_EQ(Sounds(tagged.substr(0, tag)), u"b\u0254\u0303\u0292u\u0281");
  EXPECT_EQ(Sounds(tagged.substr(tag + 9)), u"b\u0254\u0303\u0292u\u0281");
  CoTaskMemFree(out.pData);
}

// A word with an apostrophe or a hyphen, given a pronunciation in the user lexicon, is found by
// the word stage under the same key.
TEST(Speak, UserLexiconReachesTheWordStage) {
  UseFreshRegistry();
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = Access(open.central);
  struct Case {
    const char16_t* text;
    const char* word;
  } cases[] = {{u"aujourd'hui", "aujourd'hui"}, {u"peut-être", "peut-\xEAtre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_TRUE(access->LexAdd(c.word, "PAPA"));
    SDATA out{nullptr, 0};
    ASSERT_EQ(open.central->Phoneme(CHARSET_IPAPHONETIC, 0, Wide(c.text), &out), S_OK);
    EXPECT_EQ(Sounds(Result(out)), u"papa");
    CoTaskMemFree(out.pData);
    access->LexRemoveWord(c.word);
  }
  access->Release();
}

namespace {

size_t Count(const std::u16string& text, const std::u16string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// A tagged text whose words before the first tag are far more than the pipeline's rings hold at
// once: every word comes back, then the tag, then what follows it.
TEST(Speak, LongTaggedPhonemeTextLosesNothing) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  std::u16string text;
  constexpr size_t kWords = 600;  // 17 bytes each: 10200 bytes before the tag
  for (size_t i = 0; i < kWords; ++i) text += u"bonjour le monde ";
  text += u"\\pau=100\\ bonjour";
  SDATA out{nullptr, 0};
  ASSERT_EQ(open.central->Phoneme(CHARSET_IPAPHONETIC, 1, Wide(text), &out), S_OK);
  const std::u16string ipa = Result(out);
  CoTaskMemFree(out.pData);
  const size_t tag = ipa.find(u"\\pau=100\\");
  ASSERT_NE(tag, std::u16string::npos);
  const std::u16string before = Sounds(ipa.substr(0, tag));
  EXPECT_EQ(Count(before, u"b\u0254\u0303\u0292u\u0281"), kWords);
  EXPECT_EQ(Count(before, u"m\u0254\u0303d"), kWords);
  EXPECT_EQ(Sounds(ipa.substr(tag + 9)), u"b\u0254\u0303\u0292u\u0281");

  // One "word" of 10000 letters before a tag is read somehow, but the run ends.
  const std::u16string word = std::u16string(10000, u'a') + u"\\pau=100\\";
  ASSERT_EQ(open.central->Phoneme(CHARSET_IPAPHONETIC, 1, Wide(word), &out), S_OK);
  EXPECT_NE(Result(out).find(u"\\pau=100\\"), std::u16string::npos);
  CoTaskMemFree(out.pData);
}

// The pronunciation test run: one word spoken at once on the caller's thread, its engine
// phonemes returned in task memory, its audio handed on through the mode's audio queue, whose
// end marker gives the caller's claim back.
TEST(Speak, TestWordReturnsItsPhonemesAndQueuesItsAudio) {
  UseFreshRegistry();
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = Access(open.central);
  char* phonemes = nullptr;
  EXPECT_EQ(access->TestWord(nullptr, &phonemes), E_INVALIDARG);
  EXPECT_EQ(access->TestWord("bonjour", nullptr), E_INVALIDARG);

  ASSERT_EQ(access->ClaimAudio(), S_OK);
  EXPECT_EQ(open.audio->TakeLog(), (std::vector<std::string>{"Claim", "Start"}));
  ASSERT_EQ(access->TestWord("bonjour", &phonemes), S_OK);
  ASSERT_NE(phonemes, nullptr);
  EXPECT_NE(std::string(phonemes).find("BcJuR"), std::string::npos) << phonemes;
  CoTaskMemFree(phonemes);
  // Nothing reaches the destination before the window drains the queue.
  EXPECT_TRUE(open.audio->received.empty());
  Pump();
  const std::vector<std::string> log = open.audio->TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "UnClaim");
  size_t dataSets = 0;
  for (const std::string& call : log) dataSets += call.rfind("DataSet:", 0) == 0;
  EXPECT_GE(dataSets, 1u);
  // A word of about half a second of 11025 Hz 16-bit speech, not silence.
  const std::vector<uint8_t>& pcm = open.audio->received;
  EXPECT_EQ(pcm.size() % 2, 0u);
  EXPECT_GT(pcm.size(), 2 * 11025u / 4);
  int peak = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    int16_t sample;
    std::memcpy(&sample, &pcm[i], 2);
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(peak, 500);
  access->Release();
}

// A client that lets its mode go as soon as it hears its last text done, from inside that
// notification or just after it, has heard everything: the block started and done (not aborted),
// and every reference it handed over comes back.
TEST(ThreadsSpeak, ReleasingTheModeAfterTheLastTextDoneLosesNothing) {
  for (const bool fromCallback : {true, false}) {
    SCOPED_TRACE(fromCallback ? "from the callback" : "after the callback");
    UseFreshRegistry();
    OpenMode open;
    Open(open);
    ASSERT_EQ(open.selected, S_OK);
    open.audio->playBookmarks = true;
    FakeBufSink sink;
    if (fromCallback) {
      sink.onDone = [&open] {
        if (open.central == nullptr) return;
        open.central->Release();
        open.central = nullptr;
      };
    }
    ASSERT_EQ(open.central->TextData(CHARSET_TEXT, 0, Wide(u"Bonjour le monde."), &sink,
                                     IID_ITTSBufNotifySink),
              S_OK);
    ASSERT_TRUE(PumpUntil([&] { return sink.done.load() > 0; }));
    if (open.central != nullptr) {
      open.central->Release();
      open.central = nullptr;
    }
    for (int i = 0; i < 20; ++i) {
      Pump();
      Sleep(1);
    }
    EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"Started", "Done:0"}));
    EXPECT_EQ(sink.refs.load(), 1u);
    // The run's claim on the audio object was given back.
    const std::vector<std::string> log = open.audio->TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Claim"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "UnClaim"), 1);
    open.enumerator->Release();
    open.enumerator = nullptr;
    EXPECT_EQ(open.audio->refs.load(), 1u);
  }
  EXPECT_EQ(French().canUnloadNow(), S_OK);
}

// A speech thread that cannot be started: the call fails, and the text and the reference on its
// sink are taken back, so the next text speaks alone.
TEST(Speak, FailedThreadStartTakesTheTextBack) {
  UseFreshRegistry();
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  open.audio->playBookmarks = true;
  IVlmrShellTest* access = Access(open.central);
  FakeBufSink lost;
  access->RefuseThreadStart(TRUE);
  EXPECT_TRUE(FAILED(open.central->TextData(CHARSET_TEXT, 0, Wide(u"Premier."), &lost, IID_ITTSBufNotifySink)));
  EXPECT_EQ(lost.refs.load(), 1u);
  EXPECT_FALSE(access->Speaking());
  access->RefuseThreadStart(FALSE);

  FakeBufSink spoken;
  ASSERT_EQ(open.central->TextData(CHARSET_TEXT, 0, Wide(u"Second."), &spoken, IID_ITTSBufNotifySink), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return spoken.done.load() > 0 && spoken.refs.load() == 1 && !access->Speaking(); }));
  for (int i = 0; i < 20; ++i) {
    Pump();
    Sleep(1);
  }
  EXPECT_EQ(spoken.TakeEvents(), (std::vector<std::string>{"Started", "Done:0"}));
  EXPECT_TRUE(lost.TakeEvents().empty());
  EXPECT_EQ(lost.refs.load(), 1u);
  access->Release();
}

TEST(Speak, DialogOpenersWithoutADialog) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  ITTSDialogsW* dialogs = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSDialogsW, reinterpret_cast<void**>(&dialogs)), S_OK);
  EXPECT_EQ(dialogs->AboutDlg(nullptr, nullptr), S_OK);
  EXPECT_EQ(dialogs->GeneralDlg(nullptr, u"x"), S_OK);
  EXPECT_EQ(dialogs->LexiconDlg(reinterpret_cast<HWND>(0x7777), nullptr), E_INVALIDARG);
  EXPECT_EQ(dialogs->TranslateDlg(nullptr, nullptr), E_NOTIMPL);
  dialogs->Release();
}

// ---- the tag translator ------------------------------------------------------------------------

namespace {

struct TagCase {
  const char* text;
  std::string expected;  // "^" stands for ESC
};

std::string Pieces(int n, const std::string& piece) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

std::string Escaped(const char* text) {
  std::string s = text;
  for (char& c : s) {
    if (c == '^') c = 27;
  }
  return s;
}

}  // namespace

TEST(ControlTags, TranslationTable) {
  const TagCase cases[] = {
      {"A\\\\B", "A\\B"},
      {"\\PIT=200\\x", "^[100px"},
      {"\\Pit=200\\", "^[100p"},
      {"\\pitch\\x", "x"},
      {"\\pit=0\\", "^[25p"},
      {"\\pit=65535\\", "^[200p"},
      {"\\pit=49\\", ""},
      {"\\pit=401\\", ""},
      {"\\pit=+200\\", ""},
      {"\\pit=\\", ""},
      {"\\spd=0\\", "^[50r"},
      {"\\spd=4294967295\\", "^[250r"},
      {"\\spd=251\\", ""},
      {"\\pau=5\\", ""},
      {"\\pau=10\\", "^[1s"},
      {"\\pau=250\\", "^[25s"},
      {"\\pau=1000\\", "^[100s"},
      {"\\pau=5000\\", "^[255s^[245s"},  // longer than one sequence carries: several
      {"\\pau=60000\\", Pieces(23, "^[255s") + "^[135s"},
      {"\\pau=4294967295\\", Pieces(25, "^[255s") + "^[178s"},  // held to 65.53 s
      {"\\mrk=0\\", ""},
      {"\\mrk=1\\", "^[1;0;0;0i"},
      {"\\mrk=258\\", "^[2;1;0;0i"},
      {"\\mrk=x\\", ""},
      {"\\vol=65535\\", "^[0a"},
      {"\\vol=0\\", "^[16a"},
      {"\\vol=131071\\", "^[0a"},
      {"\\vol=32768\\", "^[3a"},
      {"\\vol=6554\\\\vol=6553\\", "^[9a^[10a"},
      {"\\vol=2073\\\\vol=2072\\\\vol=80\\\\vol=79\\", "^[14a^[15a^[15a^[16a"},
      {"\\vol=6554\\\\vol=\\", "^[9a^[9a"},
      {"\\chr=\"WHISPER\"\\", "^[1c"},
      {"\\chr=\"monotone\",\"normal\"\\", "^[2c"},
      {"\\chr=whisper\\", ""},
      {"\\ctx=\"E-Mail\"\\Hi", "^[4XHi"},
      {"\\ctx=\"address\"\\\\ctx=\"spreadsheet\"\\\\ctx=\"Unknown\"\\", "^[1X^[6X^[0X"},
      {"\\rst\\", "^[0X^[0c^[160r^[37p^[0a"},
      {"a\\emp\\b", "a~b"},
      {"\\vce=speaker=\"Irelle\"\\", "^[9V"},
      {"\\vce=Speaker=Orvane\\", "^[0V"},
      {"\\vce=speaker=\"Nobody\"\\", ""},
      {"\\vce=age=\"Irelle\"\\", ""},
      {"\\ab\\c", "c"},
      {"\\xyz=1\\", ""},
      {"before\\pit=200", "before"},
  };
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = Access(open.central);
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.text);
    char out[256];
    ASSERT_TRUE(access->TranslateTagged(c.text, 2, out, sizeof out));
    EXPECT_EQ(std::string(out), Escaped(c.expected.c_str()));
  }
  // Only the second pass turns an escaped backslash into one.
  char out[64];
  ASSERT_TRUE(access->TranslateTagged("A\\\\B", 1, out, sizeof out));
  EXPECT_STREQ(out, "A\\\\B");
  access->Release();
}

// Two modes speaking at once on two threads produce what each produces alone.
TEST(ThreadsSpeak, TwoModesAtOnceGiveTheSamePcm) {
  UseFreshRegistry();
  const std::u16string texts[2] = {u"Bonjour le monde.", u"Il fait beau aujourd'hui, n'est-ce pas ?"};
  const std::vector<uint8_t> alone[2] = {SpeakAlone(texts[0]), SpeakAlone(texts[1])};
  ASSERT_FALSE(alone[0].empty());
  ASSERT_FALSE(alone[1].empty());
  std::vector<uint8_t> together[2];
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    threads[i] = std::thread([&, i] { together[i] = SpeakAlone(texts[i]); });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(together[0] == alone[0]);
  EXPECT_TRUE(together[1] == alone[1]);
}

namespace {

// What the destination and three blocks' sinks heard, in order, for three tagged texts queued
// at once: "DataSet:<bytes>", "<sink>Started", "<sink>BookMark:<mark>", "<sink>Done:<flags>".
// Also the positions the sinks were given with their bookmarks.
struct ThreeBlockRun {
  std::vector<std::string> journal;
  std::vector<std::string> sinkEvents[3];
};

ThreeBlockRun SpeakThreeTaggedBlocks() {
  ThreeBlockRun run;
  OpenMode open;
  Open(open);
  EXPECT_EQ(open.selected, S_OK);
  if (open.selected != S_OK) return run;
  Journal journal;
  open.audio->journal = &journal;
  open.audio->playBookmarks = true;
  FakeBufSink sinks[3];
  const char* names[3] = {"A", "B", "C"};
  const std::u16string texts[3] = {
      u"Ce matin, \\mrk=11\\ nous avons pris le bus pour aller au march\u00e9. \\mrk=12\\ Il y avait "
      u"beaucoup de monde.",
      u"\\mrk=21\\ Ma m\u00e8re a achet\u00e9 des pommes, \\mrk=22\\ des carottes et un gros "
      u"fromage. \\mrk=23\\",
      u"Ensuite, nous sommes rentr\u00e9s \u00e0 pied, \\mrk=31\\ sous un beau soleil."};
  for (int i = 0; i < 3; ++i) {
    sinks[i].journal = &journal;
    sinks[i].name = names[i];
    EXPECT_EQ(open.central->TextData(CHARSET_TEXT, 1, Wide(texts[i]), &sinks[i], IID_ITTSBufNotifySink),
              S_OK);
  }
  std::vector<std::string> log;
  EXPECT_TRUE(PumpUntil([&] {
    for (std::string& call : open.audio->TakeLog()) log.push_back(call);
    return sinks[2].done.load() > 0 && sinks[2].refs.load() == 1 && !log.empty() &&
           log.back() == "UnClaim";
  }));
  run.journal = journal.Take();
  for (int i = 0; i < 3; ++i) run.sinkEvents[i] = sinks[i].TakeEvents();
  return run;
}

}  // namespace

// Audio, bookmarks and text-done reach the client in the order of the text, whatever batches the
// speech thread and the window hand the audio over in: each block starts, hears its bookmarks in
// order and is done once; the blocks follow each other; every bookmark is given the position of
// exactly the audio handed on before it; and two runs of the same texts hear the same sequence.
TEST(ThreadsSpeak, BookmarksAndTextDoneKeepTheirPlaceAmongTheAudio) {
  UseFreshRegistry();
  const ThreeBlockRun first = SpeakThreeTaggedBlocks();
  const std::vector<int> marks[3] = {{11, 12}, {21, 22, 23}, {31}};
  const char* names[3] = {"A", "B", "C"};
  const auto at = [&](const std::string& event) {
    return std::find(first.journal.begin(), first.journal.end(), event) - first.journal.begin();
  };
  const auto size = static_cast<long>(first.journal.size());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const std::string n = names[i];
    EXPECT_EQ(std::count(first.journal.begin(), first.journal.end(), n + "Started"), 1);
    EXPECT_EQ(std::count(first.journal.begin(), first.journal.end(), n + "Done:0"), 1);
    long previous = at(n + "Started");
    ASSERT_LT(previous, size);
    for (int mark : marks[i]) {
      const long here = at(n + "BookMark:" + std::to_string(mark));
      ASSERT_LT(here, size) << mark;
      EXPECT_LT(previous, here) << mark;
      previous = here;
    }
    EXPECT_LT(previous, at(n + "Done:0"));
    if (i > 0) {
      EXPECT_LT(at(std::string(names[i - 1]) + "Started"), at(n + "Started"));
      EXPECT_LT(at(std::string(names[i - 1]) + "Done:0"), at(n + "Done:0"));
    }
  }
  // The position given with each bookmark: the bytes handed to the destination before it.
  uint64_t handed = 0;
  std::vector<std::string> positions;
  for (const std::string& event : first.journal) {
    if (event.rfind("DataSet:", 0) == 0) {
      handed += std::stoull(event.substr(8));
    } else if (event.find("BookMark:") != std::string::npos) {
      positions.push_back(event.substr(event.find("BookMark:")) + "@" + std::to_string(handed));
    }
  }
  std::vector<std::string> heard;
  for (const auto& events : first.sinkEvents) {
    for (const std::string& event : events) {
      if (event.rfind("BookMark:", 0) == 0) heard.push_back(event);
    }
  }
  std::sort(positions.begin(), positions.end());
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, positions);
  EXPECT_EQ(heard.size(), 6u);

  const ThreeBlockRun second = SpeakThreeTaggedBlocks();
  EXPECT_EQ(second.journal, first.journal);
}
