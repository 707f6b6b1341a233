; The Harbell suite's installer, an Inno Setup script on kavori.dll: the
; example for installer authors. It reads the suite's setup files, walks the
; library's phases, lets the user choose the products on the library's
; selection page, and writes where each chosen product goes into the suite's
; plugins.ini.
;
;   ISCC /DKAVORI_PREFIX=<kavori tree> [/DSUITE_DIR=<dir>]
;        [/DRESOURCE_MODULE=<dll>] [/O<output dir>] [/F<name>] harbell.iss
;
; KAVORI_PREFIX is an installed kavori tree or an unpacked release archive, as
; a full Windows path: the script takes bin\kavori.dll, share\kavori\kavori.iss,
; the sample resource module and, unless SUITE_DIR names another, the sample
; suite from it.
;
; Run the setup with /DIR=<directory> to choose the destination (the suite's
; DestinationDir otherwise), and with /VERYSILENT to install without asking:
; then the suite's initial selection decides. What it leaves in the
; destination: a directory per product installed, and Setup\ with the suite's
; setup files as the installation wrote them, for the products' plug-ins to read.

#ifndef KAVORI_PREFIX
  #error Name the kavori tree: ISCC /DKAVORI_PREFIX=<directory> harbell.iss
#endif
#if !FileExists(KAVORI_PREFIX + "\share\kavori\kavori.iss")
  #error KAVORI_PREFIX holds no share\kavori\kavori.iss: name the unpacked kavori archive by its full Windows path
#endif
#ifndef SUITE_DIR
  #define SUITE_DIR KAVORI_PREFIX + "\share\kavori\examples\suite"
#endif
#ifndef RESOURCE_MODULE
  #define RESOURCE_MODULE KAVORI_PREFIX + "\share\kavori\resources\kavori_sample_res.dll"
#endif

[Setup]
AppName=Harbell
AppVersion=1.0
DefaultDirName={code:SuiteDestinationDir}
PrivilegesRequired=admin
Uninstallable=no
DisableDirPage=no
DirExistsWarning=no
DisableProgramGroupPage=yes
; The selection page is the last question: Next on it installs.
DisableReadyPage=yes
DisableFinishedPage=yes
OutputBaseFilename=harbell-setup

[Files]
; All of them are unpacked into {tmp} by the code below, and the library
; works on those copies.
Source: "{#KAVORI_PREFIX}\bin\kavori.dll"; Flags: dontcopy
Source: "{#RESOURCE_MODULE}"; DestName: "kavori_sample_res.dll"; Flags: dontcopy
Source: "{#SUITE_DIR}\harbell.ini"; Flags: dontcopy
Source: "{#SUITE_DIR}\hbsetup.ini"; Flags: dontcopy
Source: "{#SUITE_DIR}\products.ini"; Flags: dontcopy
Source: "{#SUITE_DIR}\plugins.ini"; Flags: dontcopy

[Code]
#include KAVORI_PREFIX + "\share\kavori\kavori.iss"

const
  // The page's side picture in the resource module.
  PageBitmap = 101;
  // The operating system family this setup checks products against.
  RunningOS = 'WinNT';
  // What the files of the shared components take on the disk, in bytes.
  CommonComponentsSize = 3145728;
  BM_CLICK = $00F5;

var
  SelectionPage: TWizardPage;
  // The number of products of the current phase.
  Count: Integer;
  Loaded: Boolean;
  CancelledOnPage: Boolean;
  // Why the installation cannot go on, for PrepareToInstall.
  Failure: String;

function SuiteFile(Name: String): String;
begin
  Result := ExpandConstant('{tmp}\') + Name;
end;

// False, with the library's message kept in Failure, when a call failed.
function Succeeded(Result1: Integer; What: String): Boolean;
begin
  Result := Result1 = KAVORI_OK;
  if not Result and (Failure = '') then
    Failure := What + ' failed with result ' + IntToStr(Result1) + '.' + #13#10 + KAVORI_GetLastErrorMessage();
end;

function ProductText(Index, SettingId: Integer): String;
var
  Number: Integer;
begin
  if KAVORI_GetProductSetting(Index, SettingId, Number, Result) <> KAVORI_OK then
    Result := '';
end;

// Sets an attribute on every product of the phase: phases keep the products at 0.
function SetAttribute(Index, SettingId, Value: Integer): Boolean;
begin
  Result := Succeeded(KAVORI_SetProductSetting(Index, SettingId, Value, ''), 'KAVORI_SetProductSetting');
end;

// ---- the phases -------------------------------------------------------------

function PhaseTwo(): Boolean;
var
  Index, Unsupported: Integer;
  SupportedOS: String;
begin
  Result := True;
  // A product without a list of systems runs on every one.
  for Index := 0 to Count - 1 do begin
    SupportedOS := ProductText(Index, KAVORI_PRODUCT_SupportedOS);
    Unsupported := 0;
    if (SupportedOS <> '') and (Pos(RunningOS, SupportedOS) = 0) then
      Unsupported := 1;
    Result := Result and SetAttribute(Index, KAVORI_PRODUCT_ATTR_20101, Unsupported);
  end;
  Result := Result and Succeeded(KAVORI_NextPhase(Count), 'KAVORI_NextPhase');
end;

// What each product's files take on the disk, in bytes, for the page's sizes
// and total: this setup's own figures, by the product's section name. A
// setup that carries the files would add up what it carries instead.
function ProductInstallSize(ProductName: String): Integer;
begin
  if ProductName = 'Harbell Core' then
    Result := 52428800
  else if ProductName = 'Harbell Ledger' then
    Result := 18874368
  else if ProductName = 'Harbell Courier' then
    Result := 7340032
  else if ProductName = 'Harbell Legacy Bridge' then
    Result := 4194304
  else if ProductName = 'Harbell Update Agent' then
    Result := 1048576
  else
    Result := 0;
end;

// The products with work to do. A product whose registry key already records
// its version is current; the library keeps it in the phase anyway when its
// plug-in is always called.
function PhaseThree(): Boolean;
var
  Index, Current: Integer;
  RegKey, Version: String;
begin
  Result := True;
  for Index := 0 to Count - 1 do begin
    Current := 0;
    RegKey := ProductText(Index, KAVORI_PRODUCT_ProductRegKey);
    if (RegKey <> '') and RegQueryStringValue(HKLM, RegKey, 'Version', Version) and
       (Version = ProductText(Index, KAVORI_PRODUCT_ProductVersion)) then
      Current := 1;
    Result := Result and SetAttribute(Index, KAVORI_PRODUCT_ATTR_20118, Current) and
      SetAttribute(Index, KAVORI_PRODUCT_ATTR_InstallSize,
                   ProductInstallSize(ProductText(Index, KAVORI_PRODUCT_ProductName)));
  end;
  Result := Result and
    Succeeded(KAVORI_SetGeneralSetting(KAVORI_GENERAL_ATTR_CommonComponentsSize, CommonComponentsSize, ''),
              'KAVORI_SetGeneralSetting') and
    Succeeded(KAVORI_NextPhase(Count), 'KAVORI_NextPhase');
end;

function InitializeSetup(): Boolean;
begin
  ExtractTemporaryFile('kavori_sample_res.dll');
  ExtractTemporaryFile('harbell.ini');
  ExtractTemporaryFile('hbsetup.ini');
  ExtractTemporaryFile('products.ini');
  ExtractTemporaryFile('plugins.ini');
  // The first call unpacks kavori.dll into {tmp} and loads it from there.
  try
    KAVORI_StartDebugLogging();
    Loaded := True;
  except
    Failure := 'kavori.dll could not be loaded: ' + GetExceptionMessage();
  end;
  Result := Loaded and
    Succeeded(KAVORI_InitializeGeneralInfo(SuiteFile('harbell.ini'), SuiteFile('hbsetup.ini')),
              'KAVORI_InitializeGeneralInfo') and
    Succeeded(KAVORI_InitializeProductInfo(SuiteFile('products.ini'), SuiteFile('plugins.ini'), Count),
              'KAVORI_InitializeProductInfo') and
    PhaseTwo() and PhaseThree();
  if not Result then
    SuppressibleMsgBox(Failure, mbCriticalError, MB_OK, IDOK);
end;

// The destination unless /DIR= names one: the suite's own answer.
function SuiteDestinationDir(Param: String): String;
var
  Number: Integer;
begin
  if KAVORI_GetGeneralSetting(KAVORI_GENERAL_DestinationDir, Number, Result) <> KAVORI_OK then
    Result := ExpandConstant('{autopf}\Harbell');
end;

// A product the user has not decided on yet starts from its InitialSelected;
// coming back to the page keeps what the user chose before.
procedure GiveInitialSelection();
var
  Index, Number: Integer;
  Text: String;
begin
  for Index := 0 to Count - 1 do
    if KAVORI_GetProductSetting(Index, KAVORI_PRODUCT_ATTR_Selected, Number, Text) <> KAVORI_OK then begin
      KAVORI_GetProductSetting(Index, KAVORI_PRODUCT_InitialSelected, Number, Text);
      SetAttribute(Index, KAVORI_PRODUCT_ATTR_Selected, Number);
    end;
end;

// ---- the wizard -------------------------------------------------------------

procedure InitializeWizard();
begin
  // After the directory page, as the last question before installing.
  SelectionPage := CreateCustomPage(wpSelectDir, 'Products', 'Choose the Harbell products to install.');
end;

// The library's page brings its own title, picture and buttons and is
// centred over the wizard, which is larger: the wizard's own header and
// buttons would show around it as if they were the page's.
procedure ShowWizardFrame(Visible: Boolean);
begin
  WizardForm.MainPanel.Visible := Visible;
  WizardForm.Bevel1.Visible := Visible;
  WizardForm.Bevel.Visible := Visible;
  WizardForm.BackButton.Visible := Visible;
  WizardForm.NextButton.Visible := Visible;
  WizardForm.CancelButton.Visible := Visible;
end;

// The wizard's page in phase 3: the library's page, owned by the wizard. It
// runs its own message loop, so the wizard waits meanwhile, and the button the
// user took is then pressed on the wizard, once this page has settled.
procedure ShowSelectionPage();
var
  Number, PageResult, Result1: Integer;
  Caption: String;
begin
  GiveInitialSelection();
  KAVORI_GetGeneralSetting(KAVORI_GENERAL_CustomProductName, Number, Caption);
  WizardForm.Enabled := False;
  ShowWizardFrame(False);
  try
    Result1 := KAVORI_ShowSelProdDialog(SuiteFile('kavori_sample_res.dll'), WizardForm.Handle, Caption, PageBitmap,
                                        PageResult, Count);
  finally
    ShowWizardFrame(True);
    WizardForm.Enabled := True;
  end;
  WizardForm.BringToFront();
  if Result1 <> KAVORI_OK then begin
    SuppressibleMsgBox('The product selection could not be shown: the suite''s own selection is installed.' + #13#10 +
                       KAVORI_GetLastErrorMessage(), mbError, MB_OK, IDOK);
    Exit;
  end;
  case PageResult of
    KAVORI_PAGE_NEXT: PostMessage(WizardForm.NextButton.Handle, BM_CLICK, 0, 0);
    KAVORI_PAGE_BACK: PostMessage(WizardForm.BackButton.Handle, BM_CLICK, 0, 0);
    KAVORI_PAGE_CANCEL:
      begin
        CancelledOnPage := True;
        PostMessage(WizardForm.CancelButton.Handle, BM_CLICK, 0, 0);
      end;
  end;
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if (CurPageID = SelectionPage.ID) and not WizardSilent() then
    ShowSelectionPage();
end;

// Cancel on the selection page was the user's answer already: the wizard
// does not ask again.
procedure CancelButtonClick(CurPageID: Integer; var Cancel, Confirm: Boolean);
begin
  if CancelledOnPage then begin
    Confirm := False;
    CancelledOnPage := False;
  end;
end;

// ---- the installation -------------------------------------------------------

// Phase 4 and what the plug-ins read, written before anything is installed:
// a call that fails stops the setup here, with nothing left behind. The user
// may go back from that and try again, so phase 4 is derived from phase 3
// each time.
function PrepareToInstall(var NeedsRestart: Boolean): String;
var
  Index: Integer;
begin
  Failure := '';
  Succeeded(KAVORI_SetPhase(KAVORI_PHASE_SELECTABLE, Count), 'KAVORI_SetPhase');
  if WizardSilent() then
    GiveInitialSelection();
  // This setup holds none of the chosen products back.
  for Index := 0 to Count - 1 do
    SetAttribute(Index, KAVORI_PRODUCT_ATTR_20119, 0);
  if Failure = '' then
    Succeeded(KAVORI_NextPhase(Count), 'KAVORI_NextPhase');
  // Each plug-in finds where its product goes in its section of plugins.ini.
  for Index := 0 to Count - 1 do
    if Failure = '' then
      if Succeeded(KAVORI_SetProductSetting(Index, KAVORI_PRODUCT_InstallationDirectory, 0,
                                            AddBackslash(WizardDirValue()) +
                                            ProductText(Index, KAVORI_PRODUCT_TargetDirectory)),
                   'KAVORI_SetProductSetting') then
        Succeeded(KAVORI_WriteProductSetting(Index, KAVORI_PRODUCT_InstallationDirectory),
                  'KAVORI_WriteProductSetting');
  if (Failure = '') and
     Succeeded(KAVORI_SetGeneralSetting(KAVORI_GENERAL_DestinationPath, 0, WizardDirValue()),
               'KAVORI_SetGeneralSetting') then
    Succeeded(KAVORI_WriteGeneralSetting(KAVORI_GENERAL_DestinationPath), 'KAVORI_WriteGeneralSetting');
  Result := Failure;
end;

procedure CurStepChanged(CurStep: TSetupStep);
var
  Index: Integer;
  Directory: String;
begin
  if CurStep <> ssPostInstall then
    Exit;
  for Index := 0 to Count - 1 do begin
    Directory := ProductText(Index, KAVORI_PRODUCT_InstallationDirectory);
    ForceDirectories(Directory);
    Log(ProductText(Index, KAVORI_PRODUCT_DisplayName) + ': ' + Directory);
  end;
  ForceDirectories(ExpandConstant('{app}\Setup'));
  FileCopy(SuiteFile('harbell.ini'), ExpandConstant('{app}\Setup\harbell.ini'), False);
  FileCopy(SuiteFile('hbsetup.ini'), ExpandConstant('{app}\Setup\hbsetup.ini'), False);
  FileCopy(SuiteFile('products.ini'), ExpandConstant('{app}\Setup\products.ini'), False);
  FileCopy(SuiteFile('plugins.ini'), ExpandConstant('{app}\Setup\plugins.ini'), False);
end;

procedure DeinitializeSetup();
begin
  if Loaded then begin
    KAVORI_DestroyInfo();
    // Lets the setup remove {tmp} with the library in it.
    UnloadDLL(ExpandConstant('{tmp}\kavori.dll'));
  end;
end;
