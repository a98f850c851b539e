// The Italian engine library: the shell bound to the Italian data, the Italian alphabet's
// conversions and, when it is part of the build, the Italian language module. Its entry points
// are in engine_exports.cpp.
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_ITALIAN_ALPHABET
#include "lang/italian/alphabet.h"
#include "shell/blob_array.h"
#endif
#if VLMR_HAVE_ITALIAN_MODULE
#include <new>

#include "lang/italian/italian_module.h"
#include "lang/italian/prosody.h"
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

#if VLMR_HAVE_ITALIAN_MODULE
// The collector lives from the start of a synchronous run to its end; only this function sets
// the context's sink, so the one found there is always ours.
bool SetPhonemeBuffer(EngineContext& ctx, TaskBuffer* buffer) {
  auto* previous = static_cast<TaskBufferSink*>(it::GetProsodyState(ctx).phonemeSink);
  it::SetPhonemeSink(ctx, nullptr);
  delete previous;
  if (buffer == nullptr) return true;
  auto* sink = new (std::nothrow) TaskBufferSink(*buffer);
  it::SetPhonemeSink(ctx, sink);
  return sink != nullptr;
}
#endif

const ShellLanguageOps kItalianOps = {
    it::UnfoldAccent, IpaToPhonemes, PhonemeToIpa, FillExamples,
#if VLMR_HAVE_ITALIAN_MODULE
    SetPhonemeBuffer,
#else
    nullptr,  // no phoneme collector: the engine cannot speak without its module
#endif
};

}  // namespace
#endif

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_ITALIAN_ALPHABET
  constexpr const ShellLanguageOps* kOps = &kItalianOps;
#else
  constexpr const ShellLanguageOps* kOps = nullptr;
#endif
#if VLMR_HAVE_ITALIAN_MODULE
  static const EngineBinding binding{&ItalianEngineConfig(), &it::Module(), kOps};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&ItalianEngineConfig(), nullptr, kOps};
#endif
  return binding;
}

}  // namespace vlmr::shell
