// The phonemes a language's engine collects for a text, as its Phoneme call returns them: the
// text (Windows-1252) is spoken through the whole pipeline, through the normaliser when asked.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"
#include "support/pipeline_runner.h"

namespace vlmr::test {

// `Sink` is the language's phonetic sink with a `text` string it appends to; `setSink` the
// language's SetPhonemeSink.
template <class Sink, class SinkBase>
std::string CollectedPhonemes(const LanguageModule& module, void (*setSink)(EngineContext&, SinkBase*),
                              const std::string& text, bool normalise) {
  TestEngine engine(module, 11025);
  EXPECT_TRUE(engine.SetNormaliser(normalise));
  Sink sink;
  setSink(engine.ctx(), &sink);
  engine.ctx().collectPhonemes = 1;
  EXPECT_TRUE(engine.Speak(text, 400000, true).finished) << text;
  setSink(engine.ctx(), nullptr);
  return sink.text;
}

// A text with numbers or signs and the same text with the words written out.
struct WrittenCase {
  const char* text;
  const char* written;
};

// Each text, normalised, gives the phonemes of its written-out form read without the normaliser.
template <class PhonemesOf>
void ExpectSpokenAsWritten(PhonemesOf phonemes, const WrittenCase* begin, const WrittenCase* end) {
  for (const WrittenCase* c = begin; c != end; ++c) {
    const std::string spoken = phonemes(c->text, true);
    EXPECT_FALSE(spoken.empty()) << c->text;
    EXPECT_EQ(spoken, phonemes(c->written, false)) << c->text;
  }
}

}  // namespace vlmr::test
