#!/usr/bin/env bash
# The app in a real SDL window on a private Xvfb display: on a first run the wheel and the arrow keys
# turn the welcome pages to their button, which a click closes; on a later run an xdotool click on the
# "文章" tab selects it and a screenshot of the window (ImageMagick's import) shows it; once the window
# is resized, as a tiling window manager does, a click still lands on the tab it shows. Against the
# sample server, a member logs in by the desktop's keyboard with no phone keyboard drawn over the form,
# typing a phone number and a password longer than their fields, and a click where the phone keyboard
# used to lie reaches what the window shows there.
#   desktop_window_test.sh <tovika> <screenshot folder> <sample server> <sample content folder>
set -euo pipefail
app=$1
out=$2
server=$3
content=$4
if [ "${5:-}" != --inside ]; then
  for tool in xvfb-run xdotool /usr/bin/import; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/bootstrap installs it)"; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 1024x1500x24" "$0" "$app" "$out" "$server" "$content" --inside
fi

home=$(mktemp -d)
running=""
serving=""
# A failed check leaves no program behind: its output would hold the test open until its time limit.
trap '[ -z "$running" ] || kill "$running" 2>/dev/null; [ -z "$serving" ] || kill "$serving" 2>/dev/null; rm -rf "$home"' EXIT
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

# The sample server, its member's password made longer than the password field.
password=a-password-longer-than-its-field-by-far
mkdir -p "$home/content"
cp "$content"/*.json "$home/content/"
sed -i "s/\"password\": \"tovika123\"/\"password\": \"$password\"/" "$home/content/members.json"
grep -q "$password" "$home/content/members.json" || { echo "the sample member's password was not changed"; exit 1; }
coproc SERVER { exec "$server" --port 0 --content "$home/content" --data "$home/sample-world"; }
serving=$SERVER_PID
read -r -t 20 listening <&"${SERVER[0]}" || { echo "the sample server did not start"; exit 1; }
base=${listening#listening on }
export TOVIKA_API_BASE_URL=$base

coproc APP { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$app" --commands --scale 1; }
third=$APP_PID
running=$third
[ "$(ask 'wait-text 20 登录 / 注册')" = ok ] || { echo "the Home tab did not offer the login"; exit 1; }
window=$(window_of)
[ "$(ask 'tap-text 登录 / 注册')" = ok ] || { echo "no login button"; exit 1; }
[ "$(ask 'wait-text 20 微信登录')" = ok ] || { echo "the login screen did not show"; exit 1; }
ask 'wait-still 20' >/dev/null

# The phone field's row (y 110 at one pixel per point), clicked: the caret is in it, no phone keyboard
# comes up and none is drawn (its grey panel would fill the bottom 216 points).
no_phone_keyboard() {
  [ "$(ask keyboard)" = hidden ] || { echo "$1: the phone keyboard is up"; exit 1; }
  /usr/bin/import -window "$window" "$home/shot.png"
  local pixel
  pixel=$(/usr/bin/convert "$home/shot.png" -format '%[hex:p{1,660}]' info:)
  case $pixel in D1D4D9*) echo "$1: the phone keyboard is drawn"; exit 1 ;; esac
}
xdotool mousemove --window "$window" 200 110 click 1
ask 'wait-still 20' >/dev/null
no_phone_keyboard "the phone field clicked"
xdotool key --window "$window" ctrl+a BackSpace
long_phone=138001380001380013800138001380013800
xdotool type --window "$window" --delay 5 "$long_phone"
[ "$(ask "wait-text 5 $long_phone")" = ok ] || { echo "the long phone number was not typed"; exit 1; }
/usr/bin/import -window "$window" "$out/desktop-window-long-phone.png"
xdotool key --window "$window" ctrl+a BackSpace
xdotool type --window "$window" --delay 5 13800138000
[ "$(ask 'wait-text 5 13800138000')" = ok ] || { echo "the phone number was not typed"; exit 1; }

# Where the phone keyboard's "v" key used to lie (187, 586) the window shows the WeChat button: the
# click is the button's ("授权失败，请稍后再试": no WeChat here). Where its "q" key lay (20, 480) the
# form's background shows: the click there starts nothing.
xdotool mousemove --window "$window" 20 480 click 1
[ "$(ask 'wait-text 2 授权失败，请稍后再试')" = timeout ] || { echo "a click on the background started the WeChat login"; exit 1; }
xdotool mousemove --window "$window" 187 586 click 1
[ "$(ask 'wait-text 10 授权失败，请稍后再试')" = ok ] || { echo "the click did not reach the WeChat button"; exit 1; }
# The overlay takes the clicks while it shows: wait until it has gone.
for _ in $(seq 100); do
  [ "$(ask 'wait-text 0 授权失败，请稍后再试')" = timeout ] && break
  ask 'wait 0.1' >/dev/null
done
ask 'wait-still 20' >/dev/null

# The password, by keyboard from the phone field: Tab, then Return logs in.
xdotool mousemove --window "$window" 200 110 click 1
ask 'wait-still 20' >/dev/null
xdotool key --window "$window" End Tab
xdotool type --window "$window" --delay 5 "$password"
[ "$(ask "wait-text 5 $password")" = ok ] || { echo "the long password was not typed"; exit 1; }
no_phone_keyboard "the password typed"
/usr/bin/import -window "$window" "$out/desktop-window-long-password.png"
xdotool key --window "$window" Return
# Logged in, the flow closes and the Home tab no longer offers the login.
closed=no
for _ in $(seq 100); do
  if [ "$(ask 'wait-text 0 微信登录')" = timeout ]; then closed=yes; break; fi
  ask 'wait 0.2' >/dev/null
done
[ "$closed" = yes ] || { echo "Return did not log in"; exit 1; }
ask 'wait-still 20' >/dev/null
[ "$(ask 'wait-text 0 登录 / 注册')" = timeout ] || { echo "the Home tab still offers the login"; exit 1; }
/usr/bin/import -window "$window" "$out/desktop-window-logged-in.png"
quit "$third"
running=""
echo "desktop window: $out/desktop-window-articles-tab.png, $out/desktop-window-resized.png," \
  "$out/desktop-window-long-phone.png, $out/desktop-window-long-password.png, $out/desktop-window-logged-in.png"
