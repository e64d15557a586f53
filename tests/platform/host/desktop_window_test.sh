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

# A first run, headless, shows the welcome pages once: they are swiped to the last, whose button closes
# them once the page has settled. The window below is a later run.
coproc APP { exec "$app" --headless --commands; }
# Kept now: bash forgets APP_PID once the program has ended.
first=$APP_PID
running=$first
answer=$(ask 'wait-text 20 文章')
[ "$answer" = ok ] || { echo "the first run's tab frame did not show: $answer"; exit 1; }
for _ in $(seq 60); do
  ask 'drag 300 300 50 300' >/dev/null
  ask 'wait-still 20' >/dev/null
  [ "$(ask 'wait-text 0 开始使用')" = ok ] && break
done
[ "$(ask 'tap-text 开始使用')" = ok ] || { echo "the welcome pages did not reach their last page"; exit 1; }
quit "$first" || { echo "the first run did not end cleanly"; exit 1; }
running=""

# Sanitized builds: the X11 and D-Bus libraries under SDL's window keep memory to the end of the
# process, unloaded before the leak check can name them; the same app code is leak-checked headless.
coproc APP { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$app" --commands --scale 1; }
second=$APP_PID
running=$second

answer=$(ask 'wait-text 20 文章')
[ "$answer" = ok ] || { echo "the tab frame did not show: $answer"; exit 1; }
window=$(timeout 20 xdotool search --sync --name '^Tovika$' | head -n1)
[ -n "$window" ] || { echo "no window named Tovika"; exit 1; }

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
quit "$second"
running=""
echo "desktop window: $out/desktop-window-articles-tab.png"
