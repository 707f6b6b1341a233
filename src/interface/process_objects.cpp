// The process-wide objects live in this one translation unit so that they are
// built in exactly this order at load and destroyed in the reverse order at
// unload: products information, general information, the validators, then the
// root trace scope, which sets up the trace and, when it closes, stops it.
#include "interface/process_objects.h"

#include "products/products_info.h"
#include "settings/general_info.h"
#include "settings/validators.h"
#include "trace/trace_log.h"
#include "trace/trace_scope.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace {

PathBuffers g_paths;
HINSTANCE g_hModule = nullptr;

ProductsInfo g_productsInfo;
GeneralInfo g_generalInfo;

}  // namespace

// The shared validators of the settings; GetValidator gives their addresses.
const RangeValidator g_validatorZeroToOne(0, 1);
const RangeValidator g_validatorZeroToTwo(0, 2);
const RangeValidator g_validatorOneToThree(1, 3);
const NonEmptyStringValidator g_validatorNonEmpty;

namespace {

TraceScope g_rootScope("*\n");

#ifndef _WIN32
// A shared object on the host has no entry point: an object built after all
// the others stands in, so that attach comes after every construction and
// detach before the root scope closes.
struct HostEntryPoint {
    HostEntryPoint() {
        Dl_info info;
        HINSTANCE hInstance = nullptr;
        if (dladdr(reinterpret_cast<void*>(&OnProcessAttach), &info) != 0) {
            hInstance = static_cast<HINSTANCE>(info.dli_fbase);
        }
        OnProcessAttach(hInstance);
    }
    ~HostEntryPoint() { OnProcessDetach(); }
};
HostEntryPoint g_hostEntryPoint;
#endif

}  // namespace

ProductsInfo& TheProductsInfo() {
    return g_productsInfo;
}

GeneralInfo& TheGeneralInfo() {
    return g_generalInfo;
}

PathBuffers& ThePathBuffers() {
    return g_paths;
}

void OnProcessAttach(HINSTANCE hInstance) {
    g_hModule = hInstance;
    TraceLog::Print(kPrintInfo, 0, "Attach to the process [%X:%X]\n", static_cast<unsigned>(GetCurrentProcessId()),
                    static_cast<unsigned>(GetCurrentThreadId()));
}

void OnProcessDetach() {
    TraceLog::Print(kPrintInfo, 0, "Detach from the process [%X:%X]\n", static_cast<unsigned>(GetCurrentProcessId()),
                    static_cast<unsigned>(GetCurrentThreadId()));
}

#ifdef _WIN32
// A thread inside a call may hold the trace lock while it waits for the
// loader lock, which the system holds here (its debugger output can, and so
// can a module path lookup): waiting for the trace lock here would hang both
// threads, and every thread started after them. The line is left out instead.
void OnThreadAttach() {
    if (TraceLog::TryLock()) {
        TraceLog::Print(kPrintInfo, 0, "Attach to the thread [%X]\n", static_cast<unsigned>(GetCurrentThreadId()));
        TraceLog::Unlock();
    }
}

void OnThreadDetach() {
    if (TraceLog::TryLock()) {
        TraceLog::Print(kPrintInfo, 0, "Detach from the thread [%X]\n", static_cast<unsigned>(GetCurrentThreadId()));
        TraceLog::Unlock();
    }
}
#endif

HINSTANCE TheModuleHandle() {
    return g_hModule;
}
