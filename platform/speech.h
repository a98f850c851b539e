// Speech API of the port: the records, constants, result codes and interfaces that the engines
// implement and that clients (the speak driver and its audio objects) call. Slot orders follow the
// published interfaces; the interface identifiers are our own.
#pragma once

#include "platform/com.h"
#include "platform/mmsystem.h"

// ---- records -----------------------------------------------------------------------------------
// A block of bytes handed across an interface: pointer and size in bytes.
struct SDATA {
    // The size travels beside the pointer, so neither field means much alone. Methods that take
    // text or a format receive this record by value, while those that hand bytes back take a
    // PSDATA so the callee can set both fields.
    PVOID pData;
    DWORD dwSize;
};
using PSDATA = SDATA*;

// Counts characters, not bytes: a wide name takes 524 bytes and a narrow one 262. Changing this
// length or LANG_LEN moves each later field of both mode records and trips the offset checks.
constexpr int TTSI_NAMELEN = 262;
constexpr int LANG_LEN = 64;

// Takes 2 + 64 * 2 = 130 bytes without padding, which is why szSpeaker follows language at 1604 +
// 130 = 1734 in the wide record.
struct LANGUAGEW {
    LANGID LanguageID;
    WCHAR szDialect[LANG_LEN];
};
// Takes 2 + 64 = 66 bytes, so szSpeaker in the narrow record starts at 818 + 66 = 884.
struct LANGUAGEA {
    LANGID LanguageID;
    char szDialect[LANG_LEN];
};

// The mode record: 2800 bytes wide, 1424 narrow, at the offsets below.
struct TTSMODEINFOW {
    // Identifies the engine, whereas gModeID further down identifies one mode of it. Both are
    // stored inline as 16 bytes, so copying the record copies the identifiers too.
    GUID gEngineID;
    WCHAR szMfgName[TTSI_NAMELEN];
    WCHAR szProductName[TTSI_NAMELEN];
    GUID gModeID;
    WCHAR szModeName[TTSI_NAMELEN];
    LANGUAGEW language;
    WCHAR szSpeaker[TTSI_NAMELEN];
    WCHAR szStyle[TTSI_NAMELEN];
    WORD wGender;
    WORD wAge;
    // Two bytes of padding precede this field: wAge ends at 2786 and a DWORD needs a multiple of
    // four, hence 2788. Clear the whole record before filling it if those bytes must be
    // predictable.
    DWORD dwFeatures;
    DWORD dwInterfaces;
    DWORD dwEngineFeatures;
};
using PTTSMODEINFOW = TTSMODEINFOW*;
// These checks turn a layout change into a compile error. Callers pass only a pointer to the
// record, with no size, so both sides of the interface must agree on each offset.
static_assert(sizeof(TTSMODEINFOW) == 2800);
static_assert(offsetof(TTSMODEINFOW, gEngineID) == 0);
static_assert(offsetof(TTSMODEINFOW, szMfgName) == 16);
static_assert(offsetof(TTSMODEINFOW, szProductName) == 540);
static_assert(offsetof(TTSMODEINFOW, gModeID) == 1064);
static_assert(offsetof(TTSMODEINFOW, szModeName) == 1080);
static_assert(offsetof(TTSMODEINFOW, language) == 1604);
static_assert(offsetof(TTSMODEINFOW, language.szDialect) == 1606);
static_assert(offsetof(TTSMODEINFOW, szSpeaker) == 1734);
static_assert(offsetof(TTSMODEINFOW, szStyle) == 2258);
static_assert(offsetof(TTSMODEINFOW, wGender) == 2782);
static_assert(offsetof(TTSMODEINFOW, wAge) == 2784);
static_assert(offsetof(TTSMODEINFOW, dwFeatures) == 2788);
static_assert(offsetof(TTSMODEINFOW, dwInterfaces) == 2792);
static_assert(offsetof(TTSMODEINFOW, dwEngineFeatures) == 2796);

// The fields come in the same order as in the wide record, but at other offsets: the second name
// starts at 16 + 262 = 278 instead of 540. The two records therefore need a field-by-field
// conversion, never a cast or a plain memory copy.
struct TTSMODEINFOA {
    GUID gEngineID;
    char szMfgName[TTSI_NAMELEN];
    char szProductName[TTSI_NAMELEN];
    GUID gModeID;
    char szModeName[TTSI_NAMELEN];
    LANGUAGEA language;
    char szSpeaker[TTSI_NAMELEN];
    char szStyle[TTSI_NAMELEN];
    WORD wGender;
    WORD wAge;
    // Needs no padding here, unlike in the wide record: wAge ends at 1412, already a multiple of
    // four.
    DWORD dwFeatures;
    DWORD dwInterfaces;
    DWORD dwEngineFeatures;
};
using PTTSMODEINFOA = TTSMODEINFOA*;
static_assert(sizeof(TTSMODEINFOA) == 1424);
static_assert(offsetof(TTSMODEINFOA, gEngineID) == 0);
static_assert(offsetof(TTSMODEINFOA, szMfgName) == 16);
static_assert(offsetof(TTSMODEINFOA, szProductName) == 278);
static_assert(offsetof(TTSMODEINFOA, gModeID) == 540);
static_assert(offsetof(TTSMODEINFOA, szModeName) == 556);
static_assert(offsetof(TTSMODEINFOA, language) == 818);
static_assert(offsetof(TTSMODEINFOA, language.szDialect) == 820);
static_assert(offsetof(TTSMODEINFOA, szSpeaker) == 884);
static_assert(offsetof(TTSMODEINFOA, szStyle) == 1146);
static_assert(offsetof(TTSMODEINFOA, wGender) == 1408);
static_assert(offsetof(TTSMODEINFOA, wAge) == 1410);
static_assert(offsetof(TTSMODEINFOA, dwFeatures) == 1412);
static_assert(offsetof(TTSMODEINFOA, dwInterfaces) == 1416);
static_assert(offsetof(TTSMODEINFOA, dwEngineFeatures) == 1420);

// Mouth shape passed to ITTSNotifySink::Visual.
struct TTSMOUTH {
    // Single-byte fields have no alignment gaps, so the eight of them make exactly the eight bytes
    // checked below.
    BYTE bMouthHeight;
    BYTE bMouthWidth;
    BYTE bMouthUpturn;
    BYTE bJawOpen;
    BYTE bTeethUpperVisible;
    BYTE bTeethLowerVisible;
    BYTE bTonguePosn;
    BYTE bLipTension;
};
using PTTSMOUTH = TTSMOUTH*;
static_assert(sizeof(TTSMOUTH) == 8);

// ---- constants ---------------------------------------------------------------------------------
// Character sets of TextData and Phoneme.
using VOICECHARSET = DWORD;
// Character sets are consecutive numbers and not bits: pass exactly one and compare for equality.
// Testing with & would never match this one, since it is zero.
constexpr VOICECHARSET CHARSET_TEXT = 0;
constexpr VOICECHARSET CHARSET_IPAPHONETIC = 1;
constexpr VOICECHARSET CHARSET_ENGINEPHONETIC = 2;

// TextData flags.
constexpr DWORD TTSDATAFLAG_TAGGED = 1;

// TextDataDone flags.
constexpr DWORD TTSBNS_ABORTED = 1;

// Mode features (dwFeatures).
constexpr DWORD TTSFEATURE_ANYWORD = 0x1;
// Feature values are single bits, combined with OR and tested with AND. A mode with volume, speed
// and pitch has 0x2 | 0x4 | 0x8 = 0xE. The values are not contiguous: 0x40 and 0x80 have no name
// here.
constexpr DWORD TTSFEATURE_VOLUME = 0x2;
constexpr DWORD TTSFEATURE_SPEED = 0x4;
constexpr DWORD TTSFEATURE_PITCH = 0x8;
constexpr DWORD TTSFEATURE_TAGGED = 0x10;
constexpr DWORD TTSFEATURE_IPAUNICODE = 0x20;
constexpr DWORD TTSFEATURE_PCOPTIMIZED = 0x100;
constexpr DWORD TTSFEATURE_PHONEOPTIMIZED = 0x200;

// Interfaces a mode offers (dwInterfaces).
constexpr DWORD TTSI_ITTSATTRIBUTES = 0x2;
// These are bits as well, but in a separate field. 0x2, 0x4 and 0x8 also occur among the feature
// bits with other meanings, so a mask must be applied to the field it belongs to.
constexpr DWORD TTSI_ITTSCENTRAL = 0x4;
constexpr DWORD TTSI_ITTSDIALOGS = 0x8;

// Gender and age.
constexpr WORD GENDER_NEUTRAL = 0;
constexpr WORD GENDER_FEMALE = 1;
constexpr WORD GENDER_MALE = 2;
constexpr WORD TTSAGE_ADULT = 30;

// Language identifiers of the engines.
constexpr LANGID LANG_ID_FRENCH = 0x0C0C;
// A LANGID keeps the primary language in its low ten bits and the sublanguage above them: 0x0410
// is primary 0x10 with sublanguage 1. The French value has sublanguage 3, so comparing it with
// 0x040C fails although the primary language, 0x0C, is the same.
constexpr LANGID LANG_ID_ITALIAN = 0x0410;
constexpr LANGID LANG_ID_SPANISH = 0x040A;
constexpr LANGID LANG_ID_GERMAN = 0x0407;

// Attribute that AttribChanged reports.
constexpr DWORD TTSNSAC_REALTIME = 0;
// Plain numbers starting at zero, so zero is a real attribute and cannot serve as "nothing
// changed". Each notification names one attribute.
constexpr DWORD TTSNSAC_PITCH = 1;
constexpr DWORD TTSNSAC_SPEED = 2;
constexpr DWORD TTSNSAC_VOLUME = 3;

// Reason of IAudioDestNotifySink::AudioStop.
constexpr WORD IANSRSN_NODATA = 0;

// ---- result codes ------------------------------------------------------------------------------
// The engine shell's own.
constexpr HRESULT HR_FORMAT_REFUSED = MakeHResult(0x80040202);
// The top bit makes each of these codes a failure for FAILED(). They lie in the interface-specific
// facility, where a number has its meaning only in the context of the interface that returned it.
constexpr HRESULT HR_BAD_MODE_ID = MakeHResult(0x80040206);
constexpr HRESULT HR_BAD_CHARSET = MakeHResult(0x80040208);
constexpr HRESULT HR_BAD_SINK_KEY = MakeHResult(0x80040209);
// This code and the next are failures, not S_FALSE, so a caller that treats a redundant pause or
// resume as harmless has to test for them by value.
constexpr HRESULT HR_NOT_PAUSED = MakeHResult(0x80040501);
constexpr HRESULT HR_ALREADY_PAUSED = MakeHResult(0x80040502);

// The audio objects'.
constexpr HRESULT HR_AUDIO_NO_ROOM = MakeHResult(0x80040201);
// The audio codes interleave with the engine shell's (0x80040201 and 0x80040203 lie around
// 0x80040202), but no value occurs in both groups. Keep it so when adding one, or a caller can no
// longer tell the source of a failure.
constexpr HRESULT HR_DEVICE_BUSY = MakeHResult(0x80040203);
constexpr HRESULT HR_BAD_DEVICE_ID = MakeHResult(0x80040301);
constexpr HRESULT HR_NO_FORMAT = MakeHResult(0x80040302);
constexpr HRESULT HR_OPEN_BAD_DEVICE = MakeHResult(0x80040312);
constexpr HRESULT HR_NO_DRIVER = MakeHResult(0x80040317);
constexpr HRESULT HR_HANDLE_BUSY = MakeHResult(0x80040318);
constexpr HRESULT HR_BAD_SINK_IID = MakeHResult(0x80040319);
constexpr HRESULT HR_DEVICE_DISABLED = MakeHResult(0x8004031A);
// The claim and start states report repeated or missing calls as errors, so Claim and UnClaim have
// to be kept in balance by the caller.
constexpr HRESULT HR_ALREADY_CLAIMED = MakeHResult(0x8004031D);
constexpr HRESULT HR_NOT_CLAIMED = MakeHResult(0x8004031E);
constexpr HRESULT HR_ALREADY_STARTED = MakeHResult(0x80040320);
constexpr HRESULT HR_SYNC_DEVICE = MakeHResult(0x80040321);

// ---- interfaces --------------------------------------------------------------------------------
struct ITTSBufNotifySink : IUnknown {
    // Declared ahead of TextDataStarted although it reports the later event. Declaration order
    // fixes the virtual table slot, so sorting these methods by time would make callers reach the
    // wrong one.
    virtual HRESULT STDMETHODCALLTYPE TextDataDone(QWORD timeStamp, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE TextDataStarted(QWORD timeStamp) = 0;
    virtual HRESULT STDMETHODCALLTYPE BookMark(QWORD timeStamp, DWORD mark) = 0;
    // The offset counts bytes, not characters. In wide text the unit with index 5 lies at offset
    // 10, in narrow text at offset 5, so wide clients must halve it before indexing.
    virtual HRESULT STDMETHODCALLTYPE WordPosition(QWORD timeStamp, DWORD byteOffset) = 0;
};

struct ITTSNotifySinkW : IUnknown {
    // Carries only which attribute changed, not its new value. A client reads that through the
    // attributes interface, for example PitchGet after TTSNSAC_PITCH.
    virtual HRESULT STDMETHODCALLTYPE AttribChanged(DWORD attribute) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioStart(QWORD timeStamp) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioStop(QWORD timeStamp) = 0;
    // The two phoneme characters are the only difference from the narrow sink. The mouth shape
    // comes by pointer, so a sink that needs it after returning should copy the eight bytes.
    virtual HRESULT STDMETHODCALLTYPE Visual(QWORD timeStamp, WCHAR ipaPhoneme, WCHAR enginePhoneme,
                                             DWORD hints, PTTSMOUTH mouth) = 0;
};

struct ITTSNotifySinkA : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AttribChanged(DWORD attribute) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioStart(QWORD timeStamp) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioStop(QWORD timeStamp) = 0;
    // One byte per phoneme cannot hold most IPA letters as Unicode: the schwa, U+0259, fits the
    // WCHAR of the wide sink but not this char.
    virtual HRESULT STDMETHODCALLTYPE Visual(QWORD timeStamp, char ipaPhoneme, char enginePhoneme,
                                             DWORD hints, PTTSMOUTH mouth) = 0;
};

struct ITTSCentralW : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Inject(LPCWSTR tags) = 0;
    // No size is passed, so the caller must provide room for a complete record: 2800 bytes here,
    // 1424 in the narrow interface.
    virtual HRESULT STDMETHODCALLTYPE ModeGet(PTTSMODEINFOW mode) = 0;
    // The text goes in by value, while the result descriptor is passed by address so that its
    // pointer and size can be set.
    virtual HRESULT STDMETHODCALLTYPE Phoneme(VOICECHARSET charset, DWORD flags, SDATA text,
                                              PSDATA phonemes) = 0;
    virtual HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) = 0;
    // The sink is an untyped pointer and the IID says what it points to. Convert to exactly that
    // interface before passing it: a conversion to void* makes no base-class adjustment, so a
    // pointer to the implementing object may lead to the wrong virtual table.
    virtual HRESULT STDMETHODCALLTYPE TextData(VOICECHARSET charset, DWORD flags, SDATA text,
                                               PVOID notifyInterface, IID notifyIid) = 0;
    virtual HRESULT STDMETHODCALLTYPE ToFileTime(QWORD* position, FILETIME* fileTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioPause() = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioResume() = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioReset() = 0;
    // The key written here is the handle for UnRegister. A client must keep it, as the sink
    // pointer itself is not accepted there.
    virtual HRESULT STDMETHODCALLTYPE Register(PVOID notifyInterface, IID notifyIid, DWORD* key) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnRegister(DWORD key) = 0;
};

// Only Inject and ModeGet differ in signature from the wide interface. TextData and Phoneme look
// identical because SDATA does not show its character width, so the compiler cannot catch text of
// the wrong width.
struct ITTSCentralA : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Inject(LPCSTR tags) = 0;
    virtual HRESULT STDMETHODCALLTYPE ModeGet(PTTSMODEINFOA mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE Phoneme(VOICECHARSET charset, DWORD flags, SDATA text,
                                              PSDATA phonemes) = 0;
    virtual HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE TextData(VOICECHARSET charset, DWORD flags, SDATA text,
                                               PVOID notifyInterface, IID notifyIid) = 0;
    virtual HRESULT STDMETHODCALLTYPE ToFileTime(QWORD* position, FILETIME* fileTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioPause() = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioResume() = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioReset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Register(PVOID notifyInterface, IID notifyIid, DWORD* key) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnRegister(DWORD key) = 0;
};
using PITTSCENTRALW = ITTSCentralW*;
using PITTSCENTRALA = ITTSCentralA*;

// Pitch is a WORD while the other attributes are DWORDs. A larger value given to PitchSet is
// silently reduced to 16 bits: 70000 arrives as 4464.
struct ITTSAttributesW : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE PitchGet(WORD* pitch) = 0;
    virtual HRESULT STDMETHODCALLTYPE PitchSet(WORD pitch) = 0;
    virtual HRESULT STDMETHODCALLTYPE RealTimeGet(DWORD* realTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE RealTimeSet(DWORD realTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeedGet(DWORD* speed) = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeedSet(DWORD speed) = 0;
    virtual HRESULT STDMETHODCALLTYPE VolumeGet(DWORD* volume) = 0;
    virtual HRESULT STDMETHODCALLTYPE VolumeSet(DWORD volume) = 0;
};

// No method here takes text, so all signatures equal those of the wide interface. It is still a
// distinct type with its own IID and must be queried under that one.
struct ITTSAttributesA : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE PitchGet(WORD* pitch) = 0;
    virtual HRESULT STDMETHODCALLTYPE PitchSet(WORD pitch) = 0;
    virtual HRESULT STDMETHODCALLTYPE RealTimeGet(DWORD* realTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE RealTimeSet(DWORD realTime) = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeedGet(DWORD* speed) = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeedSet(DWORD speed) = 0;
    virtual HRESULT STDMETHODCALLTYPE VolumeGet(DWORD* volume) = 0;
    virtual HRESULT STDMETHODCALLTYPE VolumeSet(DWORD volume) = 0;
};

// Both dialog interfaces share one slot order and differ only in the character type of the title.
struct ITTSDialogsW : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AboutDlg(HWND parent, LPCWSTR title) = 0;
    virtual HRESULT STDMETHODCALLTYPE LexiconDlg(HWND parent, LPCWSTR title) = 0;
    virtual HRESULT STDMETHODCALLTYPE GeneralDlg(HWND parent, LPCWSTR title) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateDlg(HWND parent, LPCWSTR title) = 0;
};

struct ITTSDialogsA : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AboutDlg(HWND parent, LPCSTR title) = 0;
    virtual HRESULT STDMETHODCALLTYPE LexiconDlg(HWND parent, LPCSTR title) = 0;
    virtual HRESULT STDMETHODCALLTYPE GeneralDlg(HWND parent, LPCSTR title) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateDlg(HWND parent, LPCSTR title) = 0;
};

struct ITTSEnumW : IUnknown {
    // The records argument is an array with room for count entries, filled at a stride of 2800
    // bytes: asking for three needs 8400. The number delivered can be smaller and is reported
    // separately.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, PTTSMODEINFOW records, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(ITTSEnumW** out) = 0;
    // The identifier is the gModeID of a record, not its gEngineID. The audio object comes as a
    // bare IUnknown, so the callee has to query it for the audio interfaces. By COM rules the
    // caller releases the returned interface.
    virtual HRESULT STDMETHODCALLTYPE Select(GUID modeId, PITTSCENTRALW* out, LPUNKNOWN audio) = 0;
};

struct ITTSEnumA : IUnknown {
    // The stride is 1424 bytes here, so wide and narrow record arrays are not interchangeable.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, PTTSMODEINFOA records, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(ITTSEnumA** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select(GUID modeId, PITTSCENTRALA* out, LPUNKNOWN audio) = 0;
};

// Audio objects. A bookmark mark stays 32-bit across IAudioDest::BookMark.
struct IAudio : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE LevelGet(DWORD* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE LevelSet(DWORD level) = 0;
    // Takes the same untyped pointer and IID pair as TextData, since the sink interfaces for
    // destinations and sources are unrelated types.
    virtual HRESULT STDMETHODCALLTYPE PassNotify(PVOID notifyInterface, IID notifyIid) = 0;
    virtual HRESULT STDMETHODCALLTYPE PosnGet(QWORD* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE Claim() = 0;
    virtual HRESULT STDMETHODCALLTYPE UnClaim() = 0;
    virtual HRESULT STDMETHODCALLTYPE Start() = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE TotalGet(QWORD* total) = 0;
    virtual HRESULT STDMETHODCALLTYPE ToFileTime(QWORD* position, FILETIME* fileTime) = 0;
    // Asks for a descriptor to fill, whereas WaveFormatSet receives one by value. The format is a
    // sized block because wave formats vary in length.
    virtual HRESULT STDMETHODCALLTYPE WaveFormatGet(PSDATA format) = 0;
    virtual HRESULT STDMETHODCALLTYPE WaveFormatSet(SDATA format) = 0;
};

struct IAudioDest : IUnknown {
    // Reports the room before DataSet is called. DataSet has no output for a partial count, so a
    // block is accepted or refused as a whole as far as the caller can tell.
    virtual HRESULT STDMETHODCALLTYPE FreeSpace(DWORD* freeBytes, BOOL* endOfData) = 0;
    virtual HRESULT STDMETHODCALLTYPE DataSet(PVOID data, DWORD size) = 0;
    // The mark comes back through IAudioDestNotifySink::BookMark, which ties a position in the
    // data stream to a later event.
    virtual HRESULT STDMETHODCALLTYPE BookMark(DWORD mark) = 0;
};

struct IAudioDestNotifySink : IUnknown {
    // AudioStop comes before AudioStart here, the reverse of the ITTSNotifySink interfaces. Keep
    // both orders as they are: each is part of its own binary interface.
    virtual HRESULT STDMETHODCALLTYPE AudioStop(WORD reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioStart() = 0;
    virtual HRESULT STDMETHODCALLTYPE FreeSpace(DWORD freeBytes, BOOL endOfData) = 0;
    virtual HRESULT STDMETHODCALLTYPE BookMark(DWORD mark, BOOL flushed) = 0;
};

// The multimedia-device interface of the driver's audio objects.
struct IAudioMultiMediaDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CustomMessage(UINT message, SDATA data) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceNumGet(DWORD* deviceId) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceNumSet(DWORD deviceId) = 0;
};

struct IAudioSource : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE DataAvailable(DWORD* bytes, BOOL* endOfData) = 0;
    // Unlike DataSet, this has a separate output for the bytes delivered, so a reader must use
    // that count and not the size it asked for.
    virtual HRESULT STDMETHODCALLTYPE DataGet(PVOID buffer, DWORD size, DWORD* read) = 0;
};

struct IAudioSourceNotifySink : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AudioStop(WORD reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE AudioStart() = 0;
    virtual HRESULT STDMETHODCALLTYPE DataAvailable(DWORD bytes, BOOL endOfData) = 0;
    virtual HRESULT STDMETHODCALLTYPE Overflow(DWORD bytesLost) = 0;
};

// The extern matters: a const object at namespace scope is otherwise private to each source file.
// Wide and narrow variants have separate identifiers, so a query decides which character type the
// caller gets.
VLMR_PLATFORM_API extern const IID IID_ITTSEnumW;
VLMR_PLATFORM_API extern const IID IID_ITTSEnumA;
VLMR_PLATFORM_API extern const IID IID_ITTSCentralW;
VLMR_PLATFORM_API extern const IID IID_ITTSCentralA;
VLMR_PLATFORM_API extern const IID IID_ITTSAttributesW;
VLMR_PLATFORM_API extern const IID IID_ITTSAttributesA;
VLMR_PLATFORM_API extern const IID IID_ITTSDialogsW;
VLMR_PLATFORM_API extern const IID IID_ITTSDialogsA;
VLMR_PLATFORM_API extern const IID IID_ITTSBufNotifySink;
VLMR_PLATFORM_API extern const IID IID_ITTSNotifySinkW;
VLMR_PLATFORM_API extern const IID IID_ITTSNotifySinkA;
VLMR_PLATFORM_API extern const IID IID_IAudio;
VLMR_PLATFORM_API extern const IID IID_IAudioDest;
VLMR_PLATFORM_API extern const IID IID_IAudioDestNotifySink;
VLMR_PLATFORM_API extern const IID IID_IAudioMultiMediaDevice;
VLMR_PLATFORM_API extern const IID IID_IAudioSource;
VLMR_PLATFORM_API extern const IID IID_IAudioSourceNotifySink;
