// The process-wide registry and its text file.
//
// File format (one entry per line, '#' starts a comment):
//   key "HKEY_CURRENT_USER\\Software\\Velmora"
//   value "name" sz "text"
//   value "" dword 0x0000001F
// Strings are quoted; backslash, quote and every byte outside printable ASCII are escaped
// (\\, \", \xHH). Lines that do not parse are skipped.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <sstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "platform/kernel.h"
#include "platform/registry.h"

namespace vlmr::platform {
// Takes the module list's own lock, so it is called before the store's mutex is locked and the two
// are never nested here.
std::string ModulePath(HMODULE module);
}

using vlmr::platform::NewHandle;

namespace {

constexpr DWORD kMaxValueBytes = 1 << 20;
// The largest registry file read; a bigger one (or anything that is not a regular file) is
// treated as an empty registry.
constexpr off_t kMaxFileBytes = 1 << 20;

// A REG_DWORD is held as its 4 raw bytes in the machine's byte order and becomes a number only
// when written to the file.
struct Value {
    std::string name;   // as first written
    DWORD type;
    std::string data;   // REG_SZ: the text without terminator; REG_DWORD: 4 bytes
};

// The map keys are lower case, which makes lookups case-insensitive, while name keeps the spelling
// for the file. The two root keys have no name of their own; kRootNames supplies it.
struct Key {
    std::string name;
    std::map<std::string, Value> values;                 // by lower-case name
    std::map<std::string, std::unique_ptr<Key>> subkeys;  // by lower-case name
};

enum Root { kClassesRoot = 0, kCurrentUser = 1, kRootCount = 2 };
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER"};

// An open handle stores a path and no pointer into the tree. It is walked anew on each use, so
// handles stay valid when LoadFile throws the tree away.
struct OpenKey {
    int root;
    std::vector<std::string> parts;   // lower case
};

// The mutex guards everything else in the struct. The public functions lock it, and the helpers
// below rely on it being held already.
struct Store {
    std::mutex mutex;
    bool loaded = false;
    std::string path;                 // empty: nothing is persisted
    bool refused = false;             // the file is no registry file: never written over
    Key roots[kRootCount];
    std::unordered_map<HKEY, OpenKey> handles;
    // Answers that live only in this process: full lower-case key path -> default value.
    std::map<std::string, std::string> volatileDefaults;
};

// Never destroyed, so registry calls made late in process exit still find it.
Store& TheStore() {
    static auto* store = new Store();
    return *store;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, and bytes above 0x7F are negative where char is
    // signed, hence the cast to unsigned char.
    for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Empty parts are dropped, so "Software\\Velmora\" with a doubled separator gives {"software",
// "velmora"}, and original receives {"Software", "Velmora"} at the same positions. A null or empty
// path gives no parts, which means the base key itself.
std::vector<std::string> SplitPath(const char* path, std::vector<std::string>* original) {
    std::vector<std::string> parts;
    if (path == nullptr) return parts;
    std::string current;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == 0) {
            if (!current.empty()) {
                if (original != nullptr) original->push_back(current);
                parts.push_back(Lower(current));
            }
            current.clear();
            if (*p == 0) break;
        } else {
            current.push_back(*p);
        }
    }
    return parts;
}

// Builds the lookup key of volatileDefaults, all in lower case, such as "hkey_classes_root\clsid".
// The parts must already be lower case.
std::string JoinKey(int root, const std::vector<std::string>& parts) {
    std::string s = Lower(kRootNames[root]);
    for (auto& p : parts) s += "\\" + p;
    return s;
}

// VLMR_REGISTRY is used exactly as given; the other two variables count only when they are
// absolute paths. With just HOME=/h set, the result is /h/.config/vlmr/registry. An empty result
// turns persistence off.
std::string DefaultPath() {
    if (const char* explicitPath = getenv("VLMR_REGISTRY"); explicitPath != nullptr && *explicitPath) {
        return explicitPath;
    }
    std::string base;
    if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        return std::string();
    }
    return base + "/vlmr/registry";
}

// ---- text form ---------------------------------------------------------------------------------
std::string Quote(const std::string& s) {
    std::string out = "\"";
    // Room for the four characters of \xHH and the terminator.
    char buf[5];
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SkipBlanks(const std::string& line, size_t& i) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
}

// On success i stands just past the closing quote. On failure i may have moved and *out may hold
// part of the text, so callers drop the whole line. A missing closing quote, a cut-off escape or
// an unknown one all fail.
bool ReadQuoted(const std::string& line, size_t& i, std::string* out) {
    SkipBlanks(line, i);
    if (i >= line.size() || line[i] != '"') return false;
    ++i;
    out->clear();
    while (i < line.size()) {
        char c = line[i++];
        if (c == '"') return true;
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        if (i >= line.size()) return false;
        char e = line[i++];
        if (e == '\\' || e == '"') {
            out->push_back(e);
        } else if (e == 'x' && i + 1 < line.size() && Hex(line[i]) >= 0 && Hex(line[i + 1]) >= 0) {
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A.
            out->push_back(static_cast<char>(Hex(line[i]) * 16 + Hex(line[i + 1])));
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

bool ReadWord(const std::string& line, size_t& i, std::string* out) {
    SkipBlanks(line, i);
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    *out = line.substr(start, i - start);
    return !out->empty();
}

// Takes i by value, so testing for the end does not move the caller's position.
bool AtEnd(const std::string& line, size_t i) {
    SkipBlanks(line, i);
    return i >= line.size();
}

// Follows parts down from key; with no parts it returns key itself. When create is false, a
// missing part gives null and nothing is changed. When original is given, it must be as long as
// parts, and it supplies the spelling of newly made keys only.
Key* Walk(Key* key, const std::vector<std::string>& parts, const std::vector<std::string>* original,
          bool create) {
    for (size_t n = 0; n < parts.size() && key != nullptr; ++n) {
        auto it = key->subkeys.find(parts[n]);
        if (it == key->subkeys.end()) {
            if (!create) return nullptr;
            auto child = std::make_unique<Key>();
            child->name = original != nullptr ? (*original)[n] : parts[n];
            it = key->subkeys.emplace(parts[n], std::move(child)).first;
        }
        key = it->second.get();
    }
    return key;
}

// The whole file at `path` into *content; a missing file reads as empty. False for a file that
// is not a regular file or is larger than kMaxFileBytes (opened without blocking, so a FIFO or a
// device never stalls the reader).
bool ReadRegistryFile(const std::string& path, std::string* content) {
    content->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only a file that does not exist counts as an empty registry. One that exists but cannot be
    // opened returns false, which later keeps Save from replacing it.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    struct stat st {};
    // The checks are made on the open descriptor and not on the path, so they apply to the very
    // file that is read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
        close(fd);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content->append(buffer, static_cast<size_t>(n));
        if (content->size() > static_cast<size_t>(kMaxFileBytes)) {
            ok = false;  // it grew while it was read
            content->clear();
            break;
        }
    }
    close(fd);
    return ok;
}

// Replaces both trees with what the file holds. Open handles and volatile defaults are left alone.
// Bad lines are skipped one by one, so a single damaged line does not lose the rest.
void LoadFile(Store& store) {
    for (auto& root : store.roots) {
        root.values.clear();
        root.subkeys.clear();
    }
    store.refused = false;
    if (store.path.empty()) return;
    std::string content;
    if (!ReadRegistryFile(store.path, &content)) {
        // Remembered so that Save fails instead of overwriting a file whose content was never
        // taken in.
        store.refused = true;
        std::fprintf(stderr,
                     "vlmr: warning: the registry file %s is not a regular file of at most %ld bytes; "
                     "using an empty registry\n",
                     store.path.c_str(), static_cast<long>(kMaxFileBytes));
        return;
    }
    std::istringstream in(content);
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        // Accepts files with CR LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t i = 0;
        std::string word;
        // AtEnd is tested first because it rules out blank lines, for which find_first_not_of
        // would return npos and not a usable index.
        if (AtEnd(line, 0) || line[line.find_first_not_of(" \t")] == '#') continue;
        if (!ReadWord(line, i, &word)) continue;
        if (word == "key") {
            std::string path;
            // Cleared before parsing, so that the values under a bad key line are skipped and do
            // not land in the key before it.
            current = nullptr;
            if (!ReadQuoted(line, i, &path) || !AtEnd(line, i)) continue;
            std::vector<std::string> original;
            std::vector<std::string> parts = SplitPath(path.c_str(), &original);
            if (parts.empty()) continue;
            // The first part must name a root, in any case; the rest is created below it. With an
            // unknown root current stays null, and the values that follow are ignored.
            for (int r = 0; r < kRootCount; ++r) {
                if (parts[0] == Lower(kRootNames[r])) {
                    std::vector<std::string> rest(parts.begin() + 1, parts.end());
                    std::vector<std::string> restOriginal(original.begin() + 1, original.end());
                    current = Walk(&store.roots[r], rest, &restOriginal, true);
                }
            }
        } else if (word == "value" && current != nullptr) {
            std::string name;
            std::string type;
            if (!ReadQuoted(line, i, &name) || !ReadWord(line, i, &type)) continue;
            Value value{name, REG_NONE, {}};
            if (type == "sz") {
                std::string text;
                if (!ReadQuoted(line, i, &text) || !AtEnd(line, i)) continue;
                // A REG_SZ ends at its first zero byte, so text with one inside could not be
                // handed out whole and is skipped.
                if (text.find('\0') != std::string::npos || text.size() >= kMaxValueBytes) continue;
                value.type = REG_SZ;
                value.data = text;
            } else if (type == "dword") {
                std::string number;
                if (!ReadWord(line, i, &number) || !AtEnd(line, i)) continue;
                char* end = nullptr;
                // Base 0 accepts 0x1F and 31 alike, but also reads a leading 0 as octal, so 037 is
                // 31 too. Numbers too big for 64 bits come back as the largest value and fail the
                // range test below.
                unsigned long long v = std::strtoull(number.c_str(), &end, 0);
                if (end == nullptr || *end != 0 || v > 0xFFFFFFFFull) continue;
                DWORD d = static_cast<DWORD>(v);
                value.type = REG_DWORD;
                value.data.assign(reinterpret_cast<const char*>(&d), 4);
            } else {
                continue;
            }
            // When a name is repeated within a key, the last line wins.
            current->values[Lower(name)] = value;
        }
    }
}

// Writes a key, then its values, then its subkeys. A value line belongs to the latest key line, so
// the values must come before the recursion. Keys without values are written too and so survive a
// reload.
void WriteKey(std::string& out, const std::string& path, const Key& key) {
    out += "key " + Quote(path) + "\n";
    for (auto& [lower, value] : key.values) {
        out += "value " + Quote(value.name);
        if (value.type == REG_SZ) {
            out += " sz " + Quote(value.data) + "\n";
        } else {
            DWORD d;
            // Relies on the data being exactly 4 bytes, which LoadFile and RegSetValueExA both
            // ensure for the only type besides REG_SZ that they store. A value of 31 is written as
            // 0x0000001F.
            std::memcpy(&d, value.data.data(), 4);
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%08X", d);
            out += std::string(" dword ") + buf + "\n";
        }
    }
    for (auto& [lower, child] : key.subkeys) WriteKey(out, path + "\\" + child->name, *child);
}

void MakeParentDirectories(const std::string& path) {
    // For "/a/b/registry" this makes "/a" and then "/a/b"; starting at 1 skips the leading slash.
    // Errors are ignored, as the directories usually exist, and a real failure shows up when the
    // file is opened.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        mkdir(path.substr(0, pos).c_str(), 0700);
    }
}

// Writes the whole store: a new file beside the old one, then renamed over it.
bool Save(Store& store) {
    // With no path there is nothing to persist, and that counts as success.
    if (store.path.empty()) return true;
    if (store.refused) return false;
    std::string text = "# vlmr registry\n";
    for (int r = 0; r < kRootCount; ++r) WriteKey(text, kRootNames[r], store.roots[r]);
    MakeParentDirectories(store.path);
    // The temporary file lies in the same directory because rename works only within one file
    // system. The process id keeps two processes from writing to the same one.
    std::string temp = store.path + ".tmp." + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        // write may take only part of the text, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    // A write error may be reported only at close, so that is checked before the old file is
    // replaced. Readers then see either the whole old file or the whole new one.
    if (close(fd) != 0 || rename(temp.c_str(), store.path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// Loads the file on first use, with the mutex held. The environment is therefore read once, and
// not at all if VlmrRegistryUseFile was called earlier.
Store& Loaded() {
    Store& store = TheStore();
    if (!store.loaded) {
        store.loaded = true;
        store.path = DefaultPath();
        LoadFile(store);
    }
    return store;
}

// Resolves a key handle (a root or an opened key). False for an unknown handle.
bool Resolve(Store& store, HKEY key, OpenKey* out) {
    if (key == HKEY_CLASSES_ROOT) {
        *out = OpenKey{kClassesRoot, {}};
        return true;
    }
    if (key == HKEY_CURRENT_USER) {
        *out = OpenKey{kCurrentUser, {}};
        return true;
    }
    auto it = store.handles.find(key);
    if (it == store.handles.end()) return false;
    *out = it->second;
    return true;
}

// Tells whether the path is a volatile entry or a parent of one. For "hkey_classes_root\clsid",
// lower_bound lands on a registered class below it and the prefix matches. For
// "hkey_classes_root\clsi" it lands on the same entry, but the next character is not a backslash,
// so the answer is false.
bool VolatileKeyExists(Store& store, const std::string& path) {
    auto it = store.volatileDefaults.lower_bound(path);
    if (it == store.volatileDefaults.end()) return false;
    return it->first == path || it->first.compare(0, path.size() + 1, path + "\\") == 0;
}

HKEY NewKeyHandle(Store& store, OpenKey open) {
    HKEY h = NewHandle<HKEY>();
    store.handles.emplace(h, std::move(open));
    return h;
}

}  // namespace

VLMR_PLATFORM_API LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (result == nullptr) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Loaded();
    OpenKey base;
    if (!Resolve(store, key, &base)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    // A null or empty subKey adds nothing, which yields a second handle to the same key.
    for (auto& part : SplitPath(subKey, nullptr)) base.parts.push_back(part);
    // A key may exist only through a volatile default and have no node in the tree, so both places
    // are checked.
    if (Walk(&store.roots[base.root], base.parts, nullptr, false) == nullptr &&
        !VolatileKeyExists(store, JoinKey(base.root, base.parts))) {
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    }
    *result = NewKeyHandle(store, std::move(base));
    return static_cast<LONG>(ERROR_SUCCESS);
}

VLMR_PLATFORM_API LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM,
                                       SECURITY_ATTRIBUTES*, HKEY* result, DWORD* disposition) {
    if (result == nullptr) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Loaded();
    OpenKey base;
    if (!Resolve(store, key, &base)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    std::vector<std::string> original;
    for (auto& part : SplitPath(subKey, &original)) base.parts.push_back(part);
    Key* root = &store.roots[base.root];
    // Looked up without creating, so that the answer can be reported as the disposition and an
    // existing key causes no write to the file.
    bool existed = Walk(root, base.parts, nullptr, false) != nullptr;
    if (!existed) {
        // Names of the existing part of the path keep their case; the new ones are as given.
        OpenKey prefix;
        // base already includes the new parts, so the handle's own path is resolved again to find
        // where the new names begin. That keeps parts and original the same length in the second
        // Walk.
        Resolve(store, key, &prefix);
        Key* parent = Walk(root, prefix.parts, nullptr, true);
        Walk(parent, SplitPath(subKey, nullptr), &original, true);
    }
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewKeyHandle(store, std::move(base));
    // The handle is already in *result here, so the caller gets an open key to close even with
    // ERROR_CANTWRITE.
    if (!existed && !Save(store)) return static_cast<LONG>(ERROR_CANTWRITE);
    return static_cast<LONG>(ERROR_SUCCESS);
}

VLMR_PLATFORM_API LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type,
                                        BYTE* data, DWORD* dataSize) {
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Loaded();
    OpenKey open;
    if (!Resolve(store, key, &open)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    std::string name = Lower(valueName != nullptr ? valueName : "");
    Value found{{}, REG_NONE, {}};
    bool have = false;
    // Only a key's default value, the one with an empty name, can be volatile. It is looked for
    // first and so hides a stored default of the same key.
    if (name.empty()) {
        auto it = store.volatileDefaults.find(JoinKey(open.root, open.parts));
        if (it != store.volatileDefaults.end()) {
            found = Value{"", REG_SZ, it->second};
            have = true;
        }
    }
    if (!have) {
        Key* k = Walk(&store.roots[open.root], open.parts, nullptr, false);
        if (k != nullptr) {
            auto it = k->values.find(name);
            if (it != k->values.end()) {
                found = it->second;
                have = true;
            }
        }
    }
    if (!have) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    // The size counts the terminator that data leaves out: the text "abc" needs 4 bytes, and a
    // REG_DWORD also needs 4.
    DWORD needed = static_cast<DWORD>(found.data.size()) + (found.type == REG_SZ ? 1 : 0);
    if (type != nullptr) *type = found.type;
    // Without a buffer the call only asks for the type and size, so that the caller can allocate
    // and call again.
    if (data == nullptr) {
        if (dataSize != nullptr) *dataSize = needed;
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    // Nothing is copied when the buffer is too small. For "abc" and a size of 3, *dataSize becomes
    // 4, and *type has been set already.
    if (*dataSize < needed) {
        *dataSize = needed;
        return static_cast<LONG>(ERROR_MORE_DATA);
    }
    std::memcpy(data, found.data.data(), found.data.size());
    if (found.type == REG_SZ) data[found.data.size()] = 0;
    *dataSize = needed;
    return static_cast<LONG>(ERROR_SUCCESS);
}

VLMR_PLATFORM_API LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type,
                                      const BYTE* data, DWORD dataSize) {
    Value value{valueName != nullptr ? valueName : "", type, {}};
    if (type == REG_SZ) {
        if ((data == nullptr && dataSize != 0) || dataSize > kMaxValueBytes) {
            return static_cast<LONG>(ERROR_INVALID_PARAMETER);
        }
        const char* text = reinterpret_cast<const char*>(data);
        // The text ends at the first zero byte or at dataSize, whichever comes first, so the
        // caller may leave the terminator out. The bytes of "ab", a zero and "cd" are stored as
        // "ab".
        size_t n = 0;
        while (n < dataSize && text[n] != 0) ++n;
        value.data.assign(text != nullptr ? text : "", n);
    } else if (type == REG_DWORD) {
        if (data == nullptr || dataSize != 4) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
        value.data.assign(reinterpret_cast<const char*>(data), 4);
    } else {
        // Other types are refused, because the file format has no form for them.
        return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Loaded();
    OpenKey open;
    if (!Resolve(store, key, &open)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    // Creates the key if the handle's path has no node, as with a purely volatile key or after
    // another file was loaded. Parts made this way get lower-case names.
    Key* k = Walk(&store.roots[open.root], open.parts, nullptr, true);
    // The whole entry is replaced, so the type may change and the file takes the spelling of the
    // name used in this call.
    k->values[Lower(value.name)] = value;
    // The value stays set in this process even when the file cannot be written; the caller is
    // told that it was not persisted.
    return static_cast<LONG>(Save(store) ? ERROR_SUCCESS : ERROR_CANTWRITE);
}

VLMR_PLATFORM_API LONG RegCloseKey(HKEY key) {
    // The two roots are constants and not table entries, so closing them succeeds and changes
    // nothing.
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER) return static_cast<LONG>(ERROR_SUCCESS);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    // A second close of the same handle finds nothing to erase and fails. The file is not needed
    // for this, so it is not loaded.
    return static_cast<LONG>(store.handles.erase(key) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

// Makes a class known to this process alone: the module's path becomes the default value of its
// inprocserver32 key under HKEY_CLASSES_ROOT. Nothing is saved to the file, and registering the
// class again replaces the path.
VLMR_PLATFORM_API BOOL VlmrRegisterInprocServer(REFCLSID clsid, HMODULE module) {
    std::string path = vlmr::platform::ModulePath(module);
    // ModulePath answers null with the main program's path, so a null module has to be refused
    // separately.
    if (module == nullptr || path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    char text[64];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  clsid.Data1, clsid.Data2, clsid.Data3, clsid.Data4[0], clsid.Data4[1],
                  clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6],
                  clsid.Data4[7]);
    // Lookups use lower-case paths, so the formatted id, which has upper-case hex digits, is
    // lowered as well.
    std::vector<std::string> parts{"clsid", Lower(text), "inprocserver32"};
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Loaded();
    store.volatileDefaults[JoinKey(kClassesRoot, parts)] = path;
    return TRUE;
}

VLMR_PLATFORM_API void VlmrRegistryUseFile(LPCSTR path) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    // Set first so that Loaded does not later replace this path with the default one.
    store.loaded = true;
    // A null or empty path gives an empty registry that lives in memory only. Handles opened
    // earlier now refer to the same paths in the new content.
    store.path = path != nullptr ? path : "";
    LoadFile(store);
}
