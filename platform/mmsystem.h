// Multimedia services of the port: wave-out and wave-in devices and the mixer.
//
// Wave-out devices: with VLMR_WAVE_DEVICE=null (or null:/path/capture.raw) there is one paced null
// device that plays at real-time speed, reports positions and completions, and can capture the
// bytes written to a file. With VLMR_WAVE_DEVICE=alsa:NAME, or unset on a build with ALSA whose
// default device opens, the sound card plays through ALSA. Otherwise there is no device and
// opening the wave mapper fails with MMSYSERR_NODRIVER. No wave-in or mixer device exists.
#pragma once

#include "platform/wintypes.h"

using MMRESULT = UINT;
using HWAVEOUT = HWAVEOUT__*;
using HWAVEIN = HWAVEIN__*;
using HMIXER = HMIXER__*;
using HMIXEROBJ = HMIXER__*;
using LPHWAVEOUT = HWAVEOUT*;
using LPHWAVEIN = HWAVEIN*;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(offsetof(WAVEFORMATEX, nChannels) == 2);
static_assert(offsetof(WAVEFORMATEX, nSamplesPerSec) == 4);
static_assert(offsetof(WAVEFORMATEX, nAvgBytesPerSec) == 8);
static_assert(offsetof(WAVEFORMATEX, nBlockAlign) == 12);
static_assert(offsetof(WAVEFORMATEX, wBitsPerSample) == 14);
static_assert(offsetof(WAVEFORMATEX, cbSize) == 16);
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;

struct WAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};
using LPWAVEOUTCAPSA = WAVEOUTCAPSA*;

struct WAVEINCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
};
using LPWAVEINCAPSA = WAVEINCAPSA*;

constexpr DWORD WAVECAPS_PITCH = 0x01;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x02;
constexpr DWORD WAVECAPS_VOLUME = 0x04;
constexpr DWORD WAVECAPS_LRVOLUME = 0x08;
constexpr DWORD WAVECAPS_SYNC = 0x10;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x20;

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
        DWORD ticks;
    } u;
};
using LPMMTIME = MMTIME*;
constexpr UINT TIME_MS = 0x01;
constexpr UINT TIME_SAMPLES = 0x02;
constexpr UINT TIME_BYTES = 0x04;

// Results.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMSYSERR_HANDLEBUSY = 12;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr MMRESULT WAVERR_SYNC = 35;

// Open flags and callbacks.
constexpr UINT WAVE_MAPPER = 0xFFFFFFFF;
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD CALLBACK_EVENT = 0x00050000;

// Messages of the device: to a callback window as MM_WOM_* (wParam the device handle, lParam the
// WAVEHDR for DONE), to a callback function as WOM_* (first parameter the WAVEHDR for DONE).
constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WOM_DONE = 0x3BD;
constexpr UINT MM_WIM_OPEN = 0x3BE;
constexpr UINT MM_WIM_CLOSE = 0x3BF;
constexpr UINT MM_WIM_DATA = 0x3C0;
constexpr UINT WOM_OPEN = MM_WOM_OPEN;
constexpr UINT WOM_CLOSE = MM_WOM_CLOSE;
constexpr UINT WOM_DONE = MM_WOM_DONE;
constexpr UINT WIM_OPEN = MM_WIM_OPEN;
constexpr UINT WIM_CLOSE = MM_WIM_CLOSE;
constexpr UINT WIM_DATA = MM_WIM_DATA;
using WAVECALLBACK = void (*)(HANDLE device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);

// Driver message answered by waveOutMessage / waveInMessage (not supported: no device node).
constexpr UINT DRV_QUERYDEVNODE = 0x802;

// Device-change events (WM_DEVICECHANGE); the port never sends them.
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEQUERYREMOVE = 0x8001;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_DEVNODE = 0x1;

// ---- wave out ------------------------------------------------------------------------------------
VLMR_PLATFORM_API UINT waveOutGetNumDevs();
// Why waveOutGetNumDevs finds no device: the device tried and the reason (for the machine's
// device, ALSA's own error), or why the null device's last open failed (its capture file could
// not be opened, with the system's reason), as one line without its newline. FALSE, with "" in
// `text`, when a device is there and nothing failed. The text is cut to fit `size` bytes, terminator included.
VLMR_PLATFORM_API BOOL VlmrWaveOutProblem(LPSTR text, UINT size);
// deviceId: a device number, WAVE_MAPPER, or an open handle.
VLMR_PLATFORM_API MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size);
// Opens a device (WAVE_MAPPER: the first device that accepts the format). Only PCM with 1 or 2
// channels of 8 or 16 bits and a consistent block alignment and byte rate is accepted
// (WAVERR_BADFORMAT otherwise). WAVE_FORMAT_QUERY only checks. MM_WOM_OPEN is delivered at once.
VLMR_PLATFORM_API MMRESULT waveOutOpen(LPHWAVEOUT handle, UINT deviceId, LPCWAVEFORMATEX format,
                                       DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued. MM_WOM_CLOSE is delivered.
VLMR_PLATFORM_API MMRESULT waveOutClose(HWAVEOUT handle);
VLMR_PLATFORM_API MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size);
VLMR_PLATFORM_API MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size);
// Queues a prepared buffer; it comes back through MM_WOM_DONE once played, in queue order.
VLMR_PLATFORM_API MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size);
VLMR_PLATFORM_API MMRESULT waveOutPause(HWAVEOUT handle);
VLMR_PLATFORM_API MMRESULT waveOutRestart(HWAVEOUT handle);
// Stops playback, returns every queued buffer (MM_WOM_DONE, in order) and sets the position to 0.
VLMR_PLATFORM_API MMRESULT waveOutReset(HWAVEOUT handle);
// Position since the open or the last reset: TIME_BYTES, TIME_SAMPLES or TIME_MS (anything else
// is answered in bytes, as wType then says).
VLMR_PLATFORM_API MMRESULT waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT size);
// Volume: low word left, high word right. deviceId form: a handle or a device number.
VLMR_PLATFORM_API MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume);
VLMR_PLATFORM_API MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume);
VLMR_PLATFORM_API MMRESULT waveOutMessage(HWAVEOUT handle, UINT message, DWORD_PTR param1,
                                          DWORD_PTR param2);

// ---- wave in (no device) -------------------------------------------------------------------------
VLMR_PLATFORM_API UINT waveInGetNumDevs();
VLMR_PLATFORM_API MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA caps, UINT size);
VLMR_PLATFORM_API MMRESULT waveInOpen(LPHWAVEIN handle, UINT deviceId, LPCWAVEFORMATEX format,
                                      DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
VLMR_PLATFORM_API MMRESULT waveInClose(HWAVEIN handle);
VLMR_PLATFORM_API MMRESULT waveInPrepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size);
VLMR_PLATFORM_API MMRESULT waveInUnprepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size);
VLMR_PLATFORM_API MMRESULT waveInAddBuffer(HWAVEIN handle, LPWAVEHDR header, UINT size);
VLMR_PLATFORM_API MMRESULT waveInStart(HWAVEIN handle);
VLMR_PLATFORM_API MMRESULT waveInStop(HWAVEIN handle);
VLMR_PLATFORM_API MMRESULT waveInReset(HWAVEIN handle);
VLMR_PLATFORM_API MMRESULT waveInGetPosition(HWAVEIN handle, LPMMTIME time, UINT size);
VLMR_PLATFORM_API MMRESULT waveInMessage(HWAVEIN handle, UINT message, DWORD_PTR param1,
                                         DWORD_PTR param2);

// ---- mixer (no device) ---------------------------------------------------------------------------
constexpr DWORD MIXER_OBJECTF_HANDLE = 0x80000000;
constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
constexpr DWORD MIXER_OBJECTF_HMIXER = MIXER_OBJECTF_HANDLE | MIXER_OBJECTF_MIXER;
constexpr DWORD MIXER_OBJECTF_WAVEIN = 0x20000000;
constexpr DWORD MIXER_OBJECTF_HWAVEIN = MIXER_OBJECTF_HANDLE | MIXER_OBJECTF_WAVEIN;
constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x0;
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 0x1;
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 0x3;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 0x2;
constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x0;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0x0;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr UINT MM_MIXM_LINE_CHANGE = 0x3D0;
constexpr UINT MM_MIXM_CONTROL_CHANGE = 0x3D1;

struct MIXERLINEA {
    DWORD cbStruct;
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    DWORD_PTR dwUser;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    char szShortName[16];
    char szName[64];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        WORD wMid;
        WORD wPid;
        UINT vDriverVersion;
        char szPname[32];
    } Target;
};

struct MIXERCONTROLA {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    char szShortName[16];
    char szName[64];
    struct {
        DWORD dwMinimum;
        DWORD dwMaximum;
        DWORD dwReserved[4];
    } Bounds;
    struct {
        DWORD cSteps;
        DWORD dwReserved[5];
    } Metrics;
};

struct MIXERLINECONTROLSA {
    DWORD cbStruct;
    DWORD dwLineID;
    DWORD dwControlType;   // or the control id
    DWORD cControls;
    DWORD cbmxctrl;
    MIXERCONTROLA* pamxctrl;
};

struct MIXERCONTROLDETAILS {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD cChannels;
    DWORD cMultipleItems;
    DWORD cbDetails;
    LPVOID paDetails;
};

struct MIXERCONTROLDETAILS_UNSIGNED {
    DWORD dwValue;
};

VLMR_PLATFORM_API UINT mixerGetNumDevs();
VLMR_PLATFORM_API MMRESULT mixerOpen(HMIXER* handle, UINT_PTR deviceId, DWORD_PTR callback,
                                     DWORD_PTR instance, DWORD flags);
VLMR_PLATFORM_API MMRESULT mixerClose(HMIXER handle);
VLMR_PLATFORM_API MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags);
VLMR_PLATFORM_API MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls,
                                                 DWORD flags);
VLMR_PLATFORM_API MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details,
                                                   DWORD flags);
VLMR_PLATFORM_API MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details,
                                                  DWORD flags);
