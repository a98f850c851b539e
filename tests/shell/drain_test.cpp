// The mode window's drain of the audio queue into the client's audio destination, the
// notification sinks and the audio-destination notification sink.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/shell_test_access.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;
using vlmr::AudioItem;
using vlmr::AudioItemType;
using vlmr::BookmarkRecord;

namespace {

IVlmrShellTest* Access(ITTSCentralW* central) {
  IVlmrShellTest* access = nullptr;
  EXPECT_EQ(central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access)), S_OK);
  return access;
}

void QueueBlock(vlmr::EngineOwner* owner, const std::vector<int16_t>& samples) {
  AudioItem item{};
  item.type = AudioItemType::Block;
  item.pcm = reinterpret_cast<const uint8_t*>(samples.data());
  item.bytes = static_cast<uint32_t>(samples.size() * 2);
  ASSERT_TRUE(owner->AppendAudioItem(item));
}

void QueueBookmark(vlmr::EngineOwner* owner, ITTSBufNotifySink* sink, uint32_t mark) {
  AudioItem item{};
  item.type = AudioItemType::Bookmark;
  item.bookmark = new BookmarkRecord{reinterpret_cast<uintptr_t>(sink), mark};
  ASSERT_TRUE(owner->AppendAudioItem(item));
}

void QueueEnd(vlmr::EngineOwner* owner) {
  AudioItem item{};
  item.type = AudioItemType::EndOfText;
  ASSERT_TRUE(owner->AppendAudioItem(item));
}

const std::vector<int16_t> kSamples = {0, 256, -32768, 32767, -1, 1000, -1000, 127};

struct DrainCase {
  const char* name;
  std::vector<std::pair<DWORD, WORD>> accepted;
  bool eightBit;
};

class Drain : public ::testing::TestWithParam<DrainCase> {};

}  // namespace

// A destination with too little room gets nothing until it reports free space; then the block,
// the bookmark and the end of the run arrive in order, the run's claim is given back, and the
// bookmark reaches the client's sink when the destination reports it played.
TEST_P(Drain, WaitsForFreeSpaceThenHandsOnInOrder) {
  const DrainCase& c = GetParam();
  OpenMode open;
  OpenForTests(open, 0, c.accepted);
  ASSERT_EQ(open.selected, S_OK);
  FakeAudio& audio = *open.audio;
  ASSERT_NE(audio.notify, nullptr);
  IVlmrShellTest* access = Access(open.central);
  vlmr::EngineOwner* owner = access->Owner();
  FakeBufSink sink;
  sink.AddRef();  // the reference the end record gives back

  // 400 samples: 800 bytes, sent as 400 bytes in 8-bit form.
  std::vector<int16_t> samples;
  for (int i = 0; i < 50; ++i) samples.insert(samples.end(), kSamples.begin(), kSamples.end());
  const DWORD sent = c.eightBit ? 400 : 800;

  ASSERT_EQ(access->ClaimAudio(), S_OK);
  EXPECT_EQ(audio.TakeLog(), (std::vector<std::string>{"Claim", "Start"}));
  audio.freeSpace = sent + 50;  // needs more than size + 50
  QueueBlock(owner, samples);
  QueueBookmark(owner, &sink, 5);
  QueueBookmark(owner, &sink, 0);
  QueueEnd(owner);
  owner->PostOwnerMessage(vlmr::WM_TTS_AUDIO_PUMP, 0, 0);
  Pump();
  EXPECT_EQ(audio.TakeLog(), (std::vector<std::string>{"FreeSpace"}));
  EXPECT_TRUE(audio.received.empty());

  audio.freeSpace = sent + 51;
  audio.notify->FreeSpace(sent + 51, FALSE);
  Pump();
  EXPECT_EQ(audio.TakeLog(),
            (std::vector<std::string>{"FreeSpace", "DataSet:" + std::to_string(sent), "BookMark",
                                      "BookMark", "UnClaim"}));
  ASSERT_EQ(audio.received.size(), sent);
  for (size_t k = 0; k < samples.size(); ++k) {
    if (c.eightBit) {
      ASSERT_EQ(audio.received[k], static_cast<uint8_t>((samples[k] >> 8) + 128)) << k;
    } else {
      int16_t got;
      std::memcpy(&got, &audio.received[2 * k], 2);
      ASSERT_EQ(got, samples[k]) << k;
    }
  }
  // The destination reports the bookmarks as played.
  ASSERT_EQ(audio.bookmarks.size(), 2u);
  EXPECT_NE(audio.bookmarks[0], audio.bookmarks[1]);
  EXPECT_EQ(sink.refs.load(), 2u);
  audio.notify->BookMark(audio.bookmarks[0], FALSE);
  EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"BookMark:5@" + std::to_string(sent)}));
  audio.notify->BookMark(audio.bookmarks[1], FALSE);
  EXPECT_TRUE(sink.TakeEvents().empty());
  EXPECT_EQ(sink.refs.load(), 1u);
  // An id given back twice, or one never handed out, does nothing.
  audio.notify->BookMark(audio.bookmarks[1], FALSE);
  audio.notify->BookMark(0xDEADBEEF, FALSE);
  EXPECT_EQ(sink.refs.load(), 1u);
  access->Release();
}

INSTANTIATE_TEST_SUITE_P(Widths, Drain,
                         ::testing::Values(DrainCase{"Pcm16", {}, false},
                                           DrainCase{"Pcm8", {{11025, 8}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrainEdges, NothingIsHandedOnWhileTheAudioIsNotClaimed) {
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = Access(open.central);
  QueueBlock(access->Owner(), kSamples);
  access->Owner()->PostOwnerMessage(vlmr::WM_TTS_AUDIO_PUMP, 0, 0);
  Pump();
  EXPECT_TRUE(open.audio->TakeLog().empty());
  access->Release();
}

TEST(DrainEdges, RefusedBookmarkIsAnsweredAtOnce) {
  OpenMode open;
  OpenForTests(open);
  ASSERT_EQ(open.selected, S_OK);
  IVlmrShellTest* access = Access(open.central);
  open.audio->refuseBookmarks = true;
  open.audio->total = 777;
  FakeBufSink sink;
  sink.AddRef();
  ASSERT_EQ(access->ClaimAudio(), S_OK);
  QueueBookmark(access->Owner(), &sink, 5);
  QueueBookmark(access->Owner(), &sink, 0);
  access->Owner()->PostOwnerMessage(vlmr::WM_TTS_AUDIO_PUMP, 0, 0);
  Pump();
  EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"BookMark:5@777"}));
  EXPECT_EQ(sink.refs.load(), 1u);
  access->Release();
}

// A block's text done comes from the retire stage just before it queues the block's last audio
// and end record: it is held until that record is queued, so the client never hears "done"
// while the block's audio is still outside the queue.
TEST(DrainEdges, TextStartedAndDoneReachTheBlockSink) {
  FakeBufSink sink;
  {
    OpenMode open;
    OpenForTests(open);
    ASSERT_EQ(open.selected, S_OK);
    IVlmrShellTest* access = Access(open.central);
    sink.AddRef();  // the aborted block's reference, given back after its TextDataDone
    open.audio->total = 42;
    vlmr::EngineOwner* owner = access->Owner();
    const auto lp = reinterpret_cast<uintptr_t>(static_cast<ITTSBufNotifySink*>(&sink));
    owner->PostOwnerMessage(vlmr::WM_TTS_TEXT_STARTED, 0, lp);
    owner->PostOwnerMessage(vlmr::WM_TTS_TEXT_DONE, 0, lp);
    owner->PostOwnerMessage(vlmr::WM_TTS_TEXT_DONE, 1, lp);
    owner->PostOwnerMessage(vlmr::WM_TTS_TEXT_DONE, 0, 0);  // no sink: nothing
    Pump();
    EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"Started", "Done:1"}));
    sink.AddRef();  // the end record's reference
    QueueBookmark(owner, &sink, 0);
    Pump();
    EXPECT_TRUE(sink.TakeEvents().empty());  // the audio is not claimed: nothing is handed on
    open.audio->playBookmarks = true;
    ASSERT_EQ(access->ClaimAudio(), S_OK);
    owner->PostOwnerMessage(vlmr::WM_TTS_AUDIO_PUMP, 0, 0);
    Pump();
    EXPECT_EQ(sink.TakeEvents(), (std::vector<std::string>{"Done:0"}));
    EXPECT_EQ(sink.refs.load(), 1u);  // the end record, played, gave its reference back
    access->Release();
  }
  EXPECT_EQ(sink.refs.load(), 1u);
}

namespace {

class RecordingNotifySink final : public ITTSNotifySinkW {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE AttribChanged(DWORD a) override {
    events.push_back("Attrib:" + std::to_string(a));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AudioStart(QWORD t) override {
    events.push_back("Start:" + std::to_string(t));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AudioStop(QWORD t) override {
    events.push_back("Stop:" + std::to_string(t));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Visual(QWORD, WCHAR, WCHAR, DWORD, PTTSMOUTH) override { return S_OK; }
  ULONG refs = 1;
  std::vector<std::string> events;
};

}  // namespace

TEST(NotifySinks, RegisteredSinksHearAttributesAndAudioStartStop) {
  OpenMode open;
  Open(open);
  ASSERT_EQ(open.selected, S_OK);
  RecordingNotifySink wide;
  RecordingNotifySink narrow;
  DWORD wideKey = 0;
  DWORD narrowKey = 0;
  EXPECT_EQ(open.central->Register(&wide, IID_ITTSNotifySinkA, &wideKey), E_NOINTERFACE);
  ASSERT_EQ(open.central->Register(&wide, IID_ITTSNotifySinkW, &wideKey), S_OK);
  ITTSCentralA* centralA = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSCentralA, reinterpret_cast<void**>(&centralA)), S_OK);
  ASSERT_EQ(centralA->Register(&narrow, IID_ITTSNotifySinkA, &narrowKey), S_OK);
  EXPECT_NE(wideKey, narrowKey);
  EXPECT_EQ(wide.refs, 2u);

  // The audio position is 64-bit: high and low halves travel in the two message words.
  open.audio->total = (5ull << 32) | 7u;
  open.audio->notify->AudioStart();
  open.audio->notify->AudioStop(IANSRSN_NODATA);
  ITTSAttributesW* attributes = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes)), S_OK);
  EXPECT_EQ(attributes->PitchSet(120), S_OK);
  EXPECT_EQ(attributes->PitchSet(401), E_UNEXPECTED);
  attributes->Release();
  Pump();
  const std::string position = std::to_string((5ull << 32) | 7u);
  const std::vector<std::string> expected = {"Start:" + position, "Stop:" + position, "Attrib:1"};
  EXPECT_EQ(wide.events, expected);
  EXPECT_EQ(narrow.events, expected);

  EXPECT_EQ(open.central->UnRegister(wideKey), S_OK);
  EXPECT_EQ(open.central->UnRegister(wideKey), HR_BAD_SINK_KEY);
  EXPECT_EQ(wide.refs, 1u);
  centralA->Release();
  open.central->Release();
  open.central = nullptr;
  EXPECT_EQ(narrow.refs, 1u);  // released with the mode
}

TEST(AudioDestSink, OutlivesItsModeAndThenDoesNothing) {
  FakeAudio* audio = nullptr;
  {
    OpenMode open;
    Open(open);
    ASSERT_EQ(open.selected, S_OK);
    audio = open.audio;
    audio->AddRef();  // keep the audio object (and the sink it holds) past the mode
  }
  ASSERT_NE(audio->notify, nullptr);
  EXPECT_EQ(audio->notify->FreeSpace(100, FALSE), S_OK);
  EXPECT_EQ(audio->notify->AudioStart(), S_OK);
  EXPECT_EQ(audio->notify->AudioStop(0), S_OK);
  EXPECT_EQ(audio->notify->BookMark(1, FALSE), S_OK);
  Pump();
  audio->TakeLog();
  audio->Release();  // releases the sink, which then goes too
  EXPECT_EQ(French().canUnloadNow(), S_OK);
}
