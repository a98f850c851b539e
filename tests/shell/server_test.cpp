// The engine library's entry points, class factory, mode table and Select, seen from a client.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/shell_test_access.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;

namespace {

// Points the registry at a new file in a scratch folder before the first test runs. Tests that
// never ask for a fresh registry work on this one, or on the one an earlier test switched to.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { UseFreshRegistry(); }
};
// The registration runs as a side effect of initialising this constant, before the tests start.
// googletest takes ownership of the environment and deletes it, so it has to come from new and
// must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The caller owns the reference that comes back and has to release it. A failure is only recorded,
// since ASSERT cannot be used in a function that returns a value, so the test goes on after it.
IClassFactory* Factory(const Engine& engine, const GUID& classId) {
  IClassFactory* factory = nullptr;
  EXPECT_EQ(engine.getClassObject(classId, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  return factory;
}

}  // namespace

TEST(Server, ExportsOnlyTheTwoEntryPoints) {
  const Engine& engine = French();
  ASSERT_NE(engine.module, nullptr);
  EXPECT_NE(engine.getClassObject, nullptr);
  EXPECT_NE(engine.canUnloadNow, nullptr);
  EXPECT_EQ(GetProcAddress(engine.module, "DllMain"), nullptr);
  // The mangled name of vlmr::shell::BoundEngine(). Looking it up shows whether internal C++
  // symbols leak out of the library beside the two entry points.
  EXPECT_EQ(GetProcAddress(engine.module, "_ZN4vlmr5shell11BoundEngineEv"), nullptr);
}

TEST(Server, GetClassObjectAcceptsOnlyItsOwnClassAndTwoInterfaces) {
  const Engine& engine = French();
  // A marker that points to no object and must never be dereferenced. Because it is not null, the
  // comparisons below notice even a call that merely clears the out pointer.
  void* out = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(engine.getClassObject(kGermanClass, IID_IClassFactory, &out), E_FAIL);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));  // untouched
  EXPECT_EQ(engine.getClassObject(kFrenchClass, IID_ITTSEnumW, &out), E_NOINTERFACE);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));

  IUnknown* unknown = nullptr;
  ASSERT_EQ(engine.getClassObject(kFrenchClass, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Both pointers count on the same object: two references fall to 1 and then to 0. The final 0
  // shows that the library keeps no reference of its own to the factory.
  EXPECT_EQ(factory->Release(), 1u);
  EXPECT_EQ(unknown->Release(), 0u);
}

TEST(Server, CanUnloadOnlyWhenNothingIsAliveOrLocked) {
  const Engine& engine = French();
  IClassFactory* factory = Factory(engine, kFrenchClass);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(engine.canUnloadNow(), S_OK);  // the factory itself does not hold the library

  // The order of these calls matters. This unlock has no lock to undo and must fail, while the
  // same call after LockServer(TRUE) succeeds.
  EXPECT_EQ(factory->LockServer(FALSE), E_FAIL);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(engine.canUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);

  // Any outer pointer that is not null asks for aggregation, so the factory itself can serve as
  // one.
  IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
  void* out = nullptr;
  EXPECT_EQ(factory->CreateInstance(outer, IID_ITTSEnumW, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IAudio, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The two refused creations must leave nothing alive behind them, or the library could not be
  // unloaded any more.
  EXPECT_EQ(engine.canUnloadNow(), S_OK);

  ITTSEnumW* enumerator = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator)), S_OK);
  // The factory does not hold the library, so from here on the enumerator alone has to.
  factory->Release();
  EXPECT_EQ(engine.canUnloadNow(), S_FALSE);
  ITTSEnumW* clone = nullptr;
  ASSERT_EQ(enumerator->Clone(&clone), S_OK);
  // With the first enumerator gone, the clone must keep the library in use by itself: it counts as
  // an object of its own.
  enumerator->Release();
  EXPECT_EQ(engine.canUnloadNow(), S_FALSE);
  clone->Release();
  EXPECT_EQ(engine.canUnloadNow(), S_OK);
}

// The mode's private test interface lives only in the test build of the engine.
TEST(Server, ShippedEngineHasNoTestInterface) {
  UseFreshRegistry();
  OpenMode shipped;
  Open(shipped);
  ASSERT_EQ(shipped.selected, S_OK);
  // A mode's QueryInterface clears the out pointer when it refuses, whereas the library's entry
  // point leaves it alone. Starting from a value other than null makes the clearing visible.
  void* out = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(shipped.central->QueryInterface(IID_IVlmrShellTest, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);

  OpenMode test;
  OpenForTests(test);
  ASSERT_EQ(test.selected, S_OK);
  IVlmrShellTest* access = nullptr;
  ASSERT_EQ(test.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access)), S_OK);
  access->Release();
}

TEST(Server, FrenchModeTableHoldsTheTenVoices) {
  const Engine& engine = French();
  IClassFactory* factory = Factory(engine, kFrenchClass);
  ITTSEnumW* enumerator = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator)), S_OK);
  factory->Release();

  TTSMODEINFOW records[20];
  ULONG fetched = 99;
  // Twenty records are asked for and ten exist, so the call delivers what there is and reports the
  // shortfall with S_FALSE.
  EXPECT_EQ(enumerator->Next(20, records, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 10u);
  const char* names[] = {"Orvane", "Belmir", "Tessard", "Pelvin", "Ravelet",
                         "Morlac", "Lusard", "Varnoux", "Solvine", "Irelle"};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const TTSMODEINFOW& r = records[i];
    EXPECT_TRUE(IsEqualGUID(r.gEngineID, kFrenchClass));
    // A mode's id is the engine's class id with the last byte replaced by the voice's index.
    EXPECT_TRUE(IsEqualGUID(r.gModeID, ModeId(kFrenchClass, static_cast<uint8_t>(i))));
    EXPECT_EQ(ToUtf8(r.szModeName), names[i]);
    EXPECT_EQ(ToUtf8(r.szSpeaker), names[i]);
    EXPECT_EQ(ToUtf8(r.szMfgName), "Velmora");
    EXPECT_EQ(ToUtf8(r.szProductName), "Vocantra");
    EXPECT_EQ(ToUtf8(r.szStyle), "Business");
    EXPECT_EQ(r.language.LanguageID, 0x0C0C);
    EXPECT_EQ(r.language.szDialect[0], 0);
    EXPECT_EQ(r.wGender, i >= 8 ? 1 : 2);
    EXPECT_EQ(r.wAge, 30);
    EXPECT_EQ(r.dwFeatures, 0x33Fu);
    EXPECT_EQ(r.dwInterfaces, 14u);
    EXPECT_EQ(r.dwEngineFeatures, 0u);
  }
  // Mode 3's id ends in 03.
  WCHAR text[40];
  // A GUID in braces takes 38 characters and a terminating zero, so 40 are enough.
  StringFromGUID2(records[3].gModeID, text, 40);
  EXPECT_EQ(ToUtf8(text), "{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D303}");

  // The table was used up by the first call. Next must then overwrite the 7 with 0, and with no
  // record to deliver it has no use for the null pointer.
  fetched = 7;
  EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(enumerator->Reset(), S_OK);
  // Leaving out the count is allowed only when a single record is asked for, because S_OK or
  // S_FALSE then says it all. With two, the caller could not tell how many arrived.
  EXPECT_EQ(enumerator->Next(2, records, nullptr), E_INVALIDARG);
  EXPECT_EQ(enumerator->Next(1, records, nullptr), S_OK);
  // One record has been read, so nine are left and skipping eleven runs past the end. From the
  // start, skipping ten lands exactly on the end and still counts as success.
  EXPECT_EQ(enumerator->Skip(11), S_FALSE);
  EXPECT_EQ(enumerator->Reset(), S_OK);
  EXPECT_EQ(enumerator->Skip(10), S_OK);

  // Through the narrow interface the same records arrive converted.
  ITTSEnumA* narrow = nullptr;
  ASSERT_EQ(enumerator->QueryInterface(IID_ITTSEnumA, reinterpret_cast<void**>(&narrow)), S_OK);
  // The wide interface was left at the end of the table. Resetting makes this read begin at record
  // 0 whether or not the two interfaces share a position.
  narrow->Reset();
  TTSMODEINFOA a[10];
  EXPECT_EQ(narrow->Next(10, a, &fetched), S_OK);
  EXPECT_EQ(fetched, 10u);
  EXPECT_STREQ(a[9].szModeName, "Irelle");
  EXPECT_STREQ(a[0].szMfgName, "Velmora");
  EXPECT_TRUE(IsEqualGUID(a[9].gModeID, ModeId(kFrenchClass, 9)));
  narrow->Release();
  enumerator->Release();
}

namespace {

// The IPA of a word by the engine's Phoneme call, without blanks, word and phrase marks and
// secondary stress; "(failed)" when the call fails.
std::u16string IpaSounds(ITTSCentralW* central, const char16_t* word) {
  // The copy gives SDATA a pointer that is not const. Sizes in SDATA are bytes, so "Haus" is
  // passed as 8, without its terminating zero.
  std::u16string text(word);
  SDATA data{text.data(), static_cast<DWORD>(text.size() * 2)};
  SDATA ipa{nullptr, 0};
  if (central->Phoneme(CHARSET_IPAPHONETIC, 0, data, &ipa) != S_OK) return u"(failed)";
  std::u16string sounds;
  for (DWORD i = 0; i < ipa.dwSize / 2; ++i) {
    const char16_t c = static_cast<const char16_t*>(ipa.pData)[i];
    // The primary stress mark, U+02C8, is kept on purpose, so that the expected strings also fix
    // where the stress falls. Sounds() in the client helpers drops it as well.
    if (c != 0 && c != u' ' && c != u',' && c != u'.' && c != u'\u02cc') sounds.push_back(c);
  }
  // The engine allocates the result, and the caller has to free it with the COM task allocator.
  CoTaskMemFree(ipa.pData);
  return sounds;
}

// Releases a selected mode and its enumerator; the audio object gets its references back and the
// engine may be unloaded.
void CloseMode(const Engine& engine, ITTSCentralW* central, ITTSEnumW* enumerator, FakeAudio* audio) {
  central->Release();
  enumerator->Release();
  // Messages still queued for this thread are dispatched before the count is read. The one
  // reference left is the one the object was created with, so the Release below deletes it.
  Pump();
  EXPECT_EQ(audio->refs.load(), 1u);
  audio->Release();
  EXPECT_EQ(engine.canUnloadNow(), S_OK);
}

}  // namespace

TEST(Server, GermanEngineListsNineVoicesAndSpeaks) {
  const Engine& engine = LoadEngine("vlmr_de.so");
  ASSERT_NE(engine.getClassObject, nullptr);
  void* out = nullptr;
  EXPECT_EQ(engine.getClassObject(kFrenchClass, IID_IClassFactory, &out), E_FAIL);
  IClassFactory* factory = Factory(engine, kGermanClass);
  ITTSEnumW* enumerator = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator)), S_OK);
  factory->Release();
  TTSMODEINFOW records[10];
  ULONG fetched = 0;
  EXPECT_EQ(enumerator->Next(10, records, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 9u);
  EXPECT_EQ(ToUtf8(records[0].szModeName), "Bolker");
  EXPECT_EQ(ToUtf8(records[8].szModeName), "Ulvine");
  EXPECT_EQ(records[8].wGender, 1);
  EXPECT_EQ(records[8].language.LanguageID, 0x0407);

  auto* audio = new FakeAudio();
  // The object starts with one reference, which the test keeps; this second one is for the mode. A
  // refused Select does not use it up, so one AddRef covers both calls below.
  audio->AddRef();
  ITTSCentralW* central = nullptr;
  // Voices are numbered from 0, so with nine of them 9 is the first index past the end.
  EXPECT_EQ(enumerator->Select(ModeId(kGermanClass, 9), &central, static_cast<IAudio*>(audio)),
            HR_BAD_MODE_ID);
  ASSERT_EQ(enumerator->Select(ModeId(kGermanClass, 8), &central, static_cast<IAudio*>(audio)), S_OK);
  // The phonemes of "Haus" in IPA, blanks and marks aside.
  EXPECT_EQ(IpaSounds(central, u"Haus"), u"h\u02c8a\u028as");
  CloseMode(engine, central, enumerator, audio);
}

// The expected sounds also pin a rule of the language: the s between vowels in "casa" is voiced to
// z, where the Spanish engine keeps s for the same spelling.
TEST(Server, ItalianEngineListsTenVoicesAndSpeaks) {
  const Engine& engine = LoadEngine("vlmr_it.so");
  ASSERT_NE(engine.getClassObject, nullptr);
  IClassFactory* factory = Factory(engine, kItalianClass);
  ITTSEnumW* enumerator = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator)), S_OK);
  factory->Release();
  TTSMODEINFOW records[11];
  ULONG fetched = 0;
  EXPECT_EQ(enumerator->Next(11, records, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 10u);
  EXPECT_EQ(ToUtf8(records[0].szModeName), "Tanzo");
  EXPECT_EQ(ToUtf8(records[9].szModeName), "Vessina");
  EXPECT_EQ(records[9].wGender, 1);
  EXPECT_EQ(records[9].language.LanguageID, 0x0410);

  auto* audio = new FakeAudio();
  audio->AddRef();
  ITTSCentralW* central = nullptr;
  ASSERT_EQ(enumerator->Select(ModeId(kItalianClass, 9), &central, static_cast<IAudio*>(audio)), S_OK);
  // The phonemes of "casa" in IPA, blanks and marks aside.
  EXPECT_EQ(IpaSounds(central, u"casa"), u"\u02c8kaza");
  CloseMode(engine, central, enumerator, audio);
}

TEST(Server, SpanishEngineListsTenVoicesAndSpeaks) {
  const Engine& engine = LoadEngine("vlmr_es.so");
  ASSERT_NE(engine.getClassObject, nullptr);
  IClassFactory* factory = Factory(engine, kSpanishClass);
  ITTSEnumW* enumerator = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITTSEnumW, reinterpret_cast<void**>(&enumerator)), S_OK);
  factory->Release();
  TTSMODEINFOW records[10];
  ULONG fetched = 0;
  // Exactly as many records are asked for as the table holds, so the result is S_OK. The German
  // and Italian tests ask for one more and get S_FALSE.
  EXPECT_EQ(enumerator->Next(10, records, &fetched), S_OK);
  ASSERT_EQ(fetched, 10u);
  EXPECT_EQ(ToUtf8(records[0].szModeName), "Tavio");
  EXPECT_EQ(ToUtf8(records[9].szModeName), "Nerela");
  EXPECT_EQ(records[9].language.LanguageID, 0x040A);

  auto* audio = new FakeAudio();
  audio->AddRef();
  ITTSCentralW* central = nullptr;
  ASSERT_EQ(enumerator->Select(ModeId(kSpanishClass, 0), &central, static_cast<IAudio*>(audio)), S_OK);
  // The phonemes of "casa" in IPA, the stress mark before the stressed syllable.
  EXPECT_EQ(IpaSounds(central, u"casa"), u"\u02c8kasa");
  CloseMode(engine, central, enumerator, audio);
}

TEST(Select, GivesTheCentralInterfaceOfTheChosenVoice) {
  OpenMode open;
  Open(open, 8);
  ASSERT_EQ(open.selected, S_OK);
  TTSMODEINFOW record;
  ASSERT_EQ(open.central->ModeGet(&record), S_OK);
  EXPECT_EQ(ToUtf8(record.szSpeaker), "Solvine");
  // Open was given no list of accepted formats, so the audio object takes the first one offered
  // and Select has no reason to offer another.
  ASSERT_EQ(open.audio->offered.size(), 1u);
  EXPECT_EQ(+open.audio->offered[0].nSamplesPerSec, 11025u);
  EXPECT_EQ(+open.audio->offered[0].wBitsPerSample, 16);
  // 11025 samples a second at 2 bytes each, in one channel, make 22050.
  EXPECT_EQ(+open.audio->offered[0].nAvgBytesPerSec, 22050u);

  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(open.central->QueryInterface(IID_ITTSEnumW, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  ITTSAttributesW* attributes = nullptr;
  ASSERT_EQ(open.central->QueryInterface(IID_ITTSAttributesW, reinterpret_cast<void**>(&attributes)), S_OK);
  WORD pitch = 0;
  DWORD speed = 0;
  DWORD volume = 0;
  EXPECT_EQ(attributes->PitchGet(&pitch), S_OK);
  EXPECT_EQ(attributes->SpeedGet(&speed), S_OK);
  EXPECT_EQ(attributes->VolumeGet(&volume), S_OK);
  EXPECT_EQ(pitch, 194);   // Solvine's base pitch
  EXPECT_EQ(speed, 160u);  // and rate
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  attributes->Release();
}

TEST(Select, OffersTheFourFormatsInOrder) {
  OpenMode open;
  // Only 8000 Hz at 8 bits is accepted, the last format the engine tries. Select therefore has to
  // go through its whole list, and the refused formats are recorded too.
  Open(open, 0, {{8000, 8}});
  ASSERT_EQ(open.selected, S_OK);
  ASSERT_EQ(open.audio->offered.size(), 4u);
  const DWORD rates[] = {11025, 11025, 8000, 8000};
  const WORD bits[] = {16, 8, 16, 8};
  const DWORD perSecond[] = {22050, 11025, 16000, 8000};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(+open.audio->offered[i].nSamplesPerSec, rates[i]);
    EXPECT_EQ(+open.audio->offered[i].wBitsPerSample, bits[i]);
    EXPECT_EQ(+open.audio->offered[i].nAvgBytesPerSec, perSecond[i]);
    EXPECT_EQ(+open.audio->offered[i].nChannels, 1);
    EXPECT_EQ(+open.audio->offered[i].wFormatTag, WAVE_FORMAT_PCM);
  }
}

TEST(Select, RefusedFormatsAndBadModeIds) {
  {
    OpenMode open;
    // 44100 Hz is not among the rates the engine offers, so each offer is refused and Select runs
    // out of formats.
    Open(open, 0, {{44100, 16}});
    EXPECT_EQ(open.selected, HR_FORMAT_REFUSED);
    EXPECT_EQ(open.central, nullptr);
    EXPECT_EQ(open.audio->refs.load(), 1u);  // the half-built mode gave its reference back
  }
  {
    OpenMode open;
    Open(open, 10);
    EXPECT_EQ(open.selected, HR_BAD_MODE_ID);
    EXPECT_EQ(open.audio->refs.load(), 2u);  // no mode was made: the reference stays the caller's
    // Gives back the reference that was added for the mode. The one left is released by the
    // destructor of OpenMode, which deletes the object.
    open.audio->Release();
  }
  // Checked only after both blocks have ended, because the enumerators are released by the
  // OpenMode destructors and would hold the library until then.
  EXPECT_EQ(French().canUnloadNow(), S_OK);
}
