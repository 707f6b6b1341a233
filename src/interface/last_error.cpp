/*
 * Keeps one process-wide message buffer and builds the texts of failed calls for it.
 * InvalidParameter and Format compose in a local buffer, store the result through Set and hand
 * back a status, so an exported function can record and return a failure in one statement. Nothing
 * here locks; callers take turns through the export lock.
 */
#include "interface/last_error.h"

#include "text/bounded_copy.h"

#include <cstdio>

namespace {

char g_szMessage[LastError::kMessageSize];

// Passing null for %s is undefined in snprintf, so a missing name is printed as "(null)".
const char* OrNull(const char* pchText) {
    return pchText != nullptr ? pchText : "(null)";
}

}  // namespace

namespace LastError {

void Clear() {
    g_szMessage[0] = '\0';
}

// An empty text leaves the same state as Clear.
void Set(const char* pchText) {
    CopyBounded(g_szMessage, kMessageSize, pchText);
}

// Returns the shared buffer itself: the next Clear or Set changes the text, so copy it while still
// holding the export lock.
const char* Get() {
    return g_szMessage;
}

Status InvalidParameter(const char* pchFunction) {
    char szWork[kMessageSize] = {};
    std::snprintf(szWork, sizeof(szWork), "Invalid parameter in the function %s", OrNull(pchFunction));
    Set(szWork);
    return kStatusInvalidParameter;
}

// For example, a product write with kStatusStorageFailure, setting "X" and no product gives
// "Unable to write setting X for the product (null)". A general operation ignores pchProduct.
Status Format(OperationKind nKind, Status nStatus, const char* pchSetting, const char* pchProduct) {
    char szWork[kMessageSize] = {};
    bool bWrite = nKind == kOperationGeneralWrite || nKind == kOperationProductWrite;
    bool bProduct = nKind == kOperationProductRead || nKind == kOperationProductWrite;
    const char* pchVerb = bWrite ? "write" : "read";
    const char* pchGerund = bWrite ? "writing" : "reading";
    const char* pchName = OrNull(pchSetting);
    const char* pchOwner = OrNull(pchProduct);
    switch (nStatus) {
        case kStatusStorageFailure:
            if (bProduct) {
                std::snprintf(szWork, sizeof(szWork), "Unable to %s setting %s for the product %s", pchVerb, pchName,
                              pchOwner);
            } else {
                std::snprintf(szWork, sizeof(szWork), "Unable to %s general setting %s", pchVerb, pchName);
            }
            break;
        case kStatusInvalidValue:
            if (bProduct) {
                std::snprintf(szWork, sizeof(szWork), "Setting %s for the product %s is invalid\n", pchName, pchOwner);
            } else {
                std::snprintf(szWork, sizeof(szWork), "General setting %s is invalid\n", pchName);
            }
            break;
        case kStatusNoMemory:
            if (bProduct) {
                std::snprintf(szWork, sizeof(szWork),
                              "Memory allocation failed during %s setting %s for the product %s\n", pchGerund, pchName,
                              pchOwner);
            } else {
                std::snprintf(szWork, sizeof(szWork), "Memory allocation failed during %s general setting %s\n",
                              pchGerund, pchName);
            }
            break;
        // Every other status lands here, even kStatusOk, so call this only after a failure.
        default:
            if (bProduct) {
                std::snprintf(szWork, sizeof(szWork),
                              "Unspecified error has occured during %s setting %s for the product %s\n", pchGerund,
                              pchName, pchOwner);
            } else {
                std::snprintf(szWork, sizeof(szWork), "Unspecified error has occured during %s general setting %s\n",
                              pchGerund, pchName);
            }
            break;
    }
    // snprintf has already cut an overlong text to fit, terminator included.
    Set(szWork);
    return nStatus;
}

}  // namespace LastError
