// The three drivers of the pipeline: the speech thread of a mode (one per speaking run, started
// by TextData), the pronunciation dialog's synchronous test run, and the synchronous
// text-to-phoneme runs behind ITTSCentral::Phoneme. Each builds an engine context on the stack
// of the thread that runs it.
#pragma once

#include <cstdint>

#include "pipeline/engine_context.h"
#include "platform/speech.h"

namespace vlmr::shell {

class TtsMode;

// Bytes of a run's output buffer: the audio gathered for one queue item (less than
// PENDING_AUDIO_LIMIT, see speech_thread.cpp) plus what one more step may render on top of it
// (the limit, one frame beyond it and a margin), so the buffer's size never cuts a step short.
inline constexpr uint32_t AUDIO_BUFFER_SIZE = 2 * PENDING_AUDIO_LIMIT + 1500;
inline constexpr uint32_t AUDIO_QUEUE_LIMIT = 10;     // queued items at which the thread waits
// Queued items at which the window is asked to drain behind audio that already waits (audio
// queued behind none is asked for at once).
inline constexpr uint32_t AUDIO_PREROLL = 7;
inline constexpr int FEED_MIN_ROOM = 2048;            // input-ring room needed to feed more text
inline constexpr SIZE_T SPEECH_THREAD_STACK = 50000;

// True when the engine can run its pipeline (language module and language operations bound).
bool CanSpeak();

// The speech thread; its argument is the TtsMode. 0 after a normal end or an abort, 255 when
// the output buffer cannot be allocated.
DWORD SpeechThreadProc(LPVOID mode);

// Speaks `text` (8-bit, zero-terminated) into the mode's audio queue on the calling thread and
// returns the phoneme symbols the pipeline produced for it (task memory, zero-terminated). The
// text may not carry control sequences (each ESC becomes a blank); the caller's `prefix` goes
// before it unchanged (the phoneme-input switch for a pronunciation spoken as such).
HRESULT SpeakTestWord(const char* text, char** phonemes, TtsMode& mode, const char* prefix = nullptr);

// The workers of Phoneme: `text` is 8-bit and zero-terminated; `out` receives a task-memory
// block of UTF-16 units ended by a zero unit (set 1: IPA; otherwise the phoneme symbols).
HRESULT TextToPhonemes(uint32_t set, const char* text, SDATA* out);
HRESULT TaggedTextToPhonemes(uint32_t set, const char* text, SDATA* out);

}  // namespace vlmr::shell
