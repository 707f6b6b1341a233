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
    KAVORI_OK = 0,                /* success */
    KAVORI_INVALID_PARAMETER = 1, /* a required pointer argument is null */
    KAVORI_STORAGE_FAILURE = 2,   /* no storage, storage not bound, value not stored, or the system call failed */
    KAVORI_INVALID_VALUE = 3,     /* the stored value breaks the setting's rule and no default replaced it */
    KAVORI_OUT_OF_MEMORY = 4,     /* memory ran out, or the product list or a product could not be created */
    KAVORI_NO_SUCH_PRODUCT = 5,   /* no list in this phase, index past the list, or no product of that name */
    KAVORI_REFUSED = 6,           /* unknown identifier, wrong group, kind or type, or no value to get */
    KAVORI_PHASE_REFUSED = 7      /* phase not reached, no further phase, not in phase 3, or page not shown */
};

/* Results of the product selection page (KAVORI_ShowSelProdDialog). */
enum { KAVORI_PAGE_NEXT = 1, KAVORI_PAGE_CANCEL = 2, KAVORI_PAGE_BACK = 12, KAVORI_PAGE_NOT_SHOWN = -1 };

/* Setup phases (KAVORI_GetPhase, KAVORI_SetPhase). */
enum {
    KAVORI_PHASE_NONE = 0,       /* before KAVORI_InitializeProductInfo, after KAVORI_DestroyInfo */
    KAVORI_PHASE_ALL = 1,        /* every product of the product information file */
    KAVORI_PHASE_CHECKED = 2,    /* products whose attribute 0x20101 is 0 */
    KAVORI_PHASE_SELECTABLE = 3, /* products whose attribute 0x20118 is 0, or AlwaysCallPlugInDLL is set */
    KAVORI_PHASE_INSTALL = 4     /* products selected, with attributes 0x20118 and 0x20119 at 0 */
};

/*
 * Setting identifiers (SettingId): group in bits 16-31 (1 general, 2 product),
 * kind in bits 8-15 (0x01 runtime attribute, kept only in memory; 0x02 setting
 * kept in an INI file; 0x04 setting kept in the registry), index in bits 0-7.
 * KAVORI_GENERAL_* and KAVORI_GENERAL_ATTR_* go to the general functions,
 * KAVORI_PRODUCT_* and KAVORI_PRODUCT_ATTR_* to the product functions. A setting
 * constant carries the setting's name, which is also its INI key or registry
 * value name. Runtime attributes without a name of their own are named by
 * their identifier.
 */
/* General runtime attributes. */
enum { KAVORI_GENERAL_ATTR_CommonComponentsSize = 0x10100 };

/* General settings. */
enum {
    KAVORI_GENERAL_SuiteName = 0x10200,
    KAVORI_GENERAL_CustomCompanyName = 0x10201,
    KAVORI_GENERAL_CustomProductName = 0x10202,
    KAVORI_GENERAL_CustomTradeMark = 0x10203,
    KAVORI_GENERAL_SupportedOS = 0x10204,
    KAVORI_GENERAL_SetupLanguage = 0x10205,
    KAVORI_GENERAL_SetupBuild = 0x10206,
    KAVORI_GENERAL_DefaultSuiteDir = 0x10207,
    KAVORI_GENERAL_ReadMeFileName = 0x10208,
    KAVORI_GENERAL_ProductInformationIni = 0x1020A,
    KAVORI_GENERAL_SourceMediaPath = 0x1020B,
    KAVORI_GENERAL_DestinationPath = 0x1020C,
    KAVORI_GENERAL_RebootNeeded = 0x1020D,
    KAVORI_GENERAL_REBOOT_NEEDED = 0x1040E,
    KAVORI_GENERAL_UpdatePending = 0x1020F,
    KAVORI_GENERAL_UPDATE_PENDING = 0x10410,
    KAVORI_GENERAL_UserMode = 0x10211,
    KAVORI_GENERAL_CheckPendingOperations = 0x10212,
    KAVORI_GENERAL_Reboot = 0x10213,
    KAVORI_GENERAL_SetupMode = 0x10214,
    KAVORI_GENERAL_OkToUpgrade = 0x10215,
    KAVORI_GENERAL_CancelIfOnePlugInFails = 0x10216,
    KAVORI_GENERAL_InstallationRootDirectory = 0x10417,
    KAVORI_GENERAL_RESULT_CODE = 0x10418,
    KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP = 0x10419,
    KAVORI_GENERAL_DestinationDir = 0x1021A,
    KAVORI_GENERAL_DestinationDirUnderProgramFiles = 0x1021B,
    KAVORI_GENERAL_LauncherWaitTimeout = 0x1021C,
    KAVORI_GENERAL_ILAUNCHER_REQUEST_REBOOT = 0x1041D,
    KAVORI_GENERAL_RESULT_SETUP = 0x1041E,
    KAVORI_GENERAL_RESULT_ILAUNCHER = 0x1041F,
    KAVORI_GENERAL_FirmwareInstallation = 0x10220,
    KAVORI_GENERAL_UninstallPassword = 0x10221,
    KAVORI_GENERAL_UseISUninstaller = 0x10222,
    KAVORI_GENERAL_SilentModePluginsLang = 0x10224,
    KAVORI_GENERAL_HbUninstFileName = 0x10225
};

/* Product runtime attributes. */
enum {
    KAVORI_PRODUCT_ATTR_Selected = 0x20100,
    KAVORI_PRODUCT_ATTR_20101 = 0x20101,
    KAVORI_PRODUCT_ATTR_20102 = 0x20102,
    KAVORI_PRODUCT_ATTR_20103 = 0x20103,
    KAVORI_PRODUCT_ATTR_20104 = 0x20104,
    KAVORI_PRODUCT_ATTR_20105 = 0x20105,
    KAVORI_PRODUCT_ATTR_20106 = 0x20106,
    KAVORI_PRODUCT_ATTR_20107 = 0x20107,
    KAVORI_PRODUCT_ATTR_InstallSize = 0x20108,
    KAVORI_PRODUCT_ATTR_20109 = 0x20109,
    KAVORI_PRODUCT_ATTR_Installed = 0x2010A,
    KAVORI_PRODUCT_ATTR_2010B = 0x2010B,
    KAVORI_PRODUCT_ATTR_2010C = 0x2010C,
    KAVORI_PRODUCT_ATTR_2010D = 0x2010D,
    KAVORI_PRODUCT_ATTR_2010E = 0x2010E,
    KAVORI_PRODUCT_ATTR_2010F = 0x2010F,
    KAVORI_PRODUCT_ATTR_20110 = 0x20110,
    KAVORI_PRODUCT_ATTR_20111 = 0x20111,
    KAVORI_PRODUCT_ATTR_20112 = 0x20112,
    KAVORI_PRODUCT_ATTR_20113 = 0x20113,
    KAVORI_PRODUCT_ATTR_20114 = 0x20114,
    KAVORI_PRODUCT_ATTR_20115 = 0x20115,
    KAVORI_PRODUCT_ATTR_20116 = 0x20116,
    KAVORI_PRODUCT_ATTR_20117 = 0x20117,
    KAVORI_PRODUCT_ATTR_20118 = 0x20118,
    KAVORI_PRODUCT_ATTR_20119 = 0x20119,
    KAVORI_PRODUCT_ATTR_2011A = 0x2011A,
    KAVORI_PRODUCT_ATTR_2011B = 0x2011B,
    KAVORI_PRODUCT_ATTR_2011C = 0x2011C,
    KAVORI_PRODUCT_ATTR_2011D = 0x2011D
};

/* Product settings. */
enum {
    KAVORI_PRODUCT_ProductName = 0x20200,
    KAVORI_PRODUCT_ShortName = 0x20201,
    KAVORI_PRODUCT_ProductID = 0x20202,
    KAVORI_PRODUCT_DisplayName = 0x20203,
    KAVORI_PRODUCT_TargetDirectory = 0x20204,
    KAVORI_PRODUCT_ProductRegKey = 0x20205,
    KAVORI_PRODUCT_ProductVersion = 0x20206,
    KAVORI_PRODUCT_SupportedOS = 0x20207,
    KAVORI_PRODUCT_CabinetFileNameForNT = 0x20208,
    KAVORI_PRODUCT_CabinetFileNameFor95 = 0x20209,
    KAVORI_PRODUCT_CabinetFileNameFor98 = 0x2020A,
    KAVORI_PRODUCT_CabinetFileNameFor2K = 0x2020B,
    KAVORI_PRODUCT_PlugInDLL = 0x2020C,
    KAVORI_PRODUCT_UnInstDLL = 0x2020D,
    KAVORI_PRODUCT_UnInstRegKey = 0x2020E,
    KAVORI_PRODUCT_UnInstDisplayName = 0x2020F,
    KAVORI_PRODUCT_RollbackFileName = 0x20210,
    KAVORI_PRODUCT_AlwaysCallPlugInDLL = 0x20211,
    KAVORI_PRODUCT_MayBeDeselected = 0x20212,
    KAVORI_PRODUCT_NotInstall = 0x20213,
    KAVORI_PRODUCT_UncheckedByDefault = 0x20214,
    KAVORI_PRODUCT_InstDependencies = 0x20215,
    KAVORI_PRODUCT_UnInstDependencies = 0x20216,
    KAVORI_PRODUCT_Visible = 0x20217,
    KAVORI_PRODUCT_Uninstallable = 0x20219,
    KAVORI_PRODUCT_NonPackedDirectory = 0x2021A,
    KAVORI_PRODUCT_InstallMode = 0x2021B,
    KAVORI_PRODUCT_RequestInstallMode = 0x2021C,
    KAVORI_PRODUCT_InstallFailed = 0x2021D,
    KAVORI_PRODUCT_CriticalFiles = 0x2021E,
    KAVORI_PRODUCT_RequiresQV = 0x2021F,
    KAVORI_PRODUCT_SupportsRollback = 0x20220,
    KAVORI_PRODUCT_ProtectionLevel = 0x20221,
    KAVORI_PRODUCT_ProductSectionName = 0x20222,
    KAVORI_PRODUCT_CabinetFileNameForME = 0x20223,
    KAVORI_PRODUCT_PreviousVersionRegistryKey = 0x20224,
    KAVORI_PRODUCT_FinishDialogActionName = 0x20225,
    KAVORI_PRODUCT_FinishDialogActionCommand = 0x20226,
    KAVORI_PRODUCT_FinishDialogActionFunction = 0x20227,
    KAVORI_PRODUCT_FinishDialogActionSelected = 0x20228,
    KAVORI_PRODUCT_Cabless = 0x20229,
    KAVORI_PRODUCT_PreviousVersionUninstallKey = 0x2022A,
    KAVORI_PRODUCT_InstallationDirectory = 0x2022B,
    KAVORI_PRODUCT_Hidden = 0x2022C,
    KAVORI_PRODUCT_SystemChanged = 0x2022D,
    KAVORI_PRODUCT_InitialSelected = 0x2022E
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
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_GetProductSetting(uint32_t dwProduct, uint32_t dwSettingId, int32_t* pnValue,
                                                           char* pchBuffer, int32_t nBufferLength);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_SetProductSetting(uint32_t dwProduct, uint32_t dwSettingId, int32_t nValue,
                                                           const char* pchValue);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_DeleteProductSetting(uint32_t dwProduct, uint32_t dwSettingId);

/* General settings, by setting identifier. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_GetGeneralSetting(uint32_t dwSettingId, int32_t* pnValue, char* pchBuffer,
                                                           int32_t nBufferLength);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_SetGeneralSetting(uint32_t dwSettingId, int32_t nValue, const char* pchValue);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_DeleteGeneralSetting(uint32_t dwSettingId);

/* Reading from and writing to the INI file or registry key where a setting is stored. */
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_ReadProductSetting(uint32_t dwProduct, uint32_t dwSettingId);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_WriteProductSetting(uint32_t dwProduct, uint32_t dwSettingId);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_ReadGeneralSetting(uint32_t dwSettingId);
KAVORI_EXPORT int32_t KAVORI_CALL KAVORI_WriteGeneralSetting(uint32_t dwSettingId);

/* Copies the message of the last failed call (cut to dwLength - 1 bytes, always terminated). */
KAVORI_EXPORT void KAVORI_CALL KAVORI_GetLastErrorMessage(char* pchBuffer, uint32_t dwLength);
/* Starts the trace log (once); see docs/trace.md for its configuration file. */
KAVORI_EXPORT void KAVORI_CALL KAVORI_StartDebugLogging(void);
/* The library's own module handle. */
KAVORI_EXPORT KAVORI_HINSTANCE KAVORI_CALL KAVORI_GetKavoriDllInstance(void);

#ifdef __cplusplus
}
#endif

#endif /* KAVORI_H */
