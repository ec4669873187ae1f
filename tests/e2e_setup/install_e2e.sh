#!/bin/sh
# End to end: install from the distribution folder as a normal user under a
# real X server, start the installed client from its menu entry, uninstall;
# then the Debian package. Usage: install_e2e.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
[ "$(id -u)" = 0 ] || { echo "skipped: needs root to make a test user"; exit 77; }
user=vellumite-e2e
display=:61
work=$(mktemp -d /tmp/vellumite-setup-e2e.XXXXXX)
chmod 755 "$work"
xvfb_pid=
cleanup() {
  pkill -u "$user" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  dpkg -s vellumite >/dev/null 2>&1 && apt-get remove -y vellumite >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
  limit=$1; shift
  i=0
  while ! "$@" >/dev/null 2>&1; do
    i=$((i + 1)); [ "$i" -le $((limit * 10)) ] || return 1
    sleep 0.1
  done
}
as_user() {
  runuser -u "$user" -- env -i HOME="$home" DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin "$@"
}
shot() { xwd -root -display "$display" -silent | convert xwd:- "$work/$1.png" 2>/dev/null && cp "$work/$1.png" "$build/e2e-setup-$1.png" || true; }

# A normal user with a desktop folder, made fresh for every run.
id "$user" >/dev/null 2>&1 && userdel -r "$user" >/dev/null 2>&1 || true
useradd -m -s /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user mkdir -p "$home/Desktop"
mkdir -m 700 "$work/runtime"
chown "$user" "$work/runtime"

Xvfb "$display" -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
wait_for 10 xdpyinfo -display "$display" || fail "no X server"

cmake --build "$build" --target dist >/dev/null || fail "the distribution folder cannot be made"
cp -r "$build/dist" "$work/dist"
chmod -R a+rX "$work"

# Install by clicking "Accept".
as_user "$work/dist/install" &
wait_for 20 xdotool search --name "Vellumite Installer" || fail "no installer window"
win=$(xdotool search --name "Vellumite Installer" | head -1)
shot installer
xdotool mousemove --window "$win" 458 384 click 1
program="$home/.local/share/Vellumite"
wait_for 20 test -x "$program/Vellumite" || fail "the client was not installed"
wait_for 20 test -f "$program/setup.inf" || fail "the installed client did not start"
[ "$(stat -c %s "$program/setup.inf")" = 86 ] || fail "setup.inf of the first run is not 86 bytes"
wait_for 20 xdotool search --onlyvisible --name "^ Vellumite$" || fail "no main window"
sleep 1
shot installed-client
pkill -u "$user" -x Vellumite || true
wait_for 10 sh -c "! pgrep -u $user -x Vellumite" || fail "the client did not end"
for f in "$home/.local/share/applications/vellumite.desktop" "$home/Desktop/vellumite.desktop"; do
  desktop-file-validate "$f" || fail "$f does not validate"
done
grep -qx "DisplayName=Vellumite" "$home/.local/share/Vellumite-uninstall.ini" || fail "no uninstall record"

# The menu entry's command starts the installed client.
exec_line=$(sed -n 's/^Exec=//p' "$home/.local/share/applications/vellumite.desktop")
[ "$exec_line" = "$program/Vellumite" ] || fail "unexpected Exec line: $exec_line"
rm "$program/setup.inf"
(cd "$program" && as_user "$exec_line") &
wait_for 20 test -f "$program/setup.inf" || fail "the client did not start from the menu entry"
pkill -u "$user" -x Vellumite || true
wait_for 10 sh -c "! pgrep -u $user -x Vellumite" || fail "the client did not end"

# An uninstall record pointing at the user's own files: a Documents folder
# holding files under the installed names, and a folder whose Help is a link
# to it. Nothing of them, nor of the installation, is removed, whichever
# answer the closing question gets; the message says what was left alone.
record="$home/.local/share/Vellumite-uninstall.ini"
list="$home/.local/share/Vellumite-uninstall.files"
[ -f "$list" ] || fail "no list of installed files"
cp "$record" "$work/record"
cp "$list" "$work/list"
docs="$home/Documents"
as_user mkdir -p "$docs/Help" "$home/Papers"
for f in license.txt Vellumite Help/index.html Help/setup.html; do
  as_user sh -c "echo 'my own $f' > '$docs/$f'"
done
as_user ln -s "$docs/Help" "$home/Papers/Help"
tree_of() { (cd "$1" && find . -printf '%p %y %l\n' | sort && find . -type f -exec sha256sum {} + | sort); }
users_before=$(tree_of "$docs"; tree_of "$home/Papers")
program_before=$(tree_of "$program")
for answer in y n; do
  target=$docs
  [ "$answer" = n ] && target=$home/Papers
  as_user sh -c "printf 'DisplayName=Vellumite\nUninstallString=$target/Uninstall\nPath=$target/\n' > '$record'"
  as_user cp "$work/list" "$list"
  as_user "$program/Uninstall" 2>"$work/refused.err" &
  uninstall_pid=$!
  wait_for 20 xdotool search --name "^Uninstall incomplete$" || fail "no message about the refused record"
  shot "uninstall-refused-$answer"
  # Return closes the message at its press: sent to the focus, not to the window that is gone at its release.
  xdotool search --onlyvisible --name "^Uninstall incomplete$" windowfocus --sync
  xdotool key --clearmodifiers Return
  wait_for 20 xdotool search --name "Uninstall completed" || fail "no closing question after the refused record"
  xdotool search --name "Uninstall completed" windowfocus --sync key --clearmodifiers "alt+$answer"
  wait "$uninstall_pid" || fail "the uninstaller failed"
  grep -q "left alone (not the folder the installer made)" "$work/refused.err" ||
    fail "the refusal is not said: $(cat "$work/refused.err")"
  ! xdotool search --name "^Uninstall$" >/dev/null 2>&1 || fail "the mail question was asked for $target"
  [ "$(tree_of "$docs"; tree_of "$home/Papers")" = "$users_before" ] || fail "the user's files changed ($answer)"
  [ "$(tree_of "$program")" = "$program_before" ] || fail "the installation changed with a refused record"
done
as_user cp "$work/record" "$record"
as_user cp "$work/list" "$list"

# Uninstall: keep the mail (No), then no feedback (No): every installed file
# goes, the settings the client wrote stay.
as_user "$program/Uninstall" &
uninstall_pid=$!
wait_for 20 xdotool search --name "^Uninstall$" || fail "no question about the mail"
xdotool search --name "^Uninstall$" windowfocus --sync key --clearmodifiers alt+n
wait_for 20 xdotool search --name "Uninstall completed" || fail "no closing question"
xdotool search --name "Uninstall completed" windowfocus --sync key --clearmodifiers alt+n
wait "$uninstall_pid" || fail "the uninstaller failed"
[ "$(sed -n 's/^[0-9]* [0-9a-f]* //p' "$work/list" | wc -l)" = 23 ] || fail "the list does not name the 23 installed files"
for f in $(sed -n 's/^[0-9]* [0-9a-f]* //p' "$work/list"); do
  [ ! -e "$program/$f" ] || fail "$f is still installed"
done
[ ! -e "$program/Help" ] || fail "the help folder is left"
[ -f "$program/setup.inf" ] || fail "the settings were removed although the answer was No"
[ ! -e "$record" ] && [ ! -e "$list" ] || fail "the record or its list is left"
[ "$(tree_of "$docs"; tree_of "$home/Papers")" = "$users_before" ] || fail "the user's files changed"

# Installed again, uninstalled removing the mail too (Yes), then no feedback (No).
as_user "$work/dist/install" &
wait_for 20 xdotool search --name "Vellumite Installer" || fail "no installer window"
win=$(xdotool search --name "Vellumite Installer" | head -1)
xdotool mousemove --window "$win" 458 384 click 1
wait_for 20 test -x "$program/Vellumite" || fail "the client was not installed again"
wait_for 20 xdotool search --onlyvisible --name "^ Vellumite$" || fail "no main window after installing again"
pkill -u "$user" -x Vellumite || true
wait_for 10 sh -c "! pgrep -u $user -x Vellumite" || fail "the client did not end"
as_user "$program/Uninstall" &
uninstall_pid=$!
wait_for 20 xdotool search --name "^Uninstall$" || fail "no question about the mail"
shot uninstall-question
xdotool search --name "^Uninstall$" windowfocus --sync key --clearmodifiers alt+y
wait_for 20 xdotool search --name "Uninstall completed" || fail "no closing question"
shot uninstall-completed
xdotool search --name "Uninstall completed" windowfocus --sync key --clearmodifiers alt+n
wait "$uninstall_pid" || fail "the uninstaller failed"
[ ! -e "$program" ] || fail "the program folder is still there: $(ls -A "$program")"
[ ! -e "$home/.local/share/applications/vellumite.desktop" ] || fail "menu entry left"
[ ! -e "$home/Desktop/vellumite.desktop" ] || fail "desktop entry left"
[ ! -e "$record" ] || fail "uninstall record left"
[ ! -e "$list" ] || fail "list of installed files left"
[ "$(tree_of "$docs"; tree_of "$home/Papers")" = "$users_before" ] || fail "the user's files changed"

# The Debian package, installed for everyone, run by the normal user.
(cd "$build" && rm -f vellumite_*.deb && cpack -G DEB >/dev/null) || fail "no package"
deb=$(ls "$build"/vellumite_*.deb)
lintian "$deb" 2>/dev/null | grep '^E:' && fail "lintian found errors"
cp "$deb" "$work/"
apt-get install -y "$work/$(basename "$deb")" >/dev/null 2>&1 || fail "the package does not install"
desktop-file-validate /usr/share/applications/vellumite.desktop || fail "the package's entry does not validate"
(cd "$home" && as_user /opt/Vellumite/Vellumite) &
wait_for 20 test -f "$program/setup.inf" || fail "the packaged client keeps no settings in $program"
[ ! -e /opt/Vellumite/setup.inf ] || fail "the packaged client wrote into /opt"
pkill -u "$user" -x Vellumite || true
apt-get remove -y vellumite >/dev/null 2>&1 || fail "the package does not remove"
[ ! -e /opt/Vellumite/Vellumite ] || fail "the package left the client behind"
echo "setup e2e: passed"
