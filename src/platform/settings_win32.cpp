// The settings store's services on Windows: the profile functions, the system-wide profile,
// the registry, the message box and the wait cursor.
#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace orth::platform {

namespace {
HKEY rootKey(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

bool hasLineBreak(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }
}  // namespace

void profileRead(const char* file, const char* section, const char* key, const char* fallback, char* out, size_t size) {
    if (!out || size == 0) return;
    if (!fallback) fallback = "";
    if (!file || !section || !key) {
        std::snprintf(out, size, "%s", fallback);
        return;
    }
    DWORD room = size > 0xFFFFFFF ? 0xFFFFFFF : static_cast<DWORD>(size);
    GetPrivateProfileStringA(section, key, fallback, out, room, file);
}

bool profileWrite(const char* file, const char* section, const char* key, const char* value) {
    if (!file || !file[0] || !section || !key || !key[0] || !value) return false;
    // A line break would start a line of its own in the file: names with one are refused, a
    // value ends at its first one.
    if (hasLineBreak(section) || hasLineBreak(key)) return false;
    char cut[4096];
    const char* text = value;
    size_t n = std::strcspn(value, "\r\n");
    if (value[n]) {
        if (n >= sizeof cut) n = sizeof cut - 1;
        std::memcpy(cut, value, n);
        cut[n] = '\0';
        text = cut;
    }
    return WritePrivateProfileStringA(section, key, text, file) != 0;
}

void fallbackSettingsFile(const char* name, char* out, size_t size) {
    if (!out || size == 0) return;
    DWORD room = size > 0xFFFFFFF ? 0xFFFFFFF : static_cast<DWORD>(size);
    GetProfileStringA("ORTH", "ORTHProfileFile", name, out, room);
}

bool hasRegistry() { return true; }

bool registryRead(RegistryRoot root, const char* keyPath, const char* name, char* out, size_t size) {
    if (!keyPath || !out || size == 0) return false;
    HKEY key;
    if (RegOpenKeyExA(rootKey(root), keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    BYTE data[4096];
    DWORD length = sizeof data;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, data, &length);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return false;
    if (type == REG_DWORD && length == sizeof(DWORD)) {
        DWORD number;
        std::memcpy(&number, data, sizeof number);
        std::snprintf(out, size, "%ld", static_cast<long>(static_cast<int32_t>(number)));
        return true;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    size_t n = length;
    if (n > 0 && data[n - 1] == '\0') --n;  // the stored NUL
    if (n + 1 > size) return false;
    std::memcpy(out, data, n);
    out[n] = '\0';
    return true;
}

bool registryWriteText(RegistryRoot root, const char* keyPath, const char* name, const char* text) {
    if (!keyPath || !text) return false;
    HKEY key;
    if (RegCreateKeyExA(rootKey(root), keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool registryWriteNumber(RegistryRoot root, const char* keyPath, const char* name, uint32_t number) {
    if (!keyPath) return false;
    HKEY key;
    if (RegCreateKeyExA(rootKey(root), keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    DWORD value = number;
    LONG rc = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool registryRemoveTree(RegistryRoot root, const char* keyPath) {
    if (!keyPath || !keyPath[0]) return false;
    LONG rc = RegDeleteTreeA(rootKey(root), keyPath);
    RegDeleteKeyA(rootKey(root), keyPath);  // where the tree call leaves the key itself
    return rc == ERROR_SUCCESS;
}

int messageBox(void* owner, const char* text, const char* caption) {
    return MessageBoxA(static_cast<HWND>(owner), text, caption, MB_OK);
}

void* beginWaitCursor() {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    ShowCursor(TRUE);
    return previous;
}

void endWaitCursor(void* previous) {
    ShowCursor(FALSE);
    SetCursor(static_cast<HCURSOR>(previous));
}

}  // namespace orth::platform
#endif
