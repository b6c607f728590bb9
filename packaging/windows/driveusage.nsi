; The Windows installer: the contents of the zip folder into Program Files, a Start-menu entry for
; driveusage.exe, and an uninstaller that takes away exactly what was put there. In Japanese, as the
; program is: Modern UI with NSIS's Japanese texts, whose face "ＭＳ Ｐゴシック" has the glyphs.
;   makensis /INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSOURCE=FOLDER -DOUTFILE=SETUP.exe -DICON=driveusage.ico
;            -DDOCS=driveusage-docs.nsh driveusage.nsi
; DOCS defines the macros that install and remove the files of docs/ (packaging/windows/Package.cmake).
; A 64-bit installer, as the programs are: it also runs on a Wine without its 32-bit half.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${DOCS}"

!define PRODUCT "ドライブ使用状況"
!define PUBLISHER "the driveusage authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\driveusage"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\driveusage"
RequestExecutionLevel admin
ShowInstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "driveusage"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER} (MIT)"

; The program's icon on both, and so in Explorer and on their windows.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The MIT licence asks for no agreement: the page shows it, and the button goes on.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} は MIT ライセンスのもとで配布されています。「次へ」を押して続けてください。"
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\licenses\driveusage.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Section
  SetOutPath "$INSTDIR"
  File "${SOURCE}\driveusage.exe"
  File "${SOURCE}\driveusage-demo.exe"
  File "${SOURCE}\driveusage-report.exe"
  File "${SOURCE}\README.md"
  !insertmacro InstallDocs
  SetOutPath "$INSTDIR\licenses"
  File "${SOURCE}\licenses\*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; For every user of the machine, as Program Files is.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\driveusage.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\driveusage.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; What the folder holds now, the uninstaller included, in KiB as "Programs and Features" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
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
  !insertmacro UninstallDocs
  Delete "$INSTDIR\licenses\driveusage.txt"
  Delete "$INSTDIR\licenses\gcc-runtime.txt"
  Delete "$INSTDIR\licenses\mingw-w64.txt"
  Delete "$INSTDIR\licenses\nlohmann-json.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
