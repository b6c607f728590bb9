; The Windows installer: the contents of the zip folder into Program Files, a Start-menu entry for
; driveusage.exe, and an uninstaller that takes away exactly what was put there.
;   makensis /INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSOURCE=FOLDER -DOUTFILE=SETUP.exe driveusage.nsi
; A 64-bit installer, as the programs are: it also runs on a Wine without its 32-bit half.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "ドライブ使用状況"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\driveusage"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\driveusage"
RequestExecutionLevel admin
ShowInstDetails show
; No copyright line: the project has not named its holder or licence yet (licenses\driveusage.txt).
!pragma warning disable 9100
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "driveusage"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File "${SOURCE}\driveusage.exe"
  File "${SOURCE}\driveusage-demo.exe"
  File "${SOURCE}\driveusage-report.exe"
  File "${SOURCE}\README.md"
  SetOutPath "$INSTDIR\licenses"
  File "${SOURCE}\licenses\*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; For every user of the machine, as Program Files is.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\driveusage.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\driveusage.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; File by file rather than the whole folder: whatever a user put in the folder stays, and so does
; the folder then.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\driveusage.exe"
  Delete "$INSTDIR\driveusage-demo.exe"
  Delete "$INSTDIR\driveusage-report.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\licenses\driveusage.txt"
  Delete "$INSTDIR\licenses\gcc-runtime.txt"
  Delete "$INSTDIR\licenses\mingw-w64.txt"
  Delete "$INSTDIR\licenses\nlohmann-json.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
