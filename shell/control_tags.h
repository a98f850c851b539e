// The speech API's control tags (\pit=200\, \mrk=5\, \ctx="e-mail"\, ...) and the pipeline's
// in-band control sequences (ESC [ parameters letter): the translation of tagged text, the
// immediate application of injected tags to a mode, IPA text turned into the language's phoneme
// symbols, and the neutralisation of control codes in client text.
#pragma once

#include <cstdint>

namespace vlmr::shell {

class TtsMode;

// The attenuation step (0-16) of the `a` control sequence for a volume 0..65535.
uint32_t VolumeCode(uint32_t volume);

// The longest pause one `s` control sequence carries, in units of 10 ms.
inline constexpr uint32_t MAX_PAUSE_UNITS = 255;
// The longest pause a tag asks for, in units of 10 ms (65.53 s): longer ones are held to it.
inline constexpr uint32_t MAX_TAG_PAUSE_UNITS = 6553;

// First pass over tagged text (zero-terminated, Windows-1252): every tag but the context tags
// becomes its control sequence or is dropped. On true *out holds a zero-terminated heap block
// (std::malloc) that the caller frees with std::free.
bool TranslateTags(const char* text, char** out, const TtsMode& mode);
// Second pass: context tags become text-mode control sequences and escaped backslashes plain
// ones. `set` is the character set of the text and does not change the result.
bool TranslateContextTags(const char* text, char** out, const TtsMode& mode, uint32_t set);
// Applies the tags of `text` to the mode's current settings at once (Inject).
void ApplyInjectedTags(const char* text, TtsMode& mode);
// IPA text (size bytes of UTF-16 units) as the language's phoneme symbols between the sequences
// that switch phoneme input on and off; flags 1: the text may hold tags, copied for
// TranslateTags. On true *out holds a zero-terminated heap block freed with std::free.
bool IpaToEnginePhonemes(const char16_t* text, uint32_t size, char** out, uint32_t flags);

// Client text may not carry control sequences of its own: ESC becomes a blank. Zero units are
// not text and are dropped. Returns the number of units kept in `out` (which holds `count`).
uint32_t NeutraliseWideText(const char16_t* in, uint32_t count, char16_t* out);
// The same for 8-bit text in place (ESC becomes a blank); stops at the first zero byte.
void NeutraliseNarrowText(char* text);

}  // namespace vlmr::shell
