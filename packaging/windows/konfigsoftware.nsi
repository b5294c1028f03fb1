; The Windows installer, made by tools/windows/make_installer.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.0.0.7 -DFILES=list.nsh -DOUTFILE=setup.exe -DICON=x.ico
; Installs the program folder for all users (Program Files) or, without administrator rights,
; for the current user only (%LOCALAPPDATA%\Programs), with a Start-menu entry, the .kez file
; type and an uninstaller. FILES is the generated list of the folder's files: the installer
; writes exactly these and the uninstaller removes exactly these.
; Silent: setup.exe /S [/AllUsers|/CurrentUser] [/D=FOLDER] (/D= last, unquoted);
; uninstall.exe /S. Exit code 2: a program of the folder is running (or an older version could
; not be removed), nothing was changed.
Unicode true
Target amd64-unicode

!define APP "Konfigsoftware"
!define PROGID "Konfigsoftware.kez"
!define UNINST "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

!include "${FILES}"

; Per machine or per user: administrators choose (per machine by default), others install for
; themselves without elevation. The folder of an earlier installation is kept (the uninstall
; key's InstallLocation, per mode), so an upgrade goes where the old version is.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINST}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_FUNCTION keepCommandLineFolder
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "Konfigurationssoftware ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
; A file that cannot be written ends the installation instead of being skipped in silence.
AllowSkipFiles off
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductName" "Konfigurationssoftware"
VIAddVersionKey /LANG=1031 "CompanyName" "KEZ"
VIAddVersionKey /LANG=1031 "LegalCopyright" "© 2026 KEZ"
VIAddVersionKey /LANG=1031 "FileDescription" "Konfigurationssoftware Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

LangString ProgramRunning ${LANG_GERMAN} "Die Konfigurationssoftware oder konfig-cli läuft noch aus $R2.$\r$\n$\r$\nBitte beenden Sie das Programm und wählen Sie dann „Wiederholen“."
LangString ProgramRunning ${LANG_ENGLISH} "The configuration software or konfig-cli is still running from $R2.$\r$\n$\r$\nPlease close the program, then choose Retry."
LangString OldVersionKept ${LANG_GERMAN} "Die ältere Version in $R0 konnte nicht entfernt werden; es wurde nichts geändert."
LangString OldVersionKept ${LANG_ENGLISH} "The older version in $R0 could not be removed; nothing was changed."

Var CommandLineFolder

; A /D= folder counts over the remembered or default one, in either mode.
Function keepCommandLineFolder
  ${If} $CommandLineFolder != ""
    StrCpy $INSTDIR $CommandLineFolder
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  StrCpy $CommandLineFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  SetRegView 64
  ; The uninstaller removes the folder it belongs to, whatever the registry names.
  StrCpy $CommandLineFolder $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  StrCpy $INSTDIR $CommandLineFolder
FunctionEnd

; Sets $R0 to 1 when FILE exists and cannot be opened for writing: Windows holds the file of a
; running program.
!macro CHECK_PROGRAM FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $R1 "${FILE}" a
    ${If} ${Errors}
      StrCpy $R0 1
    ${Else}
      FileClose $R1
    ${EndIf}
  ${EndIf}
!macroend

; Waits until no program of the folder on the stack runs: asks to close it, or ends the
; (silent) run with exit code 2 before anything is changed.
!macro DEFINE_CHECK_NOT_RUNNING PREFIX
Function ${PREFIX}CheckNotRunning
  Exch $R2
  Push $R0
  Push $R1
  retry:
    StrCpy $R0 0
    !insertmacro CHECK_PROGRAMS "$R2"
    ${If} $R0 == 1
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDRETRY retry
      SetErrorLevel 2
      Quit
    ${EndIf}
  Pop $R1
  Pop $R0
  Pop $R2
FunctionEnd
!macroend
!insertmacro DEFINE_CHECK_NOT_RUNNING ""
!insertmacro DEFINE_CHECK_NOT_RUNNING "un."

; What an earlier installation of this mode put where it is: its own uninstaller removes
; exactly its files (so nothing of an older layout stays behind); an installation from before
; the list loses the files this version knows it had.
Function RemovePreviousVersion
  ReadRegStr $R0 SHCTX "${UNINST}" "InstallLocation"
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\*.*"
    Return
  ${EndIf}
  ${If} $R0 != $INSTDIR
    Push $R0
    Call CheckNotRunning
  ${EndIf}
  ReadRegDWORD $R1 SHCTX "${UNINST}" "UninstallByList"
  ${If} $R1 == 1
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
    ; In place (_?=), so this waits for it and gets its exit code.
    ExecWait '"$R0\uninstall.exe" /S /$MultiUser.InstallMode _?=$R0' $R1
    ${If} $R1 != 0
      MessageBox MB_OK|MB_ICONSTOP "$(OldVersionKept)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    Delete "$R0\uninstall.exe"
    RMDir "$R0"
  ${Else}
    !insertmacro REMOVE_FILES "$R0"
    !insertmacro REMOVE_LEGACY_FILES "$R0"
  ${EndIf}
FunctionEnd

Section "Konfigurationssoftware"
  Push $INSTDIR
  Call CheckNotRunning
  Call RemovePreviousVersion

  !insertmacro INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Konfigurationssoftware.lnk" "$INSTDIR\konfigsoftware.exe"

  ; SHCTX: HKLM for all users, HKCU for the current user only.
  WriteRegStr SHCTX "Software\Classes\.kez" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Konfiguration (KEZ)"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\konfigsoftware.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\konfigsoftware.exe" "%1"'

  WriteRegStr SHCTX "${UNINST}" "DisplayName" "Konfigurationssoftware"
  WriteRegStr SHCTX "${UNINST}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST}" "Publisher" "KEZ"
  WriteRegStr SHCTX "${UNINST}" "DisplayIcon" "$INSTDIR\konfigsoftware.exe,0"
  WriteRegStr SHCTX "${UNINST}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINST}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode'
  ; Apps & features shows the size (KB).
  WriteRegDWORD SHCTX "${UNINST}" "EstimatedSize" ${ESTIMATED_SIZE_KB}
  WriteRegDWORD SHCTX "${UNINST}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST}" "NoRepair" 1
  ; This installation's uninstaller removes its files from its list.
  WriteRegDWORD SHCTX "${UNINST}" "UninstallByList" 1
  ; Explorer shows the new file type's icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Push $INSTDIR
  Call un.CheckNotRunning
  ; The registration belongs to this folder only when it names it (a copy elsewhere leaves the
  ; installed one registered).
  ReadRegStr $0 SHCTX "${UNINST}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Delete "$SMPROGRAMS\Konfigurationssoftware.lnk"
    ReadRegStr $1 SHCTX "Software\Classes\.kez" ""
    ${If} $1 == "${PROGID}"
      DeleteRegKey SHCTX "Software\Classes\.kez"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegKey SHCTX "${UNINST}"
  ${EndIf}
  ; Exactly the files the installer wrote; a folder goes only when nothing else is in it.
  !insertmacro REMOVE_FILES "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
