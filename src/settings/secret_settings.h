// Settings whose values never reach the trace: the trace shows a fixed mask.
#pragma once

#include "platform/platform.h"

#include "kavori.h"

constexpr char kSecretMask[] = "********";

// The rows marked secret when a repository is built; the repository answers
// for every identifier that reaches them.
inline bool IsSecretSetting(DWORD dwId) {
    return dwId == KAVORI_GENERAL_UninstallPassword;
}
