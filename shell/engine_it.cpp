// The Italian engine library: the shell bound to the Italian data and, when it is part of the
// build, the Italian language module. Its entry points are in engine_exports.cpp. Until the whole
// module exists, the alphabet's conversions are bound on their own: the engine still refuses to
// speak (it has no module and no phoneme collector), but its IPA and examples hooks are there.
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_ITALIAN_MODULE
#include "lang/italian/italian_module.h"
#endif
#if VLMR_HAVE_ITALIAN_ALPHABET
#include "lang/italian/alphabet.h"
#include "shell/blob_array.h"
#endif

namespace vlmr::shell {

#if VLMR_HAVE_ITALIAN_ALPHABET
namespace {

// The Italian conversions write through it::PhoneticSink; the shell collects into TaskBuffers.
class TaskBufferSink final : public it::PhoneticSink {
 public:
  explicit TaskBufferSink(TaskBuffer& buffer) : buffer_(buffer) {}
  void AppendByte(uint8_t b) override { buffer_.AppendByte(b); }

 private:
  TaskBuffer& buffer_;
};

class ExampleListsAdapter final : public it::ExampleLists {
 public:
  explicit ExampleListsAdapter(ExampleListTarget& target) : target_(target) {}
  void InsertString(int listId, int index, const char* text) override {
    target_.InsertString(listId, index, text);
  }

 private:
  ExampleListTarget& target_;
};

void IpaToPhonemes(const char16_t* text, uint32_t length, uint32_t& pos, TaskBuffer& out,
                   uint32_t& state) {
  TaskBufferSink sink(out);
  it::IpaToPhonemes(text, length, pos, sink, state);
}

void PhonemeToIpa(TaskBuffer& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  TaskBufferSink sink(out);
  it::PhonemeToIpa(sink, pos, symbols, length);
}

int FillExamples(ExampleListTarget& dialog) {
  ExampleListsAdapter lists(dialog);
  return it::FillExamples(lists);
}

// No phoneme collector yet: it comes with the module's prosody stage.
const ShellLanguageOps kItalianOps = {
    it::UnfoldAccent, IpaToPhonemes, PhonemeToIpa, FillExamples, nullptr,
};

}  // namespace
#endif

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_ITALIAN_MODULE
  static const EngineBinding binding{&ItalianEngineConfig(), &it::Module()};
#elif VLMR_HAVE_ITALIAN_ALPHABET
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&ItalianEngineConfig(), nullptr, &kItalianOps};
#else
  static const EngineBinding binding{&ItalianEngineConfig(), nullptr};
#endif
  return binding;
}

}  // namespace vlmr::shell
