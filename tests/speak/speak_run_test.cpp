// Runs the speak program against a stand-in engine library placed beside a copy of it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using speak_test::ReadFile;
using speak_test::U16;
using speak_test::U32;

// The stand-in engine's PCM: sample k of a run, 16-bit little-endian.
std::string ExpectedPcm(size_t bytes) {
    std::string pcm(bytes, '\0');
    uint64_t k = 0;
    for (size_t i = 0; i + 1 < bytes; i += 2, ++k) {
        auto v = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int64_t>((k * 263) % 16000) - 8000));
        pcm[i] = static_cast<char>(v & 0xFF);
        pcm[i + 1] = static_cast<char>(v >> 8);
    }
    return pcm;
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    double seconds = 0;
};

class SpeakRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/speak_run_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        program_ = InstallProgram(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A copy of the program folder: the program and the platform library it links.
    static fs::path InstallProgram(const fs::path& dir) {
        fs::path program = dir / "speak";
        fs::copy_file(SPEAK_EXE, program, fs::copy_options::overwrite_existing);
        fs::copy_file(PLATFORM_LIBRARY, dir / fs::path(PLATFORM_LIBRARY).filename(),
                      fs::copy_options::overwrite_existing);
        return program;
    }
    void InstallEngine(const char* name = "vlmr_fr.so") {
        fs::copy_file(FAKE_ENGINE, dir_ / name, fs::copy_options::overwrite_existing);
    }

    struct Started {
        pid_t pid = -1;
        fs::path outPath, errPath;
        std::chrono::steady_clock::time_point start;
    };

    RunResult Run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
                  const fs::path& program = {}) {
        return Wait(Start(args, std::move(env), program));
    }

    // Starts speak without waiting for it; `tag` keeps the output files of concurrent runs apart.
    // A file-size limit other than 0 makes the program's writes beyond it fail (as on a full
    // file system) instead of raising a signal.
    Started Start(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
                  const fs::path& program = {}, const std::string& tag = "", rlim_t fileSizeLimit = 0) {
        fs::path exe = program.empty() ? program_ : program;
        env.emplace("VLMR_REGISTRY", (dir_ / "registry").string());
        env.emplace("FAKE_ENGINE_LOG", LogPath().string());
        std::vector<std::string> envStrings;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            std::string key = entry.substr(0, entry.find('='));
            if (key == "VLMR_WAVE_DEVICE" || key.rfind("FAKE_ENGINE_", 0) == 0 || env.count(key)) continue;
            envStrings.push_back(entry);
        }
        for (auto& [k, v] : env) envStrings.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings{exe.string()};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);

        Started started;
        started.outPath = dir_ / ("stdout" + tag + ".txt");
        started.errPath = dir_ / ("stderr" + tag + ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // A standard stream named in closed_ starts closed, as after ">&-".
        for (int fd : {1, 2}) {
            if (closed_.count(fd) != 0) {
                posix_spawn_file_actions_addclose(&actions, fd);
            } else {
                posix_spawn_file_actions_addopen(&actions, fd, (fd == 1 ? started.outPath : started.errPath).c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0644);
            }
        }
        // The child inherits the limit and the ignored signal; this process gets its own back.
        rlimit saved{};
        void (*savedSignal)(int) = SIG_DFL;
        if (fileSizeLimit != 0) {
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
            savedSignal = signal(SIGXFSZ, SIG_IGN);
        }
        started.start = std::chrono::steady_clock::now();
        int rc = posix_spawn(&started.pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
        if (fileSizeLimit != 0) {
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, savedSignal);
        }
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        if (rc != 0) started.pid = -1;
        return started;
    }

    RunResult Wait(const Started& started) {
        RunResult result;
        if (started.pid < 0) return result;
        int status = 0;
        waitpid(started.pid, &status, 0);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started.start).count();
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadFile(started.outPath);
        result.err = ReadFile(started.errPath);
        return result;
    }

    // Names in the folder that a run may leave behind by mistake (temporary output files).
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(".speak-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    fs::path LogPath() const { return dir_ / "engine.log"; }
    std::string EngineLog() const { return ReadFile(LogPath()); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // The progress lines of a run of the French row that reaches TextData.
    std::string Progress(const std::string& text, const char* output) const {
        std::string s = "Engine : French Vocantra\nDLL    : " + Path("vlmr_fr.so") +
                        "\nCLSID  : {5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F0}\nText   : " + text + "\n";
        if (output != nullptr) s += "Output : " + Path(output) + " (file, no live playback)\n";
        return s;
    }

    fs::path dir_;
    fs::path program_;
    std::set<int> closed_;  // standard streams the next runs start without
};

// The usage text with the stand-in engine installed as the French one.
const char kUsage[] =
    "usage: speak [-l fr] [-o out.wav] \"text to speak\"\n"
    "  -l chooses the language (default fr).\n"
    "  -o writes the audio to a WAV file instead of playing it live (-o - to standard output).\n"
    "  -h, --help print this text.\n"
    "  VLMR_WAVE_DEVICE chooses the live device: unset, the default ALSA device; alsa:NAME another;\n"
    "  null a silent device that plays in real time; null:/path/capture.raw the same, keeping the audio.\n"
    "Languages available: fr (French Vocantra)\n";

TEST_F(SpeakRun, NoWordsPrintsTheUsageLines) {
    InstallEngine();
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-l", "fr"}, {"-o", "x.wav"}, {"-l", "fr", "-o", "x.wav"}, {"-o", "a.wav", "-l", "de"}};
    for (const auto& args : cases) {
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, kUsage);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SpeakRun, HelpPrintsTheUsageAndSucceeds) {
    InstallEngine();
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"-l", "fr", "-h", "text"}}) {
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(EngineLog(), "");  // the engine was not even loaded
}

TEST_F(SpeakRun, UnknownLanguageIsRefusedWithTheLanguagesAvailable) {
    InstallEngine();
    RunResult r = Run({"-l", "xx", "text"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("Unknown language 'xx'\n") + kUsage);
    EXPECT_EQ(r.out, "");
}

// The message names the build target that makes a missing engine; the English row has none.
TEST_F(SpeakRun, LanguageWithoutAnEngineBesideTheProgramIsRefused) {
    InstallEngine();
    struct Case {
        const char* code;
        std::string lower;
        std::string hint;
    };
    const Case cases[] = {
        {"en", "en", "No build of this system makes that engine yet.\n"},
        {"DE", "de", "The build target vlmr_de makes it (cmake --build <build folder> --target vlmr_de).\n"},
        {"it", "it", "The build target vlmr_it makes it (cmake --build <build folder> --target vlmr_it).\n"},
        {"es", "es", "The build target vlmr_es makes it (cmake --build <build folder> --target vlmr_es).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RunResult r = Run({"-l", c.code, "hello"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "No engine for language '" + c.lower + "': '" + Path(("vlmr_" + c.lower + ".so").c_str()) +
                             "' is missing\n" + c.hint + kUsage);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SpeakRun, WithoutALanguageOptionTheTextIsFrench) {
    InstallEngine();
    RunResult r = Run({"-o", Path("a.wav"), "Bonjour."});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(Progress("Bonjour.", "a.wav"), 0), 0u) << r.out;
    EXPECT_NE(EngineLog().find("text Bonjour.\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ / "a.wav").size(), 44u + 11026u);
}

TEST_F(SpeakRun, LanguageCodesCompareWithoutCaseButTheOptionDoesNot) {
    InstallEngine();
    RunResult upper = Run({"-l", "FR", "-o", Path("a.wav"), "bonjour"});
    EXPECT_EQ(upper.status, 0) << upper.err;
    EXPECT_EQ(upper.out.rfind(Progress("bonjour", "a.wav"), 0), 0u) << upper.out;

    RunResult option = Run({"-o", Path("a.wav"), "-L", "es", "hola"});
    EXPECT_EQ(option.status, 0) << option.err;
    EXPECT_EQ(option.out.rfind(Progress("-L es hola", "a.wav"), 0), 0u) << option.out;
}

TEST_F(SpeakRun, OptionsAfterTheTextAreText) {
    InstallEngine();
    RunResult r = Run({"-o", Path("a.wav"), "text", "-l", "de", "-h"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(Progress("text -l de -h", "a.wav"), 0), 0u) << r.out;
}

TEST_F(SpeakRun, AFileThatIsNoLibraryFailsToLoad) {
    std::ofstream(dir_ / "vlmr_fr.so") << "not a library";
    RunResult r = Run({"-o", Path("a.wav"), "Bonjour"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("LoadLibrary('" + Path("vlmr_fr.so") + "') failed, err=", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "a.wav"));
}

TEST_F(SpeakRun, LastLanguageOptionWinsAndATrailingOptionIsText) {
    InstallEngine();
    RunResult r = Run({"-l", "de", "-l", "fr", "-o", Path("a.wav"), "-o"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(Progress("-o", "a.wav"), 0), 0u) << r.out;
    EXPECT_NE(EngineLog().find("text -o\n"), std::string::npos);
}

TEST_F(SpeakRun, WordsAreJoinedWithOneBlank) {
    InstallEngine();
    RunResult r = Run({"-l", "fr", "-o", Path("a.wav"), "a", "b", "c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(EngineLog().find("text a b c\n"), std::string::npos);
    EXPECT_NE(EngineLog().find("textdata charset=0 flags=0\n"), std::string::npos);
}

TEST_F(SpeakRun, WritesTheWaveFileAndReportsProgressInOrder) {
    InstallEngine();
    RunResult r = Run({"-l", "fr", "-o", Path("out.wav"), "Bonjour tout le monde."});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, Progress("Bonjour tout le monde.", "out.wav") +
                         "DllGetClassObject: OK, got IClassFactory\n"
                         "CreateInstance(IID_ITTSEnumW): OK, got the enumerator\n"
                         "Enumerated mode: mfg=Velmora product=Fake Vocantra \xC3\xA9t\xC3\xA9\n"
                         "Select: OK, got ITTSCentralW with audio wired up\n"
                         "TextData: OK, speaking...\n"
                         "Wrote 11026 bytes of audio to " + Path("out.wav") + "\nDone.\n");

    std::string wav = ReadFile(dir_ / "out.wav");
    ASSERT_EQ(wav.size(), 44u + 11026u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(wav, 16), 16u);
    EXPECT_EQ(U16(wav, 20), 1);       // PCM
    EXPECT_EQ(U16(wav, 22), 1);       // mono
    EXPECT_EQ(U32(wav, 24), 11025u);  // the engine's first offer
    EXPECT_EQ(U32(wav, 28), 22050u);
    EXPECT_EQ(U16(wav, 32), 2);
    EXPECT_EQ(U16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(U32(wav, 40), 11026u);
    // Every block arrived, including those handed over after the text was reported done.
    EXPECT_TRUE(wav.substr(44) == ExpectedPcm(11026));

    // Every bookmark was answered (none flushed), so the engine freed its records and gave the
    // client's sink back.
    std::string log = EngineLog();
    for (int mark : {1, 2, 3, 4, 0}) {
        EXPECT_NE(log.find("bookmark " + std::to_string(mark) + " flushed=0\n"), std::string::npos) << mark;
    }
    EXPECT_NE(log.find("released outstanding=0\n"), std::string::npos);
    EXPECT_EQ(log.find("flushed=1"), std::string::npos);
}

TEST_F(SpeakRun, AccentedWordsReachTheEngineFromUtf8AndFromWindows1252) {
    InstallEngine();
    RunResult utf8 = Run({"-l", "fr", "-o", Path("a.wav"), "\xC3\xA9t\xC3\xA9"});
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    RunResult ansi = Run({"-l", "fr", "-o", Path("b.wav"), "\xE9t\xE9", "d\xC3\xA9j\xC3\xA0"});
    EXPECT_EQ(ansi.status, 0) << ansi.err;
    std::string log = EngineLog();
    EXPECT_NE(log.find("text \xC3\xA9t\xC3\xA9\n"), std::string::npos);
    EXPECT_NE(log.find("text \xC3\xA9t\xC3\xA9 d\xC3\xA9j\xC3\xA0\n"), std::string::npos);
    EXPECT_NE(ansi.out.find("Text   : \xC3\xA9t\xC3\xA9 d\xC3\xA9j\xC3\xA0\n"), std::string::npos);
}

TEST_F(SpeakRun, LiveRunPlaysInRealTimeAndItsCaptureEqualsTheFile) {
    InstallEngine();
    const std::map<std::string, std::string> bytes = {{"FAKE_ENGINE_BYTES", "22050"}};
    RunResult file = Run({"-l", "fr", "-o", Path("out.wav"), "Bonjour"}, bytes);
    ASSERT_EQ(file.status, 0) << file.err;

    auto env = bytes;
    env["VLMR_WAVE_DEVICE"] = "null:" + Path("capture.raw");
    fs::remove(LogPath());
    RunResult live = Run({"-l", "fr", "Bonjour"}, env);
    ASSERT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(live.err, "");
    EXPECT_EQ(live.out, Progress("Bonjour", nullptr) +
                            "DllGetClassObject: OK, got IClassFactory\n"
                            "CreateInstance(IID_ITTSEnumW): OK, got the enumerator\n"
                            "Enumerated mode: mfg=Velmora product=Fake Vocantra \xC3\xA9t\xC3\xA9\n"
                            "Select: OK, got ITTSCentralW with audio wired up\n"
                            "TextData: OK, speaking...\nDone.\n");
    // One second of audio plays at the device's pace.
    EXPECT_GE(live.seconds, 0.9);
    std::string capture = ReadFile(dir_ / "capture.raw");
    EXPECT_EQ(capture.size(), 22050u);
    EXPECT_TRUE(capture == ReadFile(dir_ / "out.wav").substr(44));
    EXPECT_TRUE(capture == ExpectedPcm(22050));

    std::string log = EngineLog();
    EXPECT_NE(log.find("audio start\n"), std::string::npos);
    EXPECT_NE(log.find("bookmark 8 flushed=0\n"), std::string::npos);  // the last block's mark
    EXPECT_NE(log.find("bookmark 0 flushed=0\n"), std::string::npos);
    EXPECT_NE(log.find("released outstanding=0\n"), std::string::npos);
}

TEST_F(SpeakRun, LiveRunWithoutAWaveDeviceFailsAtSelect) {
    InstallEngine();
    RunResult r = Run({"-l", "fr", "Bonjour"});
    EXPECT_EQ(r.status, 1);
    // The device tried, the reason it is not there, and the two ways out.
    const std::string head = "ITTSEnumW::Select failed: hr=0x80040202 HR_FORMAT_REFUSED: no sound device\n"
                             "Sound device tried: ";
    const std::string tail = "\nWrite the audio to a file with -o file.wav, or play it on the silent null device with "
                             "VLMR_WAVE_DEVICE=null.\n";
    ASSERT_EQ(r.err.rfind(head, 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), head.size() + tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    const std::string tried = r.err.substr(head.size(), r.err.size() - head.size() - tail.size());
#if VLMR_HAVE_ALSA
    // ALSA's own error follows the PCM's name.
    EXPECT_EQ(tried.rfind("ALSA PCM 'default': ", 0), 0u) << tried;
    EXPECT_GT(tried.size(), std::string("ALSA PCM 'default': ").size());
#else
    EXPECT_EQ(tried, "this build has no ALSA support, so no sound device");
#endif
    EXPECT_EQ(tried.find('\n'), std::string::npos);
    EXPECT_NE(EngineLog().find("waveformatset 11025 16 -> 0x80040317\n"), std::string::npos);

    // A device setting that names nothing is what was tried.
    r = Run({"-l", "fr", "Bonjour"}, {{"VLMR_WAVE_DEVICE", "speakers"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\nSound device tried: VLMR_WAVE_DEVICE='speakers' names no device ("), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(tail), std::string::npos);
}

struct FailureCase {
    const char* mode;
    std::string err;
    std::string lastOut;  // the last line on standard output
};

// Every failure after the options were read ends with status 1, and no WAV file is left.
TEST_F(SpeakRun, EngineFailuresGiveTheirLinesAndStatus) {
    InstallEngine();
    const std::string nothing = "Nothing written to '" + Path("f.wav") + "'\n";
    const FailureCase cases[] = {
        {"no-factory",
         "DllGetClassObject failed: hr=0x80040111 CLASS_E_CLASSNOTAVAILABLE: the library does not provide this "
         "engine\n",
         "Output : " + Path("f.wav") + " (file, no live playback)\n"},
        {"select-fails",
         "ITTSEnumW::Select failed: hr=0x80040202 HR_FORMAT_REFUSED: the audio destination takes none of the "
         "engine's formats\n" + nothing,
         "Enumerated mode: mfg=Velmora product=Fake Vocantra \xC3\xA9t\xC3\xA9\n"},
        {"textdata-fails", "ITTSCentralW::TextData failed: hr=0x80070057 E_INVALIDARG: an argument is not valid\n" + nothing,
         "Select: OK, got ITTSCentralW with audio wired up\n"},
        {"textdata-notimpl",
         "ITTSCentralW::TextData failed: hr=0x80004001 E_NOTIMPL: the engine does not speak this language yet\n" +
             nothing,
         "Select: OK, got ITTSCentralW with audio wired up\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.mode);
        RunResult r = Run({"-l", "fr", "-o", Path("f.wav"), "Bonjour"}, {{"FAKE_ENGINE_MODE", c.mode}});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        const std::string& last = c.lastOut;
        ASSERT_GE(r.out.size(), last.size());
        EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
        EXPECT_FALSE(fs::exists(dir_ / "f.wav"));
        EXPECT_TRUE(Leftovers().empty());
    }
}

TEST_F(SpeakRun, AFailedRunLeavesAnEarlierFileAsItWas) {
    InstallEngine();
    ASSERT_EQ(Run({"-o", Path("a.wav"), "Bonjour"}).status, 0);
    std::string before = ReadFile(dir_ / "a.wav");
    ASSERT_EQ(before.size(), 44u + 11026u);
    RunResult r = Run({"-o", Path("a.wav"), "Bonjour"}, {{"FAKE_ENGINE_MODE", "textdata-fails"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ReadFile(dir_ / "a.wav") == before);
    EXPECT_TRUE(Leftovers().empty());
}

// The engine takes the text and never produces audio: after 60 seconds without progress the
// run fails.
TEST_F(SpeakRun, AnEngineThatProducesNothingTimesOutAndFails) {
    InstallEngine();
    RunResult r = Run({"-o", Path("a.wav"), "Bonjour"}, {{"FAKE_ENGINE_MODE", "silent"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "(timed out waiting for TextDataDone)\nNothing written to '" + Path("a.wav") + "'\n");
    EXPECT_FALSE(fs::exists(dir_ / "a.wav"));
    EXPECT_TRUE(Leftovers().empty());
}

// The engine hands over all its audio and reports the text done but never gives back its claim:
// once nothing has moved for the drain's 30 seconds, the run fails.
TEST_F(SpeakRun, AWaitWithoutProgressTimesOutAndFails) {
    InstallEngine();
    RunResult r = Run({"-o", Path("a.wav"), "Bonjour"}, {{"FAKE_ENGINE_MODE", "no-end"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "(timed out waiting for audio to drain: posn=11026 total=11026)\nNothing written to '" +
                         Path("a.wav") + "'\n");
    EXPECT_EQ(r.out.find("Done."), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "a.wav"));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SpeakRun, WithoutModeRecordsTheClassIdSelectsTheVoice) {
    InstallEngine();
    RunResult r = Run({"-l", "fr", "-o", Path("a.wav"), "Bonjour"}, {{"FAKE_ENGINE_MODE", "no-records"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("CreateInstance(IID_ITTSEnumW): OK, got the enumerator\n"
                         "Enum::Next found no modes (hr=0x00000001 S_FALSE: nothing more to give); using outer "
                         "CLSID as mode\n"
                         "Select: OK, got ITTSCentralW with audio wired up\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(EngineLog().find("select mode=expected\n"), std::string::npos);
}

TEST_F(SpeakRun, LibraryWithoutTheEntryPointIsRefused) {
    fs::copy_file(NO_ENTRY_LIBRARY, dir_ / "vlmr_fr.so");
    RunResult r = Run({"-l", "fr", "Bonjour"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "GetProcAddress(DllGetClassObject) failed\n");
}

struct OpenFailureCase {
    std::string path;
    std::string err;  // what follows "Could not open '<path>' for writing: "
};

TEST_F(SpeakRun, OutputThatCannotBeOpenedIsRefused) {
    InstallEngine();
    const OpenFailureCase cases[] = {
        {Path("missing/out.wav"), "cannot create a file in its folder: No such file or directory"},
        {dir_.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const OpenFailureCase& c : cases) {
        SCOPED_TRACE(c.path);
        RunResult r = Run({"-o", c.path, "Bonjour"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Could not open '" + c.path + "' for writing: " + c.err + "\n");
        EXPECT_EQ(r.out.find("Wrote"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(Leftovers().empty());
}

// A file of the kernel's: whatever the user may do with it, no audio goes there and the run fails.
TEST_F(SpeakRun, AKernelFileIsNoOutput) {
    InstallEngine();
    std::string before = ReadFile("/proc/version");
    RunResult r = Run({"-o", "/proc/version", "Bonjour"});
    EXPECT_EQ(r.status, 1);
    const std::string head = "Could not open '/proc/version' for writing: ";
    EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
    EXPECT_GT(r.err.size(), head.size() + 1);
    EXPECT_EQ(r.out.find("Wrote"), std::string::npos);
    EXPECT_EQ(ReadFile("/proc/version"), before);
}

// The header of a stream that cannot seek: sizes of a stream of unknown length.
void ExpectStreamHeader(const std::string& wav) {
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(wav, 4), 0x7FFFF024u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U16(wav, 20), 1);
    EXPECT_EQ(U32(wav, 24), 11025u);
    EXPECT_EQ(U16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(U32(wav, 40), 0x7FFFF000u);
}

// Reads a FIFO, opened without waiting, on a thread of its own: Finish, called once the writer
// has ended, returns what arrived up to the end of the stream and closes the descriptor.
class FifoReader {
public:
    explicit FifoReader(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~FifoReader() {
        if (thread_.joinable()) Finish();
    }
    std::string Finish() {
        ended_ = true;
        thread_.join();
        close(fd_);
        return received_;
    }

private:
    void Run() {
        char chunk[8192];
        for (;;) {
            const bool last = ended_.load();
            pollfd p{fd_, POLLIN, 0};
            poll(&p, 1, 10);
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                received_.append(chunk, static_cast<size_t>(n));
            } else if (last) {
                break;
            }
        }
    }

    int fd_;
    std::string received_;
    std::atomic<bool> ended_{false};
    std::thread thread_;  // last: it starts once the rest is in place
};

// A FIFO cannot seek: the header goes first with stream sizes, the whole audio follows, and the
// run succeeds. A long run and a short one (below one write batch).
TEST_F(SpeakRun, AFifoGetsTheHeaderFirstAndTheWholeAudio) {
    InstallEngine();
    for (const char* bytes : {"240000", "3000"}) {
        SCOPED_TRACE(bytes);
        const fs::path fifo = dir_ / "audio.fifo";
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The reader is there before the run starts and reads until the run has ended and
        // nothing is left.
        int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        FifoReader reader(fd);
        RunResult r = Run({"-o", fifo.string(), "Bonjour"}, {{"FAKE_ENGINE_BYTES", bytes}});
        const std::string received = reader.Finish();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Wrote " + std::string(bytes) + " bytes of audio to " + fifo.string() + "\nDone.\n"),
                  std::string::npos)
            << r.out;
        ExpectStreamHeader(received);
        const size_t size = std::strtoul(bytes, nullptr, 10);
        ASSERT_EQ(received.size(), 44u + size);
        EXPECT_TRUE(received.substr(44) == ExpectedPcm(size));
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    EXPECT_TRUE(Leftovers().empty());
}

// Standard output as the audio's path, by "-" or by a name of it: the audio goes there and the
// progress lines go to the error stream. A pipe gets a stream; a regular file that standard
// output writes from its start gets the sizes afterwards.
TEST_F(SpeakRun, StandardOutputTakesTheAudioAndTheProgressGoesToTheErrorStream) {
    InstallEngine();
    const std::string pcm = ExpectedPcm(30000);
    for (const char* name : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(name);
        // Into a regular file.
        RunResult r = Run({"-o", name, "Bonjour"}, {{"FAKE_ENGINE_BYTES", "30000"}});
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.size(), 44u + 30000u);
        EXPECT_EQ(U32(r.out, 4), 36u + 30000u);
        EXPECT_EQ(U32(r.out, 40), 30000u);
        EXPECT_TRUE(r.out.substr(44) == pcm);
        EXPECT_EQ(r.err.rfind("Engine : French Vocantra\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Wrote 30000 bytes of audio to " + std::string(name) + "\nDone.\n"), std::string::npos);

        // Into a pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string received;
        std::thread reader([&] {
            char chunk[8192];
            for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) received.append(chunk, static_cast<size_t>(n));
        });
        std::string command = "'" + program_.string() + "' -o " + name + " Bonjour 2>'" + Path("err.txt") +
                              "'; echo $? >'" + Path("status.txt") + "'";
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string registry = "VLMR_REGISTRY=" + Path("registry");
        std::string engineBytes = "FAKE_ENGINE_BYTES=30000";
        char* envp[] = {registry.data(), engineBytes.data(), nullptr};
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), envp), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        reader.join();
        close(fds[0]);
        EXPECT_EQ(ReadFile(dir_ / "status.txt"), "0\n") << ReadFile(dir_ / "err.txt");
        ExpectStreamHeader(received);
        ASSERT_EQ(received.size(), 44u + 30000u);
        EXPECT_TRUE(received.substr(44) == pcm);
        EXPECT_NE(ReadFile(dir_ / "err.txt").find("Done.\n"), std::string::npos);
    }
}

// A device that standard output is open on too (/dev/null) is only a device: the progress
// lines stay on standard output.
TEST_F(SpeakRun, ADeviceThatStandardOutputAlsoNamesKeepsTheProgressOnStandardOutput) {
    InstallEngine();
    const std::string command = "VLMR_REGISTRY='" + Path("registry") + "' '" + program_.string() +
                                "' -o /dev/null Bonjour >/dev/null 2>'" + Path("err.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(dir_ / "err.txt"), "");
}

// A signal that ends the process by default (Ctrl-C, SIGTERM, a closed terminal, the quit key,
// the user signals, a timer, a file-size limit, a real-time signal) removes the temporary file in
// the middle of a run; the process still ends by the signal. The stand-in engine takes the text
// and never answers, so the run is waiting.
TEST_F(SpeakRun, AnInterruptedRunLeavesNoTemporaryFile) {
    InstallEngine();
    // SIGQUIT would leave a core file.
    rlimit noCore{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ, SIGRTMIN + 1}) {
        SCOPED_TRACE(sig);
        Started run = Start({"-o", Path("a.wav"), "Bonjour"}, {{"FAKE_ENGINE_MODE", "silent"}}, {}, "sig");
        bool started = false;
        for (int i = 0; i < 5000 && !started; ++i) {
            started = !Leftovers().empty() && ReadFile(run.outPath).find("TextData: OK") != std::string::npos;
            if (!started) usleep(1000);
        }
        ASSERT_TRUE(started);
        ASSERT_EQ(kill(run.pid, sig), 0);
        RunResult r = Wait(run);
        EXPECT_EQ(r.status, 128 + sig);
        EXPECT_TRUE(Leftovers().empty());
        EXPECT_FALSE(fs::exists(dir_ / "a.wav"));
    }
}

// A FIFO whose reader comes after the run started: the run waits for it, as any writer of a
// FIFO does, and the reader gets the whole stream.
TEST_F(SpeakRun, AFifoWaitsForItsReader) {
    InstallEngine();
    const fs::path fifo = dir_ / "audio.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Started run = Start({"-o", fifo.string(), "Bonjour"}, {{"FAKE_ENGINE_BYTES", "30000"}});
    // The run has loaded its engine and is about to open the FIFO; it is given time to get there.
    bool loaded = false;
    for (int i = 0; i < 5000 && !loaded; ++i) {
        loaded = ReadFile(run.outPath).find("DllGetClassObject: OK") != std::string::npos;
        if (!loaded) usleep(1000);
    }
    ASSERT_TRUE(loaded);
    usleep(200000);
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    FifoReader reader(fd);
    RunResult r = Wait(run);
    const std::string received = reader.Finish();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ExpectStreamHeader(received);
    ASSERT_EQ(received.size(), 44u + 30000u);
    EXPECT_TRUE(received.substr(44) == ExpectedPcm(30000));
}

// A run started with standard output or the error stream closed: the output file must not take
// the closed number, or the progress lines (or the engine's warning) would go into the WAV.
// Either way the file is the whole audio and nothing else.
TEST_F(SpeakRun, AClosedStandardStreamTakesNothingOfTheFile) {
    InstallEngine();
    const std::map<std::string, std::string> env = {{"FAKE_ENGINE_BYTES", "30000"},
                                                    {"FAKE_ENGINE_WARN", "a warning of the engine"}};
    for (int fd : {1, 2}) {
        SCOPED_TRACE(fd);
        closed_ = {fd};
        fs::remove(dir_ / "a.wav");
        RunResult r = Run({"-o", Path("a.wav"), "Bonjour"}, env);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string wav = ReadFile(dir_ / "a.wav");
        ASSERT_EQ(wav.size(), 44u + 30000u);
        EXPECT_EQ(U32(wav, 40), 30000u);
        EXPECT_TRUE(wav.substr(44) == ExpectedPcm(30000));
        // The stream left open got its lines.
        if (fd == 1) {
            EXPECT_EQ(r.err, "a warning of the engine\n");
        } else {
            EXPECT_NE(r.out.find("Wrote 30000 bytes of audio to "), std::string::npos) << r.out;
        }
    }
    EXPECT_TRUE(Leftovers().empty());
}

// A live run on the null device whose capture file cannot be created says so, and why.
TEST_F(SpeakRun, ACaptureFileThatCannotBeCreatedIsNamedWithItsReason) {
    InstallEngine();
    const std::string capture = Path("no/folder/capture.raw");
    RunResult r = Run({"-l", "fr", "Bonjour"}, {{"VLMR_WAVE_DEVICE", "null:" + capture}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ITTSCentralW::TextData failed: hr=0x80040202 HR_FORMAT_REFUSED: the sound device cannot be "
                     "opened\nSound device tried: the null device's capture file '" +
                         capture + "' cannot be created: No such file or directory\n");
}

// A copy of the program folder runs on the platform library beside it, not on the build's: the
// folder works wherever it is copied, with the build gone.
TEST_F(SpeakRun, ACopyOfTheProgramFolderUsesItsOwnPlatformLibrary) {
    InstallEngine();
    RunResult r = Run({"-o", Path("a.wav"), "Bonjour"}, {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string own = "calling init: " + (dir_ / fs::path(PLATFORM_LIBRARY).filename()).string() + "\n";
    EXPECT_NE(r.err.find(own), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(PLATFORM_LIBRARY), std::string::npos) << r.err;
}

// Writes beyond 8000 bytes fail, as on a full file system: the run stops, says why, and leaves
// no file that claims audio it lacks.
TEST_F(SpeakRun, AWriteThatFailsMidwayFailsTheRun) {
    InstallEngine();
    RunResult r = Wait(Start({"-o", Path("a.wav"), "Bonjour"}, {}, {}, "", 8000));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Could not write '" + Path("a.wav") + "': File too large\nNothing written to '" + Path("a.wav") +
                         "'\n");
    EXPECT_EQ(r.out.find("Wrote"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "a.wav"));
    EXPECT_TRUE(Leftovers().empty());
}

// A whole WAV file of the stand-in engine: header sizes that match the file, and its pattern.
bool WholeWave(const std::string& wav) {
    if (wav.size() < 44 || wav.substr(0, 4) != "RIFF" || wav.substr(36, 4) != "data") return false;
    return U32(wav, 4) == wav.size() - 8 && U32(wav, 40) == wav.size() - 44 && wav.substr(44) == ExpectedPcm(wav.size() - 44);
}

// Two runs write the same file at once, a long one and a short one. Whoever looks at the path
// sees a whole file of one run or nothing; at the end the last run to finish has put its file
// there and nothing else is left in the folder.
TEST_F(SpeakRun, ConcurrentRunsOnOneFileLeaveAWholeFile) {
    InstallEngine();
    const fs::path out = dir_ / "same.wav";
    Started longRun = Start({"-o", out.string(), "long"}, {{"FAKE_ENGINE_BYTES", "240000"}}, {}, "long");
    Started shortRun = Start({"-o", out.string(), "short"}, {{"FAKE_ENGINE_BYTES", "11026"}}, {}, "short");
    int looks = 0, whole = 0;
    bool bad = false;
    std::set<size_t> sizes;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(longRun.pid, &status, WNOHANG);
        if (done == longRun.pid) {
            // Collected here; Wait below must not wait for it again.
            longRun.pid = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            break;
        }
        std::error_code ec;
        if (fs::exists(out, ec)) {
            std::string wav = ReadFile(out);
            ++looks;
            if (WholeWave(wav)) {
                ++whole;
                sizes.insert(wav.size());
            } else if (!wav.empty() || fs::exists(out, ec)) {
                bad = true;
            }
        }
        usleep(2000);
    }
    RunResult second = Wait(shortRun);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(bad) << "a reader saw a file that was not whole";
    EXPECT_EQ(looks, whole);
    std::string last = ReadFile(out);
    EXPECT_TRUE(WholeWave(last));
    EXPECT_TRUE(last.size() == 44u + 240000u || last.size() == 44u + 11026u) << last.size();
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SpeakRun, TextLongerThanTheBufferIsRefusedNotCut) {
    InstallEngine();
    std::string word(3999, 'a');
    RunResult fits = Run({"-l", "fr", "-o", Path("a.wav"), word, word});  // 7999 bytes
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_NE(EngineLog().find("text " + word + " " + word + "\n"), std::string::npos);

    RunResult tooLong = Run({"-l", "fr", "-o", Path("a.wav"), word, word + "b"});  // 8000 bytes
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.err, "The text is too long: 8000 bytes, at most 7999\n");
    EXPECT_EQ(tooLong.out, "");
}

TEST_F(SpeakRun, ProgramPathLongerThanTheBufferIsRefused) {
    // A folder whose path plus "vlmr_fr.so" needs more than 259 bytes.
    fs::path deep = dir_;
    while (deep.string().size() < 260) deep /= std::string(60, 'd');
    fs::create_directories(deep);
    fs::path program = InstallProgram(deep);
    RunResult r = Run({"-l", "fr", "Bonjour"}, {}, program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "The program's path is longer than 259 bytes\n");
}

}  // namespace
