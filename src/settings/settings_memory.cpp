#include "settings/settings_memory.h"

namespace {

// Allocations left before the switch trips; negative: never.
int g_nAllocationsLeft = -1;

}  // namespace

namespace SettingsMemory {

bool MayAllocate() {
    if (g_nAllocationsLeft < 0) {
        return true;
    }
    if (g_nAllocationsLeft == 0) {
        return false;
    }
    --g_nAllocationsLeft;
    return true;
}

void FailAfter(int nAllowed) {
    g_nAllocationsLeft = nAllowed < 0 ? 0 : nAllowed;
}

void Restore() {
    g_nAllocationsLeft = -1;
}

}  // namespace SettingsMemory
