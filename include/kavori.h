/*
 * kavori.h - the interface of kavori.dll for installers.
 *
 * kavori keeps what a suite installer needs to know: the suite-wide ("general")
 * settings, the suite's products in four phase lists, the product selection
 * page, and a trace of every call. Load the library (LoadLibraryA and
 * GetProcAddress, or link with kavori.lib), then call the functions below.
 * Every function uses the C calling convention (cdecl) and ANSI strings.
 */
#ifndef KAVORI_H
#define KAVORI_H

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
typedef HWND KAVORI_HWND;
typedef HINSTANCE KAVORI_HINSTANCE;
#define KAVORI_CALL __cdecl
#define KAVORI_EXPORT
#else
typedef struct HWND__* KAVORI_HWND;
typedef struct HINSTANCE__* KAVORI_HINSTANCE;
#define KAVORI_CALL
#if defined(KAVORI_BUILDING_LIBRARY)
#define KAVORI_EXPORT __attribute__((visibility("default")))
#else
#define KAVORI_EXPORT
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes: every function that returns a result returns one of these. */
enum {
    KAVORI_OK = 0,                 /* success */
    KAVORI_INVALID_PARAMETER = 1,  /* a required pointer argument is null */
    KAVORI_STORAGE_FAILURE = 2,    /* no storage, storage not bound, value not stored, or the system call failed */
    KAVORI_INVALID_VALUE = 3,      /* the stored value breaks the setting's rule and no default replaced it */
    KAVORI_OUT_OF_MEMORY = 4,      /* memory ran out, or the product list or a product could not be created */
    KAVORI_NO_SUCH_PRODUCT = 5,    /* no list in this phase, index past the list, or no product of that name */
    KAVORI_REFUSED = 6,            /* unknown identifier, wrong group, kind or type, or no value to get */
    KAVORI_PHASE_REFUSED = 7       /* phase not reached, no further phase, not in phase 3, or page not shown */
};

/* Results of the product selection page (KAVORI_ShowSelProdDialog). */
enum {
    KAVORI_PAGE_NEXT = 1,
    KAVORI_PAGE_CANCEL = 2,
    KAVORI_PAGE_BACK = 12,
    KAVORI_PAGE_NOT_SHOWN = -1
};

/* Setup phases (KAVORI_GetPhase, KAVORI_SetPhase). */
enum {
    KAVORI_PHASE_NONE = 0,       /* before KAVORI_InitializeProductInfo, after KAVORI_DestroyInfo */
    KAVORI_PHASE_ALL = 1,        /* every product of the product information file */
    KAVORI_PHASE_CHECKED = 2,    /* products whose attribute 0x20101 is 0 */
    KAVORI_PHASE_SELECTABLE = 3, /* products whose attribute 0x20118 is 0, or AlwaysCallPlugInDLL is set */
    KAVORI_PHASE_INSTALL = 4     /* products selected, with attributes 0x20118 and 0x20119 at 0 */
};

/* General information: binds the two general INI files and reads the general settings. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_InitializeGeneralInfo(const char* pchPath1, const char* pchPath2);
/* Reads the products and enters phase 1; *pdwCount (may be null) receives the product count. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_InitializeProductInfo(const char* pchPath1, const char* pchPath2,
                                                               uint32_t* pdwCount);
/* Back to phase 0 without products. */
KAVORI_EXPORT void KAVORI_CALL KAVORI_DestroyInfo(void);
/* Makes a phase already reached current again. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_SetPhase(uint32_t dwPhase, uint32_t* pdwCount);
/* The current phase, 0 to 4. */
KAVORI_EXPORT uint32_t KAVORI_CALL KAVORI_GetPhase(void);
/* Derives the next phase's list from the current one. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_NextPhase(uint32_t* pdwCount);
/* Shows the product selection page in phase 3; *pnDialogResult gets a KAVORI_PAGE_ value. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_ShowSelProdDialog(const char* pchModulePath, KAVORI_HWND hwndParent,
                                                           const char* pchCaption, uint32_t dwBitmapId,
                                                           int32_t* pnDialogResult, uint32_t* pdwCount);
/* Position of the named product (case-insensitive) in the current phase's list. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_GetProductIndex(const char* pchName, uint32_t* pdwIndex);

/* Product settings, by position in the current phase's list and setting identifier. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_GetProductSetting(uint32_t dwProduct, uint32_t dwSettingId,
                                                           int32_t* pnValue, char* pchBuffer,
                                                           int32_t nBufferLength);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_SetProductSetting(uint32_t dwProduct, uint32_t dwSettingId,
                                                           int32_t nValue, const char* pchValue);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_DeleteProductSetting(uint32_t dwProduct, uint32_t dwSettingId);

/* General settings, by setting identifier. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_GetGeneralSetting(uint32_t dwSettingId, int32_t* pnValue,
                                                           char* pchBuffer, int32_t nBufferLength);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_SetGeneralSetting(uint32_t dwSettingId, int32_t nValue,
                                                           const char* pchValue);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_DeleteGeneralSetting(uint32_t dwSettingId);

/* Reading from and writing to the INI file or registry key where a setting is stored. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_ReadProductSetting(uint32_t dwProduct, uint32_t dwSettingId);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_WriteProductSetting(uint32_t dwProduct, uint32_t dwSettingId);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_ReadGeneralSetting(uint32_t dwSettingId);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_WriteGeneralSetting(uint32_t dwSettingId);

/* Copies the message of the last failed call (cut to dwLength - 1 bytes, always terminated). */
KAVORI_EXPORT void KAVORI_CALL KAVORI_GetLastErrorMessage(char* pchBuffer, uint32_t dwLength);
/* Starts the trace log (once); see the trace configuration file in the README. */
KAVORI_EXPORT void KAVORI_CALL KAVORI_StartDebugLogging(void);
/* The library's own module handle. */
KAVORI_EXPORT KAVORI_HINSTANCE KAVORI_CALL KAVORI_GetKavoriDllInstance(void);

#ifdef __cplusplus
}
#endif

#endif /* KAVORI_H */
