/*
 * Holds the user's words and pronunciations in a sorted array of heap strings and moves them
 * between a file, the registry and the word stage. Loading for a mode empties the table, picks the
 * file named by the registry or else the default one, and reads it record by record. Edits and
 * lookups by word turn the word into a key with MakeLexiconKey and search by halving, while
 * ApplyUserLexicon takes its key straight from the word's nodes and rebuilds the word from the
 * stored symbols. The search works only while the rows are sorted under LexKeyCompare, so code
 * that appends rows sorts them before it gives up LexiconLock.
 */
#include "shell/user_lexicon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pipeline/engine_context.h"
#include "pipeline/language_module.h"
#include "pipeline/node_pool.h"
#include "pipeline/word_stage.h"
#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "resources/strings.h"
#include "shell/engine_binding.h"
#include "shell/server.h"

namespace vlmr::shell {

namespace {

// Rows 0 to count - 1 each own two heap strings. Rows from count on are neither read nor freed,
// even where LexRemove has left old pointers in them.
struct UserLexicon {
  LexiconEntry rows[LEXICON_MAX_ENTRIES];
  int32_t count = 0;
  // Set by LexAddOrReplace and LexRemove, cleared by LexClearModified and LoadUserLexiconForMode;
  // SaveLexicon leaves it as it is.
  bool modified = false;
  char path[LEXICON_PATH_SIZE] = {};
  // True while the path still has to be stored in the registry: SaveLexicon then asks where to
  // save and tries to register the answer.
  bool pathUnregistered = false;

  // The table lives as long as the library: its rows are given back when the library is unloaded,
  // which happens only once no mode object is left.
  ~UserLexicon() {
    for (int32_t i = 0; i < count; ++i) {
      std::free(rows[i].key);
      std::free(rows[i].pronunciation);
    }
  }
};

UserLexicon& Lexicon() {
  static UserLexicon lexicon;
  return lexicon;
}

// Null when memory runs out, so callers test both copies of a pair before either goes into a row.
// The result is given back with std::free.
char* CopyString(const char* s) {
  const size_t n = std::strlen(s) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy != nullptr) std::memcpy(copy, s, n);
  return copy;
}

void FreeRow(LexiconEntry& row) {
  std::free(row.key);
  std::free(row.pronunciation);
  row.key = nullptr;
  row.pronunciation = nullptr;
}

// Empties the rows only; path, modified and pathUnregistered keep their values. Callers hold
// LexiconLock, as another thread may be searching the rows.
void ClearTable() {
  UserLexicon& lex = Lexicon();
  for (int32_t i = 0; i < lex.count; ++i) FreeRow(lex.rows[i]);
  lex.count = 0;
}

// Has to order rows by the comparison FindKey uses, or the halving search would miss rows that are
// present.
void SortTable() {
  UserLexicon& lex = Lexicon();
  std::sort(lex.rows, lex.rows + lex.count, [](const LexiconEntry& a, const LexiconEntry& b) {
    return LexKeyCompare(a.key, b.key) < 0;
  });
}

// Halving search of the sorted table for a ready-made key.
int32_t FindKey(const char* key) {
  UserLexicon& lex = Lexicon();
  // With an empty table hi starts at -1 and the loop is skipped. With 5 rows the first probe is
  // row 2; a smaller key goes on with rows 0 to 1, a larger one with rows 3 to 4.
  int32_t lo = 0;
  int32_t hi = lex.count - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = LexKeyCompare(key, lex.rows[mid].key);
    if (c == 0) return mid;
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

// A string of the engine's table formatted with one string argument; `fallback` when the table
// has no such string.
std::string FormatMessage(UINT id, const char* fallback, const char* argument) {
  char format[512];
  if (LoadStringA(ModuleInstance(), id, format, sizeof format) <= 0) {
    std::snprintf(format, sizeof format, "%s", fallback);
  }
  std::string text;
  if (std::strstr(format, "%s") != nullptr) {
    // The first call only measures. Its result leaves out the terminating zero, so a text of 10
    // characters gets 11 bytes for the second call and is then cut back to 10.
    const int needed = std::snprintf(nullptr, 0, format, argument);
    if (needed > 0) {
      text.resize(static_cast<size_t>(needed) + 1);
      std::snprintf(text.data(), text.size(), format, argument);
      text.resize(static_cast<size_t>(needed));
    }
  } else {
    text = format;
  }
  return text;
}

std::string LoadText(UINT id, const char* fallback) {
  char text[256];
  if (LoadStringA(ModuleInstance(), id, text, sizeof text) <= 0) return fallback;
  return text;
}

// Reads one zero-terminated field: at most LEXICON_FIELD_READ characters are kept, the rest of
// the field is skipped. -1 at the end of the file before the field began, 0 when the file ended
// inside the field (no terminator), else the field's full length + 1.
long ReadField(std::FILE* file, char* out) {
  size_t kept = 0;
  long length = 0;
  int c = std::fgetc(file);
  if (c == EOF) return -1;
  while (c != EOF && c != 0) {
    if (kept < LEXICON_FIELD_READ) out[kept++] = static_cast<char>(c);
    ++length;
    c = std::fgetc(file);
  }
  out[kept] = 0;
  if (c == EOF) return 0;
  return length + 1;
}

// Opens `path` for reading when it is a regular file, without ever blocking (a FIFO or a device
// named by the registry is refused with a message); *size is its length.
std::FILE* OpenRegularFile(const char* path, long* size) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so the file examined is the one
  // read even if the path is renamed meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    const std::string text = "The lexicon " + std::string(path) + " is not a regular file and is not read!";
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONEXCLAMATION | MB_TASKMODAL);
    return nullptr;
  }
  // Reads of a regular file do not block; the flag is cleared all the same.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // From here the stream owns fd and fclose closes it; only when fdopen fails is fd closed by
  // hand.
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  *size = static_cast<long>(st.st_size);
  return file;
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where the last call stopped.
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Writes the table into a new file beside `path` and renames it over `path`, so a failed save
// never leaves a truncated file in place of a good one.
bool WriteLexiconFile(const char* path) {
  // The temporary name extends the target path, so both files lie in one directory and rename can
  // replace the old file in a single step.
  std::string temporary = std::string(path) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp creates a file for its owner alone, so the mode of the file being replaced is copied
  // to it; a new lexicon gets 0644.
  struct stat st;
  ::fchmod(fd, ::stat(path, &st) == 0 ? (st.st_mode & 07777) : 0644);
  bool ok = true;
  {
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    UserLexicon& lex = Lexicon();
    for (int32_t i = 0; ok && i < lex.count; ++i) {
      // The + 1 writes each string's zero, which ReadField needs as the end of the field.
      ok = WriteAll(fd, lex.rows[i].key, std::strlen(lex.rows[i].key) + 1) &&
           WriteAll(fd, lex.rows[i].pronunciation, std::strlen(lex.rows[i].pronunciation) + 1);
    }
  }
  // The calls stand before `&& ok` so that they run even after a failed write; otherwise fd would
  // stay open. The data is flushed before the rename puts it under the real name.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), path) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// `out` must hold LEXICON_PATH_SIZE bytes; a longer path is cut to 255 characters and a zero.
void CopyPath(char* out, const char* in) {
  std::snprintf(out, LEXICON_PATH_SIZE, "%s", in);
}

}  // namespace

// Recursive because locked functions call one another: LexReload holds it while LexLoadFile takes
// it again.
std::recursive_mutex& LexiconLock() {
  static std::recursive_mutex lock;
  return lock;
}

int32_t LexCount() { return Lexicon().count; }
// The reference points into the table, so it holds only until the row is removed, replaced or
// reloaded. i must lie between 0 and LexCount() - 1.
const LexiconEntry& LexEntryAt(int32_t i) { return Lexicon().rows[i]; }
bool LexModified() { return Lexicon().modified; }
void LexClearModified() { Lexicon().modified = false; }
char* LexiconPath() { return Lexicon().path; }
bool LexPathUnregistered() { return Lexicon().pathUnregistered; }
void SetLexPathUnregistered(bool value) { Lexicon().pathUnregistered = value; }

size_t MakeLexiconKey(const char* word, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  const LanguageModule* language = BoundEngine().language;
  size_t n = 0;
  // The word stage presents a word with its apostrophes as `@` and without its hyphens (stage 1
  // joins hyphenated words): keys are made the same way so that such words are found.
  auto put = [&](uint8_t c) {
    // n + 1 keeps one byte free for the terminating zero; characters beyond the capacity are
    // dropped. With no accent folding, well-known's gives WELLKNOWN@S.
    if (c == 0 || c == '-' || n + 1 >= capacity) return;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c == '\'') c = '@';
    out[n++] = static_cast<char>(c);
  };
  for (const char* p = word; p != nullptr && *p != 0; ++p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == 146) c = '\'';  // the typographic apostrophe reaches the pipeline as a plain one
    if (language != nullptr && language->FoldAccent != nullptr) {
      // One character can become two: the value FoldAccent returns and the one it leaves in c. put
      // ignores a zero, so if one of them is zero a single character is added.
      const uint8_t first = language->FoldAccent(&c);
      put(first);
      put(c);
    } else {
      put(c);
    }
  }
  out[n] = 0;
  return n;
}

// Compares unsigned bytes, so characters above 127 sort after ASCII whatever the signedness of
// char. AB comes before ABC because the zero that ends AB is the smaller byte.
int LexKeyCompare(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  if (*x == *y) return 0;
  return *x < *y ? -1 : 1;
}

bool LexIsValidRecord(const char* key, const char* pronunciation) {
  const size_t keyLength = std::strlen(key);
  const size_t pronLength = std::strlen(pronunciation);
  // An empty field (a zero byte where a field begins) makes the record invalid.
  if (keyLength == 0 || keyLength > LEXICON_FIELD_MAX) return false;
  if (pronLength == 0 || pronLength > LEXICON_FIELD_MAX) return false;
  for (size_t i = 0; i < keyLength; ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    // 35 to 126 is printable ASCII from # to ~. Space, the exclamation mark and the double quote
    // are refused, and so is an accented character that folding has left in the key.
    if (c < 35 || c > 126) return false;
  }
  const char* symbols = Config().pronunciationSymbols;
  for (size_t i = 0; i < pronLength; ++i) {
    if (std::strchr(symbols, pronunciation[i]) == nullptr) return false;
  }
  return true;
}

// A null word gives the empty key, which no valid record has, so the result is -1. A word cut by
// the buffer is still far longer than the 39 characters a stored key may have and is not found
// either.
int32_t LexFind(const char* word) {
  char key[2 * LEXICON_FIELD_READ + 2];
  MakeLexiconKey(word, key, sizeof key);
  return FindKey(key);
}

bool LexAddOrReplace(const char* word, const char* pronunciation) {
  if (word == nullptr || pronunciation == nullptr) return false;
  char key[2 * LEXICON_FIELD_READ + 2];
  MakeLexiconKey(word, key, sizeof key);
  // The finished key is judged, not the word: a word of 41 characters with two hyphens can still
  // fit into 39.
  if (!LexIsValidRecord(key, pronunciation)) return false;
  std::lock_guard<std::recursive_mutex> hold(LexiconLock());
  UserLexicon& lex = Lexicon();
  const int32_t found = FindKey(key);
  // A full table still takes a new pronunciation for a word it already holds.
  if (found < 0 && lex.count >= LEXICON_MAX_ENTRIES) return false;
  // Both copies are made before the table is touched, so running out of memory leaves it
  // unchanged.
  char* keyCopy = CopyString(key);
  char* pronCopy = CopyString(pronunciation);
  if (keyCopy == nullptr || pronCopy == nullptr) {
    std::free(keyCopy);
    std::free(pronCopy);
    return false;
  }
  if (found >= 0) {
    FreeRow(lex.rows[found]);
    // The key is the same, so the row keeps its place and no sort is needed.
    lex.rows[found] = {keyCopy, pronCopy};
  } else {
    lex.rows[lex.count++] = {keyCopy, pronCopy};
    SortTable();
  }
  lex.modified = true;
  return true;
}

void LexRemove(const char* word) {
  if (word == nullptr) return;
  std::lock_guard<std::recursive_mutex> hold(LexiconLock());
  UserLexicon& lex = Lexicon();
  // LexFind takes no lock, so the one held here has to cover both the search and the removal, or
  // the index could go stale in between.
  const int32_t i = LexFind(word);
  if (i < 0) return;
  FreeRow(lex.rows[i]);
  // Closing the gap keeps the order without a new sort: removing row 3 of 10 moves the six rows 4
  // to 9 down.
  std::memmove(&lex.rows[i], &lex.rows[i + 1], (lex.count - i - 1) * sizeof(LexiconEntry));
  --lex.count;
  lex.modified = true;
}

int LexReadEntry(std::FILE* file, char* key, char* pronunciation) {
  const long keyLength = ReadField(file, key);
  if (keyLength < 0) return -1;
  if (keyLength == 0) return 0;  // the file ends inside the key
  // Read before the key's length is judged, so that an overlong key still leaves the file at the
  // start of the next record. An empty key has length 1 here, for its terminator, and is refused
  // only by LexIsValidRecord.
  const long pronLength = ReadField(file, pronunciation);
  if (pronLength <= 0) return 0;  // the file ends before or inside the pronunciation
  // Lengths count the field's terminator.
  if (static_cast<size_t>(keyLength) > LEXICON_FIELD_MAX + 1 ||
      static_cast<size_t>(pronLength) > LEXICON_FIELD_MAX + 1) {
    return 0;
  }
  // The key is made as an added word's key is: an older file's plain upper-case key gives
  // itself; a key written with ', - or accents gives the form words are looked up by.
  char made[2 * LEXICON_FIELD_READ + 2];
  MakeLexiconKey(key, made, sizeof made);
  // Folding can turn one character into two, so the made key may be longer than the one read and
  // must fit the caller's buffer before it is copied back.
  if (std::strlen(made) > LEXICON_FIELD_READ) return 0;
  std::memcpy(key, made, std::strlen(made) + 1);
  return LexIsValidRecord(key, pronunciation) ? 1 : 0;
}

bool LexLoadFile(const char* path) {
  if (path == nullptr || path[0] == 0) return false;
  long size = 0;
  std::FILE* file = OpenRegularFile(path, &size);
  if (file == nullptr) return false;
  std::lock_guard<std::recursive_mutex> hold(LexiconLock());
  UserLexicon& lex = Lexicon();
  // Comes after the open, so a file that cannot be opened leaves the table as it was.
  ClearTable();
  bool warned = false;
  bool tooLarge = size > LEXICON_MAX_FILE_BYTES;
  char key[LEXICON_FIELD_READ + 1];
  char pronunciation[LEXICON_FIELD_READ + 1];
  for (;;) {
    // The limit, 2 * 5000 * (39 + 1) = 400000 bytes, is tested between records, so a record that
    // starts below it is read to its end. A file of exactly that size brings no message.
    if (std::ftell(file) >= LEXICON_MAX_FILE_BYTES) {
      // A file that grew while it was read is cut here as well.
      tooLarge = tooLarge || std::fgetc(file) != EOF;
      break;
    }
    const int r = LexReadEntry(file, key, pronunciation);
    if (r < 0) break;
    // A file that ends inside a record gives 0 first and -1 at the next read, so the loop still
    // ends.
    if (r == 0) {
      if (!warned) {
        warned = true;
        const std::string text = FormatMessage(
            resources::IDS_LEXICON_DAMAGED,
            "The lexicon %s may be damaged!\nInvalid entries will be ignored!", path);
        MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONEXCLAMATION | MB_TASKMODAL);
      }
      continue;
    }
    char* keyCopy = CopyString(key);
    char* pronCopy = CopyString(pronunciation);
    if (keyCopy == nullptr || pronCopy == nullptr) {
      std::free(keyCopy);
      std::free(pronCopy);
      continue;
    }
    lex.rows[lex.count++] = {keyCopy, pronCopy};
    // Tested right after the append, so that the next one cannot write past the last row.
    if (lex.count >= LEXICON_MAX_ENTRIES) break;
  }
  SortTable();
  std::fclose(file);
  if (tooLarge) {
    const std::string text = "The lexicon " + std::string(path) + " is larger than " +
                             std::to_string(LEXICON_MAX_FILE_BYTES) + " bytes: the rest of it is ignored!";
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONEXCLAMATION | MB_TASKMODAL);
  }
  return true;
}

void LexReload(const char* path) {
  std::lock_guard<std::recursive_mutex> hold(LexiconLock());
  // Unlike LexLoadFile alone, this empties the table even when the file cannot be opened, so the
  // earlier file's words do not stay in use.
  ClearTable();
  LexLoadFile(path);
}

bool SaveLexicon(char* pathBuffer, HWND owner) {
  UserLexicon& lex = Lexicon();
  if (lex.pathUnregistered) {
    const std::string question = FormatMessage(resources::IDS_SAVE_LEXICON_IN,
                                               "Save Lexicon in: %s ?", pathBuffer);
    const std::string caption = LoadText(resources::IDS_LEXICON_CAPTION, "Lexicon");
    if (MessageBoxA(owner, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO) {
      char file[LEXICON_PATH_SIZE];
      CopyPath(file, Config().defaultLexicon);
      std::string directory = pathBuffer;
      const size_t cut = directory.find_last_of("/\\");
      // Keeps the separator: /home/a/user.dic gives /home/a/. Without a separator the directory is
      // empty and the dialog gets null.
      directory = cut == std::string::npos ? std::string() : directory.substr(0, cut + 1);
      OPENFILENAMEA ofn{};
      ofn.lStructSize = sizeof ofn;
      ofn.hwndOwner = owner;
      ofn.nFilterIndex = 1;
      // Carries the suggested name in and the chosen path out, so the buffer has the full path
      // size.
      ofn.lpstrFile = file;
      ofn.nMaxFile = LEXICON_PATH_SIZE;
      ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
      ofn.lpstrDefExt = "dic";
      ofn.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
      // A cancelled choice saves nothing: no file is written that the user did not choose.
      if (!GetSaveFileNameA(&ofn)) return false;
      CopyPath(pathBuffer, file);
    }
  }
  if (!WriteLexiconFile(pathBuffer)) {
    const std::string text = FormatMessage(resources::IDS_CANNOT_SAVE_LEXICON,
                                           "Cannot save lexicon file: %s", pathBuffer);
    MessageBoxA(owner, text.c_str(), nullptr, MB_ICONEXCLAMATION);
    return false;
  }
  // Registered only after the write succeeded, so the registry is not pointed at a file that could
  // not be saved.
  if (lex.pathUnregistered) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, DICTIONARY_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, &disposition) == ERROR_SUCCESS) {
      const LONG set = RegSetValueExA(key, Config().registryValue, 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(pathBuffer),
                                      static_cast<DWORD>(std::strlen(pathBuffer) + 1));
      RegCloseKey(key);
      // If the registry refuses the value, the save still counts as done; the flag stays set and
      // the next save asks again.
      if (set == ERROR_SUCCESS) lex.pathUnregistered = false;
    }
  }
  return true;
}

void GetEngineDirectory(char* out, size_t size, const TTSMODEINFOW& mode) {
  if (out == nullptr || size == 0) return;
  // Set first, so that each early return leaves an empty string and LoadUserLexiconForMode then
  // uses the default name without a directory.
  out[0] = 0;
  WCHAR wide[64];
  if (StringFromGUID2(mode.gEngineID, wide, 64) == 0) return;
  char narrow[64];
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr) == 0) return;
  const std::string subKey = std::string("CLSID\\") + narrow + "\\InprocServer32";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  char value[LEXICON_PATH_SIZE];
  DWORD type = 0;
  DWORD bytes = sizeof value;
  const LONG r = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return;
  value[sizeof value - 1] = 0;
  std::string path = value;
  const size_t cut = path.find_last_of("/\\");
  // Keeps the separator so that a file name can be appended directly: /opt/tts/engine.so gives
  // /opt/tts/.
  if (cut != std::string::npos) path.resize(cut + 1);
  std::snprintf(out, size, "%s", path.c_str());
}

void LoadUserLexiconForMode(const TTSMODEINFOW& mode) {
  UserLexicon& lex = Lexicon();
  {
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    ClearTable();
  }
  lex.pathUnregistered = true;
  HKEY key = nullptr;
  bool loaded = false;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, DICTIONARY_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char value[LEXICON_PATH_SIZE];
    DWORD type = 0;
    DWORD bytes = sizeof value;
    if (RegQueryValueExA(key, Config().registryValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS &&
        type == REG_SZ) {
      value[sizeof value - 1] = 0;
      CopyPath(lex.path, value);
      loaded = LexLoadFile(lex.path);
    }
    RegCloseKey(key);
  }
  if (loaded) {
    lex.pathUnregistered = false;
  } else {
    char directory[LEXICON_PATH_SIZE];
    GetEngineDirectory(directory, sizeof directory, mode);
    // The path is stored whether or not the file can be opened, so SaveLexicon has a place to
    // offer; pathUnregistered stays true.
    std::snprintf(lex.path, LEXICON_PATH_SIZE, "%s%s", directory, Config().defaultLexicon);
    LexLoadFile(lex.path);
  }
  lex.modified = false;
}

// Each return of false comes before the first FreeNode, so a word that is not replaced goes on
// with its nodes untouched.
bool ApplyUserLexicon(EngineContext& ctx) {
  StageCursor& cursor = ctx.Cursor(STAGE_2);
  SegmentNode* first = cursor.work1;
  SegmentNode* last = cursor.work2;
  if (first == nullptr || last == nullptr) return false;

  // The search key: the symbols of the key range.
  char key[LEXICON_MAX_WORD_NODES + 1];
  int nodes = 0;
  // The range includes last. Meeting the end of the list or a sentinel before last, or needing
  // more than 40 nodes, means no lookup.
  for (SegmentNode* node = first;; node = node->next) {
    if (node == nullptr || node->Kind() == NodeKind::Sentinel) return false;
    if (nodes >= LEXICON_MAX_WORD_NODES) return false;
    key[nodes++] = static_cast<char>(node->symbol);
    if (node == last) break;
  }
  key[nodes] = 0;

  char pronunciation[LEXICON_FIELD_READ + 1];
  {
    std::lock_guard<std::recursive_mutex> hold(LexiconLock());
    // The pronunciation is copied out under the lock, because another thread may free the row once
    // the lock is released.
    const int32_t row = FindKey(key);
    if (row < 0) return false;
    std::snprintf(pronunciation, sizeof pronunciation, "%s", Lexicon().rows[row].pronunciation);
  }
  // A pronunciation without a single symbol would leave the word with no node at all.
  bool hasSymbol = false;
  for (const char* p = pronunciation; *p != 0; ++p) {
    if (*p != '0' && *p != '1' && *p != '2') hasSymbol = true;
  }
  if (!hasSymbol) return false;

  WordStageShared& word = SharedWordStage(ctx);
  // Noted before the nodes are freed, since first and last do not point at live nodes afterwards.
  const bool wasWordFirst = word.curFirst == first;
  const bool wasWordLast = word.curLast == last;
  const bool wasSpanFirst = cursor.first == first;
  const bool wasSpanLast = cursor.last == last;
  SegmentNode* before = first->prev;
  for (int i = 0; i < nodes; ++i) {
    SegmentNode* next = first->next;
    FreeNode(ctx, first, NODE_AFTER);
    first = next;
  }

  const int wordStress = word.emphasis ? 3 : (word.deemphasis ? 1 : 2);
  const bool firstVowelOnly = Config().firstVowelStress;
  SegmentNode* newFirst = nullptr;
  SegmentNode* newLast = nullptr;
  SegmentNode* candidate = nullptr;
  SegmentNode* fallback = nullptr;
  bool explicitStress = false;
  SegmentNode* at = before;
  for (const char* p = pronunciation; *p != 0; ++p) {
    const char c = *p;
    // A digit belongs to the symbol before it and is consumed there. One met here leads the string
    // or follows another digit, and is ignored.
    if (c == '0' || c == '1' || c == '2') continue;
    SegmentNode* node = AllocNode(ctx, at, NODE_AFTER, NodeKind::Phonetic, static_cast<uint8_t>(c));
    // When the pool runs out part-way, the nodes made so far stand as the word.
    if (node == nullptr) break;
    if (newFirst == nullptr) newFirst = node;
    newLast = node;
    at = node;
    const char after = p[1];
    // Digit 1 gives the word's own level (3 emphasised, 1 de-emphasised, else 2), digit 2 gives 1
    // and digit 0 gives 0. Only digit 1 sets explicitStress, so a string marked just with 0 or 2
    // can still get a default stress on an unmarked symbol.
    if (after == '1') {
      node->SetStress(wordStress);
      explicitStress = true;
      ++p;
    } else if (after == '2') {
      node->SetStress(1);
      ++p;
    } else if (after == '0') {
      node->SetStress(0);
      ++p;
    } else if (!explicitStress) {
      const auto symbol = static_cast<uint8_t>(c);
      // The default stress goes to the first unmarked symbol with feature 0x0001. Unless
      // firstVowelStress is set, one that also passes the 0x0440 test is kept as a fallback, used
      // when no other is found.
      if (HasFeature(ctx, symbol, 0x0001)) {
        if (firstVowelOnly) {
          if (candidate == nullptr) candidate = node;
        } else if (!HasFeature(ctx, symbol, 0x0440)) {
          if (candidate == nullptr) candidate = node;
        } else if (fallback == nullptr) {
          fallback = node;
        }
      }
    }
  }
  if (newFirst == nullptr) {
    // The pool ran dry: the word is gone, and the stage goes on from the node before it.
    cursor.work1 = cursor.work2 = nullptr;
    return true;
  }
  cursor.work1 = newFirst;
  cursor.work2 = newLast;
  // The span and the word may reach beyond the key range, so their ends move only where they
  // coincided with it; the span's ends also move where they are null.
  if (wasSpanFirst || cursor.first == nullptr) cursor.first = newFirst;
  if (wasSpanLast || cursor.last == nullptr) cursor.last = newLast;
  if (wasWordFirst) word.curFirst = newFirst;
  if (wasWordLast) word.curLast = newLast;
  if (!explicitStress) {
    SegmentNode* stressed = candidate != nullptr ? candidate : fallback;
    if (stressed != nullptr) stressed->SetStress(wordStress);
  }
  return true;
}

}  // namespace vlmr::shell
