#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lang/french/french_module.h"
#include "lang/german/german_module.h"
#include "lang/italian/italian_module.h"
#include "lang/spanish/spanish_module.h"
#include "pipeline/engine_context.h"
#include "pipeline/node_pool.h"
#include "pipeline/owner.h"
#include "pipeline/rings.h"
#include "pipeline/text_front_end.h"
#include "support/fake_owner.h"

namespace vlmr::fuzz {

namespace {

struct Entry {
  const char* code;
  const LanguageModule& (*module)();
};

// The engines that speak. Another language is fuzzed by the same targets once it is listed here.
const Entry kLanguages[] = {
    {"fr", &fr::Module},
    {"de", &de::Module},
    {"it", &it::Module},
    {"es", &es::Module},
};

const char* g_code = nullptr;
int g_rawText = -1;  // -1: not read yet

constexpr uint32_t OUTPUT_CAPACITY = 13500;
constexpr int32_t FEED_ROOM = 2048;  // input-ring room a speaking thread feeds into
constexpr uintptr_t FIRST_SINK = 0x1000;
// A run that has not finished after this many steps (plus so many per byte) is hung.
constexpr int64_t STEPS_FLOOR = 400000;
constexpr int64_t STEPS_PER_BYTE = 40000;
// Campaigns keep each input quick: a run stops once it has made FRAMES_LIMIT frames (10 ms each)
// of audio, as a client's AudioReset stops one, and the node pool is checked after every step of
// the shortest runs only, and every so many steps of the others. Replays (the regression inputs in
// CTest) speak every input to its end and check more often.
constexpr uint64_t FRAMES_LIMIT = 100;
struct CheckSpacing {
  size_t everyStepBelow;  // inputs shorter than this are checked after every step
  int every;              // the others every so many steps
};
constexpr CheckSpacing CAMPAIGN_CHECKS = {16, 64};
constexpr CheckSpacing REPLAY_CHECKS = {64, 16};

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Reads the parameters of a control sequence from text[at] (just behind "ESC ["): decimal numbers
// as std::to_string writes them, separated by ';', then the final letter. Returns the index of the
// final letter, or npos when the sequence is not of that form.
size_t ReadWrittenParameters(const std::string& text, size_t at, std::vector<long>& values) {
  values.clear();
  for (;;) {
    size_t digits = 0;
    while (at + digits < text.size() && IsDigitChar(text[at + digits])) ++digits;
    if (digits == 0 || digits > 3 || (digits > 1 && text[at] == '0')) return std::string::npos;
    values.push_back(std::stol(text.substr(at, digits)));
    at += digits;
    if (at >= text.size()) return std::string::npos;
    if (text[at] != ';') return at;
    ++at;
  }
}

// Whether the shell's tag translator can write this sequence (letter and parameters) from a
// client's tags: bookmarks (mrk), character (chr), pauses (pau), pitch (pit), speed (spd), volume
// (vol), voice (vce) and text mode (ctx), each with the values the translator produces.
bool TagTranslatorWrites(char letter, const std::vector<long>& v, int32_t voices) {
  if (letter == 'i') {
    if (v.size() != 4) return false;
    for (long b : v) {
      if (b > 255) return false;
    }
    return v[0] + v[1] + v[2] + v[3] > 0;
  }
  if (v.size() != 1) return false;
  const long x = v[0];
  switch (letter) {
    case 'c': return x <= 2;
    case 's': return x <= 255;
    case 'p': return x >= 25 && x <= 200;
    case 'r': return x >= 50 && x <= 250;
    case 'a': return x <= 16;
    case 'V': return x < voices;
    case 'X': return x == 0 || x == 1 || x == 4 || x == 6;
    default: return false;
  }
}

}  // namespace

void ApplyClientEscapePolicy(std::string& text, int32_t voices) {
  std::vector<long> values;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\x1b') {
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      const size_t last = ReadWrittenParameters(text, i + 2, values);
      if (last != std::string::npos && TagTranslatorWrites(text[last], values, voices)) {
        i = last + 1;
        continue;
      }
    }
    text[i++] = ' ';
  }
}

namespace {

void SetLanguageCode(const char* code) {
  if (code == nullptr || *code == '\0') return;
  if (LanguageByCode(code) == nullptr) {
    std::fprintf(stderr, "fuzz: no speaking engine for language '%s'\n", code);
    std::exit(2);
  }
  g_code = code;
}

}  // namespace

const LanguageModule* LanguageByCode(const char* code) {
  for (const Entry& e : kLanguages) {
    if (std::strcmp(e.code, code) == 0) return &e.module();
  }
  return nullptr;
}

const char* LanguageCode() {
  if (g_code == nullptr) {
    const char* env = std::getenv("VLMR_FUZZ_LANGUAGE");
    g_code = kLanguages[0].code;
    SetLanguageCode(env);
  }
  return g_code;
}

const LanguageModule& Language() { return *LanguageByCode(LanguageCode()); }

void ReadLanguageArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--language=", 11) == 0) SetLanguageCode(argv[i] + 11);
    if (std::strcmp(argv[i], "--raw-text") == 0) g_rawText = 1;
  }
}

bool RawTextCheck() {
  if (g_rawText < 0) {
    const char* env = std::getenv("VLMR_FUZZ_RAW_TEXT");
    g_rawText = (env != nullptr && std::strcmp(env, "1") == 0) ? 1 : 0;
  }
  return g_rawText == 1;
}

void Fail(const char* what, const char* detail) {
  std::fprintf(stderr, "fuzz find (%s): %s%s%s\n", LanguageCode(), what, detail ? ": " : "", detail ? detail : "");
  std::fflush(stderr);
  std::abort();
}

void SpeakBytes(const uint8_t* data, size_t size, bool campaign) {
  const CheckSpacing checks = campaign ? CAMPAIGN_CHECKS : REPLAY_CHECKS;
  constexpr size_t SETTING_BYTES = 5;
  uint8_t s[SETTING_BYTES] = {0x02, 75, 0, 0xFF, 0};  // defaults: normaliser on
  const size_t settings = size < SETTING_BYTES ? size : SETTING_BYTES;
  std::memcpy(s, data, settings);
  data += settings;
  size -= settings;

  const LanguageModule& lang = Language();
  test::FakeOwner owner(1024, 0);
  auto ctx = std::make_unique<EngineContext>(lang);
  std::unique_ptr<uint8_t[]> output(new uint8_t[OUTPUT_CAPACITY]());
  EngineContext& c = *ctx;
  c.owner = &owner;
  c.sampleRate = (s[0] & 0x01) ? 8000 : 11025;
  c.audioOn = 1;
  c.outputBuffer = output.get();
  c.outputCapacity = OUTPUT_CAPACITY;
  c.outputBytes = 0;
  owner.textMode = (s[0] & 0x08) ? TEXT_MODE_EMAIL : TEXT_MODE_NORMAL;
  SetEngineDefaults(c);
  // Every mode of the shell speaks with the normaliser; only the raw-text check turns it off.
  c.normaliserOn = (!RawTextCheck() || (s[0] & 0x02)) ? 1 : 0;
  c.lineMode = (s[0] & 0x04) ? 1 : 0;
  if (c.normaliserOn) CreateFrontEnd(c);
  const int32_t voices = lang.voiceCount > 0 ? lang.voiceCount : 1;
  auto apply = [&](uint8_t speed, uint8_t voice, uint8_t volume) {
    SetLiveRate(c, 40 + speed * 2);
    SetLiveVoice(c, voice % voices);
    SetLivePitch(c, 40 + voice * 2);
    SetLiveVolume(c, volume * 257);
  };
  apply(s[1], s[2], s[3]);
  // The step at which the settings change once (0: never).
  const int64_t changeAt = (s[0] >> 5) * 1500;

  // Blocks: the text cut at zero bytes; in phoneme input each block is marked as phonetic text.
  std::vector<std::string> blocks;
  {
    std::string current;
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        blocks.push_back(current);
        current.clear();
      } else {
        current.push_back(static_cast<char>(data[i]));
      }
    }
    blocks.push_back(current);
  }
  for (std::string& b : blocks) ApplyClientEscapePolicy(b, voices);
  if (s[0] & 0x10) {
    for (std::string& b : blocks) b = "\x1b[1I" + b + "\x1b[0I";
  }

  int64_t budget = STEPS_FLOOR + STEPS_PER_BYTE * static_cast<int64_t>(size);
  int64_t steps = 0;
  size_t next = 0;
  int32_t position = 0;
  const std::string* block = nullptr;
  c.textComplete = 1;
  c.noInput = 1;
  c.inputExhausted = 1;
  const bool checkEveryStep = size < checks.everyStepBelow;
  bool cut = false;
  for (;;) {
    const bool passed = FeedPass(c, block ? block->data() : nullptr, block ? static_cast<int32_t>(block->size()) : 0,
                                 &position, FEED_ROOM);
    if (passed && next < blocks.size()) {
      block = &blocks[next];
      position = 0;
      c.textComplete = 0;
      c.currentSink = FIRST_SINK + next;
      ++next;
      FeedText(c, block->data(), static_cast<int32_t>(block->size()), &position);
      RunFrontEnd(c, true);
    }
    if (steps == changeAt && changeAt != 0) apply(s[4], s[4] >> 3, s[4] << 1);
    const int32_t r = StepPipeline(c);
    ++steps;
    if (checkEveryStep || steps % checks.every == 0) {
      if (const char* bad = CheckNodePool(c)) Fail("node-pool invariant", bad);
    }
    if ((r & STEP_AUDIO_READY) && c.outputBytes > 0) {
      owner.audioBytes += c.outputBytes;
      c.outputBytes = 0;
    }
    if (campaign && owner.audioBytes >= FRAMES_LIMIT * 2 * (c.sampleRate / 100)) {
      cut = true;
      break;
    }
    if ((r & STEP_FINISHED) && next == blocks.size() && BlockPassed(c)) break;
    if (--budget <= 0) {
      const std::string at = "step " + std::to_string(steps) + ", block " + std::to_string(next) + " of " +
                             std::to_string(blocks.size()) + ", free nodes " + std::to_string(c.pool.freeCount) +
                             ", stages pending " + std::to_string(c.stage1Pending) + std::to_string(c.stage2Pending) +
                             std::to_string(c.stage3Pending) + std::to_string(c.stage4Pending) + ", ring full " +
                             std::to_string(c.ringFull) + ", hold " + std::to_string(c.hold) + ", no input " +
                             std::to_string(c.noInput) + ", input left " +
                             std::to_string(INPUT_RING_SIZE - 1 - GetInputRingSpace(c)) + ", codes left " +
                             std::to_string(CODE_RING_SIZE - 1 - GetCodeRingSpace(c));
      Fail("the run did not finish", at.c_str());
    }
  }
  if (const char* bad = CheckNodePool(c)) Fail("node-pool invariant at the end", bad);
  // Exactly one text-done per block, in block order (of the blocks that were spoken to their end
  // when the run was cut short).
  const std::vector<test::OwnerEvent> done = owner.Messages(WM_TTS_TEXT_DONE);
  if (cut ? done.size() > next : done.size() != blocks.size()) {
    const std::string n = std::to_string(done.size()) + " text-done for " + std::to_string(blocks.size()) + " blocks";
    Fail("text-done count", n.c_str());
  }
  for (size_t k = 0; k < done.size(); ++k) {
    if (done[k].lParam != FIRST_SINK + k) Fail("text-done out of order");
  }
  DestroyFrontEnd(c);
}

}  // namespace vlmr::fuzz
