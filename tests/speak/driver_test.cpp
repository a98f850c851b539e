/*
 * Calls the driver's parsing, text and result helpers directly and compares their output with
 * literal expectations, without loading an engine. The command-line tests hand hand-made argument
 * vectors to the parser and the word joiner. The usage tests build a temporary folder of dummy
 * library files, since there only presence on disk counts. The last test walks one notify sink
 * through its reference counts and callbacks.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "speak/buf_notify_sink.h"
#include "speak/driver.h"

namespace speak {
namespace {

// Builds an argc/argv pair as main would get it. The pointers in argv lead into strings, so
// strings must stay unchanged while argv is in use. There is no closing null entry; callers pass
// argc() along.
struct Args {
    explicit Args(std::vector<std::string> words) : strings(std::move(words)) {
        // The program name goes in before any pointer is taken, because inserting moves the
        // strings and would leave earlier pointers dangling.
        strings.insert(strings.begin(), "speak");
        for (auto& s : strings) argv.push_back(s.data());
    }
    int argc() const { return static_cast<int>(argv.size()); }
    std::vector<std::string> strings;
    std::vector<char*> argv;
};

struct ParseCase {
    std::vector<std::string> words;
    ParseResult result;
    const char* code;      // the chosen row
    const char* output;    // NULL: none
    // Index into argv, counting the program name as 0: for -l ES hola it is 3. When no text
    // follows the options it equals argc.
    int firstWord;
};

// Parsing stops at the first word that is not a complete option, and the rest is text. So -L,
// -help, and a final -l or -o without a value all count as text. A repeated option overrides the
// earlier one, and the language code matches in either case (ES picks the es row).
TEST(CommandLine, OptionsComeBeforeTheText) {
    // Without -l the language is French.
    const ParseCase cases[] = {
        {{}, ParseResult::Usage, "fr", nullptr, 1},
        {{"-l", "fr"}, ParseResult::Usage, "fr", nullptr, 3},
        {{"-l", "ES", "hola"}, ParseResult::Ok, "es", nullptr, 3},
        {{"-L", "es", "hola"}, ParseResult::Ok, "fr", nullptr, 1},
        {{"-l", "de", "-l", "fr", "x"}, ParseResult::Ok, "fr", nullptr, 5},
        {{"text", "-l", "fr"}, ParseResult::Ok, "fr", nullptr, 1},
        {{"-o", "a.wav", "-o", "b.wav", "x"}, ParseResult::Ok, "fr", "b.wav", 5},
        {{"-l", "it", "-o"}, ParseResult::Ok, "it", nullptr, 3},
        {{"-o", "a.wav", "-l"}, ParseResult::Ok, "fr", "a.wav", 3},
        {{"Bonjour."}, ParseResult::Ok, "fr", nullptr, 1},
        // Help is an option: before the text it wins, after it it is text.
        {{"-h"}, ParseResult::Help, "fr", nullptr, 1},
        {{"--help", "text"}, ParseResult::Help, "fr", nullptr, 1},
        {{"-l", "de", "-h"}, ParseResult::Help, "de", nullptr, 3},
        {{"text", "-h"}, ParseResult::Ok, "fr", nullptr, 1},
        {{"-help"}, ParseResult::Ok, "fr", nullptr, 1},
    };
    for (const ParseCase& c : cases) {
        Args args(c.words);
        CommandLine cmd;
        SCOPED_TRACE(testing::PrintToString(c.words));
        // A wrong result ends the whole test here, since the fields read below mean little after
        // it.
        ASSERT_EQ(ParseCommandLine(args.argc(), args.argv.data(), &cmd), c.result);
        // The row is read for Usage and Help too, so the parser has to set it for these results as
        // well.
        EXPECT_STREQ(cmd.row->code, c.code);
        if (c.output == nullptr) {
            EXPECT_EQ(cmd.outputPath, nullptr);
        } else {
            EXPECT_STREQ(cmd.outputPath, c.output);
        }
        EXPECT_EQ(cmd.firstWord, c.firstWord);
    }
}

TEST(CommandLine, UnknownCodeIsReported) {
    // The valid -l fr comes first to show that a later bad code is still reported and not hidden
    // by the earlier choice.
    Args args({"-l", "fr", "-l", "xx", "text"});
    CommandLine cmd;
    ASSERT_EQ(ParseCommandLine(args.argc(), args.argv.data(), &cmd), ParseResult::UnknownLanguage);
    EXPECT_STREQ(cmd.badCode, "xx");
}

TEST(CommandLine, EngineTableNamesTheLibrariesBesideTheProgram) {
    // The order is that of the engine table, which other tests index by number (2 is French). This
    // list needs at least kEngineCount entries, or the loop reads past its end.
    const char* libraries[] = {"vlmr_en.so", "vlmr_de.so", "vlmr_fr.so", "vlmr_es.so", "vlmr_it.so"};
    for (int i = 0; i < kEngineCount; ++i) EXPECT_STREQ(kEngineTable[i].library, libraries[i]);
    EXPECT_STREQ(kEngineTable[2].classId, "{5D0E71C2-3B84-4A9F-9E21-7C40B6A1D3F0}");
}

TEST(CommandLine, ArgumentsAreUtf8OrElseWindows1252) {
    EXPECT_EQ(ArgumentAsUtf8("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    // This is not valid UTF-8, because E9 would have to be followed by continuation bytes and t is
    // none, so the bytes are read as Windows-1252.
    EXPECT_EQ(ArgumentAsUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(ArgumentAsUtf8("\x80 \x9C"), "\xE2\x82\xAC \xC5\x93");  // euro sign, oe ligature
    EXPECT_EQ(ArgumentAsWide("\xE9t\xE9"), u"\u00e9t\u00e9");
    EXPECT_EQ(ArgumentAsWide(""), u"");
}

TEST(CommandLine, WordsJoinWithOneBlankUpToTheBufferSize) {
    Args args({"a", "b", "\xC3\xA7"});
    std::u16string text;
    size_t bytes = 0;
    ASSERT_TRUE(JoinWords(args.argc(), args.argv.data(), 1, &text, &bytes));
    EXPECT_EQ(text, u"a b \u00e7");
    // The count is in UTF-8 bytes, not UTF-16 units: a, b and two blanks make 4, and the c with
    // cedilla adds 2, while the text has 5 units.
    EXPECT_EQ(bytes, 6u);

    Args longest({std::string(7999, 'x')});
    EXPECT_TRUE(JoinWords(longest.argc(), longest.argv.data(), 1, &text, &bytes));
    EXPECT_EQ(text.size(), 7999u);
    // 7998 letters, one blank and one more letter make 8000, one above the longest text accepted.
    // The size is still reported on refusal.
    Args tooLong({std::string(7998, 'x'), "y"});
    EXPECT_FALSE(JoinWords(tooLong.argc(), tooLong.argv.data(), 1, &text, &bytes));
    EXPECT_EQ(bytes, 8000u);
}

struct ResultCase {
    HRESULT hr;
    const char* text;
};

// A code with its own entry is named even where a general form would fit: 0x80070057 has the Win32
// facility, yet prints as E_INVALIDARG. Otherwise the parts are printed: 0x80041234 gives facility
// 4 and 0x1234, which is 4660. A clear top bit makes 0x00040005 a success code.
TEST(Results, FailuresCarryTheirNameAndAPlainReason) {
    const ResultCase cases[] = {
        {E_INVALIDARG, "hr=0x80070057 E_INVALIDARG: an argument is not valid"},
        {E_NOTIMPL, "hr=0x80004001 E_NOTIMPL: not implemented"},
        {HR_NO_DRIVER, "hr=0x80040317 HR_NO_DRIVER: no sound device"},
        {HR_FORMAT_REFUSED, "hr=0x80040202 HR_FORMAT_REFUSED: the audio destination takes none of the engine's formats"},
        {CLASS_E_CLASSNOTAVAILABLE, "hr=0x80040111 CLASS_E_CLASSNOTAVAILABLE: the library does not provide this engine"},
        {S_FALSE, "hr=0x00000001 S_FALSE: nothing more to give"},
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "hr=0x80070002 HRESULT_FROM_WIN32(2): system error 2"},
        {MakeHResult(0x80041234), "hr=0x80041234 unknown code: facility 4, error 4660"},
        {MakeHResult(0x00040005), "hr=0x00040005 success code: not a failure"},
    };
    for (const ResultCase& c : cases) EXPECT_EQ(DescribeResult(c.hr), c.text);
}

// A folder with some engine libraries in it (their content does not matter here).
class EngineFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X letters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/speak_folder_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The closing slash matters, because file names are appended to dir_ directly.
        dir_ = std::string(pattern) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next call looks for it.
    void Put(const char* name) { std::ofstream(dir_ + name) << "x"; }
    std::string dir_;
};

TEST_F(EngineFolder, UsageListsTheEnginesFoundBesideTheProgram) {
    Put("vlmr_fr.so");
    Put("vlmr_it.so");
    std::filesystem::create_directory(dir_ + "vlmr_de.so");  // a folder is no engine
    EXPECT_TRUE(EngineAvailable(dir_, kEngineTable[2]));
    EXPECT_FALSE(EngineAvailable(dir_, kEngineTable[1]));
    EXPECT_FALSE(EngineAvailable(dir_, kEngineTable[0]));
    EXPECT_EQ(UsageText(dir_),
              "usage: speak [-l fr|it] [-o out.wav] \"text to speak\"\n"
              "  -l chooses the language (default fr).\n"
              "  -o writes the audio to a WAV file instead of playing it live (-o - to standard output).\n"
              "  -h, --help print this text.\n"
              "  VLMR_WAVE_DEVICE chooses the live device: unset, the default ALSA device; alsa:NAME another;\n"
              "  null a silent device that plays in real time; null:/path/capture.raw the same, keeping the audio.\n"
              "Languages available: fr (French Vocantra), it (Italian Vocantra)\n");
}

// Without an engine there is no language to choose, so -l disappears from both the usage line and
// the option list.
TEST_F(EngineFolder, UsageWithoutEnginesSaysSo) {
    EXPECT_EQ(UsageText(dir_),
              "usage: speak [-o out.wav] \"text to speak\"\n"
              "  -o writes the audio to a WAV file instead of playing it live (-o - to standard output).\n"
              "  -h, --help print this text.\n"
              "  VLMR_WAVE_DEVICE chooses the live device: unset, the default ALSA device; alsa:NAME another;\n"
              "  null a silent device that plays in real time; null:/path/capture.raw the same, keeping the audio.\n"
              "Languages available: none (no engine library lies beside speak)\n");
}

TEST(BufNotifySink, CountsReferencesAndNotesTextDone) {
    auto* sink = new CBufNotifySink();
    ITTSBufNotifySink* asSink = nullptr;
    ASSERT_EQ(sink->QueryInterface(IID_ITTSBufNotifySink, reinterpret_cast<void**>(&asSink)), S_OK);
    EXPECT_EQ(asSink, sink);
    // Starts as a non-null value, so the check below proves that a refused interface clears the
    // pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink->QueryInterface(IID_IAudio, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_FALSE(sink->Done());
    EXPECT_EQ(sink->BookMark(1, 2), S_OK);
    EXPECT_EQ(sink->TextDataStarted(1), S_OK);
    EXPECT_FALSE(sink->Done());
    EXPECT_EQ(sink->TextDataDone(5, 0), S_OK);
    EXPECT_TRUE(sink->Done());
    // A new sink starts with one reference and QueryInterface added a second, so the two releases
    // return 1 and then 0. Neither pointer may be used after that.
    EXPECT_EQ(asSink->Release(), 1u);
    EXPECT_EQ(sink->Release(), 0u);  // deleted (the sanitizer build checks it)
}

}  // namespace
}  // namespace speak
