// Stage 3 of the German engine on hand-built Phonetic nodes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/german/prosody.h"
#include "lang/tracks/frame_track.h"
#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"
#include "pipeline/word_stage.h"

namespace de_test {

// The German pieces stage 3 reads: feature table, explicit-prosody limits and the hooks.
const vlmr::LanguageModule& GermanStage3Module();

struct StringSink final : de::PhoneticSink {
  std::string text;
  void AppendByte(uint8_t b) override { text.push_back(static_cast<char>(b)); }
  void AppendBigEndianWide(const uint8_t*) override {}
};

class GermanProsody : public ::testing::Test {
 protected:
  void SetUp() override;

  vlmr::EngineContext& ctx() { return *ctx_; }
  vlmr::StageCursor& cursor3() { return ctx_->Cursor(vlmr::STAGE_3); }
  void SetRate(int r) { cursor3().rateLevel = r; }
  void SetPitch(int hz) { cursor3().pitchHz = hz; }
  // Lets the stage run without its early stop at the start of speech.
  void FrameRingStarted() { tracks::StateOf(*ctx_).writtenFrame = 1000; }

  // Appends one Phonetic node per symbol and hands them to stage 3. After a phoneme, ' gives it
  // stress 2 (primary), " stress 3 (emphasis) and ` stress 1. Returns the nodes made.
  std::vector<vlmr::SegmentNode*> Feed(const std::string& symbols);
  // Runs stage 3 until it hands nothing more on.
  void Run();

  std::vector<vlmr::SegmentNode*> Used();
  // Symbols of the Segment nodes, in order.
  std::string SegmentSymbols();
  // Symbols of every node of the used list.
  std::string AllSymbols();
  // Frame counts of the pause segments right in front of `node`.
  std::vector<uint32_t> PausesBefore(vlmr::SegmentNode* node);
  // The Segment nodes with a voiced symbol, in order.
  std::vector<vlmr::SegmentNode*> VoicedSegments();

  std::unique_ptr<vlmr::EngineContext> ctx_;
};

}  // namespace de_test
