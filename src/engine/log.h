// The diagnostic log: one time-stamped line per failure an exported function detects, and a
// few successes. Off until a file is named; the file is opened and closed for every line.
#pragma once

#if defined(__MINGW32__)
#define ORTH_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define ORTH_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif

namespace orth {

// Formats are the engine's own constants; outside text only ever enters as an argument.
void writeLog(const char* format, ...) ORTH_PRINTF(1, 2);

// The current log path ("" when logging is off); for tests and the application layer.
const char* logPath();

}  // namespace orth
