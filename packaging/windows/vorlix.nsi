; The 64-bit Windows installer of vorlix. Built by scripts/windows/package.sh:
;
;   makensis -XTarget amd64-unicode -DVORLIX_STAGE=<unpacked ZIP folder>
;            -DVORLIX_NSH_DIR=<folder of version.nsh and files.nsh>
;            -DVORLIX_OUTFILE=<installer> vorlix.nsi
;
; files.nsh lists what the installer puts down (VORLIX_REMOVE_FILES), so
; that the uninstaller removes exactly that and leaves anything else in the
; folder alone, and its size (VORLIX_INSTALLED_KB).

!include "${VORLIX_NSH_DIR}/version.nsh"
!include "${VORLIX_NSH_DIR}/files.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\vorlix"
!define SHORTCUT "$SMPROGRAMS\Vorlix switching box.lnk"

Name "vorlix ${VORLIX_VERSION}"
OutFile "${VORLIX_OUTFILE}"
InstallDir "$PROGRAMFILES64\vorlix"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

!define MUI_ICON "${VORLIX_STAGE}/ombrata.ico"
!define MUI_UNICON "${VORLIX_STAGE}/ombrata.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

Section "vorlix"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${VORLIX_STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the window in its own folder, as a bundle.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\vorlix_gui.exe" "" "$INSTDIR\ombrata.ico" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "vorlix ${VORLIX_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VORLIX_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "ombrata"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ombrata.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${VORLIX_INSTALLED_KB}
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${SHORTCUT}"
  !insertmacro VORLIX_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
