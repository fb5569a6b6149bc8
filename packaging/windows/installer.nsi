; The Mimosa Rush installer, built by makensis (cmake/windows.cmake) from the player's tree
; that Stage.cmake staged. Defines: VERSION, STAGE (the staging folder), ICON, OUTFILE.
;
; For every user in Program Files (administrator rights), or for the current user only in
; %LOCALAPPDATA%\Programs without them: chosen on the first page, or on the command line with
; /AllUsers or /CurrentUser (the default is every user when the rights are there). /S installs
; silently, /D=FOLDER names the folder. A Start menu shortcut and an entry in Add/Remove
; Programs; the uninstaller (uninstall.exe /S for a silent one) removes what was installed and
; nothing else, so the best score in %APPDATA%\mimosa-rush stays.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel highest

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Mimosa Rush"
!define PUBLISHER "the Mimosa Rush developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MimosaRush"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir ""
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 ${PUBLISHER}. All rights reserved."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

Var AllUsers        ; 1: every user, in Program Files; 0: the current user only
Var IsAdmin         ; 1 when this process has administrator rights
Var ChosenFolder    ; 1 once /D= or the folder page named the folder
Var RadioAll
Var RadioMe

Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!macro UseScope
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function DefaultFolder
  ${If} $ChosenFolder != 1
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  StrCpy $IsAdmin 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  StrCpy $AllUsers $IsAdmin
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CurrentUser" $2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/AllUsers" $2
  ${IfNot} ${Errors}
    ${If} $IsAdmin != 1
      MessageBox MB_ICONSTOP "Installing ${PRODUCT} for every user needs administrator rights.$\r$\nRun the installer as an administrator, or with /CurrentUser to install it for yourself only." /SD IDOK
      SetErrorLevel 5
      Quit
    ${EndIf}
    StrCpy $AllUsers 1
  ${EndIf}
  ; /D= has set the folder before this function runs.
  StrCpy $ChosenFolder 0
  ${If} $INSTDIR != ""
    StrCpy $ChosenFolder 1
  ${EndIf}
  Call DefaultFolder
  !insertmacro UseScope
FunctionEnd

Function ScopePage
  !insertmacro MUI_HEADER_TEXT "Who plays ${PRODUCT}" "Install it for every user of this computer or for you only."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "For every user, in Program Files (needs administrator rights)"
  Pop $RadioAll
  ${NSD_CreateRadioButton} 0 30u 100% 12u "For me only, without administrator rights"
  Pop $RadioMe
  ${If} $IsAdmin != 1
    EnableWindow $RadioAll 0
    ${NSD_CreateLabel} 12u 50u 95% 24u "This installer runs without administrator rights: run it as an administrator to install for every user."
    Pop $0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScopePageLeave
  ${NSD_GetState} $RadioAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call DefaultFolder
  !insertmacro UseScope
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  !include "${STAGE}/installer-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\mimosa-rush.exe" "" "$INSTDIR\mimosa-rush.exe" 0 SW_SHOWNORMAL "" "${PRODUCT}, a two-lane arcade game"

  ; Add/Remove Programs: HKLM for every user, HKCU for one (SHCTX follows SetShellVarContext).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mimosa-rush.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  ; Whose install this is: the one whose entry names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  !insertmacro UseScope
FunctionEnd

Section "Uninstall"
  !include "${STAGE}/uninstaller-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
