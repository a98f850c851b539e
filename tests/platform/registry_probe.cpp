// Prints one string or DWORD value of the registry: probe <HKCU|HKCR> <key> <value>.
#include <cstdio>
#include <cstring>

#include "platform/registry.h"

int main(int argc, char** argv) {
    // The exit code tells how far the run got: 2 for a wrong argument count, 3 when the key does
    // not open, 4 when the value cannot be read.
    if (argc != 4) return 2;
    // Any root name other than HKCR falls back to HKEY_CURRENT_USER.
    HKEY root = std::strcmp(argv[1], "HKCR") == 0 ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, argv[2], 0, KEY_READ, &key) != 0) return 3;
    BYTE data[512];
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG rc = RegQueryValueExA(key, argv[3], nullptr, &type, data, &size);
    RegCloseKey(key);
    if (rc != 0) return 4;
    if (type == REG_DWORD) {
        DWORD v;
        std::memcpy(&v, data, 4);
        std::printf("dword:%u", v);
    } else {
        std::printf("sz:%s", reinterpret_cast<char*>(data));
    }
    return 0;
}
