// What every fuzz target shares: the language under test (named by the VLMR_FUZZ_LANGUAGE
// environment variable or a --language=xx argument, French by default), a run of bytes as text
// through that language's whole pipeline, and the checks a run must pass. A failed check prints
// what broke and aborts, which both the fuzzer and the replay program report as a find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pipeline/language_module.h"

namespace vlmr::fuzz {

// The language named by `code` ("fr"); NULL when no engine of that language speaks yet.
const LanguageModule* LanguageByCode(const char* code);
// The language under test (set once from the arguments or the environment).
const LanguageModule& Language();
const char* LanguageCode();
// Reads --language=xx and --raw-text from the arguments (left in place for the fuzzer, which
// ignores them).
void ReadLanguageArgument(int argc, char** argv);
// The raw-text check (--raw-text, or VLMR_FUZZ_RAW_TEXT=1): the pipeline also runs without its
// normaliser, as no mode of the shell does (each speaks with it); a find there is a fault of the
// pipeline that no client reaches today. Without it the settings are those a client can have.
bool RawTextCheck();

// Prints the message and aborts.
[[noreturn]] void Fail(const char* what, const char* detail = nullptr);

// What a client's text can carry into the pipeline, as the shell lets it through: a control
// sequence stays only when it is one the shell's tag translator writes (letter, parameter count and
// values); the ESC of any other becomes a blank, as the shell turns every ESC of client text into
// one. The engine's internal sequences (reset, end of text, hold, the text-done marker) never
// reach the pipeline from a client and are not fuzzed.
void ApplyClientEscapePolicy(std::string& text, int32_t voices);

// Speaks `data` through the whole pipeline of the language under test, the leading bytes
// choosing the settings (rate, normaliser (in the raw-text check only), line mode, e-mail mode,
// phoneme input, speed, voice, pitch, volume, a change of settings in the middle of the run);
// the text is cut into blocks at
// zero bytes, and each block is held to the client's escape policy (ApplyClientEscapePolicy).
// In a campaign (`campaign`) a run stops once it has made one second of audio, as a client's
// AudioReset stops it; the blocks spoken to their end by then must have had their text-done, in
// order. Otherwise (replays) every input is spoken to its end. Fails on a run that does not finish
// within its step budget, a block without exactly one text-done, or a broken node-pool invariant.
void SpeakBytes(const uint8_t* data, size_t size, bool campaign);

}  // namespace vlmr::fuzz
