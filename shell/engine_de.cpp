// The German engine library: the shell bound to the German data, the German alphabet's
// conversions and, when it is part of the build, the German language module. Its entry points
// are in engine_exports.cpp.
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_GERMAN_ALPHABET
#include "lang/german/alphabet.h"
#include "shell/blob_array.h"
#endif
#if VLMR_HAVE_GERMAN_MODULE
#include <new>

#include "lang/german/german_module.h"
#include "lang/german/prosody.h"
#endif

namespace vlmr::shell {

#if VLMR_HAVE_GERMAN_ALPHABET
namespace {

// The German conversions write through de::PhoneticSink; the shell collects into TaskBuffers.
class TaskBufferSink final : public de::PhoneticSink {
 public:
  explicit TaskBufferSink(TaskBuffer& buffer) : buffer_(buffer) {}
  void AppendByte(uint8_t b) override { buffer_.AppendByte(b); }
  void AppendBigEndianWide(const uint8_t* p) override { buffer_.AppendBigEndianWide(p); }

 private:
  TaskBuffer& buffer_;
};

class ExampleListsAdapter final : public de::ExampleLists {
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
  de::IpaToPhonemes(text, length, pos, sink, state);
}

void PhonemeToIpa(TaskBuffer& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  TaskBufferSink sink(out);
  de::PhonemeToIpa(sink, pos, symbols, length);
}

int FillExamples(ExampleListTarget& dialog) {
  ExampleListsAdapter lists(dialog);
  return de::FillExamples(lists);
}

#if VLMR_HAVE_GERMAN_MODULE
// The collector lives from the start of a synchronous run to its end; only this function sets
// the context's sink, so the one found there is always ours.
bool SetPhonemeBuffer(EngineContext& ctx, TaskBuffer* buffer) {
  auto* previous = static_cast<TaskBufferSink*>(de::GetProsodyState(ctx).phonemeSink);
  de::SetPhonemeSink(ctx, nullptr);
  delete previous;
  if (buffer == nullptr) return true;
  auto* sink = new (std::nothrow) TaskBufferSink(*buffer);
  de::SetPhonemeSink(ctx, sink);
  return sink != nullptr;
}
#endif

const ShellLanguageOps kGermanOps = {
    de::UnfoldAccent, IpaToPhonemes, PhonemeToIpa, FillExamples,
#if VLMR_HAVE_GERMAN_MODULE
    SetPhonemeBuffer,
#else
    nullptr,  // no phoneme collector: the engine cannot speak without its module
#endif
};

}  // namespace
#endif

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_GERMAN_ALPHABET
  constexpr const ShellLanguageOps* kOps = &kGermanOps;
#else
  constexpr const ShellLanguageOps* kOps = nullptr;
#endif
#if VLMR_HAVE_GERMAN_MODULE
  static const EngineBinding binding{&GermanEngineConfig(), &de::Module(), kOps};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&GermanEngineConfig(), nullptr, kOps};
#endif
  return binding;
}

}  // namespace vlmr::shell
