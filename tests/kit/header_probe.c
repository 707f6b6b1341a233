/*
 * Compiled as every C and C++ standard an installer may use (header_table.cmake):
 * kavori.h must compile cleanly under strict warnings, declare each function
 * with the parameter and result types installers rely on, and keep the values
 * of its constants. C89 style, so that the oldest row accepts it too.
 */
#include "kavori.h"

/* A negative array size stops the compiler where a fact does not hold. */
#define KAVORI_PROBE(name, fact) typedef char name[(fact) ? 1 : -1]

KAVORI_PROBE(ResultCodes, KAVORI_OK == 0 && KAVORI_INVALID_PARAMETER == 1 && KAVORI_STORAGE_FAILURE == 2 &&
                              KAVORI_INVALID_VALUE == 3 && KAVORI_OUT_OF_MEMORY == 4 && KAVORI_NO_SUCH_PRODUCT == 5 &&
                              KAVORI_REFUSED == 6 && KAVORI_PHASE_REFUSED == 7);
KAVORI_PROBE(PageResults,
             KAVORI_PAGE_NEXT == 1 && KAVORI_PAGE_BACK == 12 && KAVORI_PAGE_CANCEL == 2 && KAVORI_PAGE_NOT_SHOWN == -1);
KAVORI_PROBE(Phases, KAVORI_PHASE_NONE == 0 && KAVORI_PHASE_INSTALL == 4);
KAVORI_PROBE(SettingIdentifiers,
             KAVORI_GENERAL_ATTR_CommonComponentsSize == 0x10100 && KAVORI_GENERAL_HbUninstFileName == 0x10225 &&
                 KAVORI_PRODUCT_ATTR_Selected == 0x20100 && KAVORI_PRODUCT_InstallationDirectory == 0x2022B);
KAVORI_PROBE(FixedWidthTypes, sizeof(int32_t) == 4 && sizeof(uint32_t) == 4);

/* Each function, assigned to a pointer of the type it must have: a different
 * parameter or result type fails as an incompatible pointer. */
typedef struct KavoriFunctions {
    int32_t(KAVORI_CALL* pfnInitializeGeneralInfo)(const char*, const char*);
    int32_t(KAVORI_CALL* pfnInitializeProductInfo)(const char*, const char*, uint32_t*);
    void(KAVORI_CALL* pfnDestroyInfo)(void);
    int32_t(KAVORI_CALL* pfnSetPhase)(uint32_t, uint32_t*);
    uint32_t(KAVORI_CALL* pfnGetPhase)(void);
    int32_t(KAVORI_CALL* pfnNextPhase)(uint32_t*);
    int32_t(KAVORI_CALL* pfnShowSelProdDialog)(const char*, KAVORI_HWND, const char*, uint32_t, int32_t*, uint32_t*);
    int32_t(KAVORI_CALL* pfnGetProductIndex)(const char*, uint32_t*);
    int32_t(KAVORI_CALL* pfnGetProductSetting)(uint32_t, uint32_t, int32_t*, char*, int32_t);
    int32_t(KAVORI_CALL* pfnSetProductSetting)(uint32_t, uint32_t, int32_t, const char*);
    int32_t(KAVORI_CALL* pfnDeleteProductSetting)(uint32_t, uint32_t);
    int32_t(KAVORI_CALL* pfnGetGeneralSetting)(uint32_t, int32_t*, char*, int32_t);
    int32_t(KAVORI_CALL* pfnSetGeneralSetting)(uint32_t, int32_t, const char*);
    int32_t(KAVORI_CALL* pfnDeleteGeneralSetting)(uint32_t);
    int32_t(KAVORI_CALL* pfnReadProductSetting)(uint32_t, uint32_t);
    int32_t(KAVORI_CALL* pfnWriteProductSetting)(uint32_t, uint32_t);
    int32_t(KAVORI_CALL* pfnReadGeneralSetting)(uint32_t);
    int32_t(KAVORI_CALL* pfnWriteGeneralSetting)(uint32_t);
    void(KAVORI_CALL* pfnGetLastErrorMessage)(char*, uint32_t);
    void(KAVORI_CALL* pfnStartDebugLogging)(void);
    KAVORI_HINSTANCE(KAVORI_CALL* pfnGetKavoriDllInstance)(void);
} KavoriFunctions;

KavoriFunctions* KavoriProbeFunctions(void);

KavoriFunctions* KavoriProbeFunctions(void) {
    static KavoriFunctions functions = {KAVORI_InitializeGeneralInfo,
                                        KAVORI_InitializeProductInfo,
                                        KAVORI_DestroyInfo,
                                        KAVORI_SetPhase,
                                        KAVORI_GetPhase,
                                        KAVORI_NextPhase,
                                        KAVORI_ShowSelProdDialog,
                                        KAVORI_GetProductIndex,
                                        KAVORI_GetProductSetting,
                                        KAVORI_SetProductSetting,
                                        KAVORI_DeleteProductSetting,
                                        KAVORI_GetGeneralSetting,
                                        KAVORI_SetGeneralSetting,
                                        KAVORI_DeleteGeneralSetting,
                                        KAVORI_ReadProductSetting,
                                        KAVORI_WriteProductSetting,
                                        KAVORI_ReadGeneralSetting,
                                        KAVORI_WriteGeneralSetting,
                                        KAVORI_GetLastErrorMessage,
                                        KAVORI_StartDebugLogging,
                                        KAVORI_GetKavoriDllInstance};
    return &functions;
}
