// speak against the engines built beside it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"

#include "tests/lang/french/french_texts.h"

namespace {

namespace fs = std::filesystem;
using speak_test::ReadFile;
using speak_test::U16;
using speak_test::U32;

class FrenchEngine : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/speak_fr_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs speak from the build folder, where the engine lies beside it, or another copy of it.
    int Run(const std::string& args, const std::string& env = "", const fs::path& program = SPEAK_EXE) {
        const char* options = std::getenv("ASAN_OPTIONS");
        std::string asan = std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "");
        std::string command = "env '" + asan + "' VLMR_REGISTRY='" + (dir_ / "registry").string() + "' " + env + " '" +
                              program.string() + "' " + args + " >'" + (dir_ / "out.txt").string() + "' 2>'" +
                              (dir_ / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
};

// A word for the shell, in single quotes.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Checks a RIFF/WAVE file of mono 16-bit PCM and returns its data.
std::string CheckWave(const std::string& wav) {
    EXPECT_GE(wav.size(), 44u);
    if (wav.size() < 44) return {};
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(wav, 16), 16u);
    EXPECT_EQ(U16(wav, 20), 1);
    EXPECT_EQ(U16(wav, 22), 1);
    uint32_t rate = U32(wav, 24);
    EXPECT_TRUE(rate == 11025 || rate == 8000) << rate;
    EXPECT_EQ(U16(wav, 34), 16);
    EXPECT_EQ(U16(wav, 32), 2);
    EXPECT_EQ(U32(wav, 28), rate * 2);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(U32(wav, 40), wav.size() - 44);
    return wav.substr(44);
}

int Peak(const std::string& pcm) {
    int peak = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        int v = static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | (static_cast<uint8_t>(pcm[i + 1]) << 8));
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

TEST_F(FrenchEngine, SpeaksASentenceIntoAWaveFile) {
    fs::path out = dir_ / "out.wav";
    ASSERT_EQ(Run("-l fr -o '" + out.string() + "' 'Bonjour tout le monde.'"), 0) << ReadFile(dir_ / "err.txt");
    std::string text = ReadFile(dir_ / "out.txt");
    const char* lines[] = {"Engine : French Vocantra\n", "Text   : Bonjour tout le monde.\n", "Output : ",
                           "DllGetClassObject: OK", "CreateInstance(IID_ITTSEnumW): OK", "Enumerated mode: ",
                           "Select: OK", "TextData: OK, speaking...\n", "Wrote ", "Done.\n"};
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    std::string wav = ReadFile(out);
    std::string pcm = CheckWave(wav);
    double seconds = static_cast<double>(pcm.size()) / U32(wav, 28);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 3.0);
    EXPECT_GT(Peak(pcm), 1000);
}

// The Spanish engine beside it speaks the greeting (typed in UTF-8) into a wave file.
TEST_F(FrenchEngine, TheSpanishEngineSpeaksTooIntoAWaveFile) {
    fs::path out = dir_ / "saludo.wav";
    ASSERT_EQ(Run("-l es -o '" + out.string() + "' 'Buenos d\xC3\xAD" "as, \xC2\xBF" "c\xC3\xB3mo est\xC3\xA1 usted?'"), 0)
        << ReadFile(dir_ / "err.txt");
    EXPECT_NE(ReadFile(dir_ / "out.txt").find("Engine : Spanish Vocantra\n"), std::string::npos);
    std::string wav = ReadFile(out);
    std::string pcm = CheckWave(wav);
    double seconds = static_cast<double>(pcm.size()) / U32(wav, 28);
    EXPECT_GE(seconds, 1.2);
    EXPECT_LE(seconds, 5.0);
    EXPECT_GT(Peak(pcm), 1000);
}

// Each engine into a pipe (standard output named as /dev/stdout, read by another program): a
// stream header, then exactly the samples of the same run into a file, and status 0.
TEST_F(FrenchEngine, EveryEngineSpeaksIntoAPipeWhatItWritesIntoAFile) {
    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"fr", "Il pleut depuis ce matin, alors nous restons \xC3\xA0 la maison."},
        {"de", "Guten Tag. Wir fahren morgen mit dem Zug nach M\xC3\xBCnchen."},
        {"it", "Buongiorno. Domani andiamo al mercato con i bambini."},
        {"es", "Buenos d\xC3\xAD" "as. Ma\xC3\xB1" "ana vamos a la playa con mis padres."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const fs::path file = dir_ / "file.wav", piped = dir_ / "piped.wav", status = dir_ / "status.txt";
        ASSERT_EQ(Run(std::string("-l ") + c.code + " -o '" + file.string() + "' " + Quote(c.text)), 0)
            << ReadFile(dir_ / "err.txt");
        const std::string command = "{ env VLMR_REGISTRY='" + (dir_ / "registry").string() + "' '" + SPEAK_EXE +
                                    "' -l " + c.code + " -o /dev/stdout " + Quote(c.text) + " 2>'" +
                                    (dir_ / "err.txt").string() + "'; echo $? >'" + status.string() + "'; } | cat >'" +
                                    piped.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadFile(status), "0\n") << ReadFile(dir_ / "err.txt");
        EXPECT_NE(ReadFile(dir_ / "err.txt").find("Done.\n"), std::string::npos);
        const std::string fromFile = CheckWave(ReadFile(file));
        const std::string fromPipe = ReadFile(piped);
        ASSERT_GE(fromPipe.size(), 44u);
        EXPECT_EQ(U32(fromPipe, 40), 0x7FFFF000u);
        EXPECT_EQ(fromPipe.substr(20, 16), ReadFile(file).substr(20, 16));  // the same format
        EXPECT_GT(Peak(fromFile), 1000);
        EXPECT_TRUE(fromPipe.substr(44) == fromFile);
    }
}

TEST_F(FrenchEngine, SpeaksAnAccentedWord) {
    fs::path out = dir_ / "ete.wav";
    ASSERT_EQ(Run("-l fr -o '" + out.string() + "' '\xC3\xA9t\xC3\xA9'"), 0) << ReadFile(dir_ / "err.txt");
    std::string pcm = CheckWave(ReadFile(out));
    EXPECT_GT(Peak(pcm), 1000);
}

TEST_F(FrenchEngine, LivePlaybackCapturesTheSameAudioAsTheFile) {
    fs::path out = dir_ / "out.wav", capture = dir_ / "capture.raw";
    ASSERT_EQ(Run("-l fr -o '" + out.string() + "' 'Bonjour tout le monde.'"), 0);
    ASSERT_EQ(Run("-l fr 'Bonjour tout le monde.'", "VLMR_WAVE_DEVICE='null:" + capture.string() + "'"), 0)
        << ReadFile(dir_ / "err.txt");
    std::string data = ReadFile(out).substr(44);
    std::string played = ReadFile(capture);
    EXPECT_EQ(played.size(), data.size());
    EXPECT_TRUE(played == data);
}

}  // namespace

namespace {

TEST_F(FrenchEngine, WithoutALanguageOptionSpeaksFrench) {
    fs::path out = dir_ / "bonjour.wav";
    ASSERT_EQ(Run("-o " + Quote(out.string()) + " Bonjour."), 0) << ReadFile(dir_ / "err.txt");
    EXPECT_NE(ReadFile(dir_ / "out.txt").find("Engine : French Vocantra\n"), std::string::npos);
    EXPECT_GT(Peak(CheckWave(ReadFile(out))), 1000);
}

// About 430 words, three minutes of speech: far longer than the waits' time limits, which count
// only time without progress. Played live through the paced null device, every byte arrives.
TEST_F(FrenchEngine, ALongTextPlaysWholeLive) {
    const std::string paragraph = fr::test::kParagraph;
    const std::string text = paragraph + " " + paragraph;
    fs::path out = dir_ / "long.wav", capture = dir_ / "long.raw";
    ASSERT_EQ(Run("-o " + Quote(out.string()) + " " + Quote(text)), 0) << ReadFile(dir_ / "err.txt");
    std::string data = CheckWave(ReadFile(out));
    ASSERT_GT(data.size(), 2u * 11025u * 150u);  // well beyond the 60 s and 30 s limits
    ASSERT_EQ(Run(Quote(text), "VLMR_WAVE_DEVICE=" + Quote("null:" + capture.string())), 0)
        << ReadFile(dir_ / "err.txt");
    EXPECT_EQ(ReadFile(dir_ / "err.txt"), "");
    std::string played = ReadFile(capture);
    EXPECT_EQ(played.size(), data.size());
    EXPECT_TRUE(played == data);
}

// The German engine speaks a greeting with a comma pause and a question into a WAV file.
TEST_F(FrenchEngine, TheGermanEngineSpeaksIntoAWaveFile) {
    fs::path out = dir_ / "gutentag.wav";
    ASSERT_EQ(Run("-l de -o " + Quote(out.string()) + " " + Quote("Guten Tag, wie geht es Ihnen?")), 0)
        << ReadFile(dir_ / "err.txt");
    EXPECT_NE(ReadFile(dir_ / "out.txt").find("Engine : German Vocantra\n"), std::string::npos);
    std::string wav = ReadFile(out);
    std::string pcm = CheckWave(wav);
    double seconds = static_cast<double>(pcm.size()) / U32(wav, 28);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 5.0);
    EXPECT_GT(Peak(pcm), 1000);
}

// The Italian engine speaks a greeting with a comma pause, a question and an accented letter
// into a WAV file.
TEST_F(FrenchEngine, TheItalianEngineSpeaksIntoAWaveFile) {
    fs::path out = dir_ / "ciao.wav";
    ASSERT_EQ(Run("-l it -o " + Quote(out.string()) + " " +
                  Quote("Ciao, come stai? Oggi il cielo \u00e8 sereno e fa caldo.")),
              0)
        << ReadFile(dir_ / "err.txt");
    EXPECT_NE(ReadFile(dir_ / "out.txt").find("Engine : Italian Vocantra\n"), std::string::npos);
    std::string wav = ReadFile(out);
    std::string pcm = CheckWave(wav);
    double seconds = static_cast<double>(pcm.size()) / U32(wav, 28);
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 8.0);
    EXPECT_GT(Peak(pcm), 1000);
}

// An engine that lists its voices but refuses to speak: the run fails and leaves no WAV file.
// Every engine built here speaks, so the test engine, in its refusing mode, stands in for one
// that does not, beside a copy of speak.
TEST_F(FrenchEngine, AnEngineThatRefusesToSpeakFailsTheRun) {
    fs::copy_file(SPEAK_EXE, dir_ / "speak");
    fs::copy_file(PLATFORM_LIBRARY, dir_ / fs::path(PLATFORM_LIBRARY).filename());
    fs::copy_file(FAKE_ENGINE, dir_ / "vlmr_fr.so");
    fs::path out = dir_ / "bonjour.wav";
    int status = Run("-l fr -o " + Quote(out.string()) + " Bonjour.", "FAKE_ENGINE_MODE=textdata-notimpl",
                     dir_ / "speak");
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadFile(dir_ / "err.txt")
                  .find("ITTSCentralW::TextData failed: hr=0x80004001 E_NOTIMPL: the engine does not speak "
                        "this language yet\n"),
              std::string::npos)
        << ReadFile(dir_ / "err.txt");
    EXPECT_FALSE(fs::exists(out));
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_NE(entry.path().filename().string().rfind(".speak-", 0), 0u) << entry.path();
    }
}

}  // namespace
