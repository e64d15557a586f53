#!/usr/bin/env bash
# The app in a real SDL window on a private Xvfb display: the window opens, an xdotool click on the
# "文章" tab selects it, and a screenshot of the window (ImageMagick's import) shows it.
#   desktop_window_test.sh <tovika> <screenshot folder>
set -euo pipefail
app=$1
out=$2
if [ "${3:-}" != --inside ]; then
  for tool in xvfb-run xdotool /usr/bin/import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)"; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 800x900x24" "$0" "$app" "$out" --inside
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export TOVIKA_HOME=$home
# Nothing listens on port 9: the launch work's calls fail at once and stay on this machine.
export TOVIKA_API_BASE_URL=http://127.0.0.1:9/
# A first run, headless, shows the welcome pages once; the window below is a later run.
printf 'wait-text 20 文章\nwait 1\nquit\n' | "$app" --headless --commands >/dev/null
# Sanitized builds: the X11 and D-Bus libraries under SDL's window keep memory to the end of the
# process, unloaded before the leak check can name them; the same app code is leak-checked headless.
coproc APP { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$app" --commands --scale 1; }
ask() {
  echo "$1" >&"${APP[1]}"
  local answer
  read -r -t 30 answer <&"${APP[0]}" || { echo "no answer to: $1"; exit 1; }
  echo "$answer"
}

[ "$(ask 'wait-text 20 文章')" = ok ] || { echo "the tab frame did not show"; exit 1; }
window=$(xdotool search --sync --name '^Tovika$' | head -n1)

# The 文章 tab's centre at scale 1: the last of four tabs in the 49-point bar at the bottom.
xdotool mousemove --window "$window" 328 643 click 1
selected=none
for _ in $(seq 50); do
  selected=$(ask 'selected-tab')
  [ "$selected" = 3 ] && break
done
[ "$selected" = 3 ] || { echo "the click did not select the tab (selected: $selected)"; exit 1; }

ask 'wait 0.5' >/dev/null
mkdir -p "$out"
/usr/bin/import -window "$window" "$out/desktop-window-articles-tab.png"
size=$(/usr/bin/identify -format '%wx%h' "$out/desktop-window-articles-tab.png")
[ "$size" = 375x667 ] || { echo "unexpected window size $size"; exit 1; }
ask 'quit' >/dev/null || true
wait "$APP_PID"
echo "desktop window: $out/desktop-window-articles-tab.png"
