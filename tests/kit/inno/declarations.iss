; Every function of kavori.iss, called from a setup with inputs whose answers
; are known, each answer written to declarations_output.txt (UTF-8) beside
; the setup: the test compares it with declarations_expected.txt. Texts with
; quotes, braces and nothing in them reach the library as they are; texts
; outside the ANSI code page are refused before it is called.
;   ISCC /DKAVORI_PREFIX=<kavori tree> [/DKAVORI_LOAD_BY_PATH] /O<dir> /F<name> declarations.iss
; With KAVORI_LOAD_BY_PATH it first loads the library with KAVORI_Load from a
; directory outside the code page (declarations_by_path_expected.txt). With
; WITHOUT_LIBRARY the setup carries a file that is no library as kavori.dll,
; and says only what the first call and the message give.
#ifndef KAVORI_PREFIX
  #error Name the kavori tree: ISCC /DKAVORI_PREFIX=<directory> declarations.iss
#endif
#define Suite KAVORI_PREFIX + "\share\kavori\examples\suite"

[Setup]
AppName=kavori.iss
AppVersion=1
CreateAppDir=no
Uninstallable=no
PrivilegesRequired=lowest
OutputBaseFilename=declarations

[Files]
#ifndef WITHOUT_LIBRARY
Source: "{#KAVORI_PREFIX}\bin\kavori.dll"; Flags: dontcopy
#else
; A file that is no library, under its name.
Source: "{#Suite}\harbell.ini"; DestName: "kavori.dll"; Flags: dontcopy
#endif
Source: "{#Suite}\*.ini"; Flags: dontcopy

[Code]
#include KAVORI_PREFIX + "\share\kavori\kavori.iss"

var
  Lines: TArrayOfString;
  Dir: String;
  Count: Integer;

// The temporary directory's name changes from run to run.
procedure Say(Text: String);
begin
  StringChangeEx(Text, Dir, '<dir>', True);
  SetArrayLength(Lines, GetArrayLength(Lines) + 1);
  Lines[GetArrayLength(Lines) - 1] := Text;
end;

function Bracketed(Text: String): String;
begin
  Result := '[' + Text + ']';
end;

procedure MarkAll(SettingId, Value: Integer);
var
  Index: Integer;
begin
  for Index := 0 to Count - 1 do
    KAVORI_SetProductSetting(Index, SettingId, Value, '');
end;

procedure CopySuiteFile(Name: String);
begin
  ExtractTemporaryFile(Name);
  FileCopy(ExpandConstant('{tmp}\') + Name, Dir + '\' + Name, False);
end;

function InitializeSetup(): Boolean;
var
  Result1, Number, Index, PageResult, Shown: Integer;
  Text, Greek, Long: String;
  Module: THandle;
begin
  // Omega, mu, epsilon with tonos, gamma, alpha: mu and omega have look-alikes
  // in western code pages, the others become '?'.
  Greek := #$03A9 + #$03BC + #$03AD + #$03B3 + #$03B1;
  // A directory whose name holds an apostrophe and what looks like a constant.
  Dir := ExpandConstant('{tmp}') + '\it''s {app} (a) suite';
  ForceDirectories(Dir);
  CopySuiteFile('harbell.ini');
  CopySuiteFile('hbsetup.ini');
  CopySuiteFile('products.ini');
  CopySuiteFile('plugins.ini');
  SetIniString('Suite Products', 'Product1Description', 'Harbell Broken', Dir + '\broken.ini');
  SetIniString('Harbell Broken', 'TargetDirectory', 'Broken', Dir + '\broken.ini');

#ifdef WITHOUT_LIBRARY
  try
    Say('GetPhase: ' + IntToStr(KAVORI_GetPhase()));
  except
    Say('GetPhase raised an exception');
  end;
  Text := KAVORI_GetLastErrorMessage();
  StringChangeEx(Text, ExpandConstant('{tmp}'), '<tmp>', True);
  Say('Message: ' + Bracketed(Text));
  SaveStringsToUTF8FileWithoutBOM(ExpandConstant('{src}\declarations_output.txt'), Lines, False);
  Result := False;
  Exit;
#endif
#ifdef KAVORI_LOAD_BY_PATH
  Say('Message before KAVORI_Load: ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Say('Load a bare name: ' + IntToStr(KAVORI_Load('kavori.dll')) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Say('Load a missing file: ' + IntToStr(KAVORI_Load(Dir + '\missing.dll')) + ' ' +
      Bracketed(KAVORI_GetLastErrorMessage()));
  ExtractTemporaryFile('kavori.dll');
  ForceDirectories(Dir + '\' + Greek);
  FileCopy(ExpandConstant('{tmp}\kavori.dll'), Dir + '\' + Greek + '\kavori.dll', False);
  Module := KAVORI_Load(Dir + '\' + Greek + '\kavori.dll');
  if (Module <> 0) and (Module = KAVORI_GetKavoriDllInstance()) then
    Say('Load from a directory outside the code page: the module KAVORI_GetKavoriDllInstance names ' +
        Bracketed(KAVORI_GetLastErrorMessage()))
  else
    Say('Load from a directory outside the code page: ' + IntToStr(Module));
#endif
  Say('GetPhase: ' + IntToStr(KAVORI_GetPhase()));
  if KAVORI_GetKavoriDllInstance() <> 0 then
    Say('GetKavoriDllInstance: a module')
  else
    Say('GetKavoriDllInstance: 0');
  KAVORI_StartDebugLogging();

  // ---- general settings
  Result1 := KAVORI_InitializeGeneralInfo(Dir + '\' + Greek + '.ini', Dir + '\hbsetup.ini');
  Say('InitializeGeneralInfo, Greek first path: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_InitializeGeneralInfo(Dir + '\harbell.ini', Dir + '\' + #$65E5 + #$672C + '.ini');
  Say('InitializeGeneralInfo, CJK second path: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_InitializeGeneralInfo(Dir + '\harbell.ini', Dir + '\hbsetup.ini');
  Say('InitializeGeneralInfo: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, Number, Text);
  Say('GetGeneralSetting SuiteName: ' + IntToStr(Result1) + ' ' + IntToStr(Number) + ' ' + Bracketed(Text));
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_SetupMode, Number, Text);
  Say('GetGeneralSetting SetupMode: ' + IntToStr(Result1) + ' ' + IntToStr(Number) + ' ' + Bracketed(Text));
  KAVORI_SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, 'Harbell "Next" (2), ''beta'' {app} {{tmp}');
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, Number, Text);
  Say('SetGeneralSetting SuiteName, then Get: ' + IntToStr(Result1) + ' ' + Bracketed(Text));
  Result1 := KAVORI_SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, 'Harbell ' + Greek);
  Say('SetGeneralSetting SuiteName, Greek: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, Number, Text);
  Say('  and the value kept: ' + Bracketed(Text));
  Result1 := KAVORI_SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, 'Harbell' + #0 + 'Hidden');
  Say('SetGeneralSetting SuiteName, a zero character: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  KAVORI_SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, 'Quorvel Fa' + #$00E7 + 'ade ' + #$00B5 + #$00E9);
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, Number, Text);
  Say('SetGeneralSetting SuiteName, western letters, then Get: ' + IntToStr(Result1) + ' ' + Bracketed(Text));
  KAVORI_SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, '');
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, Number, Text);
  Say('SetGeneralSetting SuiteName empty, then Get: ' + IntToStr(Result1) + ' ' + Bracketed(Text));
  Long := StringOfChar('x', 5000) + 'end';
  KAVORI_SetGeneralSetting(KAVORI_GENERAL_SuiteName, 0, Long);
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_SuiteName, Number, Text);
  Say('SetGeneralSetting SuiteName, 5003 characters, then Get: ' + IntToStr(Result1) + ' ' +
      IntToStr(Length(Text)) + ' ' + IntToStr(Ord(Text = Long)));
  KAVORI_SetGeneralSetting(KAVORI_GENERAL_LauncherWaitTimeout, -1, '');
  Result1 := KAVORI_GetGeneralSetting(KAVORI_GENERAL_LauncherWaitTimeout, Number, Text);
  Say('SetGeneralSetting LauncherWaitTimeout -1, then Get: ' + IntToStr(Result1) + ' ' + IntToStr(Number));
  Result1 := KAVORI_WriteGeneralSetting(KAVORI_GENERAL_DestinationPath);
  Say('WriteGeneralSetting DestinationPath without a value: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_SetGeneralSetting(KAVORI_GENERAL_DestinationPath, 0, 'C:\Quorvel\' + Greek);
  Say('SetGeneralSetting DestinationPath, Greek: ' + IntToStr(Result1));
  Result1 := KAVORI_WriteGeneralSetting(KAVORI_GENERAL_DestinationPath);
  Say('  then WriteGeneralSetting: ' + IntToStr(Result1) + ', the file has ' +
      Bracketed(GetIniString('Harbell common', 'DestinationPath', 'no such key', Dir + '\hbsetup.ini')));
  KAVORI_SetGeneralSetting(KAVORI_GENERAL_DestinationPath, 0, 'C:\Harbell {app}');
  Result1 := KAVORI_WriteGeneralSetting(KAVORI_GENERAL_DestinationPath);
  Say('WriteGeneralSetting DestinationPath: ' + IntToStr(Result1) + ', the file has ' +
      Bracketed(GetIniString('Harbell common', 'DestinationPath', 'no such key', Dir + '\hbsetup.ini')));
  Result1 := KAVORI_DeleteGeneralSetting(KAVORI_GENERAL_DestinationPath);
  Say('DeleteGeneralSetting DestinationPath: ' + IntToStr(Result1) + ', the file has ' +
      Bracketed(GetIniString('Harbell common', 'DestinationPath', 'no such key', Dir + '\hbsetup.ini')));
  Result1 := KAVORI_ReadGeneralSetting(KAVORI_GENERAL_SetupMode);
  Say('ReadGeneralSetting SetupMode: ' + IntToStr(Result1));
  Result1 := KAVORI_ReadGeneralSetting($10299);
  Say('ReadGeneralSetting 0x10299: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));

  // ---- products and phases
  Result1 := KAVORI_InitializeProductInfo(Dir + '\broken.ini', Dir + '\plugins.ini', Count);
  Say('InitializeProductInfo broken.ini: ' + IntToStr(Result1) + ' ' + IntToStr(Count) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_InitializeProductInfo('', '', Count);
  Say('InitializeProductInfo, empty paths: ' + IntToStr(Result1) + ' ' + IntToStr(Count));
  Result1 := KAVORI_InitializeProductInfo(Dir + '\products.ini', Dir + '\' + Greek + '.ini', Count);
  Say('InitializeProductInfo, Greek second path: ' + IntToStr(Result1) + ' ' + IntToStr(Count) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_InitializeProductInfo(Dir + '\products.ini', Dir + '\plugins.ini', Count);
  Say('InitializeProductInfo: ' + IntToStr(Result1) + ' ' + IntToStr(Count));
  Result1 := KAVORI_GetProductIndex('HARBELL LEDGER', Index);
  Say('GetProductIndex HARBELL LEDGER: ' + IntToStr(Result1) + ' ' + IntToStr(Index));
  Result1 := KAVORI_GetProductIndex('Harbell Nothing', Index);
  Say('GetProductIndex Harbell Nothing: ' + IntToStr(Result1) + ' ' + IntToStr(Index));
  Result1 := KAVORI_GetProductIndex('', Index);
  Say('GetProductIndex, empty: ' + IntToStr(Result1) + ' ' + IntToStr(Index));
  Result1 := KAVORI_GetProductIndex('Harbell ' + Greek, Index);
  Say('GetProductIndex, Greek: ' + IntToStr(Result1) + ' ' + IntToStr(Index) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_GetProductSetting(1, KAVORI_PRODUCT_DisplayName, Number, Text);
  Say('GetProductSetting 1 DisplayName: ' + IntToStr(Result1) + ' ' + IntToStr(Number) + ' ' + Bracketed(Text));
  Result1 := KAVORI_GetProductSetting(0, KAVORI_PRODUCT_MayBeDeselected, Number, Text);
  Say('GetProductSetting 0 MayBeDeselected: ' + IntToStr(Result1) + ' ' + IntToStr(Number) + ' ' + Bracketed(Text));
  Result1 := KAVORI_GetProductSetting(9, KAVORI_PRODUCT_DisplayName, Number, Text);
  Say('GetProductSetting 9 DisplayName: ' + IntToStr(Result1));
  Result1 := KAVORI_ShowSelProdDialog(Dir + '\missing.dll', 0, '', 101, PageResult, Shown);
  Say('ShowSelProdDialog in phase 1: ' + IntToStr(Result1) + ' ' + IntToStr(PageResult) + ' ' + IntToStr(Shown));

  MarkAll(KAVORI_PRODUCT_ATTR_20101, 0);
  Result1 := KAVORI_NextPhase(Count);
  Say('NextPhase: ' + IntToStr(Result1) + ' ' + IntToStr(Count));
  MarkAll(KAVORI_PRODUCT_ATTR_20118, 0);
  Result1 := KAVORI_NextPhase(Count);
  Say('NextPhase: ' + IntToStr(Result1) + ' ' + IntToStr(Count));
  Result1 := KAVORI_ShowSelProdDialog(Dir + '\missing.dll', 0, '', 101, PageResult, Shown);
  Say('ShowSelProdDialog without a module: ' + IntToStr(Result1) + ' ' + IntToStr(PageResult) + ' ' + IntToStr(Shown));
  Result1 := KAVORI_ShowSelProdDialog(Dir + '\missing.dll', 0, 'Harbell "test" {app}', 101, PageResult, Shown);
  Say('ShowSelProdDialog without a module, with a caption: ' + IntToStr(Result1) + ' ' + IntToStr(PageResult) + ' ' + IntToStr(Shown));
  Result1 := KAVORI_ShowSelProdDialog(Dir + '\' + Greek + '.dll', 0, '', 101, PageResult, Shown);
  Say('ShowSelProdDialog, Greek module path: ' + IntToStr(Result1) + ' ' + IntToStr(PageResult) + ' ' + IntToStr(Shown) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_ShowSelProdDialog(Dir + '\missing.dll', 0, 'Harbell ' + Greek, 101, PageResult, Shown);
  Say('ShowSelProdDialog, Greek caption: ' + IntToStr(Result1) + ' ' + IntToStr(PageResult) + ' ' + IntToStr(Shown) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_SetPhase(4, Number);
  Say('SetPhase 4: ' + IntToStr(Result1) + ' ' + IntToStr(Number));
  Result1 := KAVORI_SetPhase(2, Number);
  Say('SetPhase 2: ' + IntToStr(Result1) + ' ' + IntToStr(Number) + ', GetPhase: ' + IntToStr(KAVORI_GetPhase()));
  KAVORI_SetPhase(3, Count);
  MarkAll(KAVORI_PRODUCT_ATTR_Selected, 0);
  MarkAll(KAVORI_PRODUCT_ATTR_20119, 0);
  KAVORI_SetProductSetting(0, KAVORI_PRODUCT_ATTR_Selected, 1, '');
  Result1 := KAVORI_NextPhase(Count);
  Say('NextPhase with one product selected: ' + IntToStr(Result1) + ' ' + IntToStr(Count));
  Result1 := KAVORI_NextPhase(Number);
  Say('NextPhase in phase 4: ' + IntToStr(Result1) + ' ' + IntToStr(Number));

  // ---- product settings in their file
  Result1 := KAVORI_SetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, 0, 'C:\Quorvel\' + Greek + '\Core');
  Say('SetProductSetting 0 InstallationDirectory, Greek: ' + IntToStr(Result1) + ' ' + Bracketed(KAVORI_GetLastErrorMessage()));
  Result1 := KAVORI_WriteProductSetting(0, KAVORI_PRODUCT_InstallationDirectory);
  Say('  then WriteProductSetting: ' + IntToStr(Result1) + ', the file has ' +
      Bracketed(GetIniString('hbcore.dll', 'InstallationDirectory', 'no such key', Dir + '\plugins.ini')));
  Result1 := KAVORI_SetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, 0, 'C:\Harbell\Core ''{app}''');
  Say('SetProductSetting 0 InstallationDirectory: ' + IntToStr(Result1));
  Result1 := KAVORI_WriteProductSetting(0, KAVORI_PRODUCT_InstallationDirectory);
  Say('WriteProductSetting 0 InstallationDirectory: ' + IntToStr(Result1) + ', the file has ' +
      Bracketed(GetIniString('hbcore.dll', 'InstallationDirectory', 'no such key', Dir + '\plugins.ini')));
  KAVORI_SetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, 0, 'elsewhere');
  Result1 := KAVORI_ReadProductSetting(0, KAVORI_PRODUCT_InstallationDirectory);
  Index := KAVORI_GetProductSetting(0, KAVORI_PRODUCT_InstallationDirectory, Number, Text);
  Say('ReadProductSetting 0 InstallationDirectory: ' + IntToStr(Result1) + ', then Get: ' + IntToStr(Index) + ' ' + Bracketed(Text));
  Result1 := KAVORI_DeleteProductSetting(0, KAVORI_PRODUCT_InstallationDirectory);
  Say('DeleteProductSetting 0 InstallationDirectory: ' + IntToStr(Result1) + ', the file has ' +
      Bracketed(GetIniString('hbcore.dll', 'InstallationDirectory', 'no such key', Dir + '\plugins.ini')));
  Result1 := KAVORI_ReadProductSetting(0, KAVORI_PRODUCT_InstallationDirectory);
  Say('ReadProductSetting 0 InstallationDirectory, deleted: ' + IntToStr(Result1));
  Result1 := KAVORI_WriteProductSetting(5, KAVORI_PRODUCT_InstallationDirectory);
  Say('WriteProductSetting 5: ' + IntToStr(Result1));

  KAVORI_DestroyInfo();
  Say('DestroyInfo, then GetPhase: ' + IntToStr(KAVORI_GetPhase()));
  SaveStringsToUTF8FileWithoutBOM(ExpandConstant('{src}\declarations_output.txt'), Lines, False);
  // Nothing to install: the answers are all this setup is for.
  Result := False;
end;
