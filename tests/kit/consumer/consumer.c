/*
 * An installer author's program on the sample suite. It calls kavori.dll
 * through the import library it was linked with, never through LoadLibrary:
 * the system loaded the library before main.
 *   consumer SUITE_DIRECTORY
 * Exits with 0 when the library answered as expected.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "kavori.h"

/* Takes the library through one pass: the module handle, a refused call, the general information,
   the products, and the phase after KAVORI_DestroyInfo. Expect counts a failure and lets the run
   go on, so one run lists each expectation that did not hold, and the count decides the exit code.
   The order matters, as later checks use paths and the product index left by earlier calls. */
static int g_nFailures = 0;

/* pchWhat words what should hold, so the printed line names the broken expectation. */
static void Expect(int bHolds, const char* pchWhat) {
    if (!bHolds) {
        printf("FAILED: %s\n", pchWhat);
        ++g_nFailures;
    }
}

static void SuiteFile(char* pchPath, size_t cbPath, const char* pchDir, const char* pchName) {
    /* A path that does not fit is cut, with its terminator kept. */
    snprintf(pchPath, cbPath, "%s\\%s", pchDir, pchName);
}

int main(int argc, char** argv) {
    char szPath1[MAX_PATH];
    char szPath2[MAX_PATH];
    char szText[1024];
    uint32_t dwCount = 0;
    uint32_t dwIndex = 0;
    int32_t nValue = 0;
    if (argc != 2) {
        printf("usage: consumer SUITE_DIRECTORY\n");
        return 2;
    }

    Expect(KAVORI_GetKavoriDllInstance() != NULL && KAVORI_GetKavoriDllInstance() == GetModuleHandleA("kavori.dll"),
           "the library's own module handle is the kavori.dll loaded with the program");

    /* The second path is a real one, so the null first path is the only reason for a refusal. The
       call after it uses szPath2 again. */
    SuiteFile(szPath2, sizeof(szPath2), argv[1], "hbsetup.ini");
    Expect(KAVORI_InitializeGeneralInfo(NULL, szPath2) == KAVORI_INVALID_PARAMETER, "a null path is refused");
    KAVORI_GetLastErrorMessage(szText, sizeof(szText));
    Expect(strcmp(szText, "Invalid parameter in the function KAVORI_InitializeGeneralInfo") == 0,
           "the refusal leaves its message");

    SuiteFile(szPath1, sizeof(szPath1), argv[1], "harbell.ini");
    Expect(KAVORI_InitializeGeneralInfo(szPath1, szPath2) == KAVORI_OK, "the general information is read");
    /* The && keeps strcmp from judging the older message still in szText when the call fails. */
    Expect(KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, NULL, szText, sizeof(szText)) == KAVORI_OK &&
               strcmp(szText, "Harbell") == 0,
           "SuiteName is Harbell");
    Expect(KAVORI_GetGeneralSetting(KAVORI_GENERAL_SetupMode, &nValue, NULL, 0) == KAVORI_OK && nValue == 1,
           "SetupMode is 1");

    SuiteFile(szPath1, sizeof(szPath1), argv[1], "products.ini");
    SuiteFile(szPath2, sizeof(szPath2), argv[1], "plugins.ini");
    Expect(KAVORI_InitializeProductInfo(szPath1, szPath2, &dwCount) == KAVORI_OK && dwCount == 5,
           "the five products are read");
    Expect(KAVORI_GetPhase() == KAVORI_PHASE_ALL, "phase 1 follows");
    /* Indexes count from 0, so the third product has index 2. */
    Expect(KAVORI_GetProductIndex("harbell courier", &dwIndex) == KAVORI_OK && dwIndex == 2,
           "the mail product is the third");
    Expect(KAVORI_GetProductSetting(dwIndex, KAVORI_PRODUCT_DisplayName, NULL, szText, sizeof(szText)) == KAVORI_OK &&
               strcmp(szText, "Harbell Courier Mail") == 0,
           "its display name is read");

    KAVORI_DestroyInfo();
    Expect(KAVORI_GetPhase() == KAVORI_PHASE_NONE, "phase 0 after KAVORI_DestroyInfo");

    if (g_nFailures == 0) {
        printf("The library answered as expected.\n");
    }
    return g_nFailures == 0 ? 0 : 1;
}
