// A private interface of the mode object for the shell's own test client, which sees the engine
// only through its two exports: it reaches the mode's owner interface (the pipeline's view), the
// audio claim, a stand-in speaking run and the user lexicon. Only the test build of an engine
// library (VLMR_SHELL_TEST_ACCESS defined) carries it; the shipped libraries do not answer for it.
#pragma once

#include "pipeline/owner.h"
#include "platform/speech.h"

// {6F2D8A41-95C3-4E7B-A1D0-3B5C7E9F2A64}
inline constexpr IID IID_IVlmrShellTest = {
    0x6F2D8A41, 0x95C3, 0x4E7B, {0xA1, 0xD0, 0x3B, 0x5C, 0x7E, 0x9F, 0x2A, 0x64}};

struct IVlmrShellTest : IUnknown {
  // The mode as the pipeline sees it (valid while the caller holds the mode).
  virtual vlmr::EngineOwner* STDMETHODCALLTYPE Owner() = 0;
  virtual HRESULT STDMETHODCALLTYPE ClaimAudio() = 0;
  // Queues `blocks` text blocks with the sink (one reference each), claims the audio and starts a
  // stand-in speech thread that keeps queuing 16-bit silence until the run is aborted.
  virtual HRESULT STDMETHODCALLTYPE StartStandInRun(ITTSBufNotifySink* sink, DWORD blocks) = 0;
  virtual BOOL STDMETHODCALLTYPE Speaking() = 0;
  virtual LONG STDMETHODCALLTYPE ModeInstances() = 0;
  // User lexicon.
  virtual BOOL STDMETHODCALLTYPE LexAdd(const char* word, const char* pronunciation) = 0;
  virtual void STDMETHODCALLTYPE LexRemoveWord(const char* word) = 0;
  // Saves to the 256-byte path buffer (NULL: the lexicon's own path, updated on Save-As).
  virtual BOOL STDMETHODCALLTYPE LexSave(char* pathBuffer) = 0;
  virtual void STDMETHODCALLTYPE LexReloadFrom(const char* path) = 0;
  virtual LONG STDMETHODCALLTYPE LexEntries() = 0;
  // Copies row i's key and pronunciation (101 bytes each); FALSE beyond the end.
  virtual BOOL STDMETHODCALLTYPE LexEntry(LONG i, char* key, char* pronunciation) = 0;
  virtual LONG STDMETHODCALLTYPE LexFindWord(const char* word) = 0;
  virtual void STDMETHODCALLTYPE LexPath(char* out) = 0;   // 256 bytes
  virtual void STDMETHODCALLTYPE HelpPath(char* out) = 0;  // 256 bytes
  // Tagged text through the tag translator's first pass (passes 1) or both passes (2), copied
  // into out (size bytes, zero-terminated); FALSE when the translator failed.
  virtual BOOL STDMETHODCALLTYPE TranslateTagged(const char* text, DWORD passes, char* out,
                                                 DWORD size) = 0;
  // The pronunciation dialog's test run; the phonemes come back in task memory.
  virtual HRESULT STDMETHODCALLTYPE TestWord(const char* text, char** phonemes) = 0;
  // While set, starting the mode's speech thread or a dialog thread fails as when the system has
  // no thread to give.
  virtual void STDMETHODCALLTYPE RefuseThreadStart(BOOL refuse) = 0;
  // Insertions the engine's pipelines dropped for want of a free node since the library was loaded.
  virtual ULONGLONG STDMETHODCALLTYPE DroppedInsertions() = 0;
};

namespace vlmr::shell {

class TtsMode;

// The test build's hooks in the mode object: the interface object (an IVlmrShellTest, controlled
// by `controlling`; NULL when out of memory) and its disposal.
IUnknown* CreateShellTestAccess(TtsMode* mode, IUnknown* controlling);
void DestroyShellTestAccess(IUnknown* access);

}  // namespace vlmr::shell
