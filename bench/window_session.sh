#!/usr/bin/env bash
# The real game window under Xvfb, measured from outside the process:
#   startup [RUNS]     seconds from launch to the first drawn frame of the play scene (the menu)
#   idle [SECONDS]     CPU (cores) on the static menu, in a running match and on the pause panel
#   session [RUNS]     peak resident memory (VmHWM) of boot, menu, three matches, the collection
#                      and back to the menu
#   long [MINUTES]     resident memory after each of back-to-back matches for MINUTES (default 30)
#   shots [RUNS]       peak memory of --screenshot runs after 30 and after 1,000 frames
# Options after `--` go to the game (e.g. `-- --renderer gpu`). Each run gets a fresh data
# directory; matches are cut to 15 s through the stored extra time. Needs xvfb, xdotool, sqlite3.
# Env: XPLAY_DISPLAY (default :99), REEFBITE (default build/reefbite).
set -u
mode=${1:-startup}
count=${2:-}
shift $(( $# >= 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
game_args=("$@")
bin=${REEFBITE:-build/reefbite}
disp=${XPLAY_DISPLAY:-:99}
tck=$(getconf CLK_TCK)
work=$(mktemp -d)
xpid=
gpid=
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A screen larger than the window, so the window keeps its 1280x720 and the clicks below
# (window pixels at that size) land where they should.
start_x() {
  Xvfb "$disp" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 50); do xdpyinfo -display "$disp" >/dev/null 2>&1 && return; sleep 0.1; done
}

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$gpid/stat"; }
vm() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$gpid/status"; }  # kB
median() { sort -n | awk '{a[NR]=$1} END {m = NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2; printf "min %s  median %s  max %s  (n=%d)\n", a[1], m, a[NR], NR}'; }

# Launches the game on a fresh data directory; `short` stores -75 s of extra match time.
launch() {
  local data="$work/data.$RANDOM$RANDOM"
  mkdir -p "$data"
  if [ "${1:-}" = short ]; then
    "$bin" --data-dir "$data" --screenshot "$data/boot.png" --frames 2 >/dev/null 2>&1
    sqlite3 "$data/store.sqlite3" "insert or replace into kv(key, ivalue) values('IOTime', -75)"
  fi
  log="$data/console.log"  # the console is written at once; the log file only now and then
  launched=$(now_ms)
  DISPLAY=$disp SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$bin" --data-dir "$data" "${game_args[@]}" >"$log" 2>&1 &
  gpid=$!
}

# Waits until the console has a line matching $1; prints its time (ms since the epoch; the
# console shows the time of day only).
wait_log() {
  for _ in $(seq 3000); do
    local line
    line=$(grep -m1 "$1" "$log" 2>/dev/null)
    if [ -n "$line" ]; then
      date -d "$(echo "$line" | sed -E 's/^\[([^]]*)\].*/\1/')" +%s%3N
      return 0
    fi
    sleep 0.01
  done
  echo "timed out waiting for '$1'" >&2
  return 1
}

win() { xdotool search --pid "$gpid" 2>/dev/null | tail -n 1; }
click() { DISPLAY=$disp xdotool mousemove --window "$(DISPLAY=$disp win)" "$1" "$2" click 1; }
key() { DISPLAY=$disp xdotool key --window "$(DISPLAY=$disp win)" "$1"; }
quit() { kill "$gpid" 2>/dev/null; wait "$gpid" 2>/dev/null; gpid=; }

cores_over() {  # CPU of the game over $1 seconds, in cores
  local a b
  a=$(cpu_ticks)
  sleep "$1"
  b=$(cpu_ticks)
  awk -v d=$((b - a)) -v t="$tck" -v s="$1" 'BEGIN {printf "%.3f\n", d / t / s}'
}

# Where the buttons are in a 1280x720 window.
play() { click 640 509; }
home() { click 410 561; }
match() {  # one 15 s match from the menu, back to the menu
  play
  sleep 26
  home
  sleep 2
}

[ "$mode" = shots ] || start_x  # screenshots need no display
case "$mode" in
  startup)
    for _ in $(seq "${count:-5}"); do
      launch
      t=$(wait_log "scene GamePlay first drawn") || exit 1
      echo "$(( t - launched ))" >>"$work/startup"
      b=$(wait_log "scene Boot first drawn")
      s=$(wait_log "scene Splash first drawn")
      echo "  boot drawn $(( b - launched )) ms, splash $(( s - launched )) ms, menu $(( t - launched )) ms"
      quit
    done
    echo "launch to menu, ms: $(median <"$work/startup")"
    ;;
  idle)
    s=${count:-20}
    launch
    wait_log "scene GamePlay first drawn" >/dev/null || exit 1
    sleep 2
    echo "menu:  $(cores_over "$s") cores"
    play
    sleep 8
    echo "match: $(cores_over "$s") cores"
    key Escape
    sleep 1
    echo "pause: $(cores_over "$s") cores"
    grep -E "renderer|fps" "$log" | sed 's/^/  log: /'
    quit
    ;;
  session)
    for _ in $(seq "${count:-3}"); do
      launch short
      wait_log "scene GamePlay first drawn" >/dev/null || exit 1
      sleep 2
      for m in 1 2 3; do match; echo "  after match $m: VmRSS $(vm VmRSS) kB"; done
      click 111 209  # the collection
      sleep 3
      click 999 561  # back
      sleep 3
      echo "$(vm VmHWM)" >>"$work/hwm"
      echo "  VmHWM $(vm VmHWM) kB, VmRSS $(vm VmRSS) kB"
      quit
    done
    echo "session peak (VmHWM), kB: $(median <"$work/hwm")"
    ;;
  long)
    minutes=${count:-30}
    launch short
    wait_log "scene GamePlay first drawn" >/dev/null || exit 1
    sleep 2
    end=$(( $(date +%s) + minutes * 60 ))
    n=0
    while [ "$(date +%s)" -lt "$end" ]; do
      match
      n=$((n + 1))
      echo "match $n at $(( (minutes * 60) - (end - $(date +%s)) )) s: VmRSS $(vm VmRSS) kB VmHWM $(vm VmHWM) kB"
    done
    quit
    ;;
  shots)
    for _ in $(seq "${count:-3}"); do
      for frames in 30 1000; do
        data="$work/shot.$RANDOM$RANDOM"
        mkdir -p "$data"
        /usr/bin/time -f "%M" -o "$data/peak" "$bin" --data-dir "$data" --screenshot "$data/s.png" --frames "$frames" \
          "${game_args[@]}" >/dev/null 2>&1
        echo "$(cat "$data/peak")" >>"$work/shot$frames"
      done
    done
    echo "--screenshot after 30 frames, peak kB:   $(median <"$work/shot30")"
    echo "--screenshot after 1000 frames, peak kB: $(median <"$work/shot1000")"
    ;;
  *)
    sed -n '2,12p' "$0"
    exit 2
    ;;
esac
