// kavori.iss - kavori.dll for Inno Setup installers.
//
// Include it at the top of the [Code] section. Every function of kavori.dll
// has a Pascal function of the same name here, taking String texts; kavori.dll
// reads ANSI texts, so each text is checked first and refused when it does not
// cross to the system's ANSI code page exactly (a letter that code page lacks
// would otherwise arrive as '?' or as a look-alike). A refused call returns
// KAVORI_INVALID_PARAMETER without calling the library, and
// KAVORI_GetLastErrorMessage says which function and which text.
//
//   [Files]
//   Source: "path\to\kavori.dll"; Flags: dontcopy
//   Source: "setup.ini"; Flags: dontcopy
//   Source: "common.ini"; Flags: dontcopy
//
//   [Code]
//   #include "path\to\kavori.iss"
//
//   function InitializeSetup(): Boolean;
//   begin
//     ExtractTemporaryFile('setup.ini');
//     ExtractTemporaryFile('common.ini');
//     // The first call loads the library: where it cannot, it raises an exception.
//     try
//       Result := KAVORI_InitializeGeneralInfo(ExpandConstant('{tmp}\setup.ini'),
//                                              ExpandConstant('{tmp}\common.ini')) = KAVORI_OK;
//     except
//       Result := False;
//     end;
//     if not Result then
//       SuppressibleMsgBox(KAVORI_GetLastErrorMessage(), mbCriticalError, MB_OK, IDOK);
//   end;
//
// Loading. By default the library comes from the setup itself: the "files:"
// form extracts kavori.dll (a [Files] entry with Flags: dontcopy) into {tmp}
// and loads it from there on the first call. To load it from a path of your
// own instead, define KAVORI_LOAD_BY_PATH before the #include and call
// KAVORI_Load with the full path before any other function. Either way the
// library is loaded on first use ("delayload"), stays loaded until the setup
// ends, and keeps its state between calls.
//
// The program that loads the library is the copy of the setup that Inno Setup
// unpacks into a temporary folder: a KAVORI.cfg for the trace is looked for
// beside that copy, not beside your setup (docs/inno.md says how to put one
// there).
//
// Outputs come back through var parameters; texts the library hands back
// come back whole as String values (the helpers size the buffers).
//
// The constants below are those of kavori.h, with the same names and values.

#ifndef KAVORI_ISS_INCLUDED
#define KAVORI_ISS_INCLUDED

#ifdef KAVORI_LOAD_BY_PATH
  // Once KAVORI_Load has loaded it, the system finds the module by this name
  // without searching for a file.
  #define KavoriModule "kavori.dll"
#else
  #define KavoriModule "files:kavori.dll"
#endif

const
  // ---- result codes ---------------------------------------------------------
  KAVORI_OK = 0;
  KAVORI_INVALID_PARAMETER = 1;
  KAVORI_STORAGE_FAILURE = 2;
  KAVORI_INVALID_VALUE = 3;
  KAVORI_OUT_OF_MEMORY = 4;
  KAVORI_NO_SUCH_PRODUCT = 5;
  KAVORI_REFUSED = 6;
  KAVORI_PHASE_REFUSED = 7;

  // ---- results of the product selection page (KAVORI_ShowSelProdDialog) ---
  KAVORI_PAGE_NEXT = 1;
  KAVORI_PAGE_CANCEL = 2;
  KAVORI_PAGE_BACK = 12;
  KAVORI_PAGE_NOT_SHOWN = -1;

  // ---- setup phases (KAVORI_GetPhase, KAVORI_SetPhase) ----------------------
  KAVORI_PHASE_NONE = 0;
  KAVORI_PHASE_ALL = 1;
  KAVORI_PHASE_CHECKED = 2;
  KAVORI_PHASE_SELECTABLE = 3;
  KAVORI_PHASE_INSTALL = 4;

  // ---- setting identifiers --------------------------------------------------
  // The group in bits 16-31 (1 general, 2 product), the kind in bits 8-15
  // (0x01 runtime attribute, 0x02 INI setting, 0x04 registry setting). A
  // setting's name is its INI key or registry value name.

  // General runtime attributes.
  KAVORI_GENERAL_ATTR_CommonComponentsSize = $10100;

  // General settings.
  KAVORI_GENERAL_SuiteName = $10200;
  KAVORI_GENERAL_CustomCompanyName = $10201;
  KAVORI_GENERAL_CustomProductName = $10202;
  KAVORI_GENERAL_CustomTradeMark = $10203;
  KAVORI_GENERAL_SupportedOS = $10204;
  KAVORI_GENERAL_SetupLanguage = $10205;
  KAVORI_GENERAL_SetupBuild = $10206;
  KAVORI_GENERAL_DefaultSuiteDir = $10207;
  KAVORI_GENERAL_ReadMeFileName = $10208;
  KAVORI_GENERAL_ProductInformationIni = $1020A;
  KAVORI_GENERAL_SourceMediaPath = $1020B;
  KAVORI_GENERAL_DestinationPath = $1020C;
  KAVORI_GENERAL_RebootNeeded = $1020D;
  KAVORI_GENERAL_REBOOT_NEEDED = $1040E;
  KAVORI_GENERAL_UpdatePending = $1020F;
  KAVORI_GENERAL_UPDATE_PENDING = $10410;
  KAVORI_GENERAL_UserMode = $10211;
  KAVORI_GENERAL_CheckPendingOperations = $10212;
  KAVORI_GENERAL_Reboot = $10213;
  KAVORI_GENERAL_SetupMode = $10214;
  KAVORI_GENERAL_OkToUpgrade = $10215;
  KAVORI_GENERAL_CancelIfOnePlugInFails = $10216;
  KAVORI_GENERAL_InstallationRootDirectory = $10417;
  KAVORI_GENERAL_RESULT_CODE = $10418;
  KAVORI_GENERAL_DESCRIPTION_RESULT_SETUP = $10419;
  KAVORI_GENERAL_DestinationDir = $1021A;
  KAVORI_GENERAL_DestinationDirUnderProgramFiles = $1021B;
  KAVORI_GENERAL_LauncherWaitTimeout = $1021C;
  KAVORI_GENERAL_ILAUNCHER_REQUEST_REBOOT = $1041D;
  KAVORI_GENERAL_RESULT_SETUP = $1041E;
  KAVORI_GENERAL_RESULT_ILAUNCHER = $1041F;
  KAVORI_GENERAL_FirmwareInstallation = $10220;
  KAVORI_GENERAL_UninstallPassword = $10221;
  KAVORI_GENERAL_UseISUninstaller = $10222;
  KAVORI_GENERAL_SilentModePluginsLang = $10224;
  KAVORI_GENERAL_HbUninstFileName = $10225;

  // Product runtime attributes.
  KAVORI_PRODUCT_ATTR_Selected = $20100;
  KAVORI_PRODUCT_ATTR_20101 = $20101;
  KAVORI_PRODUCT_ATTR_20102 = $20102;
  KAVORI_PRODUCT_ATTR_20103 = $20103;
  KAVORI_PRODUCT_ATTR_20104 = $20104;
  KAVORI_PRODUCT_ATTR_20105 = $20105;
  KAVORI_PRODUCT_ATTR_20106 = $20106;
  KAVORI_PRODUCT_ATTR_20107 = $20107;
  KAVORI_PRODUCT_ATTR_InstallSize = $20108;
  KAVORI_PRODUCT_ATTR_20109 = $20109;
  KAVORI_PRODUCT_ATTR_Installed = $2010A;
  KAVORI_PRODUCT_ATTR_2010B = $2010B;
  KAVORI_PRODUCT_ATTR_2010C = $2010C;
  KAVORI_PRODUCT_ATTR_2010D = $2010D;
  KAVORI_PRODUCT_ATTR_2010E = $2010E;
  KAVORI_PRODUCT_ATTR_2010F = $2010F;
  KAVORI_PRODUCT_ATTR_20110 = $20110;
  KAVORI_PRODUCT_ATTR_20111 = $20111;
  KAVORI_PRODUCT_ATTR_20112 = $20112;
  KAVORI_PRODUCT_ATTR_20113 = $20113;
  KAVORI_PRODUCT_ATTR_20114 = $20114;
  KAVORI_PRODUCT_ATTR_20115 = $20115;
  KAVORI_PRODUCT_ATTR_20116 = $20116;
  KAVORI_PRODUCT_ATTR_20117 = $20117;
  KAVORI_PRODUCT_ATTR_20118 = $20118;
  KAVORI_PRODUCT_ATTR_20119 = $20119;
  KAVORI_PRODUCT_ATTR_2011A = $2011A;
  KAVORI_PRODUCT_ATTR_2011B = $2011B;
  KAVORI_PRODUCT_ATTR_2011C = $2011C;
  KAVORI_PRODUCT_ATTR_2011D = $2011D;

  // Product settings.
  KAVORI_PRODUCT_ProductName = $20200;
  KAVORI_PRODUCT_ShortName = $20201;
  KAVORI_PRODUCT_ProductID = $20202;
  KAVORI_PRODUCT_DisplayName = $20203;
  KAVORI_PRODUCT_TargetDirectory = $20204;
  KAVORI_PRODUCT_ProductRegKey = $20205;
  KAVORI_PRODUCT_ProductVersion = $20206;
  KAVORI_PRODUCT_SupportedOS = $20207;
  KAVORI_PRODUCT_CabinetFileNameForNT = $20208;
  KAVORI_PRODUCT_CabinetFileNameFor95 = $20209;
  KAVORI_PRODUCT_CabinetFileNameFor98 = $2020A;
  KAVORI_PRODUCT_CabinetFileNameFor2K = $2020B;
  KAVORI_PRODUCT_PlugInDLL = $2020C;
  KAVORI_PRODUCT_UnInstDLL = $2020D;
  KAVORI_PRODUCT_UnInstRegKey = $2020E;
  KAVORI_PRODUCT_UnInstDisplayName = $2020F;
  KAVORI_PRODUCT_RollbackFileName = $20210;
  KAVORI_PRODUCT_AlwaysCallPlugInDLL = $20211;
  KAVORI_PRODUCT_MayBeDeselected = $20212;
  KAVORI_PRODUCT_NotInstall = $20213;
  KAVORI_PRODUCT_UncheckedByDefault = $20214;
  KAVORI_PRODUCT_InstDependencies = $20215;
  KAVORI_PRODUCT_UnInstDependencies = $20216;
  KAVORI_PRODUCT_Visible = $20217;
  KAVORI_PRODUCT_Uninstallable = $20219;
  KAVORI_PRODUCT_NonPackedDirectory = $2021A;
  KAVORI_PRODUCT_InstallMode = $2021B;
  KAVORI_PRODUCT_RequestInstallMode = $2021C;
  KAVORI_PRODUCT_InstallFailed = $2021D;
  KAVORI_PRODUCT_CriticalFiles = $2021E;
  KAVORI_PRODUCT_RequiresQV = $2021F;
  KAVORI_PRODUCT_SupportsRollback = $20220;
  KAVORI_PRODUCT_ProtectionLevel = $20221;
  KAVORI_PRODUCT_ProductSectionName = $20222;
  KAVORI_PRODUCT_CabinetFileNameForME = $20223;
  KAVORI_PRODUCT_PreviousVersionRegistryKey = $20224;
  KAVORI_PRODUCT_FinishDialogActionName = $20225;
  KAVORI_PRODUCT_FinishDialogActionCommand = $20226;
  KAVORI_PRODUCT_FinishDialogActionFunction = $20227;
  KAVORI_PRODUCT_FinishDialogActionSelected = $20228;
  KAVORI_PRODUCT_Cabless = $20229;
  KAVORI_PRODUCT_PreviousVersionUninstallKey = $2022A;
  KAVORI_PRODUCT_InstallationDirectory = $2022B;
  KAVORI_PRODUCT_Hidden = $2022C;
  KAVORI_PRODUCT_SystemChanged = $2022D;
  KAVORI_PRODUCT_InitialSelected = $2022E;

  // The first buffer for a text the library hands back; a text that fills it
  // is asked for again with a larger one, up to KavoriTextLimit bytes.
  KavoriFirstBuffer = 1024;
  KavoriTextLimit = 1048576;

var
  // The message of the last call this kit refused; empty after a call it made.
  KavoriRefusal: String;
  // Why KAVORI_Load left the library unloaded; empty once it loaded it.
  KavoriLoadFailure: String;

// ---- the library's functions, as kavori.dll exports them --------------------
// Private: call the KAVORI_ functions further down, which check texts first.

function KavoriDll_InitializeGeneralInfo(Path1, Path2: AnsiString): Integer;
  external 'KAVORI_InitializeGeneralInfo@{#KavoriModule} cdecl delayload';
function KavoriDll_InitializeProductInfo(Path1, Path2: AnsiString; var Count: Integer): Integer;
  external 'KAVORI_InitializeProductInfo@{#KavoriModule} cdecl delayload';
procedure KavoriDll_DestroyInfo();
  external 'KAVORI_DestroyInfo@{#KavoriModule} cdecl delayload';
function KavoriDll_SetPhase(Phase: Integer; var Count: Integer): Integer;
  external 'KAVORI_SetPhase@{#KavoriModule} cdecl delayload';
function KavoriDll_GetPhase(): Integer;
  external 'KAVORI_GetPhase@{#KavoriModule} cdecl delayload';
function KavoriDll_NextPhase(var Count: Integer): Integer;
  external 'KAVORI_NextPhase@{#KavoriModule} cdecl delayload';
function KavoriDll_ShowSelProdDialog(ModulePath: AnsiString; Parent: HWND; Caption: AnsiString;
  BitmapId: Integer; var PageResult: Integer; var Count: Integer): Integer;
  external 'KAVORI_ShowSelProdDialog@{#KavoriModule} cdecl delayload';
// The same, with no caption: a null pointer keeps the dialog template's title.
function KavoriDll_ShowSelProdDialogUntitled(ModulePath: AnsiString; Parent: HWND; NoCaption: Integer;
  BitmapId: Integer; var PageResult: Integer; var Count: Integer): Integer;
  external 'KAVORI_ShowSelProdDialog@{#KavoriModule} cdecl delayload';
function KavoriDll_GetProductIndex(Name: AnsiString; var Index: Integer): Integer;
  external 'KAVORI_GetProductIndex@{#KavoriModule} cdecl delayload';
function KavoriDll_GetProductSetting(Product, SettingId: Integer; var Value: Integer; Buffer: AnsiString;
  BufferLength: Integer): Integer;
  external 'KAVORI_GetProductSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_SetProductSetting(Product, SettingId, Value: Integer; Text: AnsiString): Integer;
  external 'KAVORI_SetProductSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_DeleteProductSetting(Product, SettingId: Integer): Integer;
  external 'KAVORI_DeleteProductSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_GetGeneralSetting(SettingId: Integer; var Value: Integer; Buffer: AnsiString;
  BufferLength: Integer): Integer;
  external 'KAVORI_GetGeneralSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_SetGeneralSetting(SettingId, Value: Integer; Text: AnsiString): Integer;
  external 'KAVORI_SetGeneralSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_DeleteGeneralSetting(SettingId: Integer): Integer;
  external 'KAVORI_DeleteGeneralSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_ReadProductSetting(Product, SettingId: Integer): Integer;
  external 'KAVORI_ReadProductSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_WriteProductSetting(Product, SettingId: Integer): Integer;
  external 'KAVORI_WriteProductSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_ReadGeneralSetting(SettingId: Integer): Integer;
  external 'KAVORI_ReadGeneralSetting@{#KavoriModule} cdecl delayload';
function KavoriDll_WriteGeneralSetting(SettingId: Integer): Integer;
  external 'KAVORI_WriteGeneralSetting@{#KavoriModule} cdecl delayload';
procedure KavoriDll_GetLastErrorMessage(Buffer: AnsiString; BufferLength: Integer);
  external 'KAVORI_GetLastErrorMessage@{#KavoriModule} cdecl delayload';
procedure KavoriDll_StartDebugLogging();
  external 'KAVORI_StartDebugLogging@{#KavoriModule} cdecl delayload';
function KavoriDll_GetKavoriDllInstance(): THandle;
  external 'KAVORI_GetKavoriDllInstance@{#KavoriModule} cdecl delayload';

function KavoriGetACP(): Cardinal;
  external 'GetACP@kernel32.dll stdcall';
#ifdef KAVORI_LOAD_BY_PATH
function KavoriLoadLibrary(Path: String): THandle;
  external 'LoadLibraryW@kernel32.dll stdcall';
function KavoriGetModuleHandle(Name: String): THandle;
  external 'GetModuleHandleW@kernel32.dll stdcall';
#endif

// ---- the kit's own helpers --------------------------------------------------

// True when Text reaches the library as it is: every character in the ANSI
// code page, and no zero character (which would end the text early).
// Otherwise the refusal names FunctionName and Text.
function KavoriTextCrosses(const FunctionName, Text: String): Boolean;
var
  Ansi: AnsiString;
begin
  Ansi := Text;
  if Pos(#0, Text) > 0 then begin
    Result := False;
    KavoriRefusal := FunctionName + ': a text holds a zero character, which would end it early; ' +
      'kavori.dll was not called.';
  end else begin
    Result := String(Ansi) = Text;
    if not Result then
      KavoriRefusal := FunctionName + ': the text "' + Text + '" has characters outside the ANSI code page ' +
        'of this system (' + IntToStr(KavoriGetACP()) + '), and kavori.dll takes ANSI texts only; ' +
        'it was not called.';
  end;
end;

// The text in Buffer up to its terminating zero; Cut is True when it filled
// the buffer and may have been cut.
function KavoriBufferText(Buffer: AnsiString; var Cut: Boolean): String;
var
  Used: Integer;
begin
  Used := 0;
  while (Used < Length(Buffer)) and (Buffer[Used + 1] <> #0) do
    Used := Used + 1;
  Cut := Used >= Length(Buffer) - 1;
  SetLength(Buffer, Used);
  Result := String(Buffer);
end;

function KavoriZeroBuffer(Size: Integer): AnsiString;
begin
  Result := StringOfChar(#0, Size);
end;

// Text as the library gets it. An empty AnsiString would go as a null
// pointer, which the library takes for "no text at all": a lone zero
// character goes as the empty text instead.
function KavoriAnsi(const Text: String): AnsiString;
begin
  if Text = '' then
    Result := #0
  else
    Result := Text;
end;

// ---- loading ----------------------------------------------------------------
#ifdef KAVORI_LOAD_BY_PATH

// KAVORI_Load(Path): THandle
//   Loads kavori.dll once, before any other function (only with
//   KAVORI_LOAD_BY_PATH defined). Give the full path of a copy the setup
//   controls: a bare name would make the system search for the file. Any
//   path will do, in any script: it is loaded by its wide name.
//   in  Path    full path of kavori.dll
//   out         the module handle; 0 when the library could not be loaded, or
//               Path is not a full path (KAVORI_GetLastErrorMessage says why)
function KAVORI_Load(Path: String): THandle;
begin
  Result := 0;
  if (Length(Path) < 3) or not ((Copy(Path, 2, 2) = ':\') or (Copy(Path, 1, 2) = '\\')) then
    KavoriRefusal := 'KAVORI_Load: "' + Path + '" is not a full path; the library was not loaded.'
  else begin
    Result := KavoriLoadLibrary(Path);
    if Result = 0 then
      KavoriRefusal := 'KAVORI_Load: "' + Path + '" could not be loaded (' + SysErrorMessage(DLLGetLastError()) + ').'
    else
      KavoriRefusal := '';
  end;
  KavoriLoadFailure := KavoriRefusal;
end;

#endif

// ---- general information and products ---------------------------------------

// KAVORI_InitializeGeneralInfo(Path1, Path2): Integer
//   Binds the two general INI files and reads the general settings.
//   in  Path1   full path of the first general INI file ([General], [Version information])
//   in  Path2   full path of the second general INI file ([Harbell common], [Silent Setup])
//   out         a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
function KAVORI_InitializeGeneralInfo(Path1, Path2: String): Integer;
begin
  KavoriRefusal := '';
  if KavoriTextCrosses('KAVORI_InitializeGeneralInfo', Path1) and
     KavoriTextCrosses('KAVORI_InitializeGeneralInfo', Path2) then
    Result := KavoriDll_InitializeGeneralInfo(KavoriAnsi(Path1), KavoriAnsi(Path2))
  else
    Result := KAVORI_INVALID_PARAMETER;
end;

// KAVORI_InitializeProductInfo(Path1, Path2, var Count): Integer
//   Reads the products and enters phase 1.
//   in  Path1   full path of the product information file ([Suite Products])
//   in  Path2   full path of the second product INI file (a section per PlugInDLL)
//   out Count   the number of products; 0 when the call fails
//   out         a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
function KAVORI_InitializeProductInfo(Path1, Path2: String; var Count: Integer): Integer;
begin
  KavoriRefusal := '';
  Count := 0;
  if KavoriTextCrosses('KAVORI_InitializeProductInfo', Path1) and
     KavoriTextCrosses('KAVORI_InitializeProductInfo', Path2) then
    Result := KavoriDll_InitializeProductInfo(KavoriAnsi(Path1), KavoriAnsi(Path2), Count)
  else
    Result := KAVORI_INVALID_PARAMETER;
end;

// KAVORI_DestroyInfo
//   Drops every product: back to phase 0. The general settings stay.
procedure KAVORI_DestroyInfo();
begin
  KavoriDll_DestroyInfo();
end;

// ---- phases -----------------------------------------------------------------

// KAVORI_SetPhase(Phase, var Count): Integer
//   Makes a phase already reached current again, with its list as it was derived.
//   in  Phase   0 to 4 (KAVORI_PHASE_NONE ... KAVORI_PHASE_INSTALL)
//   out Count   the number of products of that phase; 0 when refused
//   out         KAVORI_OK, or KAVORI_PHASE_REFUSED for a phase not reached
function KAVORI_SetPhase(Phase: Integer; var Count: Integer): Integer;
begin
  KavoriRefusal := '';
  Count := 0;
  Result := KavoriDll_SetPhase(Phase, Count);
end;

// KAVORI_GetPhase: Integer
//   out         the current phase, 0 to 4
function KAVORI_GetPhase(): Integer;
begin
  Result := KavoriDll_GetPhase();
end;

// KAVORI_NextPhase(var Count): Integer
//   Derives the next phase from the current one: set the attribute that phase
//   tests (0x20101, 0x20118, or Selected and 0x20119) on every product first.
//   out Count   the number of products of the new phase; 0 when refused
//   out         KAVORI_OK, or KAVORI_PHASE_REFUSED in phase 0 and phase 4
function KAVORI_NextPhase(var Count: Integer): Integer;
begin
  KavoriRefusal := '';
  Count := 0;
  Result := KavoriDll_NextPhase(Count);
end;

// KAVORI_ShowSelProdDialog(ModulePath, Parent, Caption, BitmapId, var PageResult, var Count): Integer
//   Phase 3: shows the product selection page and returns when the user leaves
//   it. The page runs its own message loop and does not disable Parent: disable
//   the wizard around the call so that its buttons wait. The user's choice is
//   in each product's KAVORI_PRODUCT_ATTR_Selected, whichever button ended the page.
//   in  ModulePath  full path of the resource module with dialog 101 and the bitmap
//   in  Parent      the owner window, usually WizardForm.Handle; 0 for none
//   in  Caption     the page's title; empty keeps the title of the dialog template
//   in  BitmapId    the bitmap's resource identifier
//   out PageResult  KAVORI_PAGE_NEXT, KAVORI_PAGE_BACK, KAVORI_PAGE_CANCEL or
//                   KAVORI_PAGE_NOT_SHOWN; 0 outside phase 3
//   out Count       the number of products of phase 3; 0 when the result is not KAVORI_OK
//   out             KAVORI_OK; KAVORI_PHASE_REFUSED outside phase 3 or when the page
//                   could not be shown
function KAVORI_ShowSelProdDialog(ModulePath: String; Parent: HWND; Caption: String; BitmapId: Integer;
  var PageResult: Integer; var Count: Integer): Integer;
begin
  KavoriRefusal := '';
  PageResult := 0;
  Count := 0;
  if not KavoriTextCrosses('KAVORI_ShowSelProdDialog', ModulePath) or
     not KavoriTextCrosses('KAVORI_ShowSelProdDialog', Caption) then
    Result := KAVORI_INVALID_PARAMETER
  else if Caption = '' then
    Result := KavoriDll_ShowSelProdDialogUntitled(KavoriAnsi(ModulePath), Parent, 0, BitmapId, PageResult, Count)
  else
    Result := KavoriDll_ShowSelProdDialog(KavoriAnsi(ModulePath), Parent, Caption, BitmapId, PageResult, Count);
end;

// ---- product settings, by position in the current phase's list --------------

// KAVORI_GetProductIndex(Name, var Index): Integer
//   Finds a product of the current phase by its ProductName (letter case ignored).
//   in  Name    the ProductName, as listed in [Suite Products]
//   out Index   its 0-based position in the current phase's list; 0 when not found
//   out         KAVORI_OK, or KAVORI_NO_SUCH_PRODUCT
function KAVORI_GetProductIndex(Name: String; var Index: Integer): Integer;
begin
  KavoriRefusal := '';
  Index := 0;
  if KavoriTextCrosses('KAVORI_GetProductIndex', Name) then
    Result := KavoriDll_GetProductIndex(KavoriAnsi(Name), Index)
  else
    Result := KAVORI_INVALID_PARAMETER;
end;

// KAVORI_GetProductSetting(Product, SettingId, var Value, var Text): Integer
//   The value a product's setting or attribute has in memory.
//   in  Product     position in the current phase's list
//   in  SettingId   a KAVORI_PRODUCT_... identifier
//   out Value       the value of an integer setting; 0 for a text setting
//   out Text        the value of a text setting, whole; empty for an integer setting
//   out             KAVORI_OK; KAVORI_NO_SUCH_PRODUCT; KAVORI_REFUSED for an
//                   unknown identifier or a setting without a value
function KAVORI_GetProductSetting(Product, SettingId: Integer; var Value: Integer; var Text: String): Integer;
var
  Buffer: AnsiString;
  Size: Integer;
  Cut: Boolean;
begin
  KavoriRefusal := '';
  Size := KavoriFirstBuffer;
  repeat
    Value := 0;
    Buffer := KavoriZeroBuffer(Size);
    Result := KavoriDll_GetProductSetting(Product, SettingId, Value, Buffer, Size);
    Text := KavoriBufferText(Buffer, Cut);
    Size := Size * 4;
  until (Result <> KAVORI_OK) or not Cut or (Size > KavoriTextLimit);
end;

// KAVORI_SetProductSetting(Product, SettingId, Value, Text): Integer
//   Gives a product's setting or attribute a value in memory (no rule is checked).
//   in  Product     position in the current phase's list
//   in  SettingId   a KAVORI_PRODUCT_... identifier
//   in  Value       the value for an integer setting (ignored for a text setting)
//   in  Text        the value for a text setting (ignored for an integer setting)
//   out             KAVORI_OK, KAVORI_NO_SUCH_PRODUCT or KAVORI_REFUSED;
//                   KAVORI_INVALID_PARAMETER for a text refused by this kit
function KAVORI_SetProductSetting(Product, SettingId, Value: Integer; Text: String): Integer;
begin
  KavoriRefusal := '';
  if KavoriTextCrosses('KAVORI_SetProductSetting', Text) then
    Result := KavoriDll_SetProductSetting(Product, SettingId, Value, KavoriAnsi(Text))
  else
    Result := KAVORI_INVALID_PARAMETER;
end;

// KAVORI_DeleteProductSetting(Product, SettingId): Integer
//   Removes the stored value of a product's setting (its INI key or registry value).
//   in  Product     position in the current phase's list
//   in  SettingId   a KAVORI_PRODUCT_... identifier
//   out             KAVORI_OK, KAVORI_NO_SUCH_PRODUCT or KAVORI_REFUSED
function KAVORI_DeleteProductSetting(Product, SettingId: Integer): Integer;
begin
  KavoriRefusal := '';
  Result := KavoriDll_DeleteProductSetting(Product, SettingId);
end;

// KAVORI_ReadProductSetting(Product, SettingId): Integer
//   Reads a product's setting from its storage into memory.
//   in  Product     position in the current phase's list
//   in  SettingId   a KAVORI_PRODUCT_... identifier
//   out             a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
function KAVORI_ReadProductSetting(Product, SettingId: Integer): Integer;
begin
  KavoriRefusal := '';
  Result := KavoriDll_ReadProductSetting(Product, SettingId);
end;

// KAVORI_WriteProductSetting(Product, SettingId): Integer
//   Writes a product's setting from memory to its storage.
//   in  Product     position in the current phase's list
//   in  SettingId   a KAVORI_PRODUCT_... identifier
//   out             a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
function KAVORI_WriteProductSetting(Product, SettingId: Integer): Integer;
begin
  KavoriRefusal := '';
  Result := KavoriDll_WriteProductSetting(Product, SettingId);
end;

// ---- general settings -------------------------------------------------------

// KAVORI_GetGeneralSetting(SettingId, var Value, var Text): Integer
//   The value a general setting or attribute has in memory.
//   in  SettingId   a KAVORI_GENERAL_... identifier
//   out Value       the value of an integer setting; 0 for a text setting
//   out Text        the value of a text setting, whole; empty for an integer setting
//   out             KAVORI_OK; KAVORI_REFUSED for an unknown identifier or a
//                   setting without a value
function KAVORI_GetGeneralSetting(SettingId: Integer; var Value: Integer; var Text: String): Integer;
var
  Buffer: AnsiString;
  Size: Integer;
  Cut: Boolean;
begin
  KavoriRefusal := '';
  Size := KavoriFirstBuffer;
  repeat
    Value := 0;
    Buffer := KavoriZeroBuffer(Size);
    Result := KavoriDll_GetGeneralSetting(SettingId, Value, Buffer, Size);
    Text := KavoriBufferText(Buffer, Cut);
    Size := Size * 4;
  until (Result <> KAVORI_OK) or not Cut or (Size > KavoriTextLimit);
end;

// KAVORI_SetGeneralSetting(SettingId, Value, Text): Integer
//   Gives a general setting or attribute a value in memory (no rule is checked).
//   in  SettingId   a KAVORI_GENERAL_... identifier
//   in  Value       the value for an integer setting (ignored for a text setting)
//   in  Text        the value for a text setting (ignored for an integer setting)
//   out             KAVORI_OK or KAVORI_REFUSED; KAVORI_INVALID_PARAMETER for a
//                   text refused by this kit
function KAVORI_SetGeneralSetting(SettingId, Value: Integer; Text: String): Integer;
begin
  KavoriRefusal := '';
  if KavoriTextCrosses('KAVORI_SetGeneralSetting', Text) then
    Result := KavoriDll_SetGeneralSetting(SettingId, Value, KavoriAnsi(Text))
  else
    Result := KAVORI_INVALID_PARAMETER;
end;

// KAVORI_DeleteGeneralSetting(SettingId): Integer
//   Removes the stored value of a general setting (its INI key or registry value).
//   in  SettingId   a KAVORI_GENERAL_... identifier
//   out             KAVORI_OK or KAVORI_REFUSED
function KAVORI_DeleteGeneralSetting(SettingId: Integer): Integer;
begin
  KavoriRefusal := '';
  Result := KavoriDll_DeleteGeneralSetting(SettingId);
end;

// KAVORI_ReadGeneralSetting(SettingId): Integer
//   Reads a general setting from its storage into memory.
//   in  SettingId   a KAVORI_GENERAL_... identifier
//   out             a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
function KAVORI_ReadGeneralSetting(SettingId: Integer): Integer;
begin
  KavoriRefusal := '';
  Result := KavoriDll_ReadGeneralSetting(SettingId);
end;

// KAVORI_WriteGeneralSetting(SettingId): Integer
//   Writes a general setting from memory to its storage.
//   in  SettingId   a KAVORI_GENERAL_... identifier
//   out             a KAVORI_ result code; on failure KAVORI_GetLastErrorMessage tells why
function KAVORI_WriteGeneralSetting(SettingId: Integer): Integer;
begin
  KavoriRefusal := '';
  Result := KavoriDll_WriteGeneralSetting(SettingId);
end;

// ---- diagnostics ------------------------------------------------------------

// KAVORI_GetLastErrorMessage: String
//   out         the message of the last failed call: this kit's own when it
//               refused the call, else the library's; empty after a call that
//               succeeded or failed without one. Where the library cannot be
//               loaded, why: it never raises an exception itself
function KAVORI_GetLastErrorMessage(): String;
var
  Buffer: AnsiString;
  Cut: Boolean;
begin
  if KavoriRefusal <> '' then
    Result := KavoriRefusal
#ifdef KAVORI_LOAD_BY_PATH
  // Not a call: Inno Setup would not look for the function again once loaded.
  else if KavoriGetModuleHandle('kavori.dll') = 0 then begin
    if KavoriLoadFailure <> '' then
      Result := KavoriLoadFailure
    else
      Result := 'kavori.dll is not loaded: load it with KAVORI_Load and its full path before any other function.';
  end
#endif
  else begin
    Buffer := KavoriZeroBuffer(KavoriFirstBuffer);
    try
      KavoriDll_GetLastErrorMessage(Buffer, KavoriFirstBuffer);
      Result := KavoriBufferText(Buffer, Cut);
    except
      Result := 'kavori.dll could not be loaded from "' + ExpandConstant('{tmp}\kavori.dll') + '" (' +
        GetExceptionMessage() + ').';
    end;
  end;
end;

// KAVORI_StartDebugLogging
//   Starts the trace log (once): KAVORI.log in the Windows directory, or what
//   a KAVORI.cfg beside the setup names.
procedure KAVORI_StartDebugLogging();
begin
  KavoriDll_StartDebugLogging();
end;

// KAVORI_GetKavoriDllInstance: THandle
//   out         the library's module handle
function KAVORI_GetKavoriDllInstance(): THandle;
begin
  Result := KavoriDll_GetKavoriDllInstance();
end;

#endif
