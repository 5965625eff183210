// The settings file on POSIX: an INI reader and writer that behaves as the Windows profile
// functions do for what the application layer uses, and writes the whole file beside the old
// one before renaming it over, so a crash or a full disk never leaves half a settings file.
#ifndef _WIN32
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace orth::platform {

namespace {

// The whole file in memory; empty for a missing file. False when it exists but could not be
// read, so that a writer never takes a failed read for an empty file.
struct FileText {
    char* bytes = nullptr;
    size_t size = 0;
    ~FileText() { std::free(bytes); }
};

bool readWhole(const char* path, FileText& text) {
    if (!fileExists(path)) return true;
    FileHandle f = openForRead(path);
    if (f == kInvalidFile) return false;
    size_t capacity = 4096;
    text.bytes = static_cast<char*>(std::malloc(capacity));
    bool ok = text.bytes != nullptr;
    while (ok) {
        if (text.size == capacity) {
            char* grown = static_cast<char*>(std::realloc(text.bytes, capacity * 2));
            if (!grown) {
                ok = false;
                break;
            }
            text.bytes = grown;
            capacity *= 2;
        }
        int32_t want = static_cast<int32_t>(capacity - text.size > 65536 ? 65536 : capacity - text.size);
        int32_t n = readFile(f, text.bytes + text.size, want);
        if (n < 0) ok = false;
        if (n <= 0) break;
        text.size += static_cast<size_t>(n);
    }
    closeFile(f);
    return ok;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One line of the file: [start, end) without its line end, next = start of the next line.
struct Line {
    size_t start, end, next;
};

Line lineAt(const FileText& t, size_t at) {
    size_t e = at;
    while (e < t.size && t.bytes[e] != '\n') ++e;
    size_t next = e < t.size ? e + 1 : e;
    if (e > at && t.bytes[e - 1] == '\r') --e;
    return {at, e, next};
}

void trim(const char* p, size_t& from, size_t& to) {
    while (from < to && isBlank(p[from])) ++from;
    while (to > from && isBlank(p[to - 1])) --to;
}

bool sameText(const char* p, size_t from, size_t to, const char* name) {
    size_t n = std::strlen(name);
    return to - from == n && strncasecmp(p + from, name, n) == 0;
}

// The section a "[name]" line opens: true with its name's bounds.
bool sectionName(const FileText& t, const Line& l, size_t& from, size_t& to) {
    from = l.start;
    to = l.end;
    trim(t.bytes, from, to);
    if (from == to || t.bytes[from] != '[') return false;
    const char* close = static_cast<const char*>(std::memchr(t.bytes + from, ']', to - from));
    if (!close) return false;
    ++from;
    to = static_cast<size_t>(close - t.bytes);
    trim(t.bytes, from, to);
    return true;
}

// The line of `key` in `section`: where it is, or where a new one goes (after the section's
// last line that is not blank; at the end without such a section).
struct Found {
    bool section = false, key = false;
    Line keyLine{};
    size_t valueFrom = 0, valueTo = 0;
    size_t insertAt = 0;
};

Found find(const FileText& t, const char* section, const char* key) {
    Found r;
    r.insertAt = t.size;
    bool inside = false;
    for (size_t at = 0; at < t.size;) {
        Line l = lineAt(t, at);
        size_t from, to;
        if (sectionName(t, l, from, to)) {
            if (inside) break;  // the first section of that name is the one read and written
            inside = sameText(t.bytes, from, to, section);
            if (inside) {
                r.section = true;
                r.insertAt = l.next;
            }
        } else if (inside) {
            from = l.start;
            to = l.end;
            trim(t.bytes, from, to);
            if (from < to) r.insertAt = l.next;
            const char* eq = static_cast<const char*>(std::memchr(t.bytes + from, '=', to - from));
            if (eq) {
                size_t keyTo = static_cast<size_t>(eq - t.bytes), keyFrom = from;
                trim(t.bytes, keyFrom, keyTo);
                if (sameText(t.bytes, keyFrom, keyTo, key)) {
                    r.key = true;
                    r.keyLine = l;
                    r.valueFrom = static_cast<size_t>(eq - t.bytes) + 1;
                    r.valueTo = to;
                    trim(t.bytes, r.valueFrom, r.valueTo);
                    return r;
                }
            }
        }
        at = l.next;
    }
    return r;
}

void copyCut(char* out, size_t size, const char* from, size_t n) {
    if (size == 0) return;
    if (n > size - 1) n = size - 1;
    std::memcpy(out, from, n);
    out[n] = '\0';
}

bool hasLineBreak(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }

void folderOf(const char* path, char* out, size_t size) {
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        std::snprintf(out, size, ".");
    else if (slash == path)
        std::snprintf(out, size, "/");
    else
        copyCut(out, size, path, static_cast<size_t>(slash - path));
}

// The folder and the folders above it that are missing (the user's configuration folder may
// not exist yet).
bool makeFolders(char* folder) {
    for (char* p = folder + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        const bool made = fileExists(folder) || ::mkdir(folder, 0700) == 0;
        *p = '/';
        if (!made) return false;
    }
    return ::mkdir(folder, 0700) == 0;
}

// Writes the new contents beside the file and renames them over it.
bool replaceWhole(const char* path, const char* bytes, size_t size) {
    // A settings file that is a link to another (kept with the user's other configuration
    // files, say) stays one: the file it names is the one replaced.
    char target[PATH_MAX];
    struct stat link {};
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path, target)) path = target;
    char folder[4096], temp[4200];
    folderOf(path, folder, sizeof folder);
    struct stat st {};
    bool existed = ::stat(path, &st) == 0;
    if (!fileExists(folder) && !makeFolders(folder)) return false;
    if (!temporaryFileName(folder, temp, sizeof temp)) return false;
    FileHandle f = createForWrite(temp);
    if (f == kInvalidFile) return false;
    bool ok = true;
    if (existed) ok = ::fchmod(static_cast<int>(f), st.st_mode & 07777) == 0;
    for (size_t done = 0; ok && done < size;) {
        int32_t chunk = static_cast<int32_t>(size - done > 65536 ? 65536 : size - done);
        ok = writeFile(f, bytes + done, chunk) == chunk;
        done += static_cast<size_t>(chunk);
    }
    ok = ok && syncFile(f);
    ok = closeFile(f) && ok;
    ok = ok && replaceFile(temp, path);
    if (!ok) {
        removeFile(temp);
        return false;
    }
    int dir = ::open(folder, O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // the rename itself reaches the disk
        ::close(dir);
    }
    return true;
}

}  // namespace

void profileRead(const char* file, const char* section, const char* key, const char* fallback, char* out, size_t size) {
    if (!out || size == 0) return;
    if (!fallback) fallback = "";
    FileText t;
    Found r;
    if (file && section && key && readWhole(file, t)) r = find(t, section, key);
    if (!r.key) {
        copyCut(out, size, fallback, std::strlen(fallback));
        return;
    }
    size_t from = r.valueFrom, to = r.valueTo;
    // A value in matching quotes is read without them, as the profile functions do.
    if (to - from >= 2 && (t.bytes[from] == '"' || t.bytes[from] == '\'') && t.bytes[to - 1] == t.bytes[from]) {
        ++from;
        --to;
    }
    copyCut(out, size, t.bytes + from, to - from);
}

bool profileWrite(const char* file, const char* section, const char* key, const char* value) {
    if (!file || !file[0] || !section || !key || !key[0] || !value) return false;
    // A line break in a name or a value would start a line of its own: another key, another
    // section. Names with one are refused; a value ends at its first line break.
    if (hasLineBreak(section) || std::strchr(section, ']') || hasLineBreak(key) || std::strchr(key, '=')) return false;
    const size_t valueLength = std::strcspn(value, "\r\n");
    FileText t;
    if (!readWhole(file, t)) return false;
    Found r = find(t, section, key);
    // A value that is already there as it would be written leaves the file alone: shutting down
    // writes every option key, most of them unchanged, and each write is a whole file synced.
    if (r.key && r.valueTo - r.valueFrom == valueLength && std::memcmp(t.bytes + r.valueFrom, value, valueLength) == 0)
        return true;
    // Lines go in with the file's own line end.
    const char* eol = "\n";
    if (t.size) {
        Line first = lineAt(t, 0);
        if (first.end < t.size && t.bytes[first.end] == '\r') eol = "\r\n";
    }
    const size_t eolLength = std::strlen(eol), keyLength = std::strlen(key), sectionLength = std::strlen(section);
    const size_t most =
        t.size + 2 * eolLength + sectionLength + 2 + eolLength + keyLength + 1 + valueLength + eolLength;
    char* out = static_cast<char*>(std::malloc(most));
    if (!out) return false;
    size_t n = 0;
    auto put = [&](const char* p, size_t k) {
        if (k) std::memcpy(out + n, p, k);
        n += k;
    };
    auto putKeyLine = [&]() {
        put(key, keyLength);
        put("=", 1);
        put(value, valueLength);
        put(eol, eolLength);
    };
    if (r.key) {
        put(t.bytes, r.keyLine.start);
        putKeyLine();
        put(t.bytes + r.keyLine.next, t.size - r.keyLine.next);
    } else if (r.section) {
        put(t.bytes, r.insertAt);
        if (r.insertAt > 0 && t.bytes[r.insertAt - 1] != '\n') put(eol, eolLength);
        putKeyLine();
        put(t.bytes + r.insertAt, t.size - r.insertAt);
    } else {
        put(t.bytes, t.size);
        if (t.size > 0) {
            if (t.bytes[t.size - 1] != '\n') put(eol, eolLength);
            put(eol, eolLength);
        }
        put("[", 1);
        put(section, sectionLength);
        put("]", 1);
        put(eol, eolLength);
        putKeyLine();
    }
    bool ok = replaceWhole(file, out, n);
    std::free(out);
    return ok;
}

void fallbackSettingsFile(const char*, char* out, size_t size) {
    // $XDG_CONFIG_HOME when it is an absolute path (a relative one is to be ignored), else
    // $HOME/.config.
    char base[4096] = "";
    const char* below = "/orth/orth.ini";
    if (!environmentVariable("XDG_CONFIG_HOME", base, sizeof base) || base[0] != '/') {
        if (!environmentVariable("HOME", base, sizeof base) || !base[0]) std::snprintf(base, sizeof base, ".");
        below = "/.config/orth/orth.ini";
    }
    std::snprintf(out, size, "%s%s", base, below);
}

bool hasRegistry() { return false; }
bool registryRead(RegistryRoot, const char*, const char*, char*, size_t) { return false; }
bool registryWriteText(RegistryRoot, const char*, const char*, const char*) { return false; }
bool registryWriteNumber(RegistryRoot, const char*, const char*, uint32_t) { return false; }
bool registryRemoveTree(RegistryRoot, const char*) { return false; }

int messageBox(void*, const char*, const char*) { return -1; }
void* beginWaitCursor() { return nullptr; }
void endWaitCursor(void*) {}

}  // namespace orth::platform
#endif
