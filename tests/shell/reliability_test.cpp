// Texts that once stalled the speech thread or lost their text-done: each must end with exactly
// one text-done, the block's sink reference given back and the run over.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/shell/shell_client.h"

using namespace shelltest;

namespace {

struct Case {
  const char* name;
  VOICECHARSET charset;
  DWORD flags;
  std::u16string text;
  DWORD speed;  // words per minute set before the text (0: the mode's own)
};

std::u16string Repeat(const std::u16string& piece, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// A line of `n` characters: French words separated by blanks, no line break, no final stop.
std::u16string LongLine(size_t n) {
  const std::u16string words = u"le chat dort sur la table de la cuisine ";
  std::u16string out;
  while (out.size() < n) out += words;
  out.resize(n);
  if (out.back() == u' ') out.back() = u'a';
  return out;
}

// Speaks one case on a fresh mode. True when the text ended (one done, not aborted, the sink's
// reference given back, the claim returned) within the limit; a stalled run is aborted so the
// mode can be released.
bool SpeaksToTheEnd(const Case& c, std::string* why) {
  UseFreshRegistry();
  OpenMode open;
  Open(open);
  if (open.selected != S_OK) {
    *why = "no mode";
    return false;
  }
  open.audio->playBookmarks = true;  // the end record gives the sink's reference back
  if (c.speed != 0) {
    ITTSAttributesW* attributes = nullptr;
    if (open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes)) != S_OK) {
      *why = "no attributes";
      return false;
    }
    attributes->SpeedSet(c.speed);
    attributes->Release();
  }
  FakeBufSink sink;
  const SDATA data{const_cast<char16_t*>(c.text.data()), static_cast<DWORD>(c.text.size() * 2)};
  if (open.central->TextData(c.charset, c.flags, data, &sink, IID_ITTSBufNotifySink) != S_OK) {
    *why = "TextData refused";
    return false;
  }
  std::vector<std::string> log;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ended = false;
  while (std::chrono::steady_clock::now() < limit) {
    Pump();
    for (std::string& call : open.audio->TakeLog()) log.push_back(call);
    if (sink.done.load() > 0 && sink.refs.load() == 1 && !log.empty() && log.back() == "UnClaim") {
      ended = true;
      break;
    }
    Sleep(1);
  }
  if (!ended) {
    *why = "no end: done=" + std::to_string(sink.done.load()) + " refs=" + std::to_string(sink.refs.load());
    open.central->AudioReset();
    Pump();
    return false;
  }
  for (int i = 0; i < 20; ++i) {
    Pump();
    Sleep(1);
  }
  if (sink.done.load() != 1 || sink.abortedDone.load() != 0) {
    *why = "done=" + std::to_string(sink.done.load()) + " aborted=" + std::to_string(sink.abortedDone.load());
    return false;
  }
  if (open.audio->received.empty()) {
    *why = "no audio";
    return false;
  }
  return true;
}

}  // namespace

// Line mode is on by default: a line longer than the input ring is fed in pieces and the rest of
// the line never waits for room that the speech thread would not make.
TEST(SpeakLongLines, LinesLongerThanTheRingFinish) {
  for (size_t n : {6100u, 6200u, 7999u}) {
    const Case c{"line", CHARSET_TEXT, 0, LongLine(n), 0};
    std::string why;
    EXPECT_TRUE(SpeaksToTheEnd(c, &why)) << n << " characters: " << why;
  }
}

// Lines that each fit the ring but not beside what it already holds wait for the front end to
// make room, which it does even while the ring has more than the feeding threshold free.
TEST(SpeakLongLines, LinesThatWaitForRoomFinish) {
  const Case c{"lines", CHARSET_TEXT, 0, LongLine(3000) + u"\n" + LongLine(3000) + u"\n" + LongLine(2500), 0};
  std::string why;
  EXPECT_TRUE(SpeaksToTheEnd(c, &why)) << why;
}

// Slow speeds leave the normaliser holding text after the pipeline has run dry: the run ends only
// once the pipeline, the front end and the normaliser hold nothing of the block.
TEST(SpeakSlowly, TextDoneComesAtEverySpeed) {
  const std::u16string tildes = Repeat(u"~", 205);
  std::u16string phonemes;
  for (int i = 0; i < 20; ++i) phonemes += u"bOZUR\n";
  for (DWORD wpm : {50u, 60u, 100u}) {
    const std::vector<Case> cases = {
        {"tagged speed and tildes", CHARSET_TEXT, TTSDATAFLAG_TAGGED,
         u"\\spd=" + std::u16string(wpm == 50 ? u"50" : wpm == 60 ? u"60" : u"100") + u"\\A " + tildes, 0},
        {"plain text after SpeedSet", CHARSET_TEXT, 0, u"Bonjour tout le monde. Il fait beau aujourd'hui.", wpm},
        {"engine phonemes with line breaks", CHARSET_ENGINEPHONETIC, 0, phonemes, wpm},
    };
    for (const Case& c : cases) {
      std::string why;
      EXPECT_TRUE(SpeaksToTheEnd(c, &why)) << c.name << " at " << wpm << " wpm: " << why;
    }
  }
}

// A pause tag longer than one control sequence carries is spoken whole: five seconds of it
// lengthen the audio by five seconds.
TEST(SpeakPauses, FiveSecondPauseTag) {
  auto audioBytes = [](const std::u16string& text) -> size_t {
    UseFreshRegistry();
    OpenMode open;
    Open(open);
    if (open.selected != S_OK) return 0;
    open.audio->playBookmarks = true;
    FakeBufSink sink;
    const SDATA data{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
    if (open.central->TextData(CHARSET_TEXT, TTSDATAFLAG_TAGGED, data, &sink, IID_ITTSBufNotifySink) != S_OK) return 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit && !(sink.done.load() > 0 && sink.refs.load() == 1)) {
      Pump();
      Sleep(1);
    }
    for (int i = 0; i < 20; ++i) {
      Pump();
      Sleep(1);
    }
    return open.audio->received.size();
  };
  const size_t plain = audioBytes(u"Un. Deux.");
  const size_t paused = audioBytes(u"Un. \\pau=5000\\ Deux.");
  ASSERT_GT(plain, 0u);
  const double added = (static_cast<double>(paused) - static_cast<double>(plain)) / (2.0 * 11025.0);
  EXPECT_NEAR(added, 5.0, 0.3);
}
