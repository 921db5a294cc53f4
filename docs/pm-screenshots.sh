#!/bin/sh
# Takes the pictures of pm-vrz in docs/: its two dialogs, the selection dialog made
# larger, and the box for a folder that could not be opened. The program runs on an X
# server of its own under the openbox window manager (which draws the title bars), with a
# stand-in for vrz_os2 that answers with a few results (or one), an xdg-open that fails
# as it does without a file manager, and xdotool for the hands.
# Usage: docs/pm-screenshots.sh BUILD_DIR
# (needs Xvfb, openbox, xdotool and ImageMagick's import: scripts/install-deps.sh)
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb= wm= app=
cleanup() {
    for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/PM"
cp "$build/bin/pm-vrz" "$work/PM/pm-vrz"
cat > "$work/PM/vrz_os2" <<'EOF'
#!/bin/sh
for a in "$@"; do
    case $a in -P=X:*) out="$ROOT$(printf '%s' "${a#-P=X:}" | tr '\\' '/')" ;; esac
done
if [ -n "${ONE:-}" ]; then
    printf '%s\n' 'X:\home\jq\projekt' > "$out"
else
    printf '%s\n' 'X:\Projekte\vrz' 'X:\Projekte\vrz\alt' 'X:\home\jq\projekt' \
        'X:\Sicherung\2024\Kunden\Müller & Söhne\Projektunterlagen\Angebote und Rechnungen\Projekt 17' \
        'X:\Projekte\vrz\docs' 'X:\Projekte\vrz\pm' 'X:\Projekte\vrz\platform' \
        'X:\Projekte\vrz\selectwin' 'X:\Projekte\vrz\shell' 'X:\Projekte\vrz\tests' \
        'X:\home\jq\projekt\alt' 'X:\home\jq\projekt\neu' > "$out"
fi
exit 1
EOF
chmod 755 "$work/PM/vrz_os2"
mkdir -p "$work/home/jq/projekt" "$work/bin"
# xdg-open as it ends where no file manager is installed.
printf '#!/bin/sh\nexit 3\n' > "$work/bin/xdg-open"
chmod 755 "$work/bin/xdg-open"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
# The window manager's own settings, not the user's: the pictures look the same anywhere.
HOME=$work openbox --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>&1 &
wm=$!
# It names its check window early; a moment later it also takes the windows it is given.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
sleep 1

window() {  # waits for the visible window with this title
    until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ]; do sleep 0.1; done
    sleep 0.5
    echo "$id"
}
shoot() {
    import -window "$1" -frame "$2"
    echo "$2"
}

ROOT=$work VRZ_DRIVES="X=$work" VRZ_PM_TRACE="$work/trace" VRZ_FOLDER_OPENER=true "$work/PM/pm-vrz" -dX &
app=$!
w=$(window VRZ-Eingabe)
xdotool windowfocus --sync "$w" type --delay 40 proj
sleep 0.3
shoot "$w" "$docs/pm-search-dialog.png"
xdotool key Return

w=$(window VRZ-Auswahl)
# The view goes to TREE; then the third row joins the selection, and the list, which
# has the focus again, shows its cursor there.
spin=$(sed -n 's/^control 104 spin \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\) .*/\1 \2 \3 \4/p' "$work/trace" | tail -n 1)
set -- $spin
xdotool mousemove --window "$w" $(($1 + $3 - 4)) $(($2 + 4)) click 1 sleep 0.2 click 1
list=$(sed -n 's/^control 103 list \([0-9]*\),[0-9]*,\([0-9]*\),.* rows \([0-9]*\)+\([0-9]*\) .*/\1 \2 \3 \4/p' "$work/trace" | tail -n 1)
set -- $list
xdotool mousemove --window "$w" $(($1 + $2 / 3)) $(($3 + 2 * $4 + $4 / 2)) keydown ctrl click 1 keyup ctrl
xdotool mousemove 0 0
sleep 0.3
shoot "$w" "$docs/pm-selection-dialog.png"
xdotool windowfocus --sync "$w" key Escape
wait "$app"
app=

# The selection dialog made larger: the list shows more rows.
ROOT=$work VRZ_DRIVES="X=$work" VRZ_FOLDER_OPENER=true "$work/PM/pm-vrz" -dX &
app=$!
w=$(window VRZ-Eingabe)
xdotool windowfocus --sync "$w" type --delay 40 proj
xdotool key Return
w=$(window VRZ-Auswahl)
xdotool windowsize --sync "$w" 760 420
sleep 0.3
xdotool windowfocus --sync "$w" key --delay 80 Down shift+Down
xdotool mousemove 0 0
sleep 0.5
shoot "$w" "$docs/pm-selection-dialog-large.png"
xdotool windowfocus --sync "$w" key Escape
wait "$app"
app=

# One match, and xdg-open fails: the box names the folder and what to install.
ONE=1 ROOT=$work VRZ_DRIVES="X=$work" PATH="$work/bin:$PATH" VRZ_FOLDER_OPENER= "$work/PM/pm-vrz" -dX &
app=$!
w=$(window VRZ-Eingabe)
xdotool windowfocus --sync "$w" type --delay 40 projekt
xdotool key Return
w=$(window "PM-VRZ kann den Ordner nicht anzeigen")
shoot "$w" "$docs/pm-folder-error.png"
xdotool windowfocus --sync "$w" key Return
wait "$app" || true
app=
