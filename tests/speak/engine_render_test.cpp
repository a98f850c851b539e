// The whole speak process against the engine's own render: the WAV that `speak -o` writes holds
// exactly the PCM that the language's pipeline makes for the same text when it is stepped
// in-process with a recording owner, for every language. Whatever the shell's speech thread,
// audio queue, window and the file destination do to hand the audio over, they change no byte.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"

#include "lang/french/french_module.h"
#include "lang/german/german_module.h"
#include "lang/italian/italian_module.h"
#include "lang/spanish/spanish_module.h"
#include "support/pipeline_runner.h"

namespace {

namespace fs = std::filesystem;
using speak_test::ReadFile;
using speak_test::U16;
using speak_test::U32;


// A word for the shell, in single quotes.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct RenderCase {
    const char* code;
    const vlmr::LanguageModule& (*module)();
    // Windows-1252, as the engine reads it; speak takes an argument that is not UTF-8 as such.
    const char* text;
};

const RenderCase kCases[] = {
    {"fr", &fr::Module,
     "Le train de 8 h 15 est parti en retard, et nous sommes arriv\xE9s \xE0 Lyon vers midi. "
     "Apr\xE8s le d\xE9jeuner, ma s\x9Cur a voulu visiter le vieux quartier ; il faisait tr\xE8s chaud. "
     "Le soir, on a mang\xE9 une salade, du fromage et des fraises."},
    {"de", &de::Module,
     "Am Montag hat es den ganzen Tag geregnet, deshalb sind wir zu Hause geblieben. "
     "Meine Gro\xDFmutter hat einen Apfelkuchen gebacken, und die Kinder haben im Wohnzimmer gespielt. "
     "Am Abend kamen die Nachbarn vorbei, und wir haben bis elf Uhr Karten gespielt."},
    {"it", &it::Module,
     "Ieri sera siamo andati a cena da mia zia, che abita vicino alla stazione. "
     "Ha preparato la pasta al forno e un arrosto con le patate; alla fine c'era anche il tiramis\xF9. "
     "Siamo tornati a casa a mezzanotte, stanchi ma contenti."},
    {"es", &es::Module,
     "El s\xE1" "bado por la ma\xF1" "ana fuimos al mercado a comprar fruta y verdura. "
     "Mi hermano quer\xED" "a pescado, pero ya no quedaba nada. \xBFQu\xE9 hicimos? "
     "Comimos una tortilla en el bar de la esquina y volvimos a casa dando un paseo."},
};

class EngineRender : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/speak_render_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(EngineRender, TheWaveFileHoldsExactlyThePipelinesOwnRender) {
    for (const RenderCase& c : kCases) {
        SCOPED_TRACE(c.code);
        // The engine's own render, stepped as the speech thread steps it.
        vlmr::test::TestEngine engine(c.module(), 11025);
        ASSERT_TRUE(engine.SetNormaliser(true));
        ASSERT_TRUE(engine.StartAsFirstVoice());
        vlmr::test::RunResult run = engine.Speak(c.text);
        ASSERT_TRUE(run.finished);
        const std::vector<uint8_t>& pcm = engine.owner().pcm;
        ASSERT_GT(pcm.size(), 11025u * 2);  // more than a second of speech

        const fs::path out = dir_ / "out.wav";
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string command = "env 'ASAN_OPTIONS=" + std::string(options != nullptr ? options : "") +
                                    "' VLMR_REGISTRY='" + (dir_ / "registry").string() + "' '" + SPEAK_EXE + "' -l " +
                                    c.code + " -o '" + out.string() + "' " + Quote(c.text) + " >/dev/null 2>'" +
                                    (dir_ / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir_ / "err.txt");
        const std::string wav = ReadFile(out);
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(U32(wav, 24), 11025u);
        EXPECT_EQ(U32(wav, 40), wav.size() - 44);
        ASSERT_EQ(wav.size() - 44, pcm.size());
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), reinterpret_cast<const uint8_t*>(wav.data()) + 44));
    }
}

}  // namespace
