// The user lexicon: its file, its registry value, the default file in the engine's directory,
// adding and saving, seen through the mode object.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "shell/shell_test_access.h"
#include "tests/shell/shell_client.h"

using namespace shelltest;

namespace {

constexpr char kDictionaryKey[] = "Software\\Velmora\\TextToSpeech\\Dictionary";

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Record(const std::string& key, const std::string& pronunciation) {
  return key + std::string(1, '\0') + pronunciation + std::string(1, '\0');
}

void SetRegisteredPath(const std::string& path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kDictionaryKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "FRENCH", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>(path.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::string RegisteredPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDictionaryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char value[300] = {};
  DWORD type = 0;
  DWORD size = sizeof value;
  const LONG r = RegQueryValueExA(key, "FRENCH", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? value : "";
}

std::string ProgramDir() {
  char self[1024];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path = self;
  return path.substr(0, path.find_last_of('/') + 1);
}

struct Session {
  OpenMode open;
  IVlmrShellTest* access = nullptr;
  Session() {
    OpenForTests(open);
    if (open.central != nullptr) {
      open.central->QueryInterface(IID_IVlmrShellTest, reinterpret_cast<void**>(&access));
    }
  }
  ~Session() {
    if (access != nullptr) access->Release();
  }
  std::vector<std::pair<std::string, std::string>> Entries() const {
    std::vector<std::pair<std::string, std::string>> rows;
    char key[101];
    char pron[101];
    for (LONG i = 0; access->LexEntry(i, key, pron); ++i) rows.emplace_back(key, pron);
    return rows;
  }
};

using Rows = std::vector<std::pair<std::string, std::string>>;

class Lexicon : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshRegistry();
    dir_ = ScratchDir();
    VlmrTakeMessageBoxLog();
  }
  std::string dir_;
};

}  // namespace

TEST_F(Lexicon, LoadsTheRegisteredFileSorted) {
  const std::string path = dir_ + "/user.dic";
  WriteFile(path, Record("ZOE", "Zoe") + Record("bonjour", "bOZur1") + Record("ALLO", "aLo") +
                      Record("MERCI", "MERSI"));
  SetRegisteredPath(path);
  Session s;
  ASSERT_NE(s.access, nullptr);
  EXPECT_EQ(s.Entries(), (Rows{{"ALLO", "aLo"}, {"BONJOUR", "bOZur1"}, {"MERCI", "MERSI"},
                               {"ZOE", "Zoe"}}));
  char lexPath[256];
  s.access->LexPath(lexPath);
  EXPECT_EQ(lexPath, path);
  EXPECT_TRUE(VlmrTakeMessageBoxLog().empty());
  EXPECT_EQ(s.access->LexFindWord("Bonjour"), 1);
  EXPECT_EQ(s.access->LexFindWord("salut"), -1);
}

TEST_F(Lexicon, InvalidRecordsWarnOnceAndTheRestLoads) {
  const std::string path = dir_ + "/damaged.dic";
  const std::string key39(39, 'K');
  const std::string key40(40, 'L');
  WriteFile(path, Record(key40, "a") +         // key too long
                      Record("CHAT", "Sa") +     // valid
                      Record("DEUX", "d2") +     // '2' is no French symbol
                      Record(key39, "a") +       // the longest valid key
                      Record("UN DEUX", "a") +   // a blank is not a key character
                      Record("", "a") +          // empty key
                      Record("NUL", "") +        // empty pronunciation
                      Record(std::string(150, 'M'), "a") +  // longer than a field is read
                      Record("CHIEN", "SiI") +   // valid
                      std::string("TRONQ\0tr", 8));  // the file ends inside a record
  SetRegisteredPath(path);
  Session s;
  ASSERT_NE(s.access, nullptr);
  EXPECT_EQ(s.Entries(), (Rows{{"CHAT", "Sa"}, {"CHIEN", "SiI"}, {key39, "a"}}));
  const auto boxes = VlmrTakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Le dictionnaire " + path +
                               " est peut-\xEAtre endommag\xE9!\nLes entr\xE9" "es invalides vont "
                               "\xEAtre ignor\xE9" "es!");
  EXPECT_EQ(boxes[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
}

TEST_F(Lexicon, AddThenSaveWritesTheSortedFile) {
  const std::string path = dir_ + "/user.dic";
  WriteFile(path, Record("CHAT", "Sa"));
  SetRegisteredPath(path);
  Session s;
  ASSERT_NE(s.access, nullptr);
  EXPECT_TRUE(s.access->LexAdd("maison", "MEZO"));
  EXPECT_TRUE(s.access->LexAdd("abricot", "abriKo"));
  EXPECT_TRUE(s.access->LexAdd("Chat", "Sa1"));  // replaces
  EXPECT_FALSE(s.access->LexAdd("xylophone", "ksilofOnX"));  // 'X' is no French symbol
  EXPECT_FALSE(s.access->LexAdd(std::string(40, 'a').c_str(), "a"));
  EXPECT_FALSE(s.access->LexAdd("deux mots", "a"));
  EXPECT_TRUE(s.access->LexAdd(std::string(39, 'a').c_str(), "a"));
  s.access->LexRemoveWord(std::string(39, 'a').c_str());
  EXPECT_EQ(s.access->LexEntries(), 3);

  ASSERT_TRUE(s.access->LexSave(nullptr));
  EXPECT_TRUE(VlmrTakeMessageBoxLog().empty());  // a registered path is saved without asking
  EXPECT_EQ(ReadFile(path), Record("ABRICOT", "abriKo") + Record("CHAT", "Sa1") +
                                Record("MAISON", "MEZO"));
  // What was saved loads again unchanged.
  s.access->LexReloadFrom(path.c_str());
  EXPECT_EQ(s.Entries(), (Rows{{"ABRICOT", "abriKo"}, {"CHAT", "Sa1"}, {"MAISON", "MEZO"}}));
  EXPECT_TRUE(VlmrTakeMessageBoxLog().empty());
}

TEST_F(Lexicon, FirstSaveWithoutRegistryValueAsksAndRecordsThePath) {
  Session s;
  ASSERT_NE(s.access, nullptr);
  char lexPath[256];
  s.access->LexPath(lexPath);
  const std::string defaultPath = ProgramDir() + "francais.dic";
  EXPECT_EQ(lexPath, defaultPath);  // the default file in the engine's directory
  char helpPath[256];
  s.access->HelpPath(helpPath);
  EXPECT_EQ(helpPath, ProgramDir() + "vlmr_fr.hlp");

  ASSERT_TRUE(s.access->LexAdd("chat", "Sa"));
  const std::string chosen = dir_ + "/mine.dic";
  VlmrScriptMessageBoxAnswer(IDNO);
  VlmrScriptSaveFileAnswer(chosen.c_str());
  ASSERT_TRUE(s.access->LexSave(nullptr));
  const auto boxes = VlmrTakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Enregistrer le lexique dans : " + defaultPath + " ?");
  EXPECT_EQ(boxes[0].caption, "Lexique");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(RegisteredPath(), chosen);
  EXPECT_EQ(ReadFile(chosen), Record("CHAT", "Sa"));
  EXPECT_EQ(ReadFile(defaultPath), "");  // the engine's default file stays as it came

  // Later saves go silently to the recorded path.
  ASSERT_TRUE(s.access->LexAdd("chien", "SiI"));
  ASSERT_TRUE(s.access->LexSave(nullptr));
  EXPECT_TRUE(VlmrTakeMessageBoxLog().empty());
  EXPECT_EQ(ReadFile(chosen), Record("CHAT", "Sa") + Record("CHIEN", "SiI"));
}

TEST_F(Lexicon, FailedSaveIsReportedAndLeavesNothingBehind) {
  const std::string path = dir_ + "/user.dic";
  WriteFile(path, Record("CHAT", "Sa"));
  SetRegisteredPath(path);
  Session s;
  ASSERT_NE(s.access, nullptr);
  char target[256];
  std::snprintf(target, sizeof target, "%s/missing/user.dic", dir_.c_str());
  EXPECT_FALSE(s.access->LexSave(target));
  const auto boxes = VlmrTakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("Ne peut enregistrer le fichier de lexique : ") + target);
  // The good file is untouched and no temporary file is left beside it.
  EXPECT_EQ(ReadFile(path), Record("CHAT", "Sa"));
  int files = 0;
  if (DIR* d = opendir(dir_.c_str())) {
    while (dirent* e = readdir(d)) files += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(files, 1);  // user.dic alone
}

TEST_F(Lexicon, LoadedAgainOnlyWhenNoOtherModeIsAlive) {
  const std::string first = dir_ + "/first.dic";
  const std::string second = dir_ + "/second.dic";
  WriteFile(first, Record("UN", "@"));
  WriteFile(second, Record("DEUX", "d@") + Record("TROIS", "TRWa"));
  SetRegisteredPath(first);
  {
    Session a;
    ASSERT_NE(a.access, nullptr);
    EXPECT_EQ(a.access->LexEntries(), 1);
    SetRegisteredPath(second);
    Session b;
    ASSERT_NE(b.access, nullptr);
    EXPECT_EQ(b.access->LexEntries(), 1);  // not read again while another mode lives
  }
  Session c;
  ASSERT_NE(c.access, nullptr);
  EXPECT_EQ(c.access->LexEntries(), 2);
}

// Keys in a file are made as the keys of added words are: a key written with ' or - (or with
// accents) matches the word it spells, and a plain upper-case key of an older file still does.
TEST_F(Lexicon, FileKeysAreMadeLikeAddedKeys) {
  const std::string path = dir_ + "/keys.dic";
  WriteFile(path, Record("AUJOURD'HUI", "PAPA") + Record("PEUT-\xCATRE", "MAMA") + Record("BONJOUR", "TATA") +
                      Record("arc-en-ciel", "PAPI"));
  SetRegisteredPath(path);
  Session s;
  ASSERT_NE(s.access, nullptr);
  EXPECT_TRUE(VlmrTakeMessageBoxLog().empty());
  struct Case {
    std::u16string text;
    std::u16string sounds;
  };
  const Case cases[] = {
      {u"aujourd'hui", u"papa"}, {u"Aujourd\u2019hui", u"papa"}, {u"peut-\u00eatre", u"mama"},
      {u"bonjour", u"tata"},     {u"arc-en-ciel", u"papi"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundsOf(s.open.central, c.text), c.sounds) << ToUtf8(c.text.c_str());
}

// A registry value that names something endless or blocking (or a folder) is refused with a
// message: nothing is read from it, the mode opens and speaks without the user's lexicon.
TEST_F(Lexicon, OnlyRegularFilesAreRead) {
  const std::string fifo = dir_ + "/fifo.dic";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo, dir_}) {
    SetRegisteredPath(path);
    Session s;
    ASSERT_NE(s.access, nullptr) << path;
    const auto boxes = VlmrTakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u) << path;
    EXPECT_EQ(boxes[0].text, "The lexicon " + path + " is not a regular file and is not read!");
    EXPECT_EQ(SoundsOf(s.open.central, u"bonjour"), u"b\u0254\u0303\u0292u\u0281") << path;
  }
}

// A file larger than 5000 records at their longest: what lies within that size loads, the rest is
// refused with a message.
TEST_F(Lexicon, OversizedFileLoadsItsFirstPartOnly) {
  const std::string path = dir_ + "/big.dic";
  std::string bytes = Record("CHAT", "Sa");
  const std::string filler = Record(std::string(39, 'K'), "a");
  while (bytes.size() < 400000) bytes += filler;  // the same key again and again
  bytes += Record("CHIEN", "SiI");                // beyond the limit
  WriteFile(path, bytes);
  SetRegisteredPath(path);
  Session s;
  ASSERT_NE(s.access, nullptr);
  EXPECT_GE(s.access->LexFindWord("chat"), 0);
  EXPECT_LT(s.access->LexFindWord("chien"), 0);
  const auto boxes = VlmrTakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The lexicon " + path + " is larger than 400000 bytes: the rest of it is ignored!");
}
