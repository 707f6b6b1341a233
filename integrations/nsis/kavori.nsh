; kavori.nsh - kavori.dll for NSIS installers.
;
; One macro for each function of kavori.dll, called through the System
; plug-in with the C calling convention. For ANSI installers (Unicode false)
; and Unicode ones (Unicode true) alike: every text goes to the library as an
; ANSI string. In a Unicode installer each text is checked first: one with a
; character outside the system's ANSI code page (which would otherwise arrive
; as '?' or as a look-alike letter) is refused, the library is not called, the
; macro's result is ${KAVORI_INVALID_PARAMETER} (its counts and indexes 0),
; and KAVORI_GetLastErrorMessage says which function and which text. Texts the
; library hands back come back as they were in both kinds of installer.
;
;   !include "kavori.nsh"
;   InitPluginsDir
;   File "/oname=$PLUGINSDIR\kavori.dll" "path\to\kavori.dll"
;   !insertmacro KAVORI_Load "$PLUGINSDIR\kavori.dll" $0
;   !insertmacro KAVORI_InitializeGeneralInfo "$PLUGINSDIR\setup.ini" "$PLUGINSDIR\common.ini" $0
;
; Inputs come first, then the variables that receive the outputs: any
; variable will do ($0, $R5, or one of your own). A macro changes nothing but
; its output variables. Every input goes through the stack, never into the
; text of the call, so a value with quotes or brackets in it stays one value.
; Texts that the library hands back are cut to ${NSIS_MAX_STRLEN} - 1
; characters.
;
; The constants below are those of kavori.h, with the same names and values.

!ifndef KAVORI_NSH_INCLUDED
!define KAVORI_NSH_INCLUDED

!include LogicLib.nsh

; The module every call goes to. KAVORI_Load loads it from a full path; once
; loaded, the system finds it by this name without searching for a file.
!ifndef KAVORI_MODULE
!define KAVORI_MODULE kavori
!endif

; ---- result codes ---------------------------------------------------------
!define KAVORI_OK 0
!define KAVORI_INVALID_PARAMETER 1
!define KAVORI_STORAGE_FAILURE 2
!define KAVORI_INVALID_VALUE 3
!define KAVORI_OUT_OF_MEMORY 4
!define KAVORI_NO_SUCH_PRODUCT 5
!define KAVORI_REFUSED 6
!define KAVORI_PHASE_REFUSED 7

; ---- results of the product selection page (KAVORI_ShowSelProdDialog) ---
!define KAVORI_PAGE_NEXT 1
!define KAVORI_PAGE_CANCEL 2
!define KAVORI_PAGE_BACK 12
!define KAVORI_PAGE_NOT_SHOWN -1

; ---- setup phases (KAVORI_GetPhase, KAVORI_SetPhase) ----------------------
!define KAVORI_PHASE_NONE 0
!define KAVORI_PHASE_ALL 1
!define KAVORI_PHASE_CHECKED 2
!define KAVORI_PHASE_SELECTABLE 3
!define KAVORI_PHASE_INSTALL 4

; ---- setting identifiers ----------------------------------------------------
; The group in bits 16-31 (1 general, 2 product), the kind in bits 8-15 (0x01
; runtime attribute, 0x02 INI setting, 0x04 registry setting). A setting's
; name is its INI key or registry value name.

; General runtime attributes.
!define KAVORI_GENERAL_ATTR_CommonComponentsSize 0x10100

; General settings.
!define KAVORI_GENERAL_SuiteName 0x10200
!define KAVORI_GENERAL_CustomCompanyName 0x10201
!define KAVORI_GENERAL_CustomProductName 0x10202
!define KAVORI_GENERAL_CustomTradeMark 0x10203
!define KAVORI_GENERAL_SupportedOS 0x10204
!define KAVORI_GENERAL_SetupLanguage 0x10205
!define KAVORI_GENERAL_SetupBuild 0x10206
!define KAVORI_GENERAL_DefaultSuiteDir 0x10207
!define KAVORI_GENERAL_ReadMeFileName 0x10208
!define KAVORI_GENERAL_ProductInformationIni 0x1020A
!define KAVORI_GENERAL_SourceMediaPath 0x1020B
!define KAVORI_GENERAL_DestinationPath 0x1020C
!define KAVORI_GENERAL_RebootNeeded 0x1020D
!define KAVORI_GENERAL_REBOOT_NEEDED 0x1040E
!define KAVORI_GENERAL_UpdatePending 0x1020F
!define KAVORI_GENERAL_UPDATE_PENDING 0x10410
!define KAVORI_GENERAL_UserMode 0x10211
!define KAVORI_GENERAL_CheckPendingOperations 0x10212
!define KAVORI_GENERAL_Reboot 0x10213
!define KAVORI_GENERAL_SetupMode 0x10214
!define KAVORI_GENERAL_OkToUpgrade 0x10215
!define KAVORI_GENERAL_CancelIfOnePlugInFails 0x10216
!define KAVORI_GENERAL_InstallationRootDirectory 0x10417
!define KAVORI_GENERAL_RESULT_CODE 0x10418
!define KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP 0x10419
!define KAVORI_GENERAL_DestinationDir 0x1021A
!define KAVORI_GENERAL_DestinationDirUnderProgramFiles 0x1021B
!define KAVORI_GENERAL_LauncherWaitTimeout 0x1021C
!define KAVORI_GENERAL_ILAUNCHER_REQUEST_REBOOT 0x1041D
!define KAVORI_GENERAL_RESULT_SETUP 0x1041E
!define KAVORI_GENERAL_RESULT_ILAUNCHER 0x1041F
!define KAVORI_GENERAL_FirmwareInstallation 0x10220
!define KAVORI_GENERAL_UninstallPassword 0x10221
!define KAVORI_GENERAL_UseISUninstaller 0x10222
!define KAVORI_GENERAL_SilentModePluginsLang 0x10224
!define KAVORI_GENERAL_HbUninstFileName 0x10225

; Product runtime attributes.
!define KAVORI_PRODUCT_ATTR_Selected 0x20100
!define KAVORI_PRODUCT_ATTR_20101 0x20101
!define KAVORI_PRODUCT_ATTR_20102 0x20102
!define KAVORI_PRODUCT_ATTR_20103 0x20103
!define KAVORI_PRODUCT_ATTR_20104 0x20104
!define KAVORI_PRODUCT_ATTR_20105 0x20105
!define KAVORI_PRODUCT_ATTR_20106 0x20106
!define KAVORI_PRODUCT_ATTR_20107 0x20107
!define KAVORI_PRODUCT_ATTR_InstallSize 0x20108
!define KAVORI_PRODUCT_ATTR_20109 0x20109
!define KAVORI_PRODUCT_ATTR_Installed 0x2010A
!define KAVORI_PRODUCT_ATTR_2010B 0x2010B
!define KAVORI_PRODUCT_ATTR_2010C 0x2010C
!define KAVORI_PRODUCT_ATTR_2010D 0x2010D
!define KAVORI_PRODUCT_ATTR_2010E 0x2010E
!define KAVORI_PRODUCT_ATTR_2010F 0x2010F
!define KAVORI_PRODUCT_ATTR_20110 0x20110
!define KAVORI_PRODUCT_ATTR_20111 0x20111
!define KAVORI_PRODUCT_ATTR_20112 0x20112
!define KAVORI_PRODUCT_ATTR_20113 0x20113
!define KAVORI_PRODUCT_ATTR_20114 0x20114
!define KAVORI_PRODUCT_ATTR_20115 0x20115
!define KAVORI_PRODUCT_ATTR_20116 0x20116
!define KAVORI_PRODUCT_ATTR_20117 0x20117
!define KAVORI_PRODUCT_ATTR_20118 0x20118
!define KAVORI_PRODUCT_ATTR_20119 0x20119
!define KAVORI_PRODUCT_ATTR_2011A 0x2011A
!define KAVORI_PRODUCT_ATTR_2011B 0x2011B
!define KAVORI_PRODUCT_ATTR_2011C 0x2011C
!define KAVORI_PRODUCT_ATTR_2011D 0x2011D

; Product settings.
!define KAVORI_PRODUCT_ProductName 0x20200
!define KAVORI_PRODUCT_ShortName 0x20201
!define KAVORI_PRODUCT_ProductID 0x20202
!define KAVORI_PRODUCT_DisplayName 0x20203
!define KAVORI_PRODUCT_TargetDirectory 0x20204
!define KAVORI_PRODUCT_ProductRegKey 0x20205
!define KAVORI_PRODUCT_ProductVersion 0x20206
!define KAVORI_PRODUCT_SupportedOS 0x20207
!define KAVORI_PRODUCT_CabinetFileNameForNT 0x20208
!define KAVORI_PRODUCT_CabinetFileNameFor95 0x20209
!define KAVORI_PRODUCT_CabinetFileNameFor98 0x2020A
!define KAVORI_PRODUCT_CabinetFileNameFor2K 0x2020B
!define KAVORI_PRODUCT_PlugInDLL 0x2020C
!define KAVORI_PRODUCT_UnInstDLL 0x2020D
!define KAVORI_PRODUCT_UnInstRegKey 0x2020E
!define KAVORI_PRODUCT_UnInstDisplayName 0x2020F
!define KAVORI_PRODUCT_RollbackFileName 0x20210
!define KAVORI_PRODUCT_AlwaysCallPlugInDLL 0x20211
!define KAVORI_PRODUCT_MayBeDeselected 0x20212
!define KAVORI_PRODUCT_NotInstall 0x20213
!define KAVORI_PRODUCT_UncheckedByDefault 0x20214
!define KAVORI_PRODUCT_InstDependencies 0x20215
!define KAVORI_PRODUCT_UnInstDependencies 0x20216
!define KAVORI_PRODUCT_Visible 0x20217
!define KAVORI_PRODUCT_Uninstallable 0x20219
!define KAVORI_PRODUCT_NonPackedDirectory 0x2021A
!define KAVORI_PRODUCT_InstallMode 0x2021B
!define KAVORI_PRODUCT_RequestInstallMode 0x2021C
!define KAVORI_PRODUCT_InstallFailed 0x2021D
!define KAVORI_PRODUCT_CriticalFiles 0x2021E
!define KAVORI_PRODUCT_RequiresQV 0x2021F
!define KAVORI_PRODUCT_SupportsRollback 0x20220
!define KAVORI_PRODUCT_ProtectionLevel 0x20221
!define KAVORI_PRODUCT_ProductSectionName 0x20222
!define KAVORI_PRODUCT_CabinetFileNameForME 0x20223
!define KAVORI_PRODUCT_PreviousVersionRegistryKey 0x20224
!define KAVORI_PRODUCT_FinishDialogActionName 0x20225
!define KAVORI_PRODUCT_FinishDialogActionCommand 0x20226
!define KAVORI_PRODUCT_FinishDialogActionFunction 0x20227
!define KAVORI_PRODUCT_FinishDialogActionSelected 0x20228
!define KAVORI_PRODUCT_Cabless 0x20229
!define KAVORI_PRODUCT_PreviousVersionUninstallKey 0x2022A
!define KAVORI_PRODUCT_InstallationDirectory 0x2022B
!define KAVORI_PRODUCT_Hidden 0x2022C
!define KAVORI_PRODUCT_SystemChanged 0x2022D
!define KAVORI_PRODUCT_InitialSelected 0x2022E

; ---- the kit's own helpers (Unicode installers) ---------------------------

!ifdef NSIS_UNICODE
; Converts without a look-alike letter, so that a character the code page
; lacks shows as the default character.
!define _KAVORI_WC_NO_BEST_FIT_CHARS 0x400
!define _KAVORI_CP_UTF8 65001

; The refusal of the last call the kit refused; empty after a call it made.
!macro _KAVORI_DECLARE
    !ifndef _KAVORI_DECLARED
        !define _KAVORI_DECLARED
        Var /GLOBAL KavoriRefusal
    !endif
!macroend

; Before a call that returns a result, as the library clears its message.
!macro _KAVORI_BEGIN
    !insertmacro _KAVORI_DECLARE
    StrCpy $KavoriRefusal ""
!macroend

; Refuses TEXT unless every character of it has its exact form in the ANSI
; code page. Registers are kept.
!macro _KAVORI_CHECK_TEXT FUNCTION TEXT
    ${If} $KavoriRefusal == ""
        Push $0
        Push $1
        Push $2
        StrCpy $2 "${TEXT}"
        StrCpy $0 0
        System::Call 'kernel32::WideCharToMultiByte(i 0, i ${_KAVORI_WC_NO_BEST_FIT_CHARS}, w r2, i -1, p 0, i 0, p 0, *i .r0) i .r1'
        ${If} $1 == 0
            ; Code pages that take no flags: UTF-8 carries every text.
            System::Call 'kernel32::GetACP() i .r1'
            ${If} $1 != ${_KAVORI_CP_UTF8}
                StrCpy $0 1
            ${EndIf}
        ${EndIf}
        ${If} $0 != 0
            System::Call 'kernel32::GetACP() i .r1'
            StrCpy $KavoriRefusal `${FUNCTION}: the text "$2" has characters outside the ANSI code page of this system ($1), and kavori.dll takes ANSI texts only; it was not called.`
        ${EndIf}
        Pop $2
        Pop $1
        Pop $0
    ${EndIf}
!macroend
!endif

; ---- loading ------------------------------------------------------------------

; Why KAVORI_Load left the library unloaded; empty once it loaded it.
!macro _KAVORI_DECLARE_LOAD
    !ifndef _KAVORI_DECLARED_LOAD
        !define _KAVORI_DECLARED_LOAD
        Var /GLOBAL KavoriLoadFailure
    !endif
!macroend

; KAVORI_Load PATH HANDLE
;   Loads kavori.dll once, before any other macro. Give the full path of a
;   copy the installer controls (extracted to $PLUGINSDIR): a bare name would
;   make the system search for the file. A path that is not a full one
;   ("C:\..." or "\\server\...") is refused and nothing is loaded.
;   The library stays loaded until the installer ends, and with it its state.
;   A Unicode installer loads it by its wide path, so any path will do.
;   While it is not loaded, every other macro answers "error" (the System
;   plug-in's answer) and KAVORI_GetLastErrorMessage says why.
;   in  PATH    full path of kavori.dll
;   out HANDLE  the module handle; 0 when the library could not be loaded
!macro KAVORI_Load PATH HANDLE
    !insertmacro _KAVORI_DECLARE_LOAD
    Push "${PATH}"
    Exch $0
    Push $1
    Push $2
    StrCpy $1 $0 2 1
    StrCpy $2 $0 2
    ${If} $1 == ":\"
    ${OrIf} $2 == "\\"
!ifdef NSIS_UNICODE
        System::Call 'kernel32::LoadLibraryW(w r0) p .r1 ?e'
!else
        System::Call 'kernel32::LoadLibraryA(m r0) p .r1 ?e'
!endif
        Pop $2
        ${If} $1 == 0
            StrCpy $KavoriLoadFailure `KAVORI_Load: "$0" could not be loaded (system error $2).`
        ${Else}
            StrCpy $KavoriLoadFailure ""
        ${EndIf}
    ${Else}
        StrCpy $1 0
        StrCpy $KavoriLoadFailure `KAVORI_Load: "$0" is not a full path; the library was not loaded.`
    ${EndIf}
    Pop $2
    Exch $1
    Exch
    Pop $0
    Pop ${HANDLE}
!macroend

; ---- general information and products -----------------------------------------

; KAVORI_InitializeGeneralInfo PATH1 PATH2 RESULT
;   Binds the two general INI files and reads the general settings.
;   in  PATH1   full path of the first general INI file ([General], [Version information])
;   in  PATH2   full path of the second general INI file ([Harbell common], [Silent Setup])
;   out RESULT  a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
!macro KAVORI_InitializeGeneralInfo PATH1 PATH2 RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_InitializeGeneralInfo "${PATH1}"
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_InitializeGeneralInfo "${PATH2}"
    ${If} $KavoriRefusal == ""
    !endif
    Push "${PATH2}"
    Push "${PATH1}"
    System::Call '${KAVORI_MODULE}::KAVORI_InitializeGeneralInfo(m s, m s) i .s ? c'
    Pop ${RESULT}
    !ifdef NSIS_UNICODE
    ${Else}
        StrCpy ${RESULT} ${KAVORI_INVALID_PARAMETER}
    ${EndIf}
    !endif
!macroend

; KAVORI_InitializeProductInfo PATH1 PATH2 RESULT COUNT
;   Reads the products and enters phase 1.
;   in  PATH1   full path of the product information file ([Suite Products])
;   in  PATH2   full path of the second product INI file (a section per PlugInDLL)
;   out RESULT  a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
;   out COUNT   the number of products; 0 when the call fails
!macro KAVORI_InitializeProductInfo PATH1 PATH2 RESULT COUNT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_InitializeProductInfo "${PATH1}"
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_InitializeProductInfo "${PATH2}"
    ${If} $KavoriRefusal == ""
    !endif
    Push "${PATH2}"
    Push "${PATH1}"
    System::Call '${KAVORI_MODULE}::KAVORI_InitializeProductInfo(m s, m s, *i .s) i .s ? c'
    Pop ${RESULT}
    Pop ${COUNT}
    !ifdef NSIS_UNICODE
    ${Else}
        StrCpy ${RESULT} ${KAVORI_INVALID_PARAMETER}
        StrCpy ${COUNT} 0
    ${EndIf}
    !endif
!macroend

; KAVORI_DestroyInfo
;   Drops every product: back to phase 0. The general settings stay.
!macro KAVORI_DestroyInfo
    System::Call '${KAVORI_MODULE}::KAVORI_DestroyInfo() ? c'
!macroend

; ---- phases ---------------------------------------------------------------------

; KAVORI_SetPhase PHASE RESULT COUNT
;   Makes a phase already reached current again, with its list as it was derived.
;   in  PHASE   0 to 4 (${KAVORI_PHASE_NONE} ... ${KAVORI_PHASE_INSTALL})
;   out RESULT  ${KAVORI_OK}, or ${KAVORI_PHASE_REFUSED} for a phase not reached
;   out COUNT   the number of products of that phase; 0 when refused
!macro KAVORI_SetPhase PHASE RESULT COUNT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${PHASE}"
    System::Call '${KAVORI_MODULE}::KAVORI_SetPhase(i s, *i .s) i .s ? c'
    Pop ${RESULT}
    Pop ${COUNT}
!macroend

; KAVORI_GetPhase PHASE
;   out PHASE   the current phase, 0 to 4
!macro KAVORI_GetPhase PHASE
    System::Call '${KAVORI_MODULE}::KAVORI_GetPhase() i .s ? c'
    Pop ${PHASE}
!macroend

; KAVORI_NextPhase RESULT COUNT
;   Derives the next phase from the current one: set the attribute that phase
;   tests (0x20101, 0x20118, or Selected and 0x20119) on every product first.
;   out RESULT  ${KAVORI_OK}, or ${KAVORI_PHASE_REFUSED} in phase 0 and phase 4
;   out COUNT   the number of products of the new phase; 0 when refused
!macro KAVORI_NextPhase RESULT COUNT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    System::Call '${KAVORI_MODULE}::KAVORI_NextPhase(*i .s) i .s ? c'
    Pop ${RESULT}
    Pop ${COUNT}
!macroend

; KAVORI_ShowSelProdDialog MODULE PARENT CAPTION BITMAP RESULT PAGE COUNT
;   Phase 3: shows the product selection page and returns when the user leaves
;   it. The page runs its own message loop and does not disable PARENT: disable
;   the installer's window around the call so that its buttons wait. The
;   user's choice is in each product's ${KAVORI_PRODUCT_ATTR_Selected},
;   whichever button ended the page.
;   in  MODULE  full path of the resource module with dialog 101 and the bitmap
;   in  PARENT  the owner window, usually $HWNDPARENT; 0 for none
;   in  CAPTION the page's title; empty keeps the title of the dialog template
;   in  BITMAP  the bitmap's resource identifier
;   out RESULT  ${KAVORI_OK}; ${KAVORI_PHASE_REFUSED} outside phase 3 or when the
;               page could not be shown
;   out PAGE    ${KAVORI_PAGE_NEXT}, ${KAVORI_PAGE_BACK}, ${KAVORI_PAGE_CANCEL}, or
;               ${KAVORI_PAGE_NOT_SHOWN}; 0 outside phase 3
;   out COUNT   the number of products of phase 3; 0 when RESULT is not ${KAVORI_OK}
!macro KAVORI_ShowSelProdDialog MODULE PARENT CAPTION BITMAP RESULT PAGE COUNT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_ShowSelProdDialog "${MODULE}"
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_ShowSelProdDialog "${CAPTION}"
    ${If} $KavoriRefusal == ""
    !endif
    ${If} "${CAPTION}" == ""
        Push "${BITMAP}"
        Push "${PARENT}"
        Push "${MODULE}"
        System::Call '${KAVORI_MODULE}::KAVORI_ShowSelProdDialog(m s, p s, p 0, i s, *i .s, *i .s) i .s ? c'
    ${Else}
        Push "${BITMAP}"
        Push "${CAPTION}"
        Push "${PARENT}"
        Push "${MODULE}"
        System::Call '${KAVORI_MODULE}::KAVORI_ShowSelProdDialog(m s, p s, m s, i s, *i .s, *i .s) i .s ? c'
    ${EndIf}
    Pop ${RESULT}
    Pop ${PAGE}
    Pop ${COUNT}
    !ifdef NSIS_UNICODE
    ${Else}
        StrCpy ${RESULT} ${KAVORI_INVALID_PARAMETER}
        StrCpy ${PAGE} 0
        StrCpy ${COUNT} 0
    ${EndIf}
    !endif
!macroend

; ---- product settings, by position in the current phase's list --------------------

; KAVORI_GetProductIndex NAME RESULT INDEX
;   Finds a product of the current phase by its ProductName (letter case ignored).
;   in  NAME    the ProductName, as listed in [Suite Products]
;   out RESULT  ${KAVORI_OK}, or ${KAVORI_NO_SUCH_PRODUCT}
;   out INDEX   its 0-based position in the current phase's list; 0 when not found
!macro KAVORI_GetProductIndex NAME RESULT INDEX
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_GetProductIndex "${NAME}"
    ${If} $KavoriRefusal == ""
    !endif
    Push "${NAME}"
    System::Call '${KAVORI_MODULE}::KAVORI_GetProductIndex(m s, *i .s) i .s ? c'
    Pop ${RESULT}
    Pop ${INDEX}
    !ifdef NSIS_UNICODE
    ${Else}
        StrCpy ${RESULT} ${KAVORI_INVALID_PARAMETER}
        StrCpy ${INDEX} 0
    ${EndIf}
    !endif
!macroend

; KAVORI_GetProductSetting PRODUCT ID RESULT NUMBER TEXT
;   The value a product's setting or attribute has in memory.
;   in  PRODUCT position in the current phase's list
;   in  ID      a ${KAVORI_PRODUCT_...} identifier
;   out RESULT  ${KAVORI_OK}; ${KAVORI_NO_SUCH_PRODUCT}; ${KAVORI_REFUSED} for an
;               unknown identifier or a setting without a value
;   out NUMBER  the value of an integer setting; 0 for a text setting
;   out TEXT    the value of a text setting; empty for an integer setting
!macro KAVORI_GetProductSetting PRODUCT ID RESULT NUMBER TEXT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    Push "${PRODUCT}"
    System::Call '${KAVORI_MODULE}::KAVORI_GetProductSetting(i s, i s, *i .s, m .s, i ${NSIS_MAX_STRLEN}) i .s ? c'
    Pop ${RESULT}
    Pop ${NUMBER}
    Pop ${TEXT}
!macroend

; KAVORI_SetProductSetting PRODUCT ID NUMBER TEXT RESULT
;   Gives a product's setting or attribute a value in memory (no rule is checked).
;   in  PRODUCT position in the current phase's list
;   in  ID      a ${KAVORI_PRODUCT_...} identifier
;   in  NUMBER  the value for an integer setting (ignored for a text setting)
;   in  TEXT    the value for a text setting (ignored for an integer setting)
;   out RESULT  ${KAVORI_OK}, ${KAVORI_NO_SUCH_PRODUCT} or ${KAVORI_REFUSED}
!macro KAVORI_SetProductSetting PRODUCT ID NUMBER TEXT RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_SetProductSetting "${TEXT}"
    ${If} $KavoriRefusal == ""
    !endif
    Push "${TEXT}"
    Push "${NUMBER}"
    Push "${ID}"
    Push "${PRODUCT}"
    System::Call '${KAVORI_MODULE}::KAVORI_SetProductSetting(i s, i s, i s, m s) i .s ? c'
    Pop ${RESULT}
    !ifdef NSIS_UNICODE
    ${Else}
        StrCpy ${RESULT} ${KAVORI_INVALID_PARAMETER}
    ${EndIf}
    !endif
!macroend

; KAVORI_DeleteProductSetting PRODUCT ID RESULT
;   Removes the stored value of a product's setting (its INI key or registry value).
;   in  PRODUCT position in the current phase's list
;   in  ID      a ${KAVORI_PRODUCT_...} identifier
;   out RESULT  ${KAVORI_OK}, ${KAVORI_NO_SUCH_PRODUCT} or ${KAVORI_REFUSED}
!macro KAVORI_DeleteProductSetting PRODUCT ID RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    Push "${PRODUCT}"
    System::Call '${KAVORI_MODULE}::KAVORI_DeleteProductSetting(i s, i s) i .s ? c'
    Pop ${RESULT}
!macroend

; KAVORI_ReadProductSetting PRODUCT ID RESULT
;   Reads a product's setting from its storage into memory.
;   in  PRODUCT position in the current phase's list
;   in  ID      a ${KAVORI_PRODUCT_...} identifier
;   out RESULT  a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
!macro KAVORI_ReadProductSetting PRODUCT ID RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    Push "${PRODUCT}"
    System::Call '${KAVORI_MODULE}::KAVORI_ReadProductSetting(i s, i s) i .s ? c'
    Pop ${RESULT}
!macroend

; KAVORI_WriteProductSetting PRODUCT ID RESULT
;   Writes a product's setting from memory to its storage.
;   in  PRODUCT position in the current phase's list
;   in  ID      a ${KAVORI_PRODUCT_...} identifier
;   out RESULT  a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
!macro KAVORI_WriteProductSetting PRODUCT ID RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    Push "${PRODUCT}"
    System::Call '${KAVORI_MODULE}::KAVORI_WriteProductSetting(i s, i s) i .s ? c'
    Pop ${RESULT}
!macroend

; ---- general settings -----------------------------------------------------------

; KAVORI_GetGeneralSetting ID RESULT NUMBER TEXT
;   The value a general setting or attribute has in memory.
;   in  ID      a ${KAVORI_GENERAL_...} identifier
;   out RESULT  ${KAVORI_OK}; ${KAVORI_REFUSED} for an unknown identifier or a
;               setting without a value
;   out NUMBER  the value of an integer setting; 0 for a text setting
;   out TEXT    the value of a text setting; empty for an integer setting
!macro KAVORI_GetGeneralSetting ID RESULT NUMBER TEXT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    System::Call '${KAVORI_MODULE}::KAVORI_GetGeneralSetting(i s, *i .s, m .s, i ${NSIS_MAX_STRLEN}) i .s ? c'
    Pop ${RESULT}
    Pop ${NUMBER}
    Pop ${TEXT}
!macroend

; KAVORI_SetGeneralSetting ID NUMBER TEXT RESULT
;   Gives a general setting or attribute a value in memory (no rule is checked).
;   in  ID      a ${KAVORI_GENERAL_...} identifier
;   in  NUMBER  the value for an integer setting (ignored for a text setting)
;   in  TEXT    the value for a text setting (ignored for an integer setting)
;   out RESULT  ${KAVORI_OK} or ${KAVORI_REFUSED}
!macro KAVORI_SetGeneralSetting ID NUMBER TEXT RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !insertmacro _KAVORI_CHECK_TEXT KAVORI_SetGeneralSetting "${TEXT}"
    ${If} $KavoriRefusal == ""
    !endif
    Push "${TEXT}"
    Push "${NUMBER}"
    Push "${ID}"
    System::Call '${KAVORI_MODULE}::KAVORI_SetGeneralSetting(i s, i s, m s) i .s ? c'
    Pop ${RESULT}
    !ifdef NSIS_UNICODE
    ${Else}
        StrCpy ${RESULT} ${KAVORI_INVALID_PARAMETER}
    ${EndIf}
    !endif
!macroend

; KAVORI_DeleteGeneralSetting ID RESULT
;   Removes the stored value of a general setting (its INI key or registry value).
;   in  ID      a ${KAVORI_GENERAL_...} identifier
;   out RESULT  ${KAVORI_OK} or ${KAVORI_REFUSED}
!macro KAVORI_DeleteGeneralSetting ID RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    System::Call '${KAVORI_MODULE}::KAVORI_DeleteGeneralSetting(i s) i .s ? c'
    Pop ${RESULT}
!macroend

; KAVORI_ReadGeneralSetting ID RESULT
;   Reads a general setting from its storage into memory.
;   in  ID      a ${KAVORI_GENERAL_...} identifier
;   out RESULT  a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
!macro KAVORI_ReadGeneralSetting ID RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    System::Call '${KAVORI_MODULE}::KAVORI_ReadGeneralSetting(i s) i .s ? c'
    Pop ${RESULT}
!macroend

; KAVORI_WriteGeneralSetting ID RESULT
;   Writes a general setting from memory to its storage.
;   in  ID      a ${KAVORI_GENERAL_...} identifier
;   out RESULT  a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
!macro KAVORI_WriteGeneralSetting ID RESULT
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_BEGIN
    !endif
    Push "${ID}"
    System::Call '${KAVORI_MODULE}::KAVORI_WriteGeneralSetting(i s) i .s ? c'
    Pop ${RESULT}
!macroend

; ---- diagnostics -----------------------------------------------------------------

; KAVORI_GetLastErrorMessage MESSAGE
;   out MESSAGE the message of the last failed call: the kit's own when it
;               refused the call, else the library's; empty after a call that
;               succeeded or failed without one. While the library is not
;               loaded: why KAVORI_Load did not load it, or that it was never
;               called
!macro KAVORI_GetLastErrorMessage MESSAGE
    !insertmacro _KAVORI_DECLARE_LOAD
    !ifdef NSIS_UNICODE
    !insertmacro _KAVORI_DECLARE
    ${If} $KavoriRefusal != ""
        StrCpy ${MESSAGE} $KavoriRefusal
    ${Else}
    !endif
    System::Call 'kernel32::GetModuleHandle(t "${KAVORI_MODULE}") p .s'
    Pop ${MESSAGE}
    ${If} ${MESSAGE} == 0
        ${If} $KavoriLoadFailure != ""
            StrCpy ${MESSAGE} $KavoriLoadFailure
        ${Else}
            StrCpy ${MESSAGE} "kavori.dll is not loaded: load it with KAVORI_Load and its full path before any other macro."
        ${EndIf}
    ${Else}
        System::Call '${KAVORI_MODULE}::KAVORI_GetLastErrorMessage(m .s, i ${NSIS_MAX_STRLEN}) ? c'
        Pop ${MESSAGE}
    ${EndIf}
    !ifdef NSIS_UNICODE
    ${EndIf}
    !endif
!macroend

; KAVORI_StartDebugLogging
;   Starts the trace log (once): KAVORI.log in the Windows directory, or what
;   a KAVORI.cfg beside the installer names.
!macro KAVORI_StartDebugLogging
    System::Call '${KAVORI_MODULE}::KAVORI_StartDebugLogging() ? c'
!macroend

; KAVORI_GetKavoriDllInstance HANDLE
;   out HANDLE  the library's module handle
!macro KAVORI_GetKavoriDllInstance HANDLE
    System::Call '${KAVORI_MODULE}::KAVORI_GetKavoriDllInstance() p .s ? c'
    Pop ${HANDLE}
!macroend

!endif ; KAVORI_NSH_INCLUDED
