// Status codes shared by the settings layer and the exports' results.
#pragma once

#include "platform/platform.h"

#include "kavori.h"

enum Status : LONG {
    kStatusOk = 0,
    kStatusInvalidParameter = 1,
    kStatusStorageFailure = 2,
    kStatusInvalidValue = 3,
    kStatusNoMemory = 4,
    kStatusNoSuchProduct = 5,
    kStatusRefused = 6,
    kStatusPhaseRefused = 7,
};

// The exports hand statuses out as their results, so each one is the public
// result code of the same meaning.
constexpr bool IsResultCode(Status nStatus, int nResult) {
    return static_cast<int>(nStatus) == nResult;
}
static_assert(IsResultCode(kStatusOk, KAVORI_OK));
static_assert(IsResultCode(kStatusInvalidParameter, KAVORI_INVALID_PARAMETER));
static_assert(IsResultCode(kStatusStorageFailure, KAVORI_STORAGE_FAILURE));
static_assert(IsResultCode(kStatusInvalidValue, KAVORI_INVALID_VALUE));
static_assert(IsResultCode(kStatusNoMemory, KAVORI_OUT_OF_MEMORY));
static_assert(IsResultCode(kStatusNoSuchProduct, KAVORI_NO_SUCH_PRODUCT));
static_assert(IsResultCode(kStatusRefused, KAVORI_REFUSED));
static_assert(IsResultCode(kStatusPhaseRefused, KAVORI_PHASE_REFUSED));
