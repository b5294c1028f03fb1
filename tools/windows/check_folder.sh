#!/usr/bin/env bash
# Runs the Windows folder's programs under Wine where they lie, then installs the installer
# silently and starts the installed program: check_folder.sh FOLDER SETUP
# Expects WINEPREFIX and a DISPLAY (test_under_wine.sh sets them up).
set -euo pipefail
folder=$(readlink -f "$1")
setup=$(readlink -f "$2")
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
key='HKCU\Software\KEZ\Konfigsoftware'
cli() { QT_QPA_PLATFORM=offscreen wine "$folder/konfig-cli.exe" "$@" | tr -d '\r'; }

version=$(cli --version)
[[ $version =~ ^konfig-cli\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "konfig-cli --version: $version"
ok "$version"

# The transmitter's configuration read, written back and reported, all on the simulated one.
cli --simulate=9 read -o "$(winpath "$scratch/a.kez")" >"$scratch/read.txt" ||
  fail "read: $(cat "$scratch/read.txt")"
grep -q '^\[Device\]' "$scratch/a.kez" || fail "read wrote no configuration"
ok "konfig-cli --simulate=9 read"
out=$(cli --simulate=9 write "$(winpath "$scratch/a.kez")") || fail "write: $out"
ok "konfig-cli --simulate=9 write: $out"
out=$(cli --type 9 report "$(winpath "$scratch/a.kez")" -o "$(winpath "$scratch/x.pdf")") ||
  fail "report: $out"
reports=$(winpath "$folder/reports")
grep -qxF "template: $reports\\wox_lf_2i_de.lrf" <<<"$out" ||
  fail "report did not name the folder's template natively: $out"
pdfinfo "$scratch/x.pdf" | grep -q '^Pages: *[1-9]' || fail "report -o x.pdf wrote no PDF"
ok "konfig-cli --type 9 report -o x.pdf ($(pdfinfo "$scratch/x.pdf" | sed -n 's/^Pages: *//p') pages)"
# The report ran in the helper: konfig-cli.exe itself loads no widget DLL.
! x86_64-w64-mingw32-objdump -p "$folder/konfig-cli.exe" | grep -E 'DLL Name: Qt6(Widgets|Gui)' ||
  fail "konfig-cli.exe imports the widget DLLs"
ok "konfig-cli.exe imports no widget DLL; konfig-cli-widgets.exe does the report"

# Qt's own texts (standard buttons, dialogs) beside the program, found through qt.conf.
[ -f "$folder/translations/qtbase_de.qm" ] && grep -qx 'Translations = translations' "$folder/qt.conf" ||
  fail "no Qt catalogues in $folder/translations"
ok "Qt's catalogues: $(ls "$folder/translations" | wc -l) in translations/"

# Several transmitters at once, and the diagnostic bundle written with the folder's libzip.
out=$(cli --simulate=1,9 list) || fail "list: $out"
[ "$(grep -c $'^sim:[01]\t.*\taccessible$' <<<"$out")" = 2 ] || fail "list did not show both: $out"
ok "konfig-cli --simulate=1,9 list: $(tr '\t\n' ' ;' <<<"$out")"
out=$(cli --simulate=9 diagnose -o "$(winpath "$scratch/x.zip")") || fail "diagnose: $out"
unzip -tq "$scratch/x.zip" >/dev/null || fail "diagnose wrote no readable zip: $out"
os=$(unzip -p "$scratch/x.zip" summary.txt | tr -d '\r' | grep '^os: ') || fail "no os line in summary.txt"
grep -q '^os: Windows' <<<"$os" || fail "summary.txt does not name Windows: $os"
ok "konfig-cli --simulate=9 diagnose -o x.zip: $(unzip -Z1 "$scratch/x.zip" | wc -l) files, $os"

# The program on the simulated transmitter; closed as Windows closes it, it leaves "lang" and
# "last" in the registry. A second start hands its file to the running one and ends.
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
wine reg delete "$key" /f >/dev/null 2>&1 || true
start_program "$folder/konfigsoftware.exe" --simulate=9
rc=0
timeout 20 wine "$folder/konfigsoftware.exe" "$(winpath "$scratch/a.kez")" >/dev/null 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "a second start did not hand its file over and end (exit $rc)"
for _ in $(seq 50); do [ "$(window Konfiguration\ -)" = 0 ] || break; sleep 0.2; done
[ "$(window Konfiguration\ -)" = 1 ] || fail "the handed-over file opened no configuration window"
ok "konfigsoftware.exe --simulate runs; a second start's file opens in its configuration window"
close_program
reg=$(wine reg query "$key" | tr -d '\r')
for value in lang last; do
  grep -qE "^ +$value +REG_DWORD +0x[0-9a-f]+$" <<<"$reg" || fail "no $value in $key: $reg"
done
ok "settings in $key: $(grep -E '^ +(lang|last) ' <<<"$reg" | tr -s ' ' | tr '\n' ';')"

# The installer, silently, into Program Files; the installed programs start.
wine "$setup" /S
installed=$(winepath -u 'C:\Program Files\Konfigsoftware' 2>/dev/null)
[ -f "$installed/konfigsoftware.exe" ] || fail "the installer put no konfigsoftware.exe into $installed"
out=$(QT_QPA_PLATFORM=offscreen wine "$installed/konfig-cli.exe" --version | tr -d '\r')
[ "$out" = "$version" ] || fail "installed konfig-cli --version: $out"
start_program "$installed/konfigsoftware.exe" --simulate=1
close_program
assoc=$(wine reg query 'HKLM\Software\Classes\.kez' /ve | tr -d '\r')
grep -q 'Konfigsoftware.kez' <<<"$assoc" || fail ".kez is not registered: $assoc"
open=$(wine reg query 'HKLM\Software\Classes\Konfigsoftware.kez\shell\open\command' /ve | tr -d '\r')
grep -qF 'konfigsoftware.exe" "%1"' <<<"$open" || fail ".kez does not open in the program: $open"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs' 2>/dev/null)
[ -f "$menu/Konfigurationssoftware.lnk" ] || fail "no Start-menu entry in $menu"
ok "installer: Program Files, Start menu, .kez registered, uninstaller, the installed programs start"
# The uninstaller copies itself away and removes the folder from there.
wine "$installed/uninstall.exe" /S
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.2; done
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -5)"
[ ! -f "$menu/Konfigurationssoftware.lnk" ] || fail "the uninstaller left the Start-menu entry"
ok "uninstaller removes the program"
