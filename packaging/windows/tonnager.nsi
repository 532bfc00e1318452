; The Windows installer: for the current user by default (no administrator
; rights), into %LOCALAPPDATA%\Programs\Tonnager, with a Start-menu entry
; and an uninstaller. /ALLUSERS, run as administrator, installs for every
; user into Program Files. makensis gets VERSION, STAGE (the unpacked zip's
; folder), ICON, OUTFILE and FILELIST (the uninstaller's list) as defines (scripts/windows/package.sh).
; The demo variants in MECH2\MEK are the player's to edit: an install puts
; them in only where they are missing, and the uninstaller removes only
; those still byte for byte as installed.
; A 64-bit installer for the 64-bit program (wine64 runs it without wine32).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tonnager"

Name "Tonnager ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tonnager"
BrandingText "Tonnager ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tonnager.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\Tonnager.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Tonnager"
VIAddVersionKey "FileDescription" "Tonnager installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "The Tonnager authors"

Var allUsers

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $allUsers 1
    SetShellVarContext all
    SetRegView 64
    StrCpy $INSTDIR "$PROGRAMFILES64\Tonnager"
  ${EndIf}
FunctionEnd

Section "Tonnager"
  SetOutPath "$INSTDIR"
  File /r /x MECH2 "${STAGE}\*"
  SetOutPath "$INSTDIR\MECH2\MEK"
  SetOverwrite off
  File "${STAGE}\MECH2\MEK\*.MEK"
  SetOverwrite on
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The entry starts in the program's folder, where MECH2\MEK holds the demo.
  CreateShortCut "$SMPROGRAMS\Tonnager.lnk" "$INSTDIR\tonnager.exe" "" "$INSTDIR\tonnager.exe" 0
  ; SHCTX is HKCU for this user, HKLM with /ALLUSERS.
  ${If} $allUsers == 1
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /ALLUSERS'
  ${Else}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tonnager"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tonnager.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Tonnager authors"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $allUsers 1
    SetShellVarContext all
    SetRegView 64
  ${EndIf}
FunctionEnd

; Whether the files $0 and $1 hold the same bytes: $2 is 1 if so, else 0.
Function un.SameBytes
  StrCpy $2 0
  ClearErrors
  FileOpen $3 $0 r
  IfErrors done
  FileOpen $4 $1 r
  IfErrors closeFirst
  loop:
    ClearErrors
    FileReadByte $3 $5
    IfErrors firstEnded
    FileReadByte $4 $6
    IfErrors close
    StrCmp $5 $6 loop close
  firstEnded:
    ClearErrors
    FileReadByte $4 $6
    IfErrors 0 close
    StrCpy $2 1
  close:
    FileClose $4
  closeFirst:
    FileClose $3
  done:
FunctionEnd

; A demo variant goes only if it is as the installer wrote it (its copy in
; the uninstaller); one the player changed stays.
!macro RemoveIfAsInstalled NAME
  StrCpy $0 "$INSTDIR\MECH2\MEK\${NAME}"
  StrCpy $1 "$PLUGINSDIR\demo\${NAME}"
  Call un.SameBytes
  ${If} $2 == 1
    Delete $0
  ${ElseIf} ${FileExists} $0
    DetailPrint "Kept MECH2\MEK\${NAME}: it was changed after it was installed"
  ${EndIf}
!macroend

; Only what the installer put there goes: the player's variants and
; settings (in %APPDATA%\Tonnager) stay.
Section "Uninstall"
  InitPluginsDir
  SetOutPath "$PLUGINSDIR\demo"
  File "${STAGE}\MECH2\MEK\*.MEK"
  SetOutPath "$PLUGINSDIR"
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The per-user programs folder, if the installer's was its only entry.
  ${If} $allUsers != 1
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  Delete "$SMPROGRAMS\Tonnager.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
