// The DLL entry point. The runtime calls it after the process-wide objects are
// built at load, and before they are destroyed at unload. It never takes the
// export lock: the loader lock is held here, and a call that holds the export
// lock may be waiting for the loader lock (the page loads its resource module).
#ifdef _WIN32
#include "interface/process_objects.h"
#include "trace/trace_log.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*pReserved*/) {
    switch (dwReason) {
        case DLL_PROCESS_ATTACH:
            OnProcessAttach(hInstance);
            break;
        case DLL_PROCESS_DETACH:
            OnProcessDetach();
            break;
        case DLL_THREAD_ATTACH:
            TraceLog::Print(kPrintInfo, 0, "Attach to the thread [%X]\n", static_cast<unsigned>(GetCurrentThreadId()));
            break;
        case DLL_THREAD_DETACH:
            TraceLog::Print(kPrintInfo, 0, "Detach from the thread [%X]\n",
                            static_cast<unsigned>(GetCurrentThreadId()));
            break;
        default:
            break;
    }
    return TRUE;
}
#endif
