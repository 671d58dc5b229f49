#!/bin/sh
# under-window-manager.sh [--screen WIDTHxHEIGHT] COMMAND [ARGUMENT]...
# Runs COMMAND with the windows of a real desktop: a display of its own (Xvfb, one screen of the size given, 1280x720
# unless told) under the Openbox window manager, which frames, places and stacks the windows and keeps a 32-pixel
# strip along the top of the screen free, as a laptop's panel does. COMMAND finds the display in DISPLAY and runs its
# windows there (QT_QPA_PLATFORM is xcb). Exits with COMMAND's status; the display and the window manager end with it.
set -u
width=1280
height=720
if [ "${1:-}" = "--screen" ]; then
    size=${2:-}
    width=${size%%x*}
    height=${size#*x}
    case "$width:$height" in
    *[!0-9:]* | :* | *:)
        echo "under-window-manager.sh: --screen takes WIDTHxHEIGHT, such as 1024x600, not \"$size\"" >&2
        exit 2
        ;;
    esac
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: under-window-manager.sh [--screen WIDTHxHEIGHT] COMMAND [ARGUMENT]..." >&2
    exit 2
fi
panel=32
workarea="= 0, $panel, $width, $((height - panel))"

dir=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-desktop-XXXXXX")
xvfb=""
wm=""
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT INT TERM

Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 1 200); do
    [ -s "$dir/display" ] && break
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$(cat "$dir/display")"
export DISPLAY

cat >"$dir/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$panel</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
</openbox_config>
XML
# The window manager has taken the screen once it names itself on the root window and has set the free area. One that
# ends before (it could not open the display yet) is started again, a few times.
started=""
for _ in 1 2 3; do
    HOME="$dir" openbox --config-file "$dir/rc.xml" >"$dir/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 1 200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
            && xprop -root _NET_WORKAREA 2>/dev/null | grep -q -- "$workarea"; then
            started=yes
            break
        fi
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$started" ] && break
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    wm=""
    sleep 0.2
done
if [ -z "$started" ]; then
    echo "the window manager did not start:" >&2
    cat "$dir/openbox.log" >&2
    exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
