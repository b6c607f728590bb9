# shellcheck shell=bash disable=SC2154 # jobs comes from scripts/lib/prologue.sh, summary from bench/run
# driveusage.exe's start to first complete paint under Wine: the Windows row of bench/run, which
# sources this file after scripts/lib/prologue.sh and scripts/lib/windows.sh and sets summary (the
# file the row is added to).
# driveusage.exe's start under Wine against a bare Win32 window drawing the same face, both ending
# at their first complete paint (bench/windows/), in Release. Wine's session is started first and
# kept warm while they are timed: its wineserver, its desktop process (held open by
# bench_win32_desktop_holder.exe) and a first run of each program are not counted. The bare window
# with the system's list box is timed in the same turns and printed as the row's floor. The session
# shows its windows on a private Xvfb and ends with this step. Where Wine or MinGW-w64 is missing,
# or the Windows build fails, the row says so.
windows_row="driveusage.exe start to first complete paint under Wine, against a bare Win32 window drawing the same face"
windows_start() (
  not_measured() { echo "$windows_row | not measured: $1 | <= 1.3x | not measured" | tee -a "$summary"; }
  for tool in x86_64-w64-mingw32-g++-posix Xvfb localedef; do
    if ! command -v "$tool" >/dev/null; then
      not_measured "$tool is not installed"
      return
    fi
  done
  wbuild=${DRIVEUSAGE_BENCH_WINDOWS_BUILD_DIR:-build/bench-windows}
  if ! configure_windows "$wbuild" -DCMAKE_BUILD_TYPE=Release -DDRIVEUSAGE_BENCH=ON >/dev/null 2>&1 ||
     ! cmake --build "$wbuild" -j "$jobs" --target bench_win32_bare_window bench_win32_bare_list \
         bench_win32_start_driveusage bench_win32_desktop_holder >/dev/null; then
    not_measured "the Windows build failed"
    return
  fi
  if [[ -z $(windows_build_program "$wbuild" DRIVEUSAGE_WINE) ]]; then
    not_measured "Wine is not installed (the toolchain file found none)"
    return
  fi
  if ! scripts/wine-prefix "$wbuild"; then
    not_measured "the Wine prefix could not be made"
    return
  fi
  # shellcheck source=/dev/null
  source "$wbuild/wine-env"
  wine=$DRIVEUSAGE_WINE
  wineserver=$DRIVEUSAGE_WINESERVER
  # The prefix's session started headless; the one timed here shows its windows on the Xvfb.
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb=$!
  trap '"$wineserver" -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  if [[ ! -s $display_file ]]; then
    not_measured "Xvfb did not start"
    return
  fi
  DISPLAY=":$(cat "$display_file")"
  export DISPLAY
  quiet() { "$@" </dev/null >/dev/null 2>&1; }
  quiet "$wineserver" -p
  quiet "$wine" wineboot
  "$wine" "$wbuild/bench/windows/bench_win32_desktop_holder.exe" </dev/null >/dev/null 2>&1 &
  bare="$wine $wbuild/bench/windows/bench_win32_bare_window.exe"
  list="$wine $wbuild/bench/windows/bench_win32_bare_list.exe"
  ours="$wine $wbuild/bench/windows/bench_win32_start_driveusage.exe"
  for program in "$bare" "$list" "$ours"; do
    # shellcheck disable=SC2086 # a command and its argument
    if ! quiet $program; then
      not_measured "${program##*/} failed under Wine"
      return
    fi
  done
  hyperfine -N --warmup 3 --runs 20 --style basic --export-json "$wbuild/start.json" \
    -n "bare Win32 window" "$bare" -n driveusage.exe "$ours"
  echo "Taken in turns (CPU: the program's own and what its Wine session and the X server used meanwhile):"
  bench/wine_side_by_side.py 20 "$WINEPREFIX" "$xvfb" driveusage.exe "$ours" "bare Win32 window" "$bare" \
    "bare window with the list box" "$list" |
    tee "$wbuild/start-turns.txt"
  python3 - "$wbuild/start.json" "$wbuild/start-turns.txt" "$summary" "$windows_row" <<'PY'
import json, re, sys
bare, ours = json.load(open(sys.argv[1]))["results"]
turns = open(sys.argv[2]).read()
cpu = re.search(r"bare Win32 window: .*?against it: ([0-9.]+)x wall, ([0-9.]+)x CPU \(([0-9.]+)x own\)", turns)
figures = dict(re.findall(r"^  (.+?): [0-9.]+ ms wall, ([0-9.]+) ms CPU", turns, re.MULTILINE))
ratio = ours["median"] / bare["median"]
extra = f"; in turns {cpu.group(1)}x wall, {cpu.group(2)}x CPU ({cpu.group(3)}x the program's own)" if cpu else ""
judged = float(cpu.group(2)) if cpu else ratio
line = (f"{sys.argv[4]} | {ours['median'] * 1000:.0f} ms against {bare['median'] * 1000:.0f} ms (hyperfine medians): "
        f"{ratio:.2f}x{extra} | <= 1.3x | {'met' if judged <= 1.3 else 'missed'} ({judged:.2f}x CPU in turns)")
lines = [line]
if "bare Win32 window" in figures and "bare window with the list box" in figures:
    plain, listed = float(figures["bare Win32 window"]), float(figures["bare window with the list box"])
    lines.append(f"the Windows row's floor: the bare window with the system list box (the common controls 6) | "
                 f"{listed:.0f} against {plain:.0f} ms CPU in turns: {listed / plain:.2f}x the bare window | - | -")
print("\n".join(lines))
open(sys.argv[3], "a").write("\n".join(lines) + "\n")
PY
)
