// The process-wide last-error message and the texts that fill it.
#pragma once

#include "settings/status.h"

#include <cstddef>

// What failed, for the error formatter's texts.
enum OperationKind : int {
    kOperationGeneralRead = 1,
    kOperationGeneralWrite = 2,
    kOperationProductRead = 3,
    kOperationProductWrite = 4,
};

namespace LastError {

constexpr size_t kMessageSize = 1024;

void Clear();
// Copies the text, cut to kMessageSize - 1 characters.
void Set(const char* pchText);
const char* Get();
// "Invalid parameter in the function %s"; returns kStatusInvalidParameter.
Status InvalidParameter(const char* pchFunction);
// Builds the message of a failed read or write and returns the status unchanged.
// Either name may be none.
Status Format(OperationKind nKind, Status nStatus, const char* pchSetting, const char* pchProduct);

}  // namespace LastError
