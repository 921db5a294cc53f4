#!/bin/sh
# Takes the pictures of pm-vrz's two dialogs in docs/: the program on an X server of its
# own (with twm for the title bars when it is installed), a stand-in for vrz_os2 that
# answers with a few results, and xdotool for the hands.
# Usage: docs/pm-screenshots.sh BUILD_DIR     (needs Xvfb, xdotool, ImageMagick's import)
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
printf '%s\n' 'X:\Projekte\vrz' 'X:\Projekte\vrz\alt' 'X:\home\jq\projekt' \
    'X:\Sicherung\2024\Kunden\Müller & Söhne\Projektunterlagen\Angebote und Rechnungen\Projekt 17' > "$out"
exit 1
EOF
chmod 755 "$work/PM/vrz_os2"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
if command -v twm >/dev/null; then
    twm >/dev/null 2>&1 &
    wm=$!
    sleep 1
fi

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
# The third row joins the selection; the view goes to TREE.
list=$(sed -n 's/^control 103 list \([0-9]*\),[0-9]*,\([0-9]*\),.* rows \([0-9]*\)+\([0-9]*\) .*/\1 \2 \3 \4/p' "$work/trace" | tail -n 1)
set -- $list
xdotool mousemove --window "$w" $(($1 + $2 / 3)) $(($3 + 2 * $4 + $4 / 2)) keydown ctrl click 1 keyup ctrl
spin=$(sed -n 's/^control 104 spin \([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\) .*/\1 \2 \3 \4/p' "$work/trace" | tail -n 1)
set -- $spin
xdotool mousemove --window "$w" $(($1 + $3 - 4)) $(($2 + 4)) click 1 sleep 0.2 click 1
xdotool mousemove 0 0
sleep 0.3
shoot "$w" "$docs/pm-selection-dialog.png"
xdotool windowfocus --sync "$w" key Escape
wait "$app"
app=
