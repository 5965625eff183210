/*
 * Keeps the path of the diagnostic log, appends time-stamped lines to it, and hands out the
 * engine's version number. The path is the log's only state: while it is empty every line is
 * dropped, so setting or clearing it starts or stops logging.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/limits.h"
#include "orth.h"
#include "platform/platform.h"

namespace {
char gLogPath[orth::kPathBufferSize] = "";
constexpr const char kRevision[] = "$Revision: 5.14.7 $";

void vwriteLog(const char* format, va_list args) {
    orth::platform::LocalTime t = orth::platform::localTimeNow();
    if (gLogPath[0] == '\0') return;
    char line[2048];
    int n = std::snprintf(line, sizeof line, "%02d:%02d:%02d ", t.hour, t.minute, t.second);
    // The time takes 9 characters, leaving the message at most 2037. vsnprintf returns the length
    // it wanted, so a message of 3000 gives used = 3009, cut to 2046 to keep two bytes for the
    // newline and NUL.
    int m = std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n) - 1, format, args);
    size_t used = static_cast<size_t>(n) + (m < 0 ? 0 : static_cast<size_t>(m));
    if (used > sizeof line - 2) used = sizeof line - 2;
    line[used] = '\n';
    line[used + 1] = '\0';
    orth::platform::appendText(gLogPath, line);
}
}  // namespace

namespace orth {

void writeLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vwriteLog(format, args);
    va_end(args);
}

const char* logPath() { return gLogPath; }

}  // namespace orth

extern "C" ORTH_API void ORTH_CALL ORTH_SetDebugFile(const char* path) {
    char date[32];
    if (!path) {
        // The closing line must go out before the path is cleared, or it would be dropped.
        if (gLogPath[0]) {
            orth::platform::dateText(date);
            orth::writeLog("Logging stopped at %s", date);
        }
        gLogPath[0] = '\0';
        return;
    }
    std::snprintf(gLogPath, sizeof gLogPath, "%s", path);
    if (!gLogPath[0]) return;
    orth::platform::dateText(date);
    orth::writeLog("Logging started at %s", date);
    orth::writeLog("Veritor Spelling Checker Engine %s", kRevision);
}

extern "C" ORTH_API char* ORTH_CALL ORTH_Version(char* buffer, uint16_t size) {
    if (!buffer || size == 0) return buffer;
    // The version is the revision string's text between its first and second blank.
    const char* start = std::strchr(kRevision, ' ') + 1;
    size_t length = static_cast<size_t>(std::strchr(start, ' ') - start);
    size_t room = static_cast<size_t>(size) - 1;
    size_t copied = length < room ? length : room;
    std::memcpy(buffer, start, copied);
    // Zeroes all the rest of the buffer: size 10 gets 5.14.7 and four zeros, size 4 gets 5.1 and
    // one.
    std::memset(buffer + copied, 0, room - copied + 1);
    return buffer;
}
