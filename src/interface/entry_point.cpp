// The DLL entry point. The runtime calls it after the process-wide objects are
// built at load, and before they are destroyed at unload. It never takes the
// export lock: the loader lock is held here, and a call that holds the export
// lock may be waiting for the loader lock (the page loads its resource module).
#ifdef _WIN32
#include "interface/process_objects.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*pReserved*/) {
    switch (dwReason) {
        case DLL_PROCESS_ATTACH:
            OnProcessAttach(hInstance);
            break;
        case DLL_PROCESS_DETACH:
            OnProcessDetach();
            break;
        case DLL_THREAD_ATTACH:
            OnThreadAttach();
            break;
        case DLL_THREAD_DETACH:
            OnThreadDetach();
            break;
        default:
            break;
    }
    return TRUE;
}
#endif
