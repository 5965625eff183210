// The Windows console the tool may write to.
#pragma once

namespace cli {

// The tool writes UTF-8. A Windows console shows bytes in its own code page (1252, 850, 437:
// the usual ones), and the C runtime may convert them once more on the way, so "crème" would
// come out as "crÃ¨me". When stdout or stderr is a console, this routes what the runtime writes
// there through a pipe to a thread that hands it to the console as UTF-16 (WriteConsoleW), which
// every console shows as written, whatever its code page; the code pages stay as the user set
// them. Bytes that are not UTF-8 (a file name from the ANSI command line, on Windows versions
// that ignore the tool's manifest and its UTF-8 code page) are shown in the ANSI code page.
// Files and pipes are not touched, and neither is standard input. What was written reaches the
// console in order, and all of it before the process ends normally. Afterwards the standard
// handles of a console stream name the pipe: code that must talk to the console itself opens
// "CONOUT$". Does nothing outside Windows.
void useUnicodeConsole();

}  // namespace cli
