/*
 * Turns text with backslash tags into text with escape sequences in two passes, or applies the
 * same tags directly to a mode. TranslateTags must run first: it leaves context tags and doubled
 * backslashes alone, and TranslateContextTags resolves both. Both routes read tags with ReadTag
 * and share the value parsers, so a changed range affects each. The neutralising functions belong
 * before the passes, since afterwards they would blank the sequences just written.
 */
#include "shell/control_tags.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pipeline/language_module.h"
#include "pipeline/owner.h"
#include "platform/codepage.h"
#include "platform/com.h"
#include "shell/blob_array.h"
#include "shell/engine_binding.h"
#include "shell/server.h"
#include "shell/tts_mode.h"

namespace vlmr::shell {

namespace {

constexpr char kEsc = 27;
constexpr size_t QUOTED_VALUE_MAX = 19;  // characters of a quoted value that count
constexpr size_t ATTRIBUTE_NAME_MAX = 18;
constexpr size_t SPEAKER_NAME_BYTES = 20;

// A TaskBuffer that remembers whether any byte was lost.
class Builder {
 public:
  // TaskBuffer frees nothing itself and Finish hands out a copy, so the buffer is freed here on
  // success and failure alike.
  ~Builder() {
    if (buffer_.data != nullptr) CoTaskMemFree(buffer_.data);
  }
  void Put(char c) {
    const uint32_t before = buffer_.length;
    buffer_.AppendByte(static_cast<uint8_t>(c));
    if (buffer_.length == before) failed_ = true;
  }
  void Put(const char* s) {
    while (*s != 0) Put(*s++);
  }
  void Put(const std::string& s) {
    for (char c : s) Put(c);
  }
  TaskBuffer& buffer() { return buffer_; }
  void NoteFailure() { failed_ = true; }
  // Ends the text with a zero byte and hands it over as a heap block.
  bool Finish(char** out) {
    // The terminator goes through Put so that it counts in length, is copied with the text and, if
    // lost, makes the call fail. *out is written only on success.
    Put('\0');
    if (failed_ || buffer_.data == nullptr) return false;
    auto* block = static_cast<char*>(std::malloc(buffer_.length));
    if (block == nullptr) return false;
    std::memcpy(block, buffer_.data, buffer_.length);
    *out = block;
    return true;
  }

 private:
  TaskBuffer buffer_;
  bool failed_ = false;
};

char Lower(char c) {
  // Unsigned, because bytes from 0x80 would be negative where char is signed. Capitals 0xC0 to
  // 0xDE lie 0x20 below their small letters; 0xD7 is the multiplication sign and must not become
  // 0xF7, the division sign.
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
    return static_cast<char>(u + 0x20);
  }
  return c;
}

std::string LowerString(std::string s) {
  for (char& c : s) c = Lower(c);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Sequence(uint32_t value, char letter) {
  return std::string(1, kEsc) + "[" + std::to_string(value) + letter;
}

// One tag: the text between its two backslashes.
struct Tag {
  std::string keyword;  // first three characters, lower-cased
  bool hasEquals;       // the fourth character is "="
  std::string value;    // everything after the "="
  std::string whole;    // the tag as written, backslashes included
};

// Finds the tag that opens at text[i] (a backslash not followed by another). Returns the index
// after its closing backslash, or -1 when it is not closed. `tag` is filled only for a tag of at
// least three characters (*valid true).
long ReadTag(const char* text, long i, Tag& tag, bool* valid) {
  long j = i + 1;
  while (text[j] != 0 && text[j] != '\\') ++j;
  if (text[j] == 0) return -1;
  const long length = j - i - 1;
  *valid = length >= 3;
  if (*valid) {
    tag.keyword = LowerString(std::string(text + i + 1, 3));
    tag.hasEquals = length >= 4 && text[i + 4] == '=';
    tag.value = tag.hasEquals ? std::string(text + i + 5, static_cast<size_t>(length - 4)) : "";
    tag.whole = std::string(text + i, static_cast<size_t>(length + 2));
  }
  return j + 1;
}

// A quoted value as the tags compare it: up to the first "," (the closing backslash is already
// gone), at most 19 characters, lower-cased.
std::string QuotedValue(const std::string& value) {
  // The quotes stay in the result, and the opening one counts toward the 19: "Normal",x gives
  // "normal" with its quotes.
  std::string v = value.substr(0, value.find(','));
  if (v.size() > QUOTED_VALUE_MAX) v.resize(QUOTED_VALUE_MAX);
  return LowerString(v);
}

bool AllDigits(const std::string& v) {
  for (char c : v) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The value of a digit string, saturating at UINT64_MAX / 10 so that out-of-range values stay
// out of range.
uint64_t DigitValue(const std::string& v) {
  uint64_t n = 0;
  for (char c : v) {
    if (!IsDigit(c)) break;
    // Stops before the multiplication can wrap. The result is far above 4294967295, so the
    // callers' range checks still refuse or clamp it.
    if (n > UINT64_MAX / 100) return UINT64_MAX / 10;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

// Pitch tag value: all digits; 0 -> 50, 65535 -> 400; then 50..400. False: drop the tag.
bool PitchValue(const std::string& v, uint32_t* hz) {
  if (v.empty() || !AllDigits(v)) return false;
  uint64_t n = DigitValue(v);
  if (n == 0) n = 50;
  if (n == 65535) n = 400;
  // After the two special values are replaced, 49 or 401 is refused rather than moved into the
  // range, and *hz stays as it was.
  if (n < 50 || n > 400) return false;
  *hz = static_cast<uint32_t>(n);
  return true;
}

bool SpeedValue(const std::string& v, uint32_t* wpm) {
  if (v.empty() || !AllDigits(v)) return false;
  uint64_t n = DigitValue(v);
  if (n == 0) n = 50;
  if (n == 4294967295u) n = 250;
  if (n < 50 || n > 250) return false;
  *wpm = static_cast<uint32_t>(n);
  return true;
}

// A volume value modulo 65536 (every digit string has one).
uint32_t VolumeValue(const std::string& v) {
  uint32_t n = 0;
  // Masking at each step gives the same remainder as masking the whole number: 70000 ends as 4464.
  // Characters other than digits must be ruled out beforehand.
  for (char c : v) n = (n * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
  return n;
}

int CharacterValue(const std::string& v) {
  const std::string q = QuotedValue(v);
  if (q == "\"normal\"") return 0;
  if (q == "\"whisper\"") return 1;
  if (q == "\"monotone\"") return 2;
  return -1;
}

// The voice a "vce" value names (speaker="name"), or -1.
int SpeakerVoice(const std::string& v) {
  const size_t equals = v.find('=');
  if (equals == std::string::npos || equals > ATTRIBUTE_NAME_MAX) return -1;
  if (LowerString(v.substr(0, equals)) != "speaker") return -1;
  std::string name = v.substr(equals + 1);
  // The opening quote goes before the cut, so the 19 characters are those of the name itself; the
  // closing one can go only after the comma has ended the name. Speaker="Voice1",x becomes voice1.
  if (!name.empty() && name[0] == '"') name.erase(0, 1);
  name = name.substr(0, name.find(','));
  if (name.size() > QUOTED_VALUE_MAX) name.resize(QUOTED_VALUE_MAX);
  if (!name.empty() && name.back() == '"') name.pop_back();
  name = LowerString(name);
  for (uint32_t k = 0; k < ModeCount(); ++k) {
    char speaker[SPEAKER_NAME_BYTES] = {};
    if (WideCharToMultiByte(CP_ACP, 0, ModeRecord(k).szSpeaker, -1, speaker, sizeof speaker,
                            nullptr, nullptr) == 0) {
      speaker[0] = 0;
    }
    speaker[SPEAKER_NAME_BYTES - 1] = 0;
    if (LowerString(speaker) == name) return static_cast<int>(k);
  }
  return -1;
}

// The base pitch and words per minute of voice k, from the language's voice tables.
void VoiceDefaults(int k, uint32_t* pitch, uint32_t* wpm) {
  // k comes from SpeakerVoice and indexes the configuration arrays directly. The language's
  // tables, where present and long enough, replace those values.
  const EngineConfig& config = Config();
  *pitch = static_cast<uint32_t>(config.voicePitch[k]);
  *wpm = static_cast<uint32_t>(config.voiceWpm[k]);
  const LanguageModule* language = BoundEngine().language;
  if (language != nullptr && k < language->voiceCount) {
    if (language->VoicePitchTable != nullptr) *pitch = static_cast<uint32_t>(language->VoicePitchTable[k]);
    if (language->VoiceWpmTable != nullptr) *wpm = static_cast<uint32_t>(language->VoiceWpmTable[k]);
  }
}

}  // namespace

uint32_t VolumeCode(uint32_t volume) {
  // Tested first, which also keeps 0 away from the logarithm. Each step is one decibel: 65535
  // gives 0, 32768 gives 3.01 and so 3, and 80 gives about 29, held to 15. Volumes must stay
  // within 16 bits, as larger ones make step negative.
  if (volume < 80) return 16;
  const double step = -10.0 * std::log10(static_cast<double>(volume) / 65535.0);
  const auto code = static_cast<uint32_t>(step);  // truncated toward zero (step >= 0)
  return code > 15 ? 15 : code;
}

bool TranslateTags(const char* text, char** out, const TtsMode& mode) {
  if (text == nullptr || out == nullptr) return false;
  Builder b;
  // An empty volume tag repeats the last volume given in this text; until there is one, that is
  // full volume.
  uint32_t lastVolume = 65535;
  long i = 0;
  while (text[i] != 0) {
    if (text[i] != '\\') {
      b.Put(text[i++]);
      continue;
    }
    if (text[i + 1] == '\\') {
      // Kept double: a single one would open a tag for the second pass.
      b.Put("\\\\");
      i += 2;
      continue;
    }
    Tag tag;
    bool valid = false;
    const long next = ReadTag(text, i, tag, &valid);
    if (next < 0) break;  // an unclosed tag ends the text
    i = next;
    if (!valid) continue;
    const std::string& k = tag.keyword;
    if (k == "ctx") {
      b.Put(tag.whole);
      continue;
    }
    if (k == "emp") {
      b.Put('~');
      continue;
    }
    if (k == "rst") {
      // The second pass turns this name, which it does not list, into text mode 0.
      b.Put("\\Ctx=\"Unknown\"\\");
      b.Put(Sequence(static_cast<uint32_t>(mode.defaultCharacter), 'c'));
      b.Put(Sequence(mode.defaultSpeed, 'r'));
      // The p sequence carries half the pitch: 200 Hz goes out as 100.
      b.Put(Sequence(mode.defaultPitch / 2u, 'p'));
      b.Put(Sequence(VolumeCode(mode.defaultVolume & 0xFFFF), 'a'));
      continue;
    }
    if (!tag.hasEquals) continue;
    const std::string& v = tag.value;
    if (k == "mrk") {
      if (v.empty() || !IsDigit(v[0])) continue;
      const uint64_t n = DigitValue(v);
      // The mark travels as four decimal bytes, lowest first: 1000 is 0x3E8 and becomes 232;3;0;0.
      // Larger numbers are held to 32 bits, and mark 0 is dropped.
      const uint32_t mark = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
      if (mark == 0) continue;
      b.Put(std::string(1, kEsc) + "[" + std::to_string(mark & 0xFF) + ";" +
            std::to_string((mark >> 8) & 0xFF) + ";" + std::to_string((mark >> 16) & 0xFF) + ";" +
            std::to_string(mark >> 24) + "i");
    } else if (k == "chr") {
      const int c = CharacterValue(v);
      if (c >= 0) b.Put(Sequence(static_cast<uint32_t>(c), 'c'));
    } else if (k == "pau") {
      // At least two digits are needed, because the last one is cut off to get tens of
      // milliseconds: 1234 gives 123 units, or 1230 ms.
      if (v.size() < 2 || !IsDigit(v[0]) || !IsDigit(v[1])) continue;
      size_t digits = 0;
      while (digits < v.size() && IsDigit(v[digits])) ++digits;
      // Tens of milliseconds; a pause longer than one sequence can carry goes as several.
      const uint64_t asked = DigitValue(v.substr(0, digits - 1));
      uint32_t units = asked > MAX_TAG_PAUSE_UNITS ? MAX_TAG_PAUSE_UNITS : static_cast<uint32_t>(asked);
      // Runs at least once, so 05 still sends a pause of 0. A request of 6000 ms is 600 units and
      // goes out as 255, 255 and 90.
      do {
        const uint32_t piece = units > MAX_PAUSE_UNITS ? MAX_PAUSE_UNITS : units;
        b.Put(Sequence(piece, 's'));
        units -= piece;
      } while (units > 0);
    } else if (k == "pit") {
      uint32_t hz = 0;
      if (PitchValue(v, &hz)) b.Put(Sequence(hz / 2, 'p'));
    } else if (k == "spd") {
      uint32_t wpm = 0;
      if (SpeedValue(v, &wpm)) b.Put(Sequence(wpm, 'r'));
    } else if (k == "vol") {
      if (!AllDigits(v)) continue;
      if (!v.empty()) lastVolume = VolumeValue(v);
      b.Put(Sequence(VolumeCode(lastVolume), 'a'));
    } else if (k == "vce") {
      const int voice = SpeakerVoice(v);
      if (voice >= 0) b.Put(Sequence(static_cast<uint32_t>(voice), 'V'));
    }
  }
  return b.Finish(out);
}

// Must be the last pass and run once: it writes single backslashes, which a further pass would
// take for tags. The sequences from TranslateTags hold no backslash and are copied like text.
bool TranslateContextTags(const char* text, char** out, const TtsMode& /*mode*/, uint32_t /*set*/) {
  if (text == nullptr || out == nullptr) return false;
  Builder b;
  long i = 0;
  while (text[i] != 0) {
    if (text[i] != '\\') {
      b.Put(text[i++]);
      continue;
    }
    if (text[i + 1] == '\\') {
      b.Put('\\');
      i += 2;
      continue;
    }
    Tag tag;
    bool valid = false;
    const long next = ReadTag(text, i, tag, &valid);
    if (next < 0) break;
    i = next;
    if (!valid || tag.keyword != "ctx" || !tag.hasEquals) continue;
    const std::string q = QuotedValue(tag.value);
    // 0 stays for every name not listed below, including the "Unknown" that a reset writes.
    uint32_t textMode = 0;
    if (q == "\"e-mail\"") {
      textMode = 4;
    } else if (q == "\"spreadsheet\"") {
      textMode = 6;
    } else if (q == "\"address\"") {
      textMode = 1;
    }
    b.Put(Sequence(textMode, 'X'));
  }
  return b.Finish(out);
}

// Scans as TranslateTags does, but writes to the mode instead of producing text. Tags take effect
// one by one, so those before an unclosed tag stay applied.
void ApplyInjectedTags(const char* text, TtsMode& mode) {
  if (text == nullptr) return;
  long i = 0;
  while (text[i] != 0) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    if (text[i + 1] == '\\') {
      i += 2;
      continue;
    }
    Tag tag;
    bool valid = false;
    const long next = ReadTag(text, i, tag, &valid);
    if (next < 0) break;
    i = next;
    if (!valid) continue;
    const std::string& k = tag.keyword;
    if (k == "rst") {
      // The voice is left as it is; the defaults are those stored in the mode, not the tables of
      // the voice.
      mode.SetCurrentPitch(mode.defaultPitch);
      mode.SetCurrentSpeed(mode.defaultSpeed);
      mode.SetCurrentVolume(mode.defaultVolume);
      mode.SetCurrentCharacter(mode.defaultCharacter);
      mode.SetCurrentTextMode(mode.defaultTextMode);
      mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_PITCH, 0);
      mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_SPEED, 0);
      mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_VOLUME, 0);
      continue;
    }
    if (!tag.hasEquals) continue;
    const std::string& v = tag.value;
    if (k == "pit") {
      uint32_t hz = 0;
      if (!PitchValue(v, &hz)) continue;
      mode.SetCurrentPitch(static_cast<uint16_t>(hz));
      mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_PITCH, 0);
    } else if (k == "spd") {
      uint32_t wpm = 0;
      if (!SpeedValue(v, &wpm)) continue;
      mode.SetCurrentSpeed(wpm);
      mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_SPEED, 0);
    } else if (k == "vol") {
      if (v.empty() || !AllDigits(v)) continue;
      mode.SetCurrentVolume(VolumeValue(v));
      mode.PostOwnerMessage(WM_TTS_ATTRIB_CHANGED, ATTRIB_VOLUME, 0);
    } else if (k == "chr") {
      const int c = CharacterValue(v);
      if (c >= 0) mode.SetCurrentCharacter(c);
    } else if (k == "vce") {
      const int voice = SpeakerVoice(v);
      if (voice < 0) continue;
      uint32_t pitch = 0;
      uint32_t wpm = 0;
      VoiceDefaults(voice, &pitch, &wpm);
      mode.SetCurrentVoice(voice);  // the voice number and its mode record
      mode.SetCurrentPitch(static_cast<uint16_t>(pitch));
      mode.SetCurrentSpeed(wpm);
    }
  }
}

bool IpaToEnginePhonemes(const char16_t* text, uint32_t size, char** out, uint32_t flags) {
  const ShellLanguageOps* ops = BoundEngine().languageOps;
  if (out == nullptr || ops == nullptr || ops->IpaToPhonemes == nullptr) return false;
  const uint32_t n = size / 2;
  if (n > 0 && text == nullptr) return false;
  auto* units = static_cast<char16_t*>(std::malloc((static_cast<size_t>(n) + 1) * sizeof(char16_t)));
  if (units == nullptr) return false;
  if (n > 0) std::memcpy(units, text, static_cast<size_t>(n) * sizeof(char16_t));
  units[n] = 0;
  Builder b;
  // The [ ends the hex escape, so this is ESC followed by [1I; the [0I at the end switches phoneme
  // input off again.
  b.Put("\x1b[1I");
  uint32_t p = 0;
  uint32_t state = 0;
  while (p < n) {
    if (flags != 1 || units[p] != u'\\') {
      const uint32_t before = p;
      ops->IpaToPhonemes(units, n, p, b.buffer(), state);
      if (p <= before) p = before + 1;  // never stand still
      continue;
    }
    if (p + 1 < n && units[p + 1] == u'\\') {
      p += 2;
      continue;
    }
    // A tag: copied up to and including its closing backslash (or the end of the text).
    b.Put('\\');
    ++p;
    while (p < n) {
      const char16_t u = units[p++];
      // Units above 255 do not fit the 8-bit text and are left out of the tag.
      if (u < 256) b.Put(static_cast<char>(u));
      if (u == u'\\') break;
    }
  }
  b.Put("\x1b[0I");
  std::free(units);
  return b.Finish(out);
}

// kept never runs ahead of i, so out may be the same array as in. No terminator is written; the
// returned count is the only mark of the end.
uint32_t NeutraliseWideText(const char16_t* in, uint32_t count, char16_t* out) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t u = in[i];
    if (u == 0) continue;
    out[kept++] = u == kEsc ? u' ' : u;
  }
  return kept;
}

void NeutraliseNarrowText(char* text) {
  for (; *text != 0; ++text) {
    if (*text == kEsc) *text = ' ';
  }
}

}  // namespace vlmr::shell
