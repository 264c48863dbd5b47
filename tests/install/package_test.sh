#!/usr/bin/env bash
# The Debian package, unpacked with dpkg-deb -x into a temporary folder (another prefix than
# /usr): what it holds and declares, and that its programs started from there find their language
# files and keep their settings in the user's folder.
#   package_test.sh PACKAGE.deb APP_ID
set -uo pipefail
deb="$1"
app_id="$2"
work="$(mktemp -d)"
gui_pid=""
cleanup() {
    [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null && wait "$gui_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ -f "$deb" ] || { echo "FAIL: no package $deb" >&2; exit 1; }

# What it holds.
contents="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
for f in /usr/bin/quellor /usr/bin/quellor-cli /usr/bin/quellor-radio-sim \
    /usr/share/quellor/English.Ini /usr/share/quellor/Chinese.Ini /usr/share/quellor/SysInfo.Ini \
    /usr/share/quellor/channels/PMR446.csv /usr/share/quellor/channels/FRS.csv /usr/share/quellor/channels/MURS.csv \
    "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
    "/usr/share/icons/hicolor/48x48/apps/$app_id.png" "/usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    /usr/share/man/man1/quellor.1.gz /usr/share/man/man1/quellor-cli.1.gz /usr/share/man/man1/quellor-radio-sim.1.gz \
    /usr/share/doc/quellor/copyright /usr/share/doc/quellor/changelog.Debian.gz; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
grep -q '^/usr/bin/.*\.Ini$' <<<"$contents" && fail "settings or language files beside the programs"

# What it declares.
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Depends)" == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries: $(field Depends)"
for r in fonts-noto-cjk qt6-translations-l10n; do
    [[ "$(field Recommends)" == *"$r"* ]] || fail "Recommends lacks $r: $(field Recommends)"
done
[[ "$(field Version)" == *-* ]] || fail "no Debian revision in the version $(field Version)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"

root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
bin="$root/usr/bin"
for p in quellor quellor-cli quellor-radio-sim; do
    file -L "$bin/$p" | grep -q ', stripped' || fail "$p is not stripped: $(file -L "$bin/$p")"
done
desktop="$root/usr/share/applications/$app_id.desktop"
grep -qx 'Exec=quellor %f' "$desktop" || fail "the desktop entry does not pass the file: $(grep Exec= "$desktop")"
grep -q '^MimeType=' "$desktop" && fail "the desktop entry claims a MIME type"

# A user of their own, without settings yet. The CLI starts as the program does: the seeded
# settings choose English, whose file in share/quellor words the error (the built-in text is
# Chinese).
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
before="$(ls -A "$bin")"
user_ini="$XDG_CONFIG_HOME/Quellor/SysInfo.Ini"
err="$("$bin/quellor-cli" read --port /nonexistent/ttyQ -o "$work/out.dat" 2>&1)"
status=$?
[ "$status" = 4 ] || fail "quellor-cli read of a missing port: exit $status: $err"
[[ "$err" == *"Cannot open the communication port!"* ]] || fail "not the English file's text: $err"
cmp -s "$user_ini" "$root/usr/share/quellor/SysInfo.Ini" || fail "the user's settings were not seeded from the shipped ones"
# The user's settings are the ones read: Chinese chosen there brings the Chinese file's texts.
sed -i 's/^DefaultLanguage=.*/DefaultLanguage=1/' "$user_ini"
err="$("$bin/quellor-cli" read --port /nonexistent/ttyQ -o "$work/out.dat" 2>&1)"
[[ "$err" == *"本机上没有"* ]] || fail "the user's language choice or the Chinese file was not used: $err"

# The desktop program, offscreen, from the same folder: it starts and seeds a new user's settings.
export XDG_CONFIG_HOME="$work/home/other"
QT_QPA_PLATFORM=offscreen "$bin/quellor" >"$work/gui.out" 2>&1 &
gui_pid=$!
for _ in $(seq 100); do
    [ -f "$XDG_CONFIG_HOME/Quellor/SysInfo.Ini" ] && break
    sleep 0.1
done
[ -f "$XDG_CONFIG_HOME/Quellor/SysInfo.Ini" ] || fail "quellor did not seed the user's settings: $(cat "$work/gui.out")"
kill -0 "$gui_pid" 2>/dev/null || fail "quellor ended at start: $(cat "$work/gui.out")"
[ "$(ls -A "$bin")" = "$before" ] || fail "something was written beside the programs: $(ls -A "$bin")"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "the unpacked package runs from $root"
