/*
 * Builds a minimal engine around the German prosody stage, so tests can drive it with hand-made
 * Phonetic nodes and no text or word stages. Feed appends nodes through stage 1's cursor and
 * passes the range to stage 3, Run steps the stage until it reports no more work, and the
 * remaining helpers read the result from the pool's used list. All of them share the one context
 * that SetUp creates, so SetUp must come first.
 */
#include "prosody_fixture.h"

#include "lang/german/alphabet.h"

namespace de_test {

using vlmr::NodeKind;
using vlmr::SegmentNode;

namespace {

const vlmr::WordStageOps kGermanLimits = {nullptr, nullptr, 100, 50, 200, false, true};

tracks::TrackLanguage MakeDescription() {
  tracks::TrackLanguage d{};
  d.prosody = &de::GermanProsodyHooks;
  return d;
}

// Static storage is needed because the module keeps only this object's address.
const tracks::TrackLanguage kDescription = MakeDescription();

vlmr::LanguageModule MakeModule() {
  vlmr::LanguageModule m{};
  m.PhoneticFeatureTable = de::PhoneticFeatureTable.data();
  m.phoneticFeaturePlanes = de::kFeaturePlanes;
  m.wordStage = &kGermanLimits;
  m.frameTracks = &kDescription;
  return m;
}

}  // namespace

const vlmr::LanguageModule& GermanStage3Module() {
  static const vlmr::LanguageModule module = MakeModule();
  return module;
}

// A second call replaces the context, so node pointers from earlier Feed calls must not be used
// afterwards.
void GermanProsody::SetUp() {
  ctx_ = std::make_unique<vlmr::EngineContext>(GermanStage3Module());
  vlmr::ResetNodePool(*ctx_);
  de::ResetProsodyStage(*ctx_);
  SetRate(13);
  SetPitch(100);
}

std::vector<SegmentNode*> GermanProsody::Feed(const std::string& symbols) {
  std::vector<SegmentNode*> nodes;
  vlmr::StageCursor& c1 = ctx_->Cursor(vlmr::STAGE_1);
  for (char ch : symbols) {
    // A stress mark changes the node before it and adds none: a' gives one node with stress 2.
    // With no node yet in this call, the mark becomes a symbol itself.
    if ((ch == '\'' || ch == '"' || ch == '`') && !nodes.empty()) {
      nodes.back()->SetStress(ch == '"' ? 3 : (ch == '\'' ? 2 : 1));
      continue;
    }
    SegmentNode* n = vlmr::AppendInputNode(*ctx_, NodeKind::Phonetic, static_cast<uint8_t>(ch));
    EXPECT_NE(n, nullptr);
    if (n == nullptr) break;
    nodes.push_back(n);
  }
  vlmr::StageCursor& c3 = cursor3();
  // The end moves to the new tail, while positions already set stay, so a later Feed extends the
  // pending input.
  c3.last = c1.last;
  if (!c3.firstMasked) c3.firstMasked = c1.first;
  if (!c3.scan) c3.scan = c1.first;
  if (!c3.boundary) c3.boundary = c1.first;
  if (!c3.first) c3.first = c1.first;
  c1.first = c1.boundary = c1.scan = c1.firstMasked = c1.last = nullptr;
  return nodes;
}

void GermanProsody::Run() {
  // The bound stops a stage that keeps reporting work from hanging the test.
  for (int i = 0; i < 5000 && de::RunProsodyStage(*ctx_); ++i) {
  }
  EXPECT_EQ(vlmr::CheckNodePool(*ctx_), nullptr);
}

std::vector<SegmentNode*> GermanProsody::Used() {
  std::vector<SegmentNode*> out;
  for (SegmentNode* n = ctx_->pool.usedStart->next; n && n->Kind() != NodeKind::Sentinel; n = n->next)
    out.push_back(n);
  return out;
}

std::string GermanProsody::SegmentSymbols() {
  std::string s;
  for (SegmentNode* n : Used())
    if (n->Kind() == NodeKind::Segment) s.push_back(static_cast<char>(n->symbol));
  return s;
}

std::string GermanProsody::AllSymbols() {
  std::string s;
  for (SegmentNode* n : Used()) s.push_back(static_cast<char>(n->symbol));
  return s;
}

std::vector<uint32_t> GermanProsody::PausesBefore(SegmentNode* node) {
  std::vector<uint32_t> v;
  // Walks backwards and inserts at the front, so pauses of 100 then 30 frames return as 100, 30.
  for (SegmentNode* n = node->prev; n && n->Kind() == NodeKind::Segment && n->symbol == ' '; n = n->prev)
    v.insert(v.begin(), n->value);
  return v;
}

std::vector<SegmentNode*> GermanProsody::VoicedSegments() {
  std::vector<SegmentNode*> v;
  for (SegmentNode* n : Used())
    if (n->Kind() == NodeKind::Segment && de::HasSymbolFeature(n->symbol, de::FEA_VOICED)) v.push_back(n);
  return v;
}

}  // namespace de_test
