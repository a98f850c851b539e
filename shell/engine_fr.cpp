// The French engine library: the shell bound to the French data and, when it is part of the
// build, the French language module. Its entry points are in engine_exports.cpp.
#include "platform/com.h"
#include "shell/engine_binding.h"
#include "shell/server.h"

#if VLMR_HAVE_FRENCH_MODULE
#include <new>

#include "lang/french/alphabet.h"
#include "lang/french/french_module.h"
#include "lang/french/prosody.h"
#include "shell/blob_array.h"
#endif

namespace vlmr::shell {

#if VLMR_HAVE_FRENCH_MODULE
namespace {

// The French conversions write through fr::PhoneticSink; the shell collects into TaskBuffers.
class TaskBufferSink final : public fr::PhoneticSink {
 public:
  explicit TaskBufferSink(TaskBuffer& buffer) : buffer_(buffer) {}
  void AppendByte(uint8_t b) override { buffer_.AppendByte(b); }

 private:
  TaskBuffer& buffer_;
};

class ExampleListsAdapter final : public fr::ExampleLists {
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
  fr::IpaToPhonemes(text, length, pos, sink, state);
}

void PhonemeToIpa(TaskBuffer& out, uint32_t& pos, const uint8_t* symbols, uint32_t length) {
  TaskBufferSink sink(out);
  fr::PhonemeToIpa(sink, pos, symbols, length);
}

int FillExamples(ExampleListTarget& dialog) {
  ExampleListsAdapter lists(dialog);
  return fr::FillExamples(lists);
}

// The collector lives from the start of a synchronous run to its end; only this function sets
// the context's sink, so the one found there is always ours.
bool SetPhonemeBuffer(EngineContext& ctx, TaskBuffer* buffer) {
  auto* previous = static_cast<TaskBufferSink*>(fr::GetProsodyState(ctx).PhonemeSink);
  fr::SetPhonemeSink(ctx, nullptr);
  delete previous;
  if (buffer == nullptr) return true;
  auto* sink = new (std::nothrow) TaskBufferSink(*buffer);
  fr::SetPhonemeSink(ctx, sink);
  return sink != nullptr;
}

const ShellLanguageOps kFrenchOps = {
    fr::UnfoldAccent, IpaToPhonemes, PhonemeToIpa, FillExamples, SetPhonemeBuffer,
};

}  // namespace
#endif

const EngineBinding& BoundEngine() {
#if VLMR_HAVE_FRENCH_MODULE
  static const EngineBinding binding{&FrenchEngineConfig(), &fr::Module(), &kFrenchOps};
#else
  // Without its language module the engine lists its voices but refuses to speak.
  static const EngineBinding binding{&FrenchEngineConfig(), nullptr};
#endif
  return binding;
}

}  // namespace vlmr::shell
