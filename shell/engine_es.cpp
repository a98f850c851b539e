// The Spanish engine library: the shell bound to the Spanish data, the Spanish alphabet's
// conversions and, when it is part of the build, the Spanish language module with its phoneme
// collector. Its entry points are in engine_exports.cpp. Without the module the engine lists its
// voices but refuses to speak. The Spanish engine writes its own IPA (stress marks before the
// syllable, one symbol for each r) and borrows the German FillExamples (reached through
// es::FillExamples).
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_SPANISH_MODULE
#include <new>

#include "lang/spanish/prosody.h"
#include "lang/spanish/spanish_module.h"
#endif
#if VLMR_HAVE_SPANISH_ALPHABET
#include "lang/french/alphabet.h"
#include "lang/spanish/alphabet.h"
#include "lang/spanish/examples.h"
#include "shell/blob_array.h"
#endif

namespace vlmr::shell {

#if VLMR_HAVE_SPANISH_ALPHABET
namespace {

// The conversions write through their module's sink; the shell collects into TaskBuffers.
class TaskBufferSink final : public es::PhoneticSink, public fr::PhoneticSink {
 public:
  explicit TaskBufferSink(TaskBuffer& buffer) : buffer_(buffer) {}
  void AppendByte(uint8_t b) override { buffer_.AppendByte(b); }

 private:
  TaskBuffer& buffer_;
};

class ExampleListsAdapter final : public es::ExampleLists {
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
  es::IpaToPhonemes(text, length, pos, static_cast<es::PhoneticSink&>(sink), state);
}

void PhonemeToIpa(TaskBuffer& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  TaskBufferSink sink(out);
  es::PhonemeToIpa(static_cast<es::PhoneticSink&>(sink), pos, symbols, length);
}

int FillExamples(ExampleListTarget& dialog) {
  ExampleListsAdapter lists(dialog);
  return es::FillExamples(lists);
}

#if VLMR_HAVE_SPANISH_MODULE
// The collector lives from the start of a synchronous run to its end; only this function sets
// the context's sink, so the one found there is always ours.
bool SetPhonemeBuffer(EngineContext& ctx, TaskBuffer* buffer) {
  auto* previous = static_cast<TaskBufferSink*>(es::GetProsodyState(ctx).phonemeSink);
  es::SetPhonemeSink(ctx, nullptr);
  delete previous;
  if (buffer == nullptr) return true;
  auto* sink = new (std::nothrow) TaskBufferSink(*buffer);
  es::SetPhonemeSink(ctx, sink);
  return sink != nullptr;
}
#endif

const ShellLanguageOps kSpanishOps = {
    es::UnfoldAccent, IpaToPhonemes, PhonemeToIpa, FillExamples,
#if VLMR_HAVE_SPANISH_MODULE
    SetPhonemeBuffer,
#else
    nullptr,  // no phoneme collector: the engine cannot speak without its module
#endif
};

}  // namespace
#endif

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_SPANISH_MODULE && VLMR_HAVE_SPANISH_ALPHABET
  static const EngineBinding binding{&SpanishEngineConfig(), &es::Module(), &kSpanishOps};
#elif VLMR_HAVE_SPANISH_ALPHABET
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&SpanishEngineConfig(), nullptr, &kSpanishOps};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&SpanishEngineConfig(), nullptr};
#endif
  return binding;
}

}  // namespace vlmr::shell
