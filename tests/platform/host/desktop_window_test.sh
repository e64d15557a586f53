#!/usr/bin/env bash
# The app in a real SDL window on a private Xvfb display: on a first run the wheel and the arrow keys
# turn the welcome pages to their button, which a click closes; on a later run an xdotool click on the
# "文章" tab selects it and a screenshot of the window (ImageMagick's import) shows it; once the window
# is resized, as a tiling window manager does, a click still lands on the tab it shows.
#   desktop_window_test.sh <tovika> <screenshot folder>
set -euo pipefail
app=$1
out=$2
if [ "${3:-}" != --inside ]; then
  for tool in xvfb-run xdotool /usr/bin/import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)"; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 1024x1500x24" "$0" "$app" "$out" --inside
fi

home=$(mktemp -d)
running=""
# A failed check leaves no program behind: its output would hold the test open until its time limit.
trap '[ -z "$running" ] || kill "$running" 2>/dev/null; rm -rf "$home"' EXIT
export TOVIKA_HOME=$home
# Nothing listens on port 9: the launch work's calls fail at once and stay on this machine.
export TOVIKA_API_BASE_URL=http://127.0.0.1:9/
ask() {
  echo "$1" >&"${APP[1]}"
  local answer
  read -r -t 30 answer <&"${APP[0]}" || { echo "no answer to: $1" >&2; exit 1; }
  echo "$answer"
}
# A program told to quit may end before its answer is out: it is only told, and its end awaited.
quit() {
  echo quit >&"${APP[1]}"
  wait "$1"
}

# A first run shows the welcome pages once, over the tab frame, a moment after it. Nothing but the
# wheel and the keys turns them here: a wheel notch at a time, each a page, until the last page shows
# its button; then the arrows. The window is drawn at one pixel per point.
window_of() {
  local id
  id=$(timeout 20 xdotool search --sync --name '^Tovika$' | head -n1)
  [ -n "$id" ] || { echo "no window named Tovika" >&2; exit 1; }
  echo "$id"
}
coproc APP { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$app" --commands --scale 1; }
# Kept now: bash forgets APP_PID once the program has ended.
first=$APP_PID
running=$first
answer=$(ask 'wait-text 20 文章')
[ "$answer" = ok ] || { echo "the first run's tab frame did not show: $answer"; exit 1; }
window=$(window_of)
shown=no
for _ in $(seq 40); do
  xdotool mousemove --window "$window" 187 300 click 5
  ask 'wait-still 20' >/dev/null
  if [ "$(ask 'wait-text 0 开始使用')" = ok ]; then shown=yes; break; fi
done
[ "$shown" = yes ] || { echo "the wheel did not turn the welcome pages to their last"; exit 1; }
xdotool key --window "$window" Left
ask 'wait-still 20' >/dev/null
[ "$(ask 'wait-text 0 开始使用')" = timeout ] || { echo "the left arrow did not turn a page back"; exit 1; }
xdotool key --window "$window" Right
ask 'wait-still 20' >/dev/null
[ "$(ask 'wait-text 0 开始使用')" = ok ] || { echo "the right arrow did not turn to the last page"; exit 1; }
# The button: 200 × 40 points, 100 points above the bottom, across the middle.
xdotool mousemove --window "$window" 187 587 click 1
ask 'wait-still 20' >/dev/null
[ "$(ask 'wait-text 1 开始使用')" = timeout ] || { echo "a click on the button did not close the pages"; exit 1; }
quit "$first" || { echo "the first run did not end cleanly"; exit 1; }
running=""

# Sanitized builds: the X11 and D-Bus libraries under SDL's window keep memory to the end of the
# process, unloaded before the leak check can name them; the same app code is leak-checked headless.
coproc APP { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$app" --commands --scale 1; }
second=$APP_PID
running=$second

answer=$(ask 'wait-text 20 文章')
[ "$answer" = ok ] || { echo "the tab frame did not show: $answer"; exit 1; }
window=$(window_of)

# The 文章 tab's centre at scale 1: the last of four tabs in the 49-point bar at the bottom.
xdotool mousemove --window "$window" 328 643 click 1
selected=none
for _ in $(seq 50); do
  selected=$(ask 'selected-tab')
  [ "$selected" = 3 ] && break
done
[ "$selected" = 3 ] || { echo "the click did not select the tab (selected: $selected)"; exit 1; }

# Asked after the click's frame was drawn: the answer comes from a later turn of the app's loop.
[ "$(ask 'wait-still 20')" = ok ] || { echo "the articles tab did not come to rest"; exit 1; }
mkdir -p "$out"
/usr/bin/import -window "$window" "$out/desktop-window-articles-tab.png"
size=$(/usr/bin/identify -format '%wx%h' "$out/desktop-window-articles-tab.png")
[ "$size" = 375x667 ] || { echo "unexpected window size $size"; exit 1; }

# A window manager moves the window to the corner and makes it 750 × 1434: the picture is drawn twice
# as large, 50 pixels down (its proportions kept, centred). Clicks land on what is shown there: the
# button of the channel guide over the articles tab (120 × 40 points, centred, 190 points down), then
# the first tab, "首页".
xdotool windowmove "$window" 0 0 windowsize "$window" 750 1434
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 750 ] && [ "$HEIGHT" = 1434 ] && break
  sleep 0.1
done
ask 'wait-still 20' >/dev/null
[ "$(ask 'wait-text 0 我知道了')" = ok ] || { echo "the channel guide is not over the articles tab"; exit 1; }
xdotool mousemove --window "$window" 375 470 click 1
ask 'wait-still 20' >/dev/null
[ "$(ask 'wait-text 1 我知道了')" = timeout ] || { echo "after the resize the click missed the guide's button"; exit 1; }
xdotool mousemove --window "$window" 94 1335 click 1
for _ in $(seq 50); do
  selected=$(ask 'selected-tab')
  [ "$selected" = 0 ] && break
done
[ "$selected" = 0 ] || { echo "after the resize the click missed the tab it was on (selected: $selected)"; exit 1; }
ask 'wait-still 20' >/dev/null
/usr/bin/import -window "$window" "$out/desktop-window-resized.png"
quit "$second"
running=""
echo "desktop window: $out/desktop-window-articles-tab.png, $out/desktop-window-resized.png"
