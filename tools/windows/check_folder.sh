#!/usr/bin/env bash
# Runs the Windows folder's programs under Wine where they lie, then the installer and the
# uninstaller as an administrator and a standard user would use them:
#   check_folder.sh FOLDER SETUP VERSION ICON
# Expects WINEPREFIX, a DISPLAY and a UTF-8 LANG (test_under_wine.sh sets them up). Wine does
# not pass QT_* variables on to the programs: what they need is set inside Wine or on the
# command line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(readlink -f "$1")
setup=$(readlink -f "$2")
version=$3 icon=$4
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { printf 'check_folder: %s\n' "$*" >&2; exit 1; }
ok() { printf 'check_folder: ok: %s\n' "$*"; }
winpath() { winepath -w "$1" 2>/dev/null; }
unixpath() { winepath -u "$1" 2>/dev/null; }
key='HKCU\Software\KEZ\Konfigsoftware'
cli() { wine "$folder/konfig-cli.exe" "$@" | tr -d '\r'; }

# --- The folder: size, stripped files, manifests, version resources, Qt catalogues ---

size_mb=$(du -sm "$folder" | cut -f1)
debug=$(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -exec sh -c \
  'x86_64-w64-mingw32-objdump -h "$1" | grep -q " \.debug_" && echo "$1"' _ {} \;)
[ -z "$debug" ] || fail "not stripped: $debug"
[ -d "${folder}-unstripped" ] || fail "no unstripped folder beside $folder"
# Stripped, the folder was 40 MB; 80 MB with the debug sections.
[ "$size_mb" -le 50 ] || fail "the folder is $size_mb MB"
ok "folder $size_mb MB, every exe and DLL stripped, the unstripped ones in ${folder##*/}-unstripped"

for exe in konfigsoftware konfig-cli konfig-cli-widgets; do
  manifest=$(python3 "$here/pe_resources.py" manifest "$folder/$exe.exe")
  for want in 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
    'requestedExecutionLevel level="asInvoker"' '>PerMonitorV2</dpiAwareness>' \
    '>UTF-8</activeCodePage>'; do
    grep -qF "$want" <<<"$manifest" || fail "$exe.exe's manifest lacks $want: $manifest"
  done
  resource=$(python3 "$here/pe_resources.py" version "$folder/$exe.exe")
  grep -qx 'LegalCopyright=© 2026 KEZ' <<<"$resource" || fail "$exe.exe: $resource"
  grep -qx "FileVersion=$version" <<<"$resource" || fail "$exe.exe: $resource"
done
ok "manifests (Windows 10/11, asInvoker, PerMonitorV2, UTF-8) and LegalCopyright in each exe"

# Qt's own texts (standard buttons, dialogs) beside the program, found through qt.conf, in the
# program's languages only.
qt=$(cd "$folder/translations" && ls | sort | tr '\n' ' ')
program=$(cd "$folder/languages" && ls konfigsoftware.*.po | sed 's/^konfigsoftware\.\(.*\)\.po$/qtbase_\1.qm/' |
  sort | tr '\n' ' ')
[ "$qt" = "$program" ] || fail "translations/ holds $qt, the program's languages are $program"
grep -qx 'Translations = translations' "$folder/qt.conf" || fail "qt.conf: $(cat "$folder/qt.conf")"
grep -qx 'WindowsArguments = darkmode=2' "$folder/qt.conf" || fail "qt.conf without dark mode"
ok "Qt's catalogues: $qt; qt.conf follows the system's dark mode"

# --- konfig-cli ---

version_line=$(cli --version)
[ "$version_line" = "konfig-cli $version" ] || fail "konfig-cli --version: $version_line"
ok "$version_line"

# The transmitter's configuration read, written back and reported, all on the simulated one.
cli --simulate=9 read -o "$(winpath "$scratch/a.kez")" >"$scratch/read.txt" ||
  fail "read: $(cat "$scratch/read.txt")"
grep -q '^\[Device\]' "$scratch/a.kez" || fail "read wrote no configuration"
ok "konfig-cli --simulate=9 read"
out=$(cli --simulate=9 write "$(winpath "$scratch/a.kez")") || fail "write: $out"
ok "konfig-cli --simulate=9 write: $out"

# The report: a PDF whose text can be read back, in embedded fonts, with the file named the
# Windows way.
out=$(cli --type 9 report "$(winpath "$scratch/a.kez")" -o "$(winpath "$scratch/x.pdf")") ||
  fail "report: $out"
grep -qxF "template: $(winpath "$folder/reports")\\wox_lf_2i_de.lrf" <<<"$out" ||
  fail "report did not name the folder's template natively: $out"
fonts=$(pdffonts "$scratch/x.pdf" | tail -n +3)
[ -n "$fonts" ] || fail "the report's PDF has no fonts"
! awk '$(NF-4) != "yes"' <<<"$fonts" | grep -q . || fail "fonts not embedded: $fonts"
text=$(pdftotext -layout "$scratch/x.pdf" - | tr -s ' ')
for word in Leitfähigkeitsmessumformer WOX40 Messbereich Zellkonstante "$(winpath "$scratch/a.kez")"; do
  grep -qF "$word" <<<"$text" || fail "the report's PDF does not read \"$word\": $text"
done
ok "konfig-cli --type 9 report -o x.pdf: $(wc -w <<<"$text") words in $(wc -l <<<"$fonts") embedded fonts, the file as $(winpath "$scratch/a.kez")"
# Without fonts (Qt's offscreen platform has none on Windows) there is no report at all.
rc=0
out=$(cli -platform offscreen --type 9 report "$(winpath "$scratch/a.kez")" \
  -o "$(winpath "$scratch/boxes.pdf")" 2>&1) || rc=$?
[ "$rc" = 1 ] && grep -q 'no fonts found' <<<"$out" && [ ! -e "$scratch/boxes.pdf" ] ||
  fail "a report without fonts: exit $rc, $out"
ok "a report that would have no fonts is refused: $out"
# The report ran in the helper: konfig-cli.exe itself loads no widget DLL.
! x86_64-w64-mingw32-objdump -p "$folder/konfig-cli.exe" | grep -E 'DLL Name: Qt6(Widgets|Gui)' ||
  fail "konfig-cli.exe imports the widget DLLs"
ok "konfig-cli.exe imports no widget DLL; konfig-cli-widgets.exe does the report"

# Console output: cmd.exe's console shows "→" and "µ" whatever its code page (the pseudo
# terminal makes Wine give the program a console).
cli --simulate=1 read -o "$(winpath "$scratch/led.kez")" >/dev/null || fail "read of type 1"
sed 's/^rot_bis=.*/rot_bis=25/' "$scratch/led.kez" >"$scratch/led2.kez"
cmp -s "$scratch/led.kez" "$scratch/led2.kez" && fail "no LED.rot_bis in led.kez to change"
console=$(script -qec "wine '$folder/konfig-cli.exe' diff --type 1 '$(winpath "$scratch/led.kez")' \
  '$(winpath "$scratch/led2.kez")'" /dev/null | tr -d '\r') || true
grep -q '→.*µS' <<<"$console" || fail "diff on a console: $console"
ok "konfig-cli diff on a console: $(grep '→' <<<"$console" | head -1)"
# No udev on Windows.
rc=0
cli udev-rule >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] && ! cli --help | grep -q udev || fail "udev-rule is offered on Windows (exit $rc)"
ok "no udev-rule command"

# Several transmitters at once, and the diagnostic bundle written with the folder's libzip.
out=$(cli --simulate=1,9 list) || fail "list: $out"
[ "$(grep -c $'^sim:[01]\t.*\taccessible$' <<<"$out")" = 2 ] || fail "list did not show both: $out"
ok "konfig-cli --simulate=1,9 list: $(tr '\t\n' ' ;' <<<"$out")"
out=$(cli --simulate=9 diagnose -o "$(winpath "$scratch/x.zip")") || fail "diagnose: $out"
unzip -tq "$scratch/x.zip" >/dev/null || fail "diagnose wrote no readable zip: $out"
summary=$(unzip -p "$scratch/x.zip" summary.txt | tr -d '\r')
os=$(grep '^os: ' <<<"$summary") || fail "no os line in summary.txt"
grep -q '^os: Windows 10' <<<"$os" || fail "summary.txt does not name Windows 10: $os"
grep -qxF "settings: HKEY_CURRENT_USER\\Software\\KEZ\\Konfigsoftware" <<<"$summary" ||
  fail "summary.txt names the settings $(grep '^settings' <<<"$summary")"
grep '^template folders: ' <<<"$summary" | grep -qF "$(winpath "$folder/reports")" ||
  fail "summary.txt: $(grep '^template folders' <<<"$summary")"
ok "konfig-cli --simulate=9 diagnose -o x.zip: $(unzip -Z1 "$scratch/x.zip" | wc -l) files, $os, paths with backslashes"

# A folder outside the ANSI code page: the catalogue is read there (libgettextpo gets a name
# it can open).
polish="$WINEPREFIX/drive_c/users/Łukasz Wójcik"
rm -rf "$polish" && mkdir -p "$polish" && cp -a "$folder" "$polish/Konfigsoftware"
out=$(wine "$polish/Konfigsoftware/konfig-cli.exe" --type 9 report "$(winpath "$scratch/a.kez")" \
  --lang en -o "$(winpath "$scratch/en.txt")" 2>&1 | tr -d '\r') || fail "report in $polish: $out"
! grep -q 'cannot be read' <<<"$out" || fail "in $polish: $out"
grep -q '^Configuration Report' "$scratch/en.txt" || fail "no English report: $(head -3 "$scratch/en.txt")"
rm -rf "$polish"
ok "the English catalogue is read from $(winpath "$polish")"

# --- The program ---

# On the simulated transmitter; closed as Windows closes it, it leaves "lang" and "last" in the
# registry. A second start hands its file to the running one and ends. A file name outside the
# ANSI code page opens that file, by argument and handed over.
window() { xwininfo -root -tree | grep -c "\"$1" || true; }
start_program() { # EXE ARGS...: starts it, waits for its start window
  wine "$@" >"$scratch/program.log" 2>&1 &
  pids+=($!)
  program=$!
  for _ in $(seq 150); do
    kill -0 "$program" 2>/dev/null || fail "$1 ended: $(cat "$scratch/program.log")"
    [ "$(window Konfigurationssoftware)" = 0 ] || return 0
    sleep 0.2
  done
  fail "$1 showed no start window"
}
close_program() { # sends the windows WM_CLOSE, as Windows does at log-off; waits for the end
  wine taskkill /IM konfigsoftware.exe >/dev/null 2>&1 || true
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || return 0; sleep 0.2; done
  fail "konfigsoftware.exe did not end when its windows were closed"
}
recent_files() { # the recent files as summary.txt shows them
  cli diagnose -o "$(winpath "$scratch/recent.zip")" >/dev/null 2>&1 || true
  unzip -p "$scratch/recent.zip" summary.txt | tr -d '\r' | sed -n 's/^  recentFiles = //p'
}
wait_for_recent() { # NAME: waits until the program has opened the file of that name
  for _ in $(seq 50); do
    recent_files | grep -qF "$1" && return 0
    sleep 0.3
  done
  fail "the program did not open $1 (recent files: $(recent_files))"
}

out=$(wine "$folder/konfigsoftware.exe" --help | tr -d '\r')
grep -q '^Usage: konfigsoftware' <<<"$out" || fail "konfigsoftware.exe --help: $out"
ok "konfigsoftware.exe --help writes its usage"

wine reg delete "$key" /f >/dev/null 2>&1 || true
# The WOX40 entry of the device list, so the program expects the files' type.
wine reg add "$key" /v last /t REG_DWORD /d 5 /f >/dev/null
lodz="$scratch/Łódź Anlage.kez"
cp "$scratch/a.kez" "$lodz"
start_program "$folder/konfigsoftware.exe" --simulate=9 "$(winpath "$lodz")"
wait_for_recent "$(winpath "$lodz")"
close_program
ok "konfigsoftware.exe \"Łódź Anlage.kez\" opens that file"

wine reg delete "$key" /v recentFiles /f >/dev/null 2>&1
start_program "$folder/konfigsoftware.exe" --simulate=9
rc=0
timeout 20 wine "$folder/konfigsoftware.exe" "$(winpath "$lodz")" >/dev/null 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "a second start did not hand its file over and end (exit $rc)"
for _ in $(seq 50); do [ "$(window Konfiguration\ -)" = 0 ] || break; sleep 0.2; done
[ "$(window Konfiguration\ -)" = 1 ] || fail "the handed-over file opened no configuration window"
wait_for_recent "$(winpath "$lodz")"
ok "konfigsoftware.exe --simulate runs; a second start's \"Łódź Anlage.kez\" opens in its configuration window"
close_program
reg=$(wine reg query "$key" | tr -d '\r')
for value in lang last; do
  grep -qE "^ +$value +REG_DWORD +0x[0-9a-f]+$" <<<"$reg" || fail "no $value in $key: $reg"
done
ok "settings in $key: $(grep -E '^ +(lang|last) ' <<<"$reg" | tr -s ' ' | tr '\n' ';')"

# The colours: Windows' dark app mode gives dark windows (the Fusion style, qt.conf's
# darkmode=2); "Darstellung" Hell keeps them light.
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
panel_brightness() { # the start window's left panel below its buttons: 0 black to 1 white
  local id
  id=$(xwininfo -root -tree | grep '"Konfigurationssoftware' | head -1 | awk '{print $1}')
  sleep 2 # painted
  import -window "$id" "$scratch/window.png"
  convert "$scratch/window.png" -crop 200x40+30+215 -colorspace gray -format '%[fx:mean]' info:
}
wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null
start_program "$folder/konfigsoftware.exe" --simulate=9
dark=$(panel_brightness)
close_program
wine reg add "$key" /v colorScheme /d light /f >/dev/null
start_program "$folder/konfigsoftware.exe" --simulate=9
light=$(panel_brightness)
close_program
wine reg delete "$personalize" /v AppsUseLightTheme /f >/dev/null
wine reg delete "$key" /v colorScheme /f >/dev/null
awk -v d="$dark" -v l="$light" 'BEGIN { exit !(d < 0.35 && l > 0.75) }' ||
  fail "the start window's panel at $dark in dark mode and $light with Hell"
ok "dark app mode: the start window's panel at $dark (0 black, 1 white); Darstellung Hell: $light"

# --- The installer and the uninstaller ---

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Konfigsoftware'
menu=$(unixpath 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
program_files=$(unixpath 'C:\Program Files\Konfigsoftware')
registered() { # HIVE VALUE: the value in the uninstall key, empty when there is none
  wine reg query "$1\\$uninstall_key" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
uninstall() { # FOLDER [ARGS...]: in place, so that it is waited for and says its exit code
  local dir=$1
  shift
  # "_?=" takes the rest of the command line unquoted, which wine would quote: a batch file
  # passes it as written.
  printf '@echo off\r\n"%s" /S %s _?=%s\r\nexit /b %%ERRORLEVEL%%\r\n' "$(winpath "$dir/uninstall.exe")" "$*" \
    "$(winpath "$dir")" >"$scratch/uninstall.bat"
  wine cmd /c "$(winpath "$scratch/uninstall.bat")"
}
installed_files() { # FOLDER: the files of the folder, as the installer lays them out
  (cd "$1" && find . -type f ! -name uninstall.exe | sort)
}

# Into Program Files for all users; the installed programs start; the registration.
wine "$setup" /S
[ -f "$program_files/konfigsoftware.exe" ] || fail "the installer put nothing into $program_files"
[ "$(installed_files "$program_files")" = "$(installed_files "$folder")" ] ||
  fail "the installed files differ from the folder's"
out=$(wine "$program_files/konfig-cli.exe" --version | tr -d '\r')
[ "$out" = "$version_line" ] || fail "installed konfig-cli --version: $out"
start_program "$program_files/konfigsoftware.exe" --simulate=1
close_program
assoc=$(wine reg query 'HKLM\Software\Classes\.kez' /ve | tr -d '\r')
grep -q 'Konfigsoftware.kez' <<<"$assoc" || fail ".kez is not registered: $assoc"
open=$(wine reg query 'HKLM\Software\Classes\Konfigsoftware.kez\shell\open\command' /ve | tr -d '\r')
grep -qF 'konfigsoftware.exe" "%1"' <<<"$open" || fail ".kez does not open in the program: $open"
[ -f "$menu/Konfigurationssoftware.lnk" ] || fail "no Start-menu entry in $menu"
size=$(registered HKLM EstimatedSize)
[ $((size)) -ge $((size_mb * 900)) ] || fail "EstimatedSize $size for a folder of $size_mb MB"
[ "$(registered HKLM InstallLocation)" = 'C:\Program Files\Konfigsoftware' ] ||
  fail "InstallLocation $(registered HKLM InstallLocation)"
ok "installer: Program Files, Start menu, .kez registered, EstimatedSize $((size)) KB, the installed programs start"

# While the installed program runs, neither the installer nor the uninstaller changes anything.
start_program "$program_files/konfigsoftware.exe" --simulate=1
before=$(cd "$program_files" && find . -type f -printf '%p %T@\n' | sort)
rc=0
wine "$setup" /S || rc=$?
[ "$rc" = 2 ] || fail "the installer over the running program exited $rc"
rc=0
uninstall "$program_files" || rc=$?
[ "$rc" = 2 ] || fail "the uninstaller beside the running program exited $rc"
# As Apps & features runs it: from a copy in %TEMP%, which returns at once.
wine "$program_files/uninstall.exe" /S
sleep 5
[ "$(cd "$program_files" && find . -type f -printf '%p %T@\n' | sort)" = "$before" ] ||
  fail "files changed while the program ran"
[ -n "$(registered HKLM InstallLocation)" ] && [ -f "$menu/Konfigurationssoftware.lnk" ] ||
  fail "the registration was removed while the program ran"
close_program
ok "while konfigsoftware.exe runs, setup.exe /S and uninstall.exe /S exit 2 and change nothing"

# Uninstalled: every file of the installation, the registration, the folder.
uninstall "$program_files"
[ ! -e "$program_files/konfigsoftware.exe" ] || fail "the uninstaller left the program"
rm -f "$program_files/uninstall.exe" # in place it cannot remove itself
rmdir "$program_files" || fail "the uninstaller left $(find "$program_files" | head -5)"
[ ! -f "$menu/Konfigurationssoftware.lnk" ] || fail "the uninstaller left the Start-menu entry"
[ -z "$(registered HKLM InstallLocation)" ] || fail "the uninstaller left the uninstall key"
! wine reg query 'HKLM\Software\Classes\.kez' >/dev/null 2>&1 || fail "the uninstaller left .kez"
ok "the uninstaller removes the program, its registration and the empty folder"

# Into a folder that holds other programs' files: those stay, and so does the folder.
tools=$(unixpath 'C:\Tools')
rm -rf "$tools" && mkdir -p "$tools/languages"
for f in putty.exe vendor.dll languages/my_notes.txt; do echo foreign >"$tools/$f"; done
wine "$setup" /S '/D=C:\Tools'
[ -f "$tools/konfigsoftware.exe" ] || fail "/D=C:\\Tools installed nothing there"
[ "$(registered HKLM InstallLocation)" = 'C:\Tools' ] || fail "InstallLocation after /D=C:\\Tools"
# An upgrade without /D goes where the installation is.
wine "$setup" /S
[ ! -e "$program_files" ] || fail "the upgrade went to $program_files, not to C:\\Tools"
# As an administrator removes it from Apps & features (the copy in %TEMP% ends on its own).
wine "$tools/uninstall.exe" /S
foreign=". ./languages ./languages/my_notes.txt ./putty.exe ./vendor.dll "
for _ in $(seq 100); do
  left=$(cd "$tools" && find . | sort | tr '\n' ' ')
  [ "$left" != "$foreign" ] || break
  sleep 0.2
done
[ "$left" = "$foreign" ] || fail "after uninstalling from C:\\Tools: $left"
rm -rf "$tools"
ok "C:\\Tools keeps putty.exe, vendor.dll and languages\\my_notes.txt; an upgrade stayed there"

# An older version that installed a file this one does not have: the upgrade removes it.
older=$scratch/older
cp -a "$folder" "$older"
echo old >"$older/obsolete.dll"
echo old >"$older/reports/old_de.lrf"
"$here/make_installer.sh" "$older" 0.0.0.6 "$icon" "$scratch/older-setup.exe"
wine "$scratch/older-setup.exe" /S
[ -f "$program_files/obsolete.dll" ] || fail "the older version did not install"
echo mine >"$program_files/reports/mine_de.lrf"
wine "$setup" /S
[ ! -e "$program_files/obsolete.dll" ] && [ ! -e "$program_files/reports/old_de.lrf" ] ||
  fail "the upgrade left the older version's own files"
[ -f "$program_files/reports/mine_de.lrf" ] || fail "the upgrade removed a file it did not install"
[ "$(registered HKLM DisplayVersion)" = "$version" ] || fail "DisplayVersion after the upgrade"
uninstall "$program_files"
left=$(cd "$program_files" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./reports ./reports/mine_de.lrf ./uninstall.exe " ] || fail "after the upgrade: $left"
rm -rf "$program_files"
ok "an upgrade removes what the older version installed and this one does not"

# For the current user only, as a user without administrator rights installs.
own=$(unixpath "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')\\Programs\\Konfigsoftware")
wine "$setup" /S /CurrentUser
[ -f "$own/konfigsoftware.exe" ] || fail "/CurrentUser installed nothing into $own"
[ -n "$(registered HKCU InstallLocation)" ] && [ -z "$(registered HKLM InstallLocation)" ] ||
  fail "/CurrentUser registered in HKLM"
wine reg query 'HKCU\Software\Classes\.kez' /ve >/dev/null 2>&1 || fail "/CurrentUser: no .kez"
uninstall "$own" /CurrentUser
[ ! -e "$own/konfigsoftware.exe" ] && [ -z "$(registered HKCU InstallLocation)" ] ||
  fail "the per-user uninstall left the program or its key"
rm -rf "$own"
ok "per user: $(winpath "$own"), registered in HKCU, uninstalled"
