// Soak run of the speech API: N modes of the engine speak different texts at once, each on its
// own thread, for M minutes, with AudioReset, pause and resume and bookmarks at random points.
//   soak [MODES] [MINUTES] [SEED] [LANGUAGE]   (defaults: 8 modes, 10 minutes, seed 1, fr)
// LANGUAGE is fr, de, it or es: the engine whose test build is soaked, with texts in its language.
// Checks, per text: exactly one text-done and its sink reference given back; bookmarks heard in
// the order they were written, every one of them when the text was not reset; no audio lost: a
// text sequence spoken again without a reset gives the same number of bytes as the first time
// (pauses included); no insertion dropped for want of a free node. Reports the resident memory
// after the first minute and at the end. Exit 0 when every check held.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell_test_access.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTextCount = 8;

// An engine to soak: the test build of the library (its modes answer whether their speech thread
// runs), its class, its number of modes and texts in its language (each @ becomes a bookmark).
struct SoakEngine {
  const char* code;
  const char* library;
  GUID engineClass;
  int modes;
  const char16_t* texts[kTextCount];
};

const SoakEngine kEngines[] = {
    {"fr", "vlmr_fr_test.so", kFrenchClass, 10,
     {u"Bonjour \\mrk=@\\ tout le monde.",
      u"Il fait beau aujourd'hui, \\mrk=@\\ n'est-ce pas ?",
      u"Le 14 juillet 1789, \\mrk=@\\ le peuple de Paris prit la Bastille.",
      u"Nous avons rendez-vous \\mrk=@\\ \\pau=300\\ à 14 h 30 devant la gare.",
      u"\\spd=220\\Une phrase rapide, \\mrk=@\\ puis \\spd=120\\ une phrase lente.",
      u"Trois pommes, \\mrk=@\\ 25 euros \\mrk=@\\ et 1 000 000 de gens.",
      u"\\pit=150\\Plus haut \\mrk=@\\ \\vol=30000\\ et plus bas.",
      u"Monsieur Durand arrive demain matin \\mrk=@\\ par le train de huit heures."}},
    {"de", "vlmr_de_test.so", kGermanClass, 9,
     {u"Guten Morgen \\mrk=@\\ zusammen.",
      u"Das Wetter ist heute schön, \\mrk=@\\ nicht wahr?",
      u"Am 3. Oktober 1990 \\mrk=@\\ wurde Deutschland wiedervereinigt.",
      u"Wir treffen uns \\mrk=@\\ \\pau=300\\ um 14:30 Uhr am Bahnhof.",
      u"\\spd=220\\Ein schneller Satz, \\mrk=@\\ dann \\spd=120\\ ein langsamer.",
      u"Drei Äpfel, \\mrk=@\\ 25 Euro \\mrk=@\\ und 1.000.000 Menschen.",
      u"\\pit=150\\Etwas höher \\mrk=@\\ \\vol=30000\\ und etwas leiser.",
      u"Frau Müller kommt morgen früh \\mrk=@\\ mit dem Zug um acht Uhr."}},
    {"it", "vlmr_it_test.so", kItalianClass, 10,
     {u"Buongiorno \\mrk=@\\ a tutti.",
      u"Oggi fa bel tempo, \\mrk=@\\ non è vero?",
      u"Il 2 giugno 1946 \\mrk=@\\ nacque la Repubblica italiana.",
      u"Ci vediamo \\mrk=@\\ \\pau=300\\ alle 14:30 davanti alla stazione.",
      u"\\spd=220\\Una frase veloce, \\mrk=@\\ poi \\spd=120\\ una frase lenta.",
      u"Tre mele, \\mrk=@\\ 25 euro \\mrk=@\\ e 1.000.000 di persone.",
      u"\\pit=150\\Più in alto \\mrk=@\\ \\vol=30000\\ e più in basso.",
      u"Il signor Rossi arriva domani mattina \\mrk=@\\ con il treno delle otto."}},
    {"es", "vlmr_es_test.so", kSpanishClass, 10,
     {u"Buenos días \\mrk=@\\ a todos.",
      u"Hoy hace buen tiempo, \\mrk=@\\ ¿verdad?",
      u"El 12 de octubre de 1492 \\mrk=@\\ Colón llegó a América.",
      u"Nos vemos \\mrk=@\\ \\pau=300\\ a las 14:30 delante de la estación.",
      u"\\spd=220\\Una frase rápida, \\mrk=@\\ luego \\spd=120\\ una frase lenta.",
      u"Tres manzanas, \\mrk=@\\ 25 euros \\mrk=@\\ y 1.000.000 de personas.",
      u"\\pit=150\\Más alto \\mrk=@\\ \\vol=30000\\ y más bajo.",
      u"El señor García llega mañana por la mañana \\mrk=@\\ en el tren de las ocho."}},
};

const SoakEngine* g_engine = &kEngines[0];


long ResidentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  long pages = 0;
  long resident = 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Figures {
  long rounds = 0;
  long texts = 0;
  long resets = 0;
  long pauses = 0;
  long compared = 0;  // text sequences whose audio length was checked against the first time
  long bookmarks = 0;
  long bytes = 0;
  uint64_t dropped = 0;  // insertions the engine dropped for want of a free node (process-wide)
  std::vector<std::string> failures;
};

std::mutex g_print;

// The text with its @ marks numbered from `next` on.
std::u16string Marked(const char16_t* text, uint32_t& next, std::vector<uint32_t>& marks) {
  std::u16string out;
  for (const char16_t* p = text; *p != 0; ++p) {
    if (*p != u'@') {
      out.push_back(*p);
      continue;
    }
    for (char c : std::to_string(next)) out.push_back(static_cast<char16_t>(c));
    marks.push_back(next++);
  }
  return out;
}

void Pumps(int n) {
  for (int i = 0; i < n; ++i) {
    Pump();
    Sleep(1);
  }
}

void SpeakMode(int index, Clock::time_point end, uint32_t seed, Figures& fig) {
  std::mt19937 random(seed + static_cast<uint32_t>(index) * 7919u);
  OpenMode open;
  // The test build of the engine: it answers whether the mode's speech thread runs.
  OpenEngineMode(LoadEngine(g_engine->library), g_engine->engineClass, open,
                 static_cast<uint8_t>(index % g_engine->modes));
  if (open.selected != S_OK) {
    fig.failures.push_back("mode " + std::to_string(index) + ": Select failed");
    return;
  }
  open.audio->keepRecords = false;
  open.audio->playBookmarks = true;
  IVlmrShellTest* access = nullptr;
  open.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access));
  std::map<std::vector<int>, long> firstBytes;  // text sequence -> bytes the first time
  uint32_t nextMark = 1;
  auto fail = [&](const std::string& what) {
    fig.failures.push_back("mode " + std::to_string(index) + " round " + std::to_string(fig.rounds) + ": " + what);
  };

  while (Clock::now() < end && fig.failures.size() < 20) {
    ++fig.rounds;
    const int kind = static_cast<int>(random() % 10);  // 0-5 clean, 6-7 pause and resume, 8-9 reset
    const int count = 1 + static_cast<int>(random() % 3);
    std::vector<int> sequence;
    std::vector<std::unique_ptr<FakeBufSink>> sinks;
    std::vector<std::vector<uint32_t>> marks(count);
    QWORD before = 0;
    open.audio->TotalGet(&before);
    for (int k = 0; k < count; ++k) {
      const int t = static_cast<int>(random() % kTextCount);
      sequence.push_back(t);
      // Tags change the mode's settings for what follows: each text starts from the same ones.
      const std::u16string text = u"\\rst\\" + Marked(g_engine->texts[t], nextMark, marks[k]);
      auto sink = std::make_unique<FakeBufSink>();
      const SDATA data{const_cast<char16_t*>(text.data()), static_cast<DWORD>(text.size() * 2)};
      if (open.central->TextData(CHARSET_TEXT, TTSDATAFLAG_TAGGED, data, sink.get(), IID_ITTSBufNotifySink) != S_OK) {
        fail("TextData refused");
        return;
      }
      sinks.push_back(std::move(sink));
    }
    fig.texts += count;
    if (kind == 6 || kind == 7) {
      ++fig.pauses;
      Pumps(static_cast<int>(random() % 40));
      open.central->AudioPause();
      Pumps(static_cast<int>(random() % 20));
      open.central->AudioResume();
    } else if (kind >= 8) {
      ++fig.resets;
      Pumps(static_cast<int>(random() % 60));
      open.central->AudioReset();
    }
    // Every text ends once, and the run ends: its end marker, behind all of its audio, gives
    // the claim on the audio back.
    const auto limit = Clock::now() + std::chrono::seconds(120);
    for (;;) {
      bool all = (access == nullptr || !access->Speaking()) && !open.audio->claimed.load();
      for (const auto& s : sinks) all = all && s->done.load() > 0 && s->refs.load() == 1;
      if (all) break;
      if (Clock::now() > limit) {
        fail("texts without their text-done after 120 s");
        return;
      }
      Pumps(1);
    }
    bool reset = false;
    for (size_t k = 0; k < sinks.size(); ++k) {
      FakeBufSink& s = *sinks[k];
      if (s.done.load() != 1) fail("a text had " + std::to_string(s.done.load()) + " text-done");
      if (s.abortedDone.load() > 0) reset = true;
      // Bookmarks in order; all of them when the text was not cut short.
      std::vector<uint32_t> heard;
      for (const std::string& e : s.TakeEvents()) {
        if (e.rfind("BookMark:", 0) == 0) heard.push_back(static_cast<uint32_t>(std::stoul(e.substr(9))));
      }
      fig.bookmarks += static_cast<long>(heard.size());
      for (size_t m = 1; m < heard.size(); ++m) {
        if (heard[m] <= heard[m - 1]) fail("bookmarks out of order");
      }
      if (s.abortedDone.load() == 0 && heard != marks[k]) fail("bookmarks lost");
    }
    QWORD after = 0;
    open.audio->TotalGet(&after);
    const long bytes = static_cast<long>(after - before);
    fig.bytes += bytes;
    if (kind < 8 && !reset) {
      auto found = firstBytes.find(sequence);
      if (found == firstBytes.end()) {
        firstBytes.emplace(sequence, bytes);
      } else {
        ++fig.compared;
        if (found->second != bytes) {
          fail("audio length " + std::to_string(bytes) + " bytes, first time " + std::to_string(found->second));
        }
      }
    }
  }
  if (access != nullptr) {
    fig.dropped = access->DroppedInsertions();
    access->Release();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int modes = argc > 1 ? std::atoi(argv[1]) : 8;
  const double minutes = argc > 2 ? std::atof(argv[2]) : 10.0;
  const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
  g_engine = nullptr;
  const char* language = argc > 4 ? argv[4] : "fr";
  for (const SoakEngine& e : kEngines) {
    if (std::strcmp(e.code, language) == 0) g_engine = &e;
  }
  if (modes < 1 || modes > 64 || minutes <= 0 || g_engine == nullptr) {
    std::fprintf(stderr, "usage: soak [MODES 1-64] [MINUTES] [SEED] [LANGUAGE fr|de|it|es]\n");
    return 2;
  }
  UseFreshRegistry();
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(static_cast<long>(minutes * 60000));
  std::vector<Figures> figures(static_cast<size_t>(modes));
  std::vector<std::thread> threads;
  for (int i = 0; i < modes; ++i) {
    threads.emplace_back([&, i] { SpeakMode(i, end, seed, figures[static_cast<size_t>(i)]); });
  }
  long firstMinute = -1;
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (firstMinute < 0 && Clock::now() - start >= std::chrono::minutes(1)) firstMinute = ResidentKilobytes();
  }
  for (std::thread& t : threads) t.join();
  const long last = ResidentKilobytes();

  Figures total;
  for (const Figures& f : figures) {
    total.rounds += f.rounds;
    total.texts += f.texts;
    total.resets += f.resets;
    total.pauses += f.pauses;
    total.compared += f.compared;
    total.bookmarks += f.bookmarks;
    total.bytes += f.bytes;
    total.dropped = std::max(total.dropped, f.dropped);
    total.failures.insert(total.failures.end(), f.failures.begin(), f.failures.end());
  }
  std::printf("soak (%s): %d modes, %.1f minutes: %ld rounds, %ld texts, %ld resets, %ld pauses, %ld bookmarks, "
              "%.1f s of audio, %ld sequences checked against their first length\n",
              g_engine->code, modes, minutes, total.rounds, total.texts, total.resets, total.pauses, total.bookmarks,
              static_cast<double>(total.bytes) / 2.0 / 11025.0, total.compared);
  std::printf("soak: resident memory %ld KiB after the first minute, %ld KiB at the end\n", firstMinute, last);
  std::printf("soak: %llu insertions dropped for want of a free node\n",
              static_cast<unsigned long long>(total.dropped));
  for (const std::string& f : total.failures) std::printf("soak: FAILED %s\n", f.c_str());
  // Ordinary text never fills the node pool: a dropped insertion is a pause or a sound lost.
  if (total.dropped != 0) {
    std::printf("soak: FAILED insertions dropped\n");
    return 1;
  }
  if (firstMinute > 0 && last > firstMinute + firstMinute / 5 + 16384) {
    std::printf("soak: FAILED memory grew\n");
    return 1;
  }
  return total.failures.empty() ? 0 : 1;
}
