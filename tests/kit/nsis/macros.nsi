; Every macro of kavori.nsh, called from a silent installer with inputs whose
; answers are known, each answer written to macros_output.txt beside the
; installer: the test compares it with macros_expected.txt. What a wrong
; argument order, a lost output or a text that broke the call would show.
; Built with -DUNICODE_INSTALLER it is a Unicode installer, writes UTF-16LE,
; and goes on with texts outside the ANSI code page, which the macros refuse
; (macros_unicode_expected.txt).
;   makensis -DKAVORI_PREFIX=<kavori tree> -DOUTFILE=<exe> [-DUNICODE_INSTALLER] macros.nsi
!ifdef UNICODE_INSTALLER
    Unicode true
!else
    Unicode false
!endif
SilentInstall silent
RequestExecutionLevel user
Name "kavori.nsh"
OutFile "${OUTFILE}"

!include "${KAVORI_PREFIX}/share/kavori/kavori.nsh"
!include LogicLib.nsh
!include StrFunc.nsh

${StrRep}

!define SUITE "${KAVORI_PREFIX}/share/kavori/examples/suite"

Var Out
Var Result
Var Number
Var Text
Var Count
Var Index
Var Handle
; A directory whose name would end a quoted text or a bracket of the call.
Var Dir

!macro Say TEXT
!ifdef NSIS_UNICODE
    FileWriteUTF16LE $Out "${TEXT}$\r$\n"
!else
    FileWrite $Out "${TEXT}$\r$\n"
!endif
!macroend

; Every product of the current phase gets the attribute ID = VALUE.
!macro MarkAll ID VALUE
    StrCpy $Index 0
    ${While} $Index < $Count
        !insertmacro KAVORI_SetProductSetting $Index ${ID} ${VALUE} "" $Result
        IntOp $Index $Index + 1
    ${EndWhile}
!macroend

Section
    InitPluginsDir
    FileOpen $Out "$EXEDIR\macros_output.txt" w
    StrCpy $Dir "$PLUGINSDIR\it's (a) suite"
    CreateDirectory $Dir
    File "/oname=$PLUGINSDIR\kavori.dll" "${KAVORI_PREFIX}/bin/kavori.dll"
    File "/oname=$Dir\harbell.ini" "${SUITE}/harbell.ini"
    File "/oname=$Dir\hbsetup.ini" "${SUITE}/hbsetup.ini"
    File "/oname=$Dir\products.ini" "${SUITE}/products.ini"
    File "/oname=$Dir\plugins.ini" "${SUITE}/plugins.ini"
    ; A product section without its ShortName.
    WriteINIStr "$Dir\broken.ini" "Suite Products" "Product1Description" "Harbell Broken"
    WriteINIStr "$Dir\broken.ini" "Harbell Broken" "TargetDirectory" "Broken"

    ; Before the library is loaded: no call reaches a kavori.dll the system
    ; would search for, and the message says what to do.
    !insertmacro KAVORI_InitializeGeneralInfo "$Dir\harbell.ini" "$Dir\hbsetup.ini" $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "InitializeGeneralInfo before KAVORI_Load: $Result [$Text]"
    StrCpy $0 "zero"
    StrCpy $1 "one"
    StrCpy $2 "two"
    !insertmacro KAVORI_Load "kavori.dll" $Handle
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "Load kavori.dll by its bare name: $Handle [$Text], registers kept: $0 $1 $2"
    !insertmacro KAVORI_Load "Setup\kavori.dll" $Handle
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "Load by a relative path: $Handle [$Text]"
    !insertmacro KAVORI_Load "$PLUGINSDIR\missing.dll" $0
    !insertmacro KAVORI_GetLastErrorMessage $Text
    ${StrRep} $Text $Text $PLUGINSDIR "<plug-ins>"
    !insertmacro Say "Load missing.dll: $0 [$Text]"
    !insertmacro KAVORI_Load "$PLUGINSDIR\kavori.dll" $Handle
    !insertmacro KAVORI_GetKavoriDllInstance $0
    ${If} $Handle != 0
    ${AndIf} $0 == $Handle
        !insertmacro Say "Load kavori.dll: the module KAVORI_GetKavoriDllInstance names"
    ${Else}
        !insertmacro Say "Load kavori.dll: $Handle, KAVORI_GetKavoriDllInstance: $0"
    ${EndIf}
    !insertmacro KAVORI_GetPhase $0
    !insertmacro Say "GetPhase: $0"
    !insertmacro KAVORI_StartDebugLogging

    ; ---- general settings
    !insertmacro KAVORI_InitializeGeneralInfo "$Dir\harbell.ini" "$Dir\hbsetup.ini" $Result
    !insertmacro Say "InitializeGeneralInfo: $Result"
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_SuiteName} $Result $Number $Text
    !insertmacro Say "GetGeneralSetting SuiteName: $Result $Number [$Text]"
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_SetupMode} $Result $Number $Text
    !insertmacro Say "GetGeneralSetting SetupMode: $Result $Number [$Text]"
    StrCpy $0 `Harbell "Next" (2), 'beta'`
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_SuiteName} 0 $0 $Result
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_SuiteName} $Result $Number $Text
    !insertmacro Say "SetGeneralSetting SuiteName, then Get: $Result [$Text]"
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_LauncherWaitTimeout} -1 "" $Result
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_LauncherWaitTimeout} $Result $Number $Text
    !insertmacro Say "SetGeneralSetting LauncherWaitTimeout -1, then Get: $Result $Number"
    !insertmacro KAVORI_WriteGeneralSetting ${KAVORI_GENERAL_DestinationPath} $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "WriteGeneralSetting DestinationPath without a value: $Result [$Text]"
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_DestinationPath} 0 "C:\Harbell" $Result
    !insertmacro KAVORI_WriteGeneralSetting ${KAVORI_GENERAL_DestinationPath} $Result
    ReadINIStr $Text "$Dir\hbsetup.ini" "Harbell common" "DestinationPath"
    !insertmacro Say "WriteGeneralSetting DestinationPath: $Result, the file has [$Text]"
    !insertmacro KAVORI_DeleteGeneralSetting ${KAVORI_GENERAL_DestinationPath} $Result
    ClearErrors
    ReadINIStr $Text "$Dir\hbsetup.ini" "Harbell common" "DestinationPath"
    ${If} ${Errors}
        StrCpy $Text "no such key"
    ${EndIf}
    !insertmacro Say "DeleteGeneralSetting DestinationPath: $Result, the file has [$Text]"
    !insertmacro KAVORI_ReadGeneralSetting ${KAVORI_GENERAL_SetupMode} $Result
    !insertmacro Say "ReadGeneralSetting SetupMode: $Result"
    !insertmacro KAVORI_ReadGeneralSetting 0x10299 $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "ReadGeneralSetting 0x10299: $Result [$Text]"

    ; ---- products and phases
    !insertmacro KAVORI_InitializeProductInfo "$Dir\broken.ini" "$Dir\plugins.ini" $Result $Count
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "InitializeProductInfo broken.ini: $Result $Count [$Text]"
    !insertmacro KAVORI_InitializeProductInfo "$Dir\products.ini" "$Dir\plugins.ini" $Result $Count
    !insertmacro Say "InitializeProductInfo: $Result $Count"
    !insertmacro KAVORI_GetProductIndex "HARBELL LEDGER" $Result $Index
    !insertmacro Say "GetProductIndex HARBELL LEDGER: $Result $Index"
    !insertmacro KAVORI_GetProductIndex "Harbell Nothing" $Result $Index
    !insertmacro Say "GetProductIndex Harbell Nothing: $Result $Index"
    !insertmacro KAVORI_GetProductSetting 1 ${KAVORI_PRODUCT_DisplayName} $Result $Number $Text
    !insertmacro Say "GetProductSetting 1 DisplayName: $Result $Number [$Text]"
    !insertmacro KAVORI_GetProductSetting 0 ${KAVORI_PRODUCT_MayBeDeselected} $Result $Number $Text
    !insertmacro Say "GetProductSetting 0 MayBeDeselected: $Result $Number [$Text]"
    !insertmacro KAVORI_GetProductSetting 9 ${KAVORI_PRODUCT_DisplayName} $Result $Number $Text
    !insertmacro Say "GetProductSetting 9 DisplayName: $Result"
    !insertmacro KAVORI_ShowSelProdDialog "$PLUGINSDIR\missing.dll" 0 "" 101 $Result $0 $1
    !insertmacro Say "ShowSelProdDialog in phase 1: $Result $0 $1"

    !insertmacro MarkAll ${KAVORI_PRODUCT_ATTR_20101} 0
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro Say "NextPhase: $Result $Count"
    !insertmacro MarkAll ${KAVORI_PRODUCT_ATTR_20118} 0
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro Say "NextPhase: $Result $Count"
    ; No resource module: the page cannot be shown, without or with a caption.
    !insertmacro KAVORI_ShowSelProdDialog "$PLUGINSDIR\missing.dll" 0 "" 101 $Result $0 $1
    !insertmacro Say "ShowSelProdDialog without a module: $Result $0 $1"
    !insertmacro KAVORI_ShowSelProdDialog "$PLUGINSDIR\missing.dll" $HWNDPARENT "Harbell (test)" 101 $Result $0 $1
    !insertmacro Say "ShowSelProdDialog without a module, with a caption: $Result $0 $1"
    !insertmacro KAVORI_SetPhase 4 $Result $0
    !insertmacro Say "SetPhase 4: $Result $0"
    !insertmacro KAVORI_SetPhase 2 $Result $0
    !insertmacro KAVORI_GetPhase $1
    !insertmacro Say "SetPhase 2: $Result $0, GetPhase: $1"
    !insertmacro KAVORI_SetPhase 3 $Result $Count
    !insertmacro MarkAll ${KAVORI_PRODUCT_ATTR_Selected} 0
    !insertmacro MarkAll ${KAVORI_PRODUCT_ATTR_20119} 0
    !insertmacro KAVORI_SetProductSetting 0 ${KAVORI_PRODUCT_ATTR_Selected} 1 "" $Result
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro Say "NextPhase with one product selected: $Result $Count"
    !insertmacro KAVORI_NextPhase $Result $0
    !insertmacro Say "NextPhase in phase 4: $Result $0"

    ; ---- product settings in their file
    !insertmacro KAVORI_SetProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} 0 "C:\Harbell\Core" $Result
    !insertmacro Say "SetProductSetting 0 InstallationDirectory: $Result"
    !insertmacro KAVORI_WriteProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} $Result
    ReadINIStr $Text "$Dir\plugins.ini" "hbcore.dll" "InstallationDirectory"
    !insertmacro Say "WriteProductSetting 0 InstallationDirectory: $Result, the file has [$Text]"
    !insertmacro KAVORI_SetProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} 0 "elsewhere" $Result
    !insertmacro KAVORI_ReadProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} $Result
    !insertmacro KAVORI_GetProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} $0 $Number $Text
    !insertmacro Say "ReadProductSetting 0 InstallationDirectory: $Result, then Get: $0 [$Text]"
    !insertmacro KAVORI_DeleteProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} $Result
    ClearErrors
    ReadINIStr $Text "$Dir\plugins.ini" "hbcore.dll" "InstallationDirectory"
    ${If} ${Errors}
        StrCpy $Text "no such key"
    ${EndIf}
    !insertmacro Say "DeleteProductSetting 0 InstallationDirectory: $Result, the file has [$Text]"
    !insertmacro KAVORI_ReadProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} $Result
    !insertmacro Say "ReadProductSetting 0 InstallationDirectory, deleted: $Result"
    !insertmacro KAVORI_WriteProductSetting 5 ${KAVORI_PRODUCT_InstallationDirectory} $Result
    !insertmacro Say "WriteProductSetting 5: $Result"

    !insertmacro KAVORI_DestroyInfo
    !insertmacro KAVORI_GetPhase $0
    !insertmacro Say "DestroyInfo, then GetPhase: $0"

!ifdef NSIS_UNICODE
    ; ---- texts outside the ANSI code page, refused; western letters pass
    ; Omega, mu, epsilon with tonos, gamma, alpha: mu and omega have look-alikes
    ; in western code pages, the others become '?'.
    StrCpy $9 "${U+03A9}${U+03BC}${U+03AD}${U+03B3}${U+03B1}"
    !insertmacro KAVORI_InitializeGeneralInfo "C:\Quorvel\$9.ini" "$Dir\hbsetup.ini" $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "InitializeGeneralInfo, Greek first path: $Result [$Text]"
    !insertmacro KAVORI_InitializeGeneralInfo "$Dir\harbell.ini" "C:\Quorvel\${U+65E5}${U+672C}.ini" $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "InitializeGeneralInfo, CJK second path: $Result [$Text]"
    !insertmacro KAVORI_InitializeGeneralInfo "$Dir\harbell.ini" "$Dir\hbsetup.ini" $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "InitializeGeneralInfo: $Result [$Text]"
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_SuiteName} 0 "Harbell $9" $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "SetGeneralSetting SuiteName, Greek: $Result [$Text]"
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_SuiteName} $Result $Number $Text
    !insertmacro Say "  and the value kept: [$Text]"
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_SuiteName} 0 "Quorvel Fa${U+00E7}ade ${U+00B5}${U+00E9}" $Result
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_SuiteName} $Result $Number $Text
    !insertmacro Say "SetGeneralSetting SuiteName, western letters, then Get: $Result [$Text]"
    !insertmacro KAVORI_InitializeProductInfo "$Dir\products.ini" "C:\Quorvel\$9.ini" $Result $Count
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "InitializeProductInfo, Greek second path: $Result $Count [$Text]"
    !insertmacro KAVORI_InitializeProductInfo "$Dir\products.ini" "$Dir\plugins.ini" $Result $Count
    !insertmacro Say "InitializeProductInfo: $Result $Count"
    !insertmacro KAVORI_GetProductIndex "Harbell $9" $Result $Index
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "GetProductIndex, Greek: $Result $Index [$Text]"
    !insertmacro MarkAll ${KAVORI_PRODUCT_ATTR_20101} 0
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro MarkAll ${KAVORI_PRODUCT_ATTR_20118} 0
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro KAVORI_ShowSelProdDialog "C:\Quorvel\$9.dll" 0 "" 101 $Result $0 $1
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "ShowSelProdDialog, Greek module path: $Result $0 $1 [$Text]"
    !insertmacro KAVORI_ShowSelProdDialog "$PLUGINSDIR\missing.dll" 0 "Harbell $9" 101 $Result $0 $1
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "ShowSelProdDialog, Greek caption: $Result $0 $1 [$Text]"
    !insertmacro KAVORI_SetProductSetting 0 ${KAVORI_PRODUCT_InstallationDirectory} 0 "C:\Quorvel\$9\Core" $Result
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "SetProductSetting 0 InstallationDirectory, Greek: $Result [$Text]"
    !insertmacro KAVORI_GetPhase $0
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "GetPhase: $0, the message stays [$Text]"
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro KAVORI_GetLastErrorMessage $Text
    !insertmacro Say "NextPhase: $Result $Count, the message cleared [$Text]"
    !insertmacro KAVORI_DestroyInfo
!endif
    FileClose $Out
SectionEnd
