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
!include "LogicLib.nsh"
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

; Names in $R0 the first program of this folder that is running (driveusage.exe, say), or leaves $R0
; empty: its files could not be removed while it runs. Asked of the system's process list, so a
; program of the same name in another folder is no hindrance.
Function un.FindRunningProgram
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $R0 ""
  ; TH32CS_SNAPPROCESS
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r0'
  ${If} $0 P<> -1
    ; PROCESSENTRY32W in its 64-bit layout: the process id at 8, the heap id aligned to 8, the file
    ; name at 44; its size first.
    System::Call '*(&l4, i, i, i, p, i, i, i, i, i, &w260, i) p .r1'
    System::Call 'kernel32::Process32FirstW(p r0, p r1) i .r2'
    ${DoWhile} $2 <> 0
      System::Call '*$1(i, i, i .r3, i, p, i, i, i, i, i, &w260 .r4)'
      StrCpy $2 $4 10
      ${If} $2 == "driveusage"
        ; PROCESS_QUERY_LIMITED_INFORMATION: enough for the path, from any user's process.
        System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r3) p .r2'
        ${If} $2 P<> 0
          StrCpy $3 ""
          System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i ${NSIS_MAX_STRLEN})'
          System::Call 'kernel32::CloseHandle(p r2)'
          ${If} $3 == "$INSTDIR\$4"
            StrCpy $R0 $4
          ${EndIf}
        ${EndIf}
      ${EndIf}
      ${If} $R0 != ""
        ${Break}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r0, p r1) i .r2'
    ${Loop}
    System::Free $1
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Asks for every running program of the folder to be closed, until none runs or the user gives up;
; given up (and always when silent), the uninstall ends with status 2 and nothing removed.
Function un.AskToCloseRunningPrograms
  ${Do}
    Call un.FindRunningProgram
    ${If} $R0 == ""
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$R0 が実行中です。終了してから「再試行」を押してください。$\n「キャンセル」を押すとアンインストールを中止します。" \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd

Function un.onInit
  Call un.AskToCloseRunningPrograms
FunctionEnd

; File by file rather than the whole folder: whatever a user put in the folder stays, and so does
; the folder then. A file that cannot be removed (a program started meanwhile) ends the uninstall as
; failed, with its entry among the installed programs left for another try.
Section "Uninstall"
  SetShellVarContext all
  Call un.AskToCloseRunningPrograms
  ClearErrors
  Delete "$INSTDIR\driveusage.exe"
  Delete "$INSTDIR\driveusage-demo.exe"
  Delete "$INSTDIR\driveusage-report.exe"
  Delete "$INSTDIR\README.md"
  !insertmacro UninstallDocs
  Delete "$INSTDIR\licenses\driveusage.txt"
  Delete "$INSTDIR\licenses\gcc-runtime.txt"
  Delete "$INSTDIR\licenses\mingw-w64.txt"
  Delete "$INSTDIR\licenses\nlohmann-json.txt"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "削除できないファイルが $INSTDIR に残っています。実行中のプログラムを終了してから、もう一度アンインストールしてください。" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  !insertmacro UninstallDocFolders
  RMDir "$INSTDIR\licenses"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
