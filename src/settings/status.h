// Status codes shared by the settings layer and the exports' results.
#pragma once

#include "platform/platform.h"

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
