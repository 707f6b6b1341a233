; The Harbell suite's installer, an NSIS script on kavori.dll: the example for
; installer authors. It reads the suite's setup files, walks the library's
; phases, lets the user choose the products on the library's selection page,
; and writes where each chosen product goes into the suite's plugins.ini.
;
;   makensis [-NOCD] -DKAVORI_PREFIX=<kavori tree> [-DSUITE_DIR=<dir>]
;            [-DRESOURCE_MODULE=<dll>] [-DOUTFILE=<exe>] harbell.nsi
;
; KAVORI_PREFIX is an installed kavori tree or an unpacked release archive
; (a path relative to the current directory wants -NOCD, or makensis reads it
; from the script's directory):
; the script takes bin/kavori.dll, share/kavori/kavori.nsh, the sample resource
; module and, unless SUITE_DIR names another, the sample suite from it.
;
; Run the installer with /D=<directory> to choose the destination (the suite's
; DestinationDir otherwise), and with /S to install without asking: then the
; suite's initial selection decides. What it leaves in the destination:
; a directory per product installed, and Setup\ with the suite's setup files as
; the installation wrote them, for the products' plug-ins to read.
;
; It is a Unicode installer; -DANSI_INSTALLER makes an ANSI one. A Unicode
; installer stops with kavori.nsh's message, before it installs anything,
; where a path it would hand the library has a character outside the ANSI
; code page.

!ifdef ANSI_INSTALLER
    Unicode false
!else
    Unicode true
!endif

!ifndef KAVORI_PREFIX
    !error "Name the kavori tree: makensis -DKAVORI_PREFIX=<directory> harbell.nsi"
!endif
!if ! /FileExists "${KAVORI_PREFIX}/share/kavori/kavori.nsh"
    !error "KAVORI_PREFIX=${KAVORI_PREFIX} holds no share/kavori/kavori.nsh: name the unpacked kavori archive, by a full path or, with -NOCD, relative to the current directory"
!endif
!ifndef SUITE_DIR
    !define SUITE_DIR "${KAVORI_PREFIX}/share/kavori/examples/suite"
!endif
!ifndef RESOURCE_MODULE
    !define RESOURCE_MODULE "${KAVORI_PREFIX}/share/kavori/resources/kavori_sample_res.dll"
!endif
!ifndef OUTFILE
    !define OUTFILE "harbell-setup.exe"
!endif

!include "${KAVORI_PREFIX}/share/kavori/kavori.nsh"
!include LogicLib.nsh
!include StrFunc.nsh
!include WinMessages.nsh

${StrStr}

; The page's side picture in the resource module.
!define PAGE_BITMAP 101
; The wizard moves by wParam pages on this message, as if its buttons were used.
!define WM_NOTIFY_OUTER_NEXT 0x408
!define IDCANCEL 2
; The operating system family this installer checks products against.
!define RUNNING_OS "WinNT"
; What the files of the shared components take on the disk, in bytes.
!define COMMON_COMPONENTS_SIZE 3145728

Name "Harbell"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
ShowInstDetails show
AutoCloseWindow true

Page directory
Page custom SelectionPage
Page instfiles

Var Result
Var Count
Var Index
Var Number
Var Text
Var PageResult

; ---- helpers ----------------------------------------------------------------

; Stops the installer when a call of the library failed, with its message.
!macro CheckKavori WHAT
    ${If} $Result != ${KAVORI_OK}
        Push "${WHAT}"
        Call FailWithKavoriMessage
    ${EndIf}
!macroend

Function FailWithKavoriMessage
    Exch $0
    !insertmacro KAVORI_GetLastErrorMessage $1
    MessageBox MB_ICONSTOP "$0 failed with result $Result.$\r$\n$1" /SD IDOK
    SetErrorLevel 2
    Quit
FunctionEnd

; $Text: the product's text setting $Number, of the product $Index.
!macro ProductText ID
    !insertmacro KAVORI_GetProductSetting $Index ${ID} $Result $Number $Text
!macroend

; Sets an attribute on the product $Index; phases keep the products at 0.
!macro SetAttribute ID VALUE
    !insertmacro KAVORI_SetProductSetting $Index ${ID} ${VALUE} "" $Result
    !insertmacro CheckKavori "KAVORI_SetProductSetting"
!macroend

; $0: what the files of the product $Index take on the disk, in bytes, for the
; page's sizes and total: this installer's own figures, by the product's
; section name. An installer that carries the files would add up what it
; carries instead.
Function ProductInstallSize
    !insertmacro ProductText ${KAVORI_PRODUCT_ProductName}
    ${If} $Text == "Harbell Core"
        StrCpy $0 52428800
    ${ElseIf} $Text == "Harbell Ledger"
        StrCpy $0 18874368
    ${ElseIf} $Text == "Harbell Courier"
        StrCpy $0 7340032
    ${ElseIf} $Text == "Harbell Legacy Bridge"
        StrCpy $0 4194304
    ${ElseIf} $Text == "Harbell Update Agent"
        StrCpy $0 1048576
    ${Else}
        StrCpy $0 0
    ${EndIf}
FunctionEnd

; ---- the phases -----------------------------------------------------------------

Function .onInit
    InitPluginsDir
    File "/oname=$PLUGINSDIR\kavori.dll" "${KAVORI_PREFIX}/bin/kavori.dll"
    File "/oname=$PLUGINSDIR\kavori_sample_res.dll" "${RESOURCE_MODULE}"
    File "/oname=$PLUGINSDIR\harbell.ini" "${SUITE_DIR}/harbell.ini"
    File "/oname=$PLUGINSDIR\hbsetup.ini" "${SUITE_DIR}/hbsetup.ini"
    File "/oname=$PLUGINSDIR\products.ini" "${SUITE_DIR}/products.ini"
    File "/oname=$PLUGINSDIR\plugins.ini" "${SUITE_DIR}/plugins.ini"

    ; By its full path: the installer's own directory may hold anything.
    !insertmacro KAVORI_Load "$PLUGINSDIR\kavori.dll" $0
    ${If} $0 == 0
        !insertmacro KAVORI_GetLastErrorMessage $1
        MessageBox MB_ICONSTOP "$1" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}

    !insertmacro KAVORI_StartDebugLogging
    !insertmacro KAVORI_InitializeGeneralInfo "$PLUGINSDIR\harbell.ini" "$PLUGINSDIR\hbsetup.ini" $Result
    !insertmacro CheckKavori "KAVORI_InitializeGeneralInfo"
    ; /D= on the command line wins over the suite's own answer.
    ${If} $INSTDIR == ""
        !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_DestinationDir} $Result $Number $Text
        StrCpy $INSTDIR $Text
    ${EndIf}

    ; Phase 1: every product of the suite.
    !insertmacro KAVORI_InitializeProductInfo "$PLUGINSDIR\products.ini" "$PLUGINSDIR\plugins.ini" $Result $Count
    !insertmacro CheckKavori "KAVORI_InitializeProductInfo"

    ; Phase 2: the products made for this system. A product without a list
    ; of systems runs on every one.
    StrCpy $Index 0
    ${While} $Index < $Count
        !insertmacro ProductText ${KAVORI_PRODUCT_SupportedOS}
        StrCpy $0 0
        ${If} $Text != ""
            ${StrStr} $1 $Text "${RUNNING_OS}"
            ${If} $1 == ""
                StrCpy $0 1
            ${EndIf}
        ${EndIf}
        !insertmacro SetAttribute ${KAVORI_PRODUCT_ATTR_20101} $0
        IntOp $Index $Index + 1
    ${EndWhile}
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro CheckKavori "KAVORI_NextPhase"

    ; Phase 3: the products with work to do. A product whose registry key
    ; already records its version is current; the library keeps it in the
    ; phase anyway when its plug-in is always called.
    StrCpy $Index 0
    ${While} $Index < $Count
        StrCpy $0 0
        !insertmacro ProductText ${KAVORI_PRODUCT_ProductRegKey}
        ${If} $Text != ""
            ReadRegStr $1 HKLM $Text "Version"
            !insertmacro ProductText ${KAVORI_PRODUCT_ProductVersion}
            ${If} $1 == $Text
                StrCpy $0 1
            ${EndIf}
        ${EndIf}
        !insertmacro SetAttribute ${KAVORI_PRODUCT_ATTR_20118} $0
        Call ProductInstallSize
        !insertmacro SetAttribute ${KAVORI_PRODUCT_ATTR_InstallSize} $0
        IntOp $Index $Index + 1
    ${EndWhile}
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_ATTR_CommonComponentsSize} ${COMMON_COMPONENTS_SIZE} "" $Result
    !insertmacro CheckKavori "KAVORI_SetGeneralSetting"
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro CheckKavori "KAVORI_NextPhase"
FunctionEnd

; A product the user has not decided on yet starts from its InitialSelected;
; coming back to the page keeps what the user chose before.
Function GiveInitialSelection
    StrCpy $Index 0
    ${While} $Index < $Count
        !insertmacro KAVORI_GetProductSetting $Index ${KAVORI_PRODUCT_ATTR_Selected} $Result $Number $Text
        ${If} $Result != ${KAVORI_OK}
            !insertmacro KAVORI_GetProductSetting $Index ${KAVORI_PRODUCT_InitialSelected} $Result $Number $Text
            !insertmacro SetAttribute ${KAVORI_PRODUCT_ATTR_Selected} $Number
        ${EndIf}
        IntOp $Index $Index + 1
    ${EndWhile}
FunctionEnd

; The wizard's page in phase 3: the library's page, owned by the wizard.
Function SelectionPage
    Call GiveInitialSelection
    !insertmacro KAVORI_GetGeneralSetting ${KAVORI_GENERAL_CustomProductName} $Result $Number $Text
    ; The page runs its own message loop: the wizard's buttons wait meanwhile.
    EnableWindow $HWNDPARENT 0
    !insertmacro KAVORI_ShowSelProdDialog "$PLUGINSDIR\kavori_sample_res.dll" $HWNDPARENT "$Text" ${PAGE_BITMAP} \
        $Result $PageResult $Count
    EnableWindow $HWNDPARENT 1
    BringToFront
    ${If} $Result != ${KAVORI_OK}
        !insertmacro KAVORI_GetLastErrorMessage $1
        MessageBox MB_ICONEXCLAMATION "The product selection could not be shown: the suite's own selection is installed.$\r$\n$1"
        Return
    ${EndIf}
    ; Back and Cancel are the wizard's: the page before, or the installer's own
    ; cancel. Next goes on to the installation.
    ${If} $PageResult == ${KAVORI_PAGE_BACK}
        SendMessage $HWNDPARENT ${WM_NOTIFY_OUTER_NEXT} -1 0
    ${ElseIf} $PageResult == ${KAVORI_PAGE_CANCEL}
        SendMessage $HWNDPARENT ${WM_COMMAND} ${IDCANCEL} 0
    ${EndIf}
FunctionEnd

Section "Harbell"
    ${If} ${Silent}
        Call GiveInitialSelection
    ${EndIf}

    ; Phase 4: the products chosen. This installer holds none of them back.
    StrCpy $Index 0
    ${While} $Index < $Count
        !insertmacro SetAttribute ${KAVORI_PRODUCT_ATTR_20119} 0
        IntOp $Index $Index + 1
    ${EndWhile}
    !insertmacro KAVORI_NextPhase $Result $Count
    !insertmacro CheckKavori "KAVORI_NextPhase"

    ; Each plug-in finds where its product goes in its section of plugins.ini.
    ; Everything is written before anything is made, so that a refusal stops
    ; the installation with nothing left behind.
    StrCpy $Index 0
    ${While} $Index < $Count
        !insertmacro ProductText ${KAVORI_PRODUCT_TargetDirectory}
        StrCpy $0 "$INSTDIR\$Text"
        !insertmacro KAVORI_SetProductSetting $Index ${KAVORI_PRODUCT_InstallationDirectory} 0 $0 $Result
        !insertmacro CheckKavori "KAVORI_SetProductSetting"
        !insertmacro KAVORI_WriteProductSetting $Index ${KAVORI_PRODUCT_InstallationDirectory} $Result
        !insertmacro CheckKavori "KAVORI_WriteProductSetting"
        IntOp $Index $Index + 1
    ${EndWhile}
    !insertmacro KAVORI_SetGeneralSetting ${KAVORI_GENERAL_DestinationPath} 0 $INSTDIR $Result
    !insertmacro CheckKavori "KAVORI_SetGeneralSetting"
    !insertmacro KAVORI_WriteGeneralSetting ${KAVORI_GENERAL_DestinationPath} $Result
    !insertmacro CheckKavori "KAVORI_WriteGeneralSetting"

    StrCpy $Index 0
    ${While} $Index < $Count
        !insertmacro ProductText ${KAVORI_PRODUCT_InstallationDirectory}
        StrCpy $0 $Text
        CreateDirectory $0
        !insertmacro ProductText ${KAVORI_PRODUCT_DisplayName}
        DetailPrint "$Text: $0"
        IntOp $Index $Index + 1
    ${EndWhile}
    CreateDirectory "$INSTDIR\Setup"
    CopyFiles /SILENT "$PLUGINSDIR\*.ini" "$INSTDIR\Setup"
    !insertmacro KAVORI_DestroyInfo
SectionEnd

Function .onUserAbort
    !insertmacro KAVORI_DestroyInfo
FunctionEnd
