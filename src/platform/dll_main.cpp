// Start-up and shut-down notifications of the Windows DLL.
#ifdef _WIN32
#include <windows.h>

#include "engine/lock.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    static bool attached = false;
    if (reason == DLL_PROCESS_ATTACH && !attached) {
        attached = true;
        orth::lockAttach();
    }
    return TRUE;
}
#endif
