; The Windows installer: makensis -DVERSION=0.0.0.7 -DFOLDER=dir -DOUTFILE=setup.exe -DICON=x.ico
; Installs the program folder into Program Files for all users, with a Start-menu entry, the
; .kez file type and an uninstaller.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"

!define APP "Konfigsoftware"
!define PROGID "Konfigsoftware.kez"
; The folders of the program folder, as build.sh lays it out.
!macro REMOVE_FOLDERS
  RMDir /r "$INSTDIR\languages"
  RMDir /r "$INSTDIR\reports"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\translations"
!macroend
!define UNINST "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "Konfigurationssoftware ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductName" "Konfigurationssoftware"
VIAddVersionKey /LANG=1031 "CompanyName" "KEZ"
VIAddVersionKey /LANG=1031 "FileDescription" "Konfigurationssoftware Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Konfigurationssoftware"
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Konfigurationssoftware.lnk" "$INSTDIR\konfigsoftware.exe"

  WriteRegStr HKLM "Software\Classes\.kez" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Konfiguration (KEZ)"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\konfigsoftware.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\konfigsoftware.exe" "%1"'

  WriteRegStr HKLM "${UNINST}" "DisplayName" "Konfigurationssoftware"
  WriteRegStr HKLM "${UNINST}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST}" "Publisher" "KEZ"
  WriteRegStr HKLM "${UNINST}" "DisplayIcon" "$INSTDIR\konfigsoftware.exe,0"
  WriteRegStr HKLM "${UNINST}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST}" "NoRepair" 1
  ; Explorer shows the new file type's icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Konfigurationssoftware.lnk"
  ReadRegStr $0 HKLM "Software\Classes\.kez" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.kez"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "${UNINST}"
  ; Only what the installer put there, in case the folder was chosen to hold other files too.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  !insertmacro REMOVE_FOLDERS
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
