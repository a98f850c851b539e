// Module loading over the dynamic linker.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/kernel.h"
#include "platform/module.h"

using vlmr::platform::NewHandle;

namespace {

// One entry stands for one loaded object, however often it was loaded or looked up. Entries live
// in a vector, so a pointer or reference to one is good only while g_moduleMutex is held and
// nothing is added or erased.
struct ModuleEntry {
    HMODULE handle;
    void* dl;             // dynamic-linker handle (the program's own for the main module)
    std::string path;     // full path of the file
    int loads;            // LoadLibraryA calls not yet balanced by FreeLibrary
};

// Guards the module list. It is not recursive, so the helpers below expect the caller to hold it
// and do not lock it themselves.
std::mutex g_moduleMutex;
std::vector<ModuleEntry>& Modules() {
    static auto* modules = new std::vector<ModuleEntry>();
    return *modules;
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the one added below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = 0;
    return buf;
}

// Falls back to the path as given when it cannot be resolved, and to an empty string for null.
std::string RealPath(const char* path) {
    char buf[PATH_MAX];
    if (path != nullptr && realpath(path, buf) != nullptr) return buf;
    return path != nullptr ? path : "";
}

// The main module is always entry 0. Call with the mutex held.
ModuleEntry& MainEntry() {
    auto& modules = Modules();
    if (modules.empty()) {
        modules.push_back({NewHandle<HMODULE>(), dlopen(nullptr, RTLD_NOW), ProgramPath(), 0});
    }
    return modules[0];
}

// The dynamic linker returns the same handle each time it opens the same object, so comparing dl
// values is enough to recognise a module.
ModuleEntry* FindByDl(void* dl) {
    for (auto& entry : Modules()) {
        if (entry.dl == dl) return &entry;
    }
    return nullptr;
}

// The main entry is made first, so that its handle can be found and no pointer is returned before
// that insertion.
ModuleEntry* FindByHandle(HMODULE handle) {
    MainEntry();
    for (auto& entry : Modules()) {
        if (entry.handle == handle) return &entry;
    }
    return nullptr;
}

// Asks the linker which file it really loaded, which matters for names found through the search
// path. Empty when the linker has no name for the object.
std::string PathOfDl(void* dl) {
    struct link_map* map = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        map->l_name[0] != 0) {
        return RealPath(map->l_name);
    }
    return std::string();
}

// Entry for an object already loaded (dl obtained with RTLD_NOLOAD and then closed again).
ModuleEntry& EntryForLoaded(void* dl) {
    if (ModuleEntry* entry = FindByDl(dl)) return *entry;
    Modules().push_back({NewHandle<HMODULE>(), dl, PathOfDl(dl), 0});
    return Modules().back();
}

struct AddressQuery {
    uintptr_t address;
    bool found;
    bool isMain;
    std::string name;
};

// Runs once per loaded object and stops the iteration by returning 1 on a match. An object loaded
// at 0x70000000 with a segment at 0x1000 of 0x500 bytes covers 0x70001000 up to and including
// 0x700014FF.
int FindObject(struct dl_phdr_info* info, size_t, void* data) {
    auto* query = static_cast<AddressQuery*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (query->address >= start && query->address < start + ph.p_memsz) {
            query->found = true;
            query->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // The linker reports the main program with an empty name.
            query->isMain = query->name.empty();
            return 1;
        }
    }
    return 0;
}

}  // namespace

namespace vlmr::platform {
// Full path of a module's file, empty when unknown.
std::string ModulePath(HMODULE module) {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (module == nullptr) return MainEntry().path;
    ModuleEntry* entry = FindByHandle(module);
    return entry != nullptr ? entry->path : std::string();
}
}  // namespace vlmr::platform

VLMR_PLATFORM_API HMODULE LoadLibraryA(LPCSTR path) {
    if (path == nullptr || *path == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool hasSlash = std::strchr(path, '/') != nullptr;
    struct stat st;
    // Checking first lets a missing file be told apart from one that exists but will not load.
    // Bare names go through the linker's search path, so any failure there is reported as not
    // found.
    if (hasSlash && stat(path, &st) != 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Done before the lock is taken, because the library's constructors run inside this call and
    // may themselves use functions of this file.
    void* dl = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) {
        SetLastError(hasSlash ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    // Fills entry 0 before anything is appended; otherwise the new library would take the main
    // module's place.
    MainEntry();
    ModuleEntry* entry = FindByDl(dl);
    if (entry == nullptr) {
        Modules().push_back({NewHandle<HMODULE>(), dl, PathOfDl(dl), 0});
        entry = &Modules().back();
        if (entry->path.empty()) entry->path = RealPath(path);
    }
    // Every successful dlopen adds a linker reference, even for a known module, and this count
    // records how many FreeLibrary calls must give back.
    ++entry->loads;
    return entry->handle;
}

VLMR_PLATFORM_API BOOL FreeLibrary(HMODULE module) {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    ModuleEntry* entry = FindByHandle(module);
    // Modules that were only looked up, and the main module entry as first made, have no loads to
    // give back, so freeing them fails.
    if (entry == nullptr || entry->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --entry->loads;
    void* dl = entry->dl;
    dlclose(dl);
    if (entry->loads == 0) {
        // Forget the entry once the object is really gone; the handle is never handed out again.
        void* still = dlopen(entry->path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (still == nullptr) {
            auto& modules = Modules();
            // Turns the pointer into an index to get an iterator. The entry pointer is dead after
            // this.
            modules.erase(modules.begin() + (entry - modules.data()));
        } else {
            // The probe added a reference of its own, which is given back here. The entry stays,
            // as something else still uses the object.
            dlclose(still);
        }
    }
    return TRUE;
}

VLMR_PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    void* dl = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_moduleMutex);
        ModuleEntry* entry = module == nullptr ? &MainEntry() : FindByHandle(module);
        if (entry == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // Only the linker handle is copied out, since the entry may move once the lock is
        // released.
        dl = entry->dl;
    }
    if (name == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(dl, name);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

// Finds a module without adding a load, so the result must not be passed to FreeLibrary on its own
// account. Directories are ignored and case does not matter: "/a/Foo.so" matches an entry for
// "/b/foo.so", and the earliest entry wins.
VLMR_PLATFORM_API HMODULE GetModuleHandleA(LPCSTR name) {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (name == nullptr) return MainEntry().handle;
    MainEntry();
    const char* wanted = std::strrchr(name, '/');
    wanted = wanted != nullptr ? wanted + 1 : name;
    for (auto& entry : Modules()) {
        const char* base = std::strrchr(entry.path.c_str(), '/');
        base = base != nullptr ? base + 1 : entry.path.c_str();
        if (strcasecmp(base, wanted) == 0) return entry.handle;
    }
    // RTLD_NOLOAD succeeds only for an object already in the process, such as one linked in at
    // start-up. Its extra reference is dropped at once.
    void* dl = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (dl != nullptr) {
        dlclose(dl);
        return EntryForLoaded(dl).handle;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

VLMR_PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_moduleMutex);
        ModuleEntry* entry = module == nullptr ? &MainEntry() : FindByHandle(module);
        if (entry == nullptr) {
            buffer[0] = 0;
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = entry->path;
    }
    // For the 8-character path "/bin/app", a size of 9 fits and returns 8. A size of 8 stores
    // "/bin/ap" and returns 8, so a result equal to size means the path was cut.
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

// Names the module whose loaded segments contain the address, or null for heap, stack and other
// memory outside them. Like GetModuleHandleA, it does not count as a load.
VLMR_PLATFORM_API HMODULE VlmrModuleFromAddress(const void* address) {
    AddressQuery query{reinterpret_cast<uintptr_t>(address), false, false, {}};
    dl_iterate_phdr(FindObject, &query);
    if (!query.found) return nullptr;
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (query.isMain) return MainEntry().handle;
    MainEntry();
    void* dl = dlopen(query.name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (dl == nullptr) return nullptr;
    dlclose(dl);
    ModuleEntry& entry = EntryForLoaded(dl);
    if (entry.path.empty()) entry.path = RealPath(query.name.c_str());
    return entry.handle;
}
