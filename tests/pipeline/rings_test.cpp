// The character rings, the escape-sequence parser and stage 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/engine_context.h"
#include "support/stub_language.h"

namespace vlmr::test {
namespace {

using Bytes = std::vector<int>;

// Follows characters through the front of the pipeline: the input ring feeds RunRawCopy, the
// parser turns text and escape sequences into codes in the code ring, and ReadInputSymbols makes
// nodes of the stage-1 span from those. Tests enter this path at different points, some through
// PutInputChar and some straight through PutParseChar, and then look at the code ring, the context
// fields or the nodes. Each context gets SetEngineDefaults first, since many expected values build
// on the defaults. Draining the code ring consumes it, and a negative byte marks its end.
Bytes DrainCodeRing(EngineContext& ctx) {
  Bytes out;
  for (int b; (b = GetCodeByte(ctx)) >= 0;) out.push_back(b);
  return out;
}

// GrammarName uses these values as indexes into its name table, so the order of both must match.
enum class FeedMode { Whole, ByteByByte, Deferred };

// Parses `text` into the code ring in one of three ways that must give the same result.
void Parse(EngineContext& ctx, const std::string& text, FeedMode mode) {
  // A failed ASSERT_TRUE leaves just this function, and the caller goes on to compare whatever was
  // parsed so far.
  switch (mode) {
    case FeedMode::Whole:
      for (char c : text) ASSERT_TRUE(PutInputChar(ctx, static_cast<uint8_t>(c)));
      // One call is enough while a text stays within the 400 characters that a single copy takes.
      RunRawCopy(ctx);
      break;
    case FeedMode::ByteByByte:
      for (char c : text) {
        ASSERT_TRUE(PutInputChar(ctx, static_cast<uint8_t>(c)));
        RunRawCopy(ctx);
      }
      break;
    case FeedMode::Deferred:
      // Characters pile up in the parse ring (as when put from inside the parser) and are
      // parsed in one drain.
      for (char c : text) ASSERT_TRUE(PutInputChar(ctx, static_cast<uint8_t>(c)));
      // While this is set, PutParseChar queues the character and does not parse it. It has to be
      // cleared again before the loop below does the parsing.
      ctx.draining = 1;
      for (int c; (c = GetInputChar(ctx)) >= 0;) PutParseChar(ctx, static_cast<uint8_t>(c));
      ctx.draining = 0;
      while (!ctx.parseRing.Empty()) ParseNextChar(ctx);
      break;
  }
}

// The name becomes part of the test name, so it may hold just letters, digits and underscores. The
// text is a std::string because one case contains a zero byte.
struct GrammarCase {
  const char* name;
  std::string text;
  Bytes record;
};

constexpr int E = ESC;
// Stands where a record has its argument count and marks the sequence as invalid. The same value
// can also be an ordinary argument, as in the N case, where it follows a count of 2.
constexpr int X = 0xFF;

// A record is ESC, a letter, an argument count and the arguments. The letter is 0 when the
// sequence fails before its final letter counts, as with 300, which does not fit a byte. Each case
// starts from the defaults, and its sequences build on each other: the A bits start at 64,
// parameters 2 and 3 add 2 and 4 to give 70, and ESC [3D takes 4 away to give 66, sent low byte
// first in another A record.
const GrammarCase kGrammar[] = {
    {"hold_then_continue", "\x1b[H\x1b[C", {E, 'C', 0}},
    {"overflow_is_invalid", "\x1b[300p", {E, 0, X}},
    {"seventeen_params_invalid", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17A", {E, 0, X}},
    {"sixteen_params_valid", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16N", {E, 'N', 2, 0xFF, 0xFF}},
    {"a_bits_set_then_cleared", "\x1b[2;3A\x1b[3D", {E, 'A', 2, 70, 0, E, 'A', 2, 66, 0}},
    {"skim_caps_rate", "\x1b[25v\x1b[f\x1b[3f", {E, 'v', 1, 25, E, 'f', 2, 0, 25, E, 'f', 2, 3, 13}},
    {"rate_missing", "\x1b[r", {E, 'r', 1, 13}},
    {"rate_zero", "\x1b[0r", {E, 'r', 1, 0}},
    {"rate_slow", "\x1b[40r", {E, 'r', 1, 0}},
    {"rate_fast", "\x1b[250r", {E, 'r', 1, 25}},
    {"rate_above_range", "\x1b[255r", {E, 'r', 1, 25}},
    {"rate_under_skim", "\x1b[2f\x1b[250r", {E, 'f', 2, 2, 13, E, 'r', 1, 16}},
    {"speed_level_clamped", "\x1b[40v", {E, 'v', 1, 25}},
    {"track_value_overflow_is_invalid", "\x1b[12;999l", {E, 0, X}},
    {"track_out_of_range", "\x1b[22l", {E, 'l', X}},
    {"track_value_lowered_to_limit", "\x1b[5;200l", {E, 'l', 2, 5, 60}},
    {"track_value_missing_gives_neutral", "\x1b[9l", {E, 'l', 2, 9, 100}},
    {"track_required", "\x1b[l", {E, 'l', X}},
    {"first_param_absent_second_given", "\x1b[;5a", {E, 'a', X}},
    {"attenuation_missing", "\x1b[a", {E, 'a', 1, 0}},
    {"attenuation_clamped", "\x1b[20a", {E, 'a', 1, 16}},
    {"voice_clamped_to_voice_count", "\x1b[12V", {E, 'V', 1, 9}},
    {"bookmark", "\x1b[7i", {E, 'i', 1, 7}},
    {"bookmark_missing", "\x1b[i", {E, 'i', 1, 1}},
    {"bookmark_four_bytes", "\x1b[1;2;3;4i", {E, 'i', 4, 1, 2, 3, 4}},
    {"bookmark_five_invalid", "\x1b[1;2;3;4;5i", {E, 'i', X}},
    {"phoneme_input_invalid", "\x1b[2I", {E, 'I', X}},
    {"phoneme_input_on", "\x1b[1I", {E, 'I', 1, 1}},
    {"prosody_off", "\x1b[0P", {E, 'P', 1, 0}},
    {"prosody_missing", "\x1b[P", {E, 'P', 1, 1}},
    {"tone_defaults", "\x1b[t", {E, 't', 3, 0, 100, 50}},
    {"tone_row_too_big", "\x1b[10t", {E, 't', X}},
    {"tone_clamped", "\x1b[3;0;250t", {E, 't', 3, 3, 1, 243}},
    {"stress_default", "\x1b[s", {E, 's', 1, 100}},
    {"gap_clamped", "\x1b[0g", {E, 'g', 1, 1}},
    {"character_out_of_range", "\x1b[5c", {E, 'c', 1, 0}},
    {"pitch_missing", "\x1b[p", {E, 'p', 1, 42}},
    {"pitch_clamped", "\x1b[10p", {E, 'p', 1, 25}},
    {"esc_without_bracket_dropped", "\x1bXa", {'a'}},
    {"esc_restarts_sequence", "\x1b[1\x1b[2a", {E, 'a', 1, 2}},
    {"unknown_letter", "\x1b[Z", {E, 'Z', X}},
    {"reset_makes_no_record", "\x1b[S", {}},
    {"defaults_make_no_record", "\x1b[w", {}},
    {"end_of_text", "\x1b[x", {E, 'x', 0}},
    {"continue_with_param_invalid", "\x1b[1C", {E, 'C', X}},
    {"text_around", "a\x1b[3ab", {'a', E, 'a', 1, 3, 'b'}},
    {"many_semicolons_invalid", std::string("\x1b[") + std::string(300, ';') + "a", {E, 0, X}},
    {"many_digits_invalid", std::string("\x1b[") + std::string(40, '9') + "a", {E, 0, X}},
    {"controls_become_blanks_or_drop", std::string("a\r\nb\tc\x01\x7f", 9) + std::string(1, '\0') + "d",
     {'a', ' ', ' ', 'b', ' ', 'c', 'd'}},
    {"accent_folded", "\xe9t\xe9", {'e', '1', 't', 'e', '1'}},
    {"phoneme_input_unfolded", "\x1b[1I\xe9", {E, 'I', 1, 1, 0xE9}},
    {"typographic_apostrophe", "l\x92", {'l', '\''}},
};

class Grammar : public ::testing::TestWithParam<std::tuple<GrammarCase, FeedMode>> {};

TEST_P(Grammar, RecordIsTheSameHoweverTheTextArrives) {
  const GrammarCase& tc = std::get<0>(GetParam());
  // Deferred mode queues the whole text before anything is parsed, so the text must be shorter
  // than the ring. The other two modes still run such a case.
  if (std::get<1>(GetParam()) == FeedMode::Deferred && tc.text.size() >= PARSE_RING_SIZE) {
    GTEST_SKIP() << "longer than the parse ring";
  }
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  Parse(ctx, tc.text, std::get<1>(GetParam()));
  EXPECT_EQ(DrainCodeRing(ctx), tc.record);
  // Invalid sequences must bring the parser back to plain text as well, or the characters after
  // them would be swallowed.
  EXPECT_EQ(ctx.parseState, PARSE_TEXT);
}

// Test names must be unique within the suite, so the feed mode is added to the case name.
std::string GrammarName(const ::testing::TestParamInfo<std::tuple<GrammarCase, FeedMode>>& info) {
  static const char* const kModes[] = {"whole", "bytes", "deferred"};
  return std::string(std::get<0>(info.param).name) + "_" + kModes[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, Grammar,
                         ::testing::Combine(::testing::ValuesIn(kGrammar),
                                            ::testing::Values(FeedMode::Whole, FeedMode::ByteByByte,
                                                              FeedMode::Deferred)),
                         GrammarName);

// Feeds the parser directly, without the input ring, and checks the fields it changes in the
// context. State carries over from one Push to the next within a test.
class ParserEffects : public ::testing::Test {
 protected:
  ParserEffects() : ctx(StubLanguage()) { SetEngineDefaults(ctx); }
  void Push(const std::string& s) {
    for (char c : s) PutParseChar(ctx, static_cast<uint8_t>(c));
  }
  EngineContext ctx;
};

TEST_F(ParserEffects, HoldAndContinue) {
  Push("\x1b[H");
  EXPECT_EQ(ctx.hold, 1);
  Push("\x1b[C");
  EXPECT_EQ(ctx.hold, 0);
  // The end-of-text command releases a hold too, so a held text can still come to its end.
  Push("\x1b[H\x1b[x");
  EXPECT_EQ(ctx.hold, 0);
  EXPECT_EQ(ctx.textEnded, 1);
}

TEST_F(ParserEffects, BitsAndRates) {
  Push("\x1b[2;3A");
  EXPECT_EQ(ctx.aBits, 70u);
  Push("\x1b[3D");
  EXPECT_EQ(ctx.aBits, 66u);
  Push("\x1b[16N");
  // Parameter 16 sets the sixteenth bit, 0x8000, on top of the default 6016.
  EXPECT_EQ(ctx.nBits, 6016u | 0x8000u);
  Push("\x1b[25v");
  EXPECT_EQ(ctx.rateLevel, 25);
  EXPECT_EQ(ctx.wpm, 250);
  // Without a parameter this leaves the rate alone, whereas the 3 below brings level 25 down to
  // 13.
  Push("\x1b[f");
  EXPECT_EQ(ctx.rateLevel, 25);
  Push("\x1b[3f");
  EXPECT_EQ(ctx.rateLevel, 13);
  EXPECT_EQ(ctx.skim, 3);
  // The skim value goes back to 0 first. A rate of 0 then gives the default 150 words per minute
  // but level 0, not the default level 13.
  Push("\x1b[0f\x1b[0r");
  EXPECT_EQ(ctx.wpm, 150);
  EXPECT_EQ(ctx.rateLevel, 0);
  // 40 is under the lowest rate and is raised to 50.
  Push("\x1b[40r");
  EXPECT_EQ(ctx.wpm, 50);
  // A missing pitch gives 84, twice the 42 that its record carries, and not the 85 that the
  // defaults restore below.
  Push("\x1b[p");
  EXPECT_EQ(ctx.pitchHz, 84);
  Push("\x1b[2V\x1b[9a\x1b[0P\x1b[1I");
  EXPECT_EQ(ctx.voice, 2);
  EXPECT_EQ(ctx.attenuation, 9);
  EXPECT_EQ(ctx.p, 0);
  EXPECT_EQ(ctx.i, 1);
  EXPECT_EQ(ctx.phonemeInput, 1);
  // An invalid parameter switches phoneme input off but leaves the separate field i as it was.
  Push("\x1b[5I");
  EXPECT_EQ(ctx.phonemeInput, 0);
  EXPECT_EQ(ctx.i, 1);
  Push("\x1b[5;77l");
  EXPECT_EQ(ctx.neutralFrame[5], 60);  // lowered to the track's limit

  Push("\x1b[w");
  EXPECT_EQ(ctx.aBits, 64u);
  EXPECT_EQ(ctx.nBits, 6016u);
  EXPECT_EQ(ctx.rateLevel, 13);
  EXPECT_EQ(ctx.wpm, 150);
  EXPECT_EQ(ctx.pitchHz, 85);
  EXPECT_EQ(ctx.voice, 0);
  EXPECT_EQ(ctx.skim, 0);
  // The cursors hold their own copies of these settings, so the defaults must reach them as well
  // as the context.
  for (const StageCursor& c : ctx.pool.cursors) {
    EXPECT_EQ(c.aBits, 64u);
    EXPECT_EQ(c.rateLevel, 13);
  }
}

// Voices count from 0, so with nine of them the highest is 8 and a request for 9 is lowered to it.
// The voice count comes from the language module, hence a context of its own.
TEST_F(ParserEffects, VoiceClampedToTheNineVoicesOfAGermanBuild) {
  LanguageModule nine = StubLanguageWithVoices(9);
  EngineContext c9(nine);
  SetEngineDefaults(c9);
  for (char c : std::string("\x1b[9V")) PutParseChar(c9, static_cast<uint8_t>(c));
  EXPECT_EQ(DrainCodeRing(c9), (Bytes{E, 'V', 1, 8}));
  EXPECT_EQ(c9.voice, 8);
}

// The parser just raises the request here.
TEST_F(ParserEffects, ResetRequestAtParseTime) {
  Push("\x1b[S");
  EXPECT_EQ(ctx.resetRequest, 1);
}

TEST_F(ParserEffects, IdleFlagRaisedOnlyWithAFreePoolAndNoLatch) {
  PutParseChar(ctx, 'a');
  EXPECT_EQ(ctx.stage3Idle, 1);
  // Cleared by hand so that the next check shows whether the parser raised it again.
  ctx.stage3Idle = 0;
  ctx.stage3IdleLatch = 1;
  PutParseChar(ctx, 'b');
  EXPECT_EQ(ctx.stage3Idle, 0);
  // With the latch down again, the shortage of free nodes is the one thing left that can hold the
  // flag back.
  ctx.stage3IdleLatch = 0;
  while (ctx.pool.freeCount > IDLE_FREE_NODES - 1) AllocNode(ctx, ctx.pool.usedStart, NODE_AFTER, NodeKind::Letter, 'z');
  PutParseChar(ctx, 'c');
  EXPECT_EQ(ctx.stage3Idle, 0);
}

TEST(InputRing, EndOfTextAlwaysFitsBehindTheText) {
  // The ring holds 4095 bytes; the end codes need 10 free (9 codes and the empty byte).
  for (int length : {4084, 4085, 4086, 5000}) {
    EngineContext ctx(StubLanguage());
    SetEngineDefaults(ctx);
    int taken = 0;
    // A character is taken only while more than 10 bytes are free. At 4084 there are 11 free, so
    // one more would fit; at 4085 there are 10 and the next one is refused.
    for (int k = 0; k < length; ++k) taken += PutInputChar(ctx, 'a') ? 1 : 0;
    EXPECT_EQ(taken, std::min(length, 4085)) << length;
    EXPECT_EQ(GetInputRingSpace(ctx), std::max(10, 4095 - length)) << length;
    EXPECT_TRUE(PutEndOfText(ctx)) << length;
    // The end codes take 9 bytes: after 4084 characters 11 free bytes become 2, and after 4085 or
    // more 10 become 1.
    EXPECT_EQ(GetInputRingSpace(ctx), std::max(1, 4086 - length)) << length;
  }
}

TEST(InputRing, PutEndOfTextNeedsTenFreeBytes) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  // Stops at the first refusal, with 10 bytes still free for the end codes.
  while (PutInputChar(ctx, 'a')) {
  }
  ASSERT_TRUE(PutEndOfText(ctx));  // now 1 byte free
  EXPECT_FALSE(PutEndOfText(ctx));
  EXPECT_FALSE(PutInputChar(ctx, 'b'));
  // Read 9 bytes: 10 free, enough for the end codes but not for a character before them.
  for (int k = 0; k < 9; ++k) GetInputChar(ctx);
  EXPECT_EQ(GetInputRingSpace(ctx), 10);
  EXPECT_FALSE(PutInputChar(ctx, 'b'));
  EXPECT_TRUE(PutEndOfText(ctx));
}

TEST(InputRing, GetUngetAndApostrophe) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  EXPECT_EQ(GetInputChar(ctx), -1);
  // 146 is the typographic apostrophe, which comes out of the ring as the plain one.
  PutInputChar(ctx, 146);
  PutInputChar(ctx, 'x');
  EXPECT_EQ(GetInputChar(ctx), '\'');
  EXPECT_EQ(GetInputChar(ctx), 'x');
  // Steps back over the last character read, so x comes once more and the ring is then empty
  // again.
  EXPECT_TRUE(UngetInputChar(ctx));
  EXPECT_EQ(GetInputChar(ctx), 'x');
  EXPECT_EQ(GetInputChar(ctx), -1);
}

TEST(InputRing, UngetRefusedWhenTheRingIsFull) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  while (PutInputChar(ctx, 'a')) {
  }
  PutEndOfText(ctx);
  GetInputChar(ctx);
  PutCodeByte(ctx, 0);  // unrelated ring
  ASSERT_EQ(GetInputRingSpace(ctx), 2);
  // Taking a character back uses up one free byte, so 2 become 1.
  EXPECT_TRUE(UngetInputChar(ctx));
  ASSERT_EQ(GetInputRingSpace(ctx), 1);
  // Fill the last free byte through the end-of-text path's ring directly.
  ctx.inputRing.bytes[ctx.inputRing.write] = 'z';
  // PutInputChar would refuse this close to full, so the byte is written by hand; the mask wraps
  // the index at the end of the ring.
  ctx.inputRing.write = (ctx.inputRing.write + 1) & (INPUT_RING_SIZE - 1);
  EXPECT_EQ(GetInputRingSpace(ctx), 0);
  EXPECT_FALSE(UngetInputChar(ctx));
}

// Of 450 characters the first call takes 400 and the second 50. Just the call that empties the
// input ring sets inputExhausted, and a call that copies nothing leaves noInput as it finds it.
TEST(RawCopy, CopiesAtMostFourHundredCharacters) {
  EngineContext ctx(StubLanguage());
  SetEngineDefaults(ctx);
  for (int k = 0; k < 450; ++k) PutInputChar(ctx, 'a');
  ctx.inputExhausted = 0;
  EXPECT_EQ(RunRawCopy(ctx), 400);
  EXPECT_EQ(ctx.noInput, 0);
  EXPECT_EQ(ctx.inputExhausted, 0);
  EXPECT_EQ(ctx.codeRing.Used(), 400);
  EXPECT_EQ(RunRawCopy(ctx), 50);
  EXPECT_EQ(ctx.inputExhausted, 1);
  ctx.noInput = 1;
  EXPECT_EQ(RunRawCopy(ctx), 0);
  EXPECT_EQ(ctx.noInput, 1);
}

class Stage0 : public ::testing::Test {
 protected:
  Stage0() : ctx(StubLanguage()) {
    SetEngineDefaults(ctx);
    // A recognisable value, so a test can tell a node that received the block's sink from one with
    // cookie 0.
    ctx.currentSink = 0xABC;
  }
  void Push(const std::string& s) {
    for (char c : s) PutParseChar(ctx, static_cast<uint8_t>(c));
  }
  // Nodes of the stage-1 span.
  std::vector<SegmentNode*> Nodes() {
    std::vector<SegmentNode*> out;
    StageCursor& c = ctx.Cursor(STAGE_1);
    for (SegmentNode* n = c.first; n != nullptr; n = n->next) {
      out.push_back(n);
      // The span ends at its last node even if the list goes on, so the walk must not rely on a
      // null pointer alone.
      if (n == c.last) break;
    }
    return out;
  }
  std::string Symbols() {
    std::string s;
    for (SegmentNode* n : Nodes()) s += static_cast<char>(n->symbol);
    return s;
  }
  EngineContext ctx;
};

// Each call adds one word with its trailing blanks to the end of the same span, and a call that
// finds no codes returns false.
TEST_F(Stage0, TakesOneWordAndTheBlanksAfterIt) {
  Push("ab  cd");
  EXPECT_TRUE(ReadInputSymbols(ctx));
  EXPECT_EQ(Symbols(), "ab  ");
  EXPECT_TRUE(ReadInputSymbols(ctx));
  EXPECT_EQ(Symbols(), "ab  cd");
  EXPECT_FALSE(ReadInputSymbols(ctx));
  EXPECT_EQ(CheckNodePool(ctx), nullptr);
}

// A word of 12 letters is cut after 10, and the next call brings the remaining 2.
TEST_F(Stage0, AtMostTenItemsPerCall) {
  Push("abcdefghijkl");
  EXPECT_TRUE(ReadInputSymbols(ctx));
  EXPECT_EQ(Symbols(), "abcdefghij");
  EXPECT_TRUE(ReadInputSymbols(ctx));
  EXPECT_EQ(Symbols(), "abcdefghijkl");
}

TEST_F(Stage0, CommandNodesFromRecords) {
  Push("\x1b[7i\x1b[1;2;3;4i\x1b[4;0;0i\x1b[7;9;60t\x1b[9t\x1b[2;3A\x1b[Z\x1b[1;2i");
  // One call takes a limited number of items, so reading goes on until nothing is left.
  while (ReadInputSymbols(ctx)) {
  }
  auto n = Nodes();
  // The checks below index up to 7, so a wrong count has to stop the test here.
  ASSERT_EQ(n.size(), 8u);
  for (SegmentNode* node : n) EXPECT_EQ(node->Kind(), NodeKind::Command);
  // ESC [7i: a bookmark carrying the block's sink.
  EXPECT_EQ(n[0]->symbol, 'i');
  EXPECT_EQ(n[0]->value, 7u);
  EXPECT_EQ(n[0]->cookie, 0xABCu);
  // Four bytes: a little-endian mark.
  EXPECT_EQ(n[1]->value, 0x04030201u);
  EXPECT_EQ(n[1]->cookie, 0xABCu);
  // Three parameters on an `i`: value and second, no marks, no sink: text cannot ask for a reset.
  EXPECT_EQ(n[2]->value, 0u);
  EXPECT_EQ(n[2]->second, 0u);
  EXPECT_EQ(n[2]->flags & (NODE_MARK_20 | NODE_MARK_40 | NODE_STRESS_MASK), 0u);
  EXPECT_EQ(n[2]->cookie, 0u);
  // A tone row on a `t`: 7 = stress 3 + 0x20.
  EXPECT_EQ(n[3]->Stress(), 3);
  EXPECT_EQ(n[3]->flags & (NODE_MARK_20 | NODE_MARK_40), NODE_MARK_20);
  EXPECT_EQ(n[3]->value, 9u);
  EXPECT_EQ(n[3]->second, 60u);
  // Row 9 = stress 1 + 0x40.
  EXPECT_EQ(n[4]->Stress(), 1);
  EXPECT_EQ(n[4]->flags & (NODE_MARK_20 | NODE_MARK_40), NODE_MARK_40);
  // A: value and second, and stage 0's own copy of the A bits.
  EXPECT_EQ(n[5]->symbol, 'A');
  EXPECT_EQ(n[5]->value, 70u);
  EXPECT_EQ(ctx.stage0ABits, 70u);
  // Invalid: value 0.
  EXPECT_EQ(n[6]->symbol, 'Z');
  EXPECT_EQ(n[6]->value, 0u);
  // Two bytes on an `i`: no sink.
  EXPECT_EQ(n[7]->value, 1u);
  EXPECT_EQ(n[7]->second, 2u);
  EXPECT_EQ(n[7]->cookie, 0u);
}

// The default A bits are 64, which is 0x40 alone, so a bracket stays a raw character at first. ESC
// [6A adds 0x20, which turns the rule on, and ESC [7D takes 0x40 away, which changes the value for
// an opening bracket from 2 to 1.
TEST_F(Stage0, BracketsBecomePhonemeInputCommandsUnderTheABits) {
  Push("[a]");
  while (ReadInputSymbols(ctx)) {
  }
  EXPECT_EQ(Symbols(), "[a]");  // A bit 0x20 not set
  EXPECT_EQ(Nodes()[0]->Kind(), NodeKind::RawChar);

  Push("\x1b[6A[b]\x1b[7D[c");
  while (ReadInputSymbols(ctx)) {
  }
  auto n = Nodes();
  ASSERT_EQ(n.size(), 10u);
  // [ with 0x20 and 0x40 set: I 2; ] : I 0; after clearing 0x40: I 1.
  EXPECT_EQ(n[4]->symbol, 'I');
  EXPECT_EQ(n[4]->value, 2u);
  EXPECT_EQ(n[6]->symbol, 'I');
  EXPECT_EQ(n[6]->value, 0u);
  EXPECT_EQ(n[8]->symbol, 'I');
  EXPECT_EQ(n[8]->value, 1u);

  // N bits 1 or 2 switch the rule off.
  Push("\x1b[1N[");
  while (ReadInputSymbols(ctx)) {
  }
  EXPECT_EQ(Nodes().back()->Kind(), NodeKind::RawChar);
}

TEST_F(Stage0, RecycledNodesCarryNoStaleSink) {
  Push("\x1b[7i");
  ReadInputSymbols(ctx);
  SegmentNode* first = Nodes()[0];
  ASSERT_EQ(first->cookie, 0xABCu);
  // The node being freed belongs to the stage-1 span, so that cursor is made current for the call
  // and then unset again.
  ctx.pool.current = &ctx.Cursor(STAGE_1);
  FreeNode(ctx, first, NODE_AFTER);
  ctx.pool.current = nullptr;
  // Use up the rest of the free list so the old node comes back.
  while (ctx.pool.freeCount > 1) AllocNode(ctx, ctx.pool.usedStart, NODE_AFTER, NodeKind::Letter, 'z');
  Push("\x1b[1;2i");
  ReadInputSymbols(ctx);
  // Unless this is the very node freed above, a cookie of 0 would prove nothing about recycling.
  ASSERT_EQ(Nodes().back(), first);
  EXPECT_EQ(first->cookie, 0u);
}

// A run of digits longer than a number the later stages can hold is cut by blanks every 32
// digits; letters and phonetic input are left to the language's own cuts.
TEST(ParseRing, CutsLongDigitRuns) {
  struct Case {
    std::string text;
    std::string codes;
  };
  const std::string d32(32, '7');
  // The blank goes in front of the 33rd digit, so exactly 32 digits get none. A letter starts the
  // count anew: 20 digits, an a and 20 more stay whole. With phoneme input on, 33 digits pass
  // uncut.
  const std::vector<Case> cases = {
      {d32, d32},
      {d32 + "12", d32 + " 12"},
      {d32 + d32 + "9", d32 + " " + d32 + " 9"},
      {std::string(20, '1') + "a" + std::string(20, '1'), std::string(20, '1') + "a" + std::string(20, '1')},
      {std::string(40, 'a'), std::string(40, 'a')},
      {"\x1b[1I" + d32 + "5", d32 + "5"},
  };
  for (const Case& c : cases) {
    EngineContext ctx(StubLanguage());
    SetEngineDefaults(ctx);
    for (char ch : c.text) PutParseChar(ctx, static_cast<uint8_t>(ch));
    std::string out;
    for (int b; (b = GetCodeByte(ctx)) >= 0;) {
      // Just text codes are compared, so a control record is skipped whole. Its arguments must be
      // read by count, or they would end up in the text.
      if (b != ESC) {
        out.push_back(static_cast<char>(b));
        continue;
      }
      // A control record: its letter, count and arguments.
      GetCodeByte(ctx);
      const int n = GetCodeByte(ctx);
      for (int k = 0; k < n; ++k) GetCodeByte(ctx);
    }
    EXPECT_EQ(out, c.codes) << c.text;
  }
}

}  // namespace
}  // namespace vlmr::test
