// Bytes as a client's calls through the speech API: texts (plain, tagged, engine phonemes, IPA),
// Phoneme, Inject, attribute changes, pause and resume and AudioReset at random points. Every
// text accepted gets exactly one text-done and its sink reference back.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "api_harness.h"

using shelltest::FakeBufSink;
using shelltest::OpenMode;
using shelltest::Pump;

namespace {

// How long the texts of one input may take to end (they speak at once into the destination).
constexpr int LIMIT_SECONDS = 60;

std::u16string Widen(const uint8_t* p, size_t n) {
  std::u16string out;
  for (size_t i = 0; i < n; ++i) out.push_back(p[i]);  // Windows-1252 bytes as their units
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vlmr::fuzz::ReadApiLanguageArgument(*argc, *argv);
  return 0;
}

// The input is one byte for the mode, then operations made of an opcode byte, a two-byte length
// and that many argument bytes. After the last operation it waits for the accepted texts to end,
// then checks their counts. The sinks are declared after open and so are destroyed before it,
// which is why no other reference to them may remain by then.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  OpenMode open;
  vlmr::fuzz::OpenApiMode(open, data[0]);
  open.audio->playBookmarks = true;
  ITTSAttributesW* attributes = nullptr;
  open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes));
  std::vector<std::unique_ptr<FakeBufSink>> sinks;
  bool paused = false;

  size_t i = 1;
  while (i < size) {
    const uint8_t op = data[i++];
    size_t length = 0;  // two bytes, low first
    if (i < size) length = data[i++];
    if (i < size) length |= static_cast<size_t>(data[i++]) << 8;
    // A length beyond the input is cut to what is left, so i never passes size.
    if (length > size - i) length = size - i;
    const uint8_t* arg = data + i;
    i += length;
    const std::u16string text = Widen(arg, length);
    const SDATA sdata{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
    switch (op % 10) {
      case 0:
      case 1:
      case 2:
      case 3: {
        static const VOICECHARSET charsets[] = {CHARSET_TEXT, CHARSET_TEXT, CHARSET_ENGINEPHONETIC,
                                                CHARSET_IPAPHONETIC};
        // The top bit adds tags to any of the four: op 130 is case 0 with tags, op 132 is engine
        // phonemes with tags.
        const DWORD flags = (op % 10 == 1 || (op & 0x80)) ? TTSDATAFLAG_TAGGED : 0;
        auto sink = std::make_unique<FakeBufSink>();
        const HRESULT hr = open.central->TextData(charsets[op % 10], flags, sdata, sink.get(), IID_ITTSBufNotifySink);
        // A text can end long after this call returns, so an accepted sink is kept until the end
        // of the input; a refused one must be back to its single reference before it is freed
        // here.
        if (hr == S_OK) {
          sinks.push_back(std::move(sink));
        } else if (sink->refs.load() != 1) {
          vlmr::fuzz::ApiFail("a refused text kept its sink");
        }
        break;
      }
      case 4: {
        SDATA out{nullptr, 0};
        if (open.central->Phoneme(CHARSET_IPAPHONETIC, op & 0x80 ? 1 : 0, sdata, &out) == S_OK) {
          CoTaskMemFree(out.pData);
        }
        break;
      }
      case 5: {
        std::u16string zeroEnded = text;
        zeroEnded.push_back(0);
        open.central->Inject(zeroEnded.c_str());
        break;
      }
      case 6:
        open.central->AudioReset();
        break;
      case 7:
        if (paused) {
          open.central->AudioResume();
        } else {
          open.central->AudioPause();
        }
        paused = !paused;
        break;
      case 8:
        // The argument bytes are not used; only their number counts.
        for (size_t k = 0; k < length; ++k) Pump();
        break;
      default:
        if (attributes != nullptr && length > 0) {
          // Speed spans 50 to 560 and pitch 50 to 305; the volume byte is repeated in all four
          // places, so 0x80 gives 0x80808080.
          attributes->SpeedSet(50 + arg[0] * 2);
          attributes->PitchSet(static_cast<WORD>(50 + arg[length - 1]));
          attributes->VolumeSet(static_cast<DWORD>(arg[0]) * 0x01010101u);
        }
        break;
    }
    Pump();
  }
  // The texts cannot be expected to end while the mode is still paused.
  if (paused) open.central->AudioResume();

  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(LIMIT_SECONDS);
  // True at once when no text was accepted. The one reference allowed to remain is the one held
  // here.
  auto allDone = [&] {
    for (const auto& s : sinks) {
      if (s->done.load() == 0 || s->refs.load() != 1) return false;
    }
    return true;
  };
  while (!allDone()) {
    if (std::chrono::steady_clock::now() > limit) {
      size_t waiting = 0;
      // Counts only missing text-dones, so "0 of 3" means that all arrived but a sink reference is
      // still held.
      for (const auto& s : sinks) waiting += s->done.load() == 0 ? 1 : 0;
      vlmr::fuzz::ApiFail("texts without text-done", std::to_string(waiting) + " of " + std::to_string(sinks.size()));
    }
    Pump();
    Sleep(1);
  }
  // allDone accepts one or more text-dones, so these extra rounds give a surplus one time to
  // arrive before the exact check.
  for (int k = 0; k < 5; ++k) {
    Pump();
    Sleep(1);
  }
  for (const auto& s : sinks) {
    if (s->done.load() != 1) vlmr::fuzz::ApiFail("a text with more than one text-done");
    if (s->refs.load() != 1) vlmr::fuzz::ApiFail("a sink reference not given back");
  }
  if (attributes != nullptr) attributes->Release();
  return 0;
}
