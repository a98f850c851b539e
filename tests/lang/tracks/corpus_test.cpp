// A generated corpus through the whole pipeline of the test language in every build variant:
// no text stalls, none loses its text-done, the node pool is whole after each.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pipeline/engine_context.h"
#include "pipeline/owner.h"
#include "track_fixture.h"

namespace tracks::test {
namespace {

using namespace vlmr;
using vlmr::test::RunResult;
using vlmr::test::TestEngine;

// Letters (upper-case vowels stressed), digits (pauses up to 500 frames), punctuation, and
// control sequences: frame commands `g`, `s`, `t` with tone rows 0-15 (rows above 9 are refused
// by the parser), bookmarks, rate and speed changes (some fast enough for the short leads),
// pitch, volume, voice, character and a few malformed ones.
std::string MakeText(std::mt19937& gen) {
  std::uniform_int_distribution<int> pick(0, 99);
  static constexpr char kLetters[] = "aeiouAEIOUbdgjlmnrvwyzptkfshcqx";
  std::string s;
  const int items = 1 + pick(gen) % 25;
  for (int k = 0; k < items; ++k) {
    const int kind = pick(gen);
    if (kind < 55) {
      const int len = 1 + pick(gen) % 8;
      for (int c = 0; c < len; ++c) s += kLetters[pick(gen) % (sizeof(kLetters) - 1)];
      s += ' ';
    } else if (kind < 63) {
      s += static_cast<char>('0' + pick(gen) % 10);
      s += ' ';
    } else if (kind < 70) {
      s += ".,?!"[pick(gen) % 4];
      s += ' ';
    } else if (kind < 80) {
      // A frame command.
      const char letter = "gst"[pick(gen) % 3];
      s += "\x1b[";
      if (letter == 't') {
        s += std::to_string(pick(gen) % 16) + ";" + std::to_string(pick(gen) * 4) + ";" +
             std::to_string(20 + pick(gen) * 3);
      } else if (pick(gen) >= 10) {
        s += std::to_string(pick(gen) * 3);
      }
      s += letter;
    } else if (kind < 86) {
      s += "\x1b[" + std::to_string(1 + pick(gen) * 7) + "i";
    } else if (kind < 93) {
      // Rate: words per minute (fast rates give the short leads), or a rate level.
      if (pick(gen) < 60) {
        s += "\x1b[" + std::to_string(40 + pick(gen) * 4) + "r";
      } else {
        s += "\x1b[" + std::to_string(pick(gen) % 27) + "v";
      }
    } else {
      static constexpr const char* kOther[] = {"\x1b[60p", "\x1b[8a", "\x1b[16a", "\x1b[0a", "\x1b[3V",
                                               "\x1b[1c",  "\x1b[0c", "\x1b[9;120l", "\x1b[;t",  "\x1b[99q"};
      s += kOther[pick(gen) % std::size(kOther)];
    }
  }
  return s;
}

class Corpus : public ::testing::TestWithParam<Variant> {};

TEST_P(Corpus, ThousandTextsEachEndWithTextDone) {
  const Variant v = GetParam();
  std::mt19937 gen(20261218);
  TestEngine engines[2] = {TestEngine(TestLanguage(v), 11025), TestEngine(TestLanguage(v), 8000)};
  size_t done[2] = {0, 0};
  for (int k = 0; k < 1000; ++k) {
    std::string text = MakeText(gen);
    const bool withX = k % 4 == 3;
    TestEngine& engine = engines[k % 2];
    if (withX) {
      // The text's own done-bookmark, then the end of text that resets the pipeline.
      text += "\x1b[0i\x1b[x";
      ASSERT_EQ(engine.Feed(text, false), static_cast<int>(text.size()));
    } else {
      ASSERT_EQ(engine.Feed(text), static_cast<int>(text.size()));
    }
    // Every text goes through every stage and the frame converter; every eighth is rendered.
    engine.ctx().audioOn = k % 8 == 0 ? 1 : 0;
    const RunResult run = engine.RunToEnd(400000, k % 25 == 0);
    ASSERT_TRUE(run.finished) << VariantName(v) << " text " << k << " stalled: " << text;
    ASSERT_EQ(run.invariantFailure, nullptr) << "text " << k << ": " << text;
    ++done[k % 2];
    ASSERT_EQ(engine.owner().CountMessages(WM_TTS_TEXT_DONE), done[k % 2]) << VariantName(v) << " text " << k
                                                                          << ": " << text;
    ASSERT_EQ(engine.ctx().pool.freeCount, NODE_POOL_SIZE) << "text " << k << ": " << text;
    if (engine.owner().events.size() > 6000 || engine.owner().pcm.size() > (3u << 20)) {
      engine.owner().events.clear();
      engine.owner().pcm.clear();
      done[k % 2] = 0;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, Corpus, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return VariantName(info.param); });

}  // namespace
}  // namespace tracks::test
