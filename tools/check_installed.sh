#!/usr/bin/env bash
# Runs the installed programs where they lie: check_installed.sh ROOT [--gui]
# ROOT holds usr/ (an install with --prefix ROOT/usr, or an extracted package). With --gui the
# program also runs on the simulated transmitter, a second start hands a file to it, and a
# start after it was killed is not stopped by its socket.
set -euo pipefail

root=$(readlink -f "$1")
gui=${2:-}
bin=$root/usr/bin
share=$root/usr/share
id=example.kez.Konfigsoftware
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { printf 'check_installed: %s\n' "$*" >&2; exit 1; }
ok() { printf 'check_installed: ok: %s\n' "$*"; }

# A home of its own: no settings, templates or instance of the user's are seen.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export XDG_RUNTIME_DIR=$scratch/run TMPDIR=$scratch/tmp XDG_DATA_DIRS=/nonexistent
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

version=$("$bin/konfig-cli" --version)
[[ $version =~ ^konfig-cli\ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "konfig-cli --version: $version"
ok "$version"

"$bin/konfigsoftware" --help >"$scratch/help.txt" || fail "konfigsoftware --help exited $?"
grep -q '^Usage: konfigsoftware' "$scratch/help.txt" || fail "konfigsoftware --help printed no usage"
ok "konfigsoftware --help"

"$bin/konfig-cli" --simulate=9 read -o "$scratch/a.kez" >/dev/null
for lang in de en; do
  out=$("$bin/konfig-cli" --type 9 report "$scratch/a.kez" --lang "$lang" -o "$scratch/a.txt")
  grep -qx "template: $share/konfigsoftware/reports/wox_lf_2i_$lang.lrf" <<<"$out" ||
    fail "report --lang $lang did not use the installed template: $out"
done
ok "konfig-cli report uses $share/konfigsoftware/reports"
# The standards' data files are found in share, and the calibration runs from the install.
for file in solutions usp645 iec60751; do
  [ -f "$share/konfigsoftware/standards/$file.json" ] || fail "no standards/$file.json in share"
done
[ "$("$bin/konfig-cli" calibrate standards | wc -l)" -eq 3 ] || fail "calibrate standards"
mkdir -p "$scratch/state"
"$bin/konfig-cli" --simulate=9 --simulate-state="$scratch/state" \
  --simulate-sensor=cell-error=3,solution=KCl-1413,temperature=20 \
  calibrate cell --standard KCl-1413 --stable-time 2 >/dev/null 2>&1 || fail "calibrate cell"
[ "$("$bin/konfig-cli" --simulate=9 --simulate-state="$scratch/state" trim-zk)" = "-2,9" ] ||
  fail "calibrate cell did not leave the trim -2,9"
ok "konfig-cli calibrate uses $share/konfigsoftware/standards"
# Only the report's helper maps the widget libraries; the other commands start and end without.
[ -x "$root/usr/libexec/konfig-cli-widgets" ] || fail "no usr/libexec/konfig-cli-widgets"
! ldd "$bin/konfig-cli" | grep -E 'libQt6(Widgets|Gui|PrintSupport)' ||
  fail "konfig-cli links the widget libraries"
ok "konfig-cli links no widget library; usr/libexec/konfig-cli-widgets does the report"

pot=$("$bin/konfigsoftware" --write-pot "$scratch/k.pot" 2>/dev/null)
for lang in de en; do
  grep -qx "catalogue: $share/konfigsoftware/languages/konfigsoftware.$lang.po" <<<"$pot" ||
    fail "--write-pot did not list the installed $lang catalogue: $pot"
done
ok "konfigsoftware --write-pot lists the installed catalogues"

# desktop-file-validate before 0.27 (Debian 12 has 0.26) does not know SingleMainWindow, a key
# that freedesktop.org added in desktop entry format 1.5; only that one complaint is let through.
desktop-file-validate "$share/applications/$id.desktop" 2>&1 |
  grep -v -F "file contains key \"SingleMainWindow\" in group \"Desktop Entry\", but keys extending the format should start with \"X-\"" \
    >"$scratch/desktop.txt" || true
[ ! -s "$scratch/desktop.txt" ] || fail "desktop-file-validate: $(cat "$scratch/desktop.txt")"
grep -qx 'SingleMainWindow=true' "$share/applications/$id.desktop" ||
  fail "the desktop entry does not say the program has a single main window"
ok "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$scratch/as.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$scratch/as.txt")"
ok "appstreamcli validate --no-net"

mkdir -p "$scratch/share"
cp -r "$share/mime" "$scratch/share/"
update-mime-database "$scratch/share/mime" 2>/dev/null
printf '[Device]\nMessbereich=1\n' >"$scratch/anlage.kez"
type=$(XDG_DATA_DIRS=$scratch/share gio info -a standard::content-type "$scratch/anlage.kez" 2>/dev/null |
  sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-kez-konfiguration ] || fail "*.kez resolves to \"$type\""
ok "*.kez is application/x-kez-konfiguration"
# Without the extension a file the program wrote is known by its first lines.
cp "$scratch/a.kez" "$scratch/anlage"
type=$(XDG_DATA_DIRS=$scratch/share gio info -a standard::content-type "$scratch/anlage" 2>/dev/null |
  sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-kez-konfiguration ] || fail "a .kez file without its extension is \"$type\""
printf '[Prog]\r\nType=Tabelle\r\n' >"$scratch/fremd"
type=$(XDG_DATA_DIRS=$scratch/share gio info -a standard::content-type "$scratch/fremd" 2>/dev/null |
  sed -n 's/^ *standard::content-type: //p')
[ "$type" = text/plain ] || fail "another program's [Prog] file is \"$type\""
ok "a configuration file without .kez is recognised by its content"
icon=$(XDG_DATA_DIRS=$scratch/share gio info -a standard::icon "$scratch/anlage" 2>/dev/null |
  sed -n 's/^ *standard::icon: \([^,]*\),.*/\1/p')
[ "$icon" = application-x-kez-konfiguration ] || fail "the .kez icon is \"$icon\""
for f in scalable/mimetypes/$icon.svg 48x48/mimetypes/$icon.png; do
  [ -s "$share/icons/hicolor/$f" ] || fail "no file-type icon $f"
done
ok "the .kez file type has its own icon"

[ "$gui" = --gui ] || exit 0

# The program on the simulated transmitter; it runs until it is ended, so it is asked to take
# a file from a second start, which only a running, listening instance can.
"$bin/konfigsoftware" --simulate=9 >"$scratch/first.log" 2>&1 &
pids+=($!)
first=$!
# Until it listens, a second start would become the instance itself.
listening=false
for _ in $(seq 100); do
  kill -0 "$first" 2>/dev/null || fail "konfigsoftware --simulate ended: $(cat "$scratch/first.log")"
  if [ -n "$(find "$TMPDIR" "$XDG_RUNTIME_DIR" -type s 2>/dev/null)" ]; then
    listening=true
    break
  fi
  sleep 0.1
done
$listening || fail "konfigsoftware --simulate did not open its single-instance socket"
handed=false
if timeout 5 "$bin/konfigsoftware" "$scratch/a.kez" >/dev/null 2>&1; then
  handed=true
fi
kill -0 "$first" 2>/dev/null || fail "konfigsoftware --simulate ended: $(cat "$scratch/first.log")"
$handed || fail "a second start did not hand its file to the running program"
ok "konfigsoftware --simulate runs and takes a second start's file"

# Killed, it leaves its socket behind; the next start must still come up.
kill -9 "$first"
wait "$first" 2>/dev/null || true
rc=0
timeout 3 "$bin/konfigsoftware" --simulate=1 >"$scratch/next.log" 2>&1 || rc=$?
[ "$rc" = 124 ] || fail "a start after a killed instance ended with $rc: $(cat "$scratch/next.log")"
ok "a killed instance's socket does not stop the next start"
