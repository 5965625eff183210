// The library's attach and detach notifications, at the top of the library: attaching
// readies the engine lock; detaching lets the application layer write its settings back and
// close its session. Windows calls DllMain; on Linux the same work hangs from the shared
// object's constructor and destructor, which run at load and at dlclose or normal exit. Only
// the shared library carries this file: a program linked with the static library decides for
// itself when to shut down.
#include "app/managed_session.h"

#ifdef _WIN32
namespace {
constexpr unsigned long kProcessDetach = 0;  // DLL_PROCESS_DETACH
constexpr unsigned long kProcessAttach = 1;  // DLL_PROCESS_ATTACH
}  // namespace

extern "C" int __stdcall DllMain(void*, unsigned long reason, void*) {
    static bool attached = false;
    if (reason == kProcessAttach && !attached) {
        attached = true;
        orth::app::onProcessAttach();
    } else if (reason == kProcessDetach) {
        orth::app::onProcessDetach();
    }
    return 1;
}
#else
__attribute__((constructor)) static void orthAttach() { orth::app::onProcessAttach(); }
__attribute__((destructor)) static void orthDetach() { orth::app::onProcessDetach(); }
#endif
