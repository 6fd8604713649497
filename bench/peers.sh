#!/usr/bin/env bash
# Times tavik-cli beside the tools people would pick instead (ExifTool, jhead, exiv2, touch)
# doing the same jobs on fresh copies of one tree of JPEG photos with EXIF dates, and beside a
# floor program that makes only the bare system calls each job needs (bench/peers_floor.c).
#
# tavik runs with its read-ahead (the default) and as tavik-j0 without it (--jobs 0).
# Jobs: the modified time from DateTimeOriginal over the tree; all three EXIF dates shifted by
# one hour; every file's modified time set to one value; the dates exported to CSV. A tool's
# result is checked against the expected dates; a tool that cannot do a job shows "n/a".
#
# Usage: bench/peers.sh [FILES] [warm|cold]     (at most 5000 files, the default; warm the default)
# warm: the tree is in the page cache, as after a first run. cold: the page cache is dropped
# before each timed run (sync; echo 3 > /proc/sys/vm/drop_caches), which needs root; the floor
# then shows what one-at-a-time system calls cost on this disk.
# Needs: the Debian packages libimage-exiftool-perl, jhead, exiv2, imagemagick, a C compiler,
# GNU time and python3; tavik-cli built (TAVIK_CLI overrides build/release/src/cli/tavik-cli).
# REPS (default 3) runs of each fast tool are taken, the median counts; ExifTool runs once.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-5000}
mode=${2:-warm}
if ((files > 5000 || files < 100)); then
  echo "FILES must lie between 100 and 5000" >&2
  exit 2
fi
case $mode in
  warm) ;;
  cold)
    if ! { sync && echo 3 > /proc/sys/vm/drop_caches; } 2> /dev/null; then
      echo "cold runs drop the page cache, which needs root" >&2
      exit 2
    fi
    ;;
  *)
    echo "the mode is warm or cold" >&2
    exit 2
    ;;
esac
reps=${REPS:-3}
cli=${TAVIK_CLI:-$repo/build/release/src/cli/tavik-cli}
export TZ=${TZ:-Europe/Berlin} LC_ALL=C.UTF-8

imagemagick=/usr/bin/convert
for tool in exiftool jhead exiv2 cc python3 "$imagemagick" /usr/bin/time "$cli"; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tavik-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
floor=$work/peers_floor
cc -O2 -o "$floor" "$repo/bench/peers_floor.c"

# --- The tree: 50 folders of photos, each photo with its own EXIF dates. ---------------------
master=$work/master
"$imagemagick" -size 160x120 plasma:fractal -quality 85 "$work/base.jpg"
exiftool -q -overwrite_original -Make=Bench -Model=Peers '-AllDates=2001:02:03 04:05:06' \
  "$work/base.jpg"
python3 - "$work/base.jpg" "$master" "$files" <<'PY'
import os, shutil, sys, time
base, master, files = sys.argv[1], sys.argv[2], int(sys.argv[3])
start = 1_262_304_000  # 2010-01-01
for i in range(files):
    folder = os.path.join(master, "d%02d" % (i % 50))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "p%04d.jpg" % i)
    shutil.copyfile(base, path)
    t = start + i * 7_777  # spread over 1.3 years, across both DST changes
    # A local time that occurs twice (the hour the clocks go back) names no single instant;
    # the photos keep clear of it, so that every tool has one right answer.
    while time.mktime(time.localtime(t)[:8] + (-1,)) != t:
        t += 3600
    os.utime(path, (t, t))
PY
# Each photo's three dates become its (distinct) modified time, read as local time.
exiftool -q -r -overwrite_original -P '-AllDates<FileModifyDate' "$master"
find "$master" -type f -printf '%P %T@\n' | sort > "$work/expected-mtimes"
# The tree as the jobs find it: every modified time the same, unlike the EXIF dates.
find "$master" -type f -exec touch -m -d '2000-06-01 00:00:00' {} +
sample=$(find "$master" -type f -name 'p??[05]0.jpg' -printf '%P\n' | sort)
python3 - "$work/expected-mtimes" $sample <<'PY' | sort > "$work/expected-shift"
import datetime, sys
mtimes = dict(line.split() for line in open(sys.argv[1]))
for name in sys.argv[2:]:
    local = datetime.datetime.fromtimestamp(float(mtimes[name]))
    text = (local + datetime.timedelta(hours=1)).strftime("%Y:%m:%d %H:%M:%S")
    print(f"{name},{text},{text},{text}")
PY

# --- Checks ----------------------------------------------------------------------------------
check_mtime_from_exif() {
  diff -q <(find "$1" -type f -printf '%P %T@\n' | sort) "$work/expected-mtimes" > /dev/null
}
# The three dates of the sample photos, read by ExifTool, against their dates of the master
# (their modified time there, as local time) one hour later.
check_shift() {
  diff -q <(cd "$1" && exiftool -q -csv -ModifyDate -DateTimeOriginal -CreateDate $sample |
            tail -n +2 | sort) "$work/expected-shift" > /dev/null
}
check_fixed() {
  local want
  want=$(date -d '2020-01-01 12:00:00' +%s)
  [[ $(find "$1" -type f -printf '%T@\n' | grep -cv "^$want\(\.0*\)\?$") == 0 ]]
}
check_csv() {
  local rows
  rows=$(grep -c 'p[0-9]*\.jpg' "$work/out.csv" || true)
  ((rows == files)) && grep -q '2010' "$work/out.csv"
}

# --- Timing ----------------------------------------------------------------------------------
declare -A seconds rss ok
run_tool() {  # job tool command...
  local job=$1 tool=$2
  shift 2
  local n=$reps times=() r
  [[ $tool == exiftool ]] && n=1
  for ((r = 0; r < n; ++r)); do
    rm -rf "$work/run" "$work/out.csv"
    cp -a "$master" "$work/run"
    if [[ $mode == cold ]]; then
      sync
      echo 3 > /proc/sys/vm/drop_caches
    fi
    local begin=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/rss" "$@" > "$work/stdout" 2> "$work/stderr" || true
    local end=$EPOCHREALTIME
    times+=("$(python3 -c "print(f'{$end - $begin:.4f}')")")
  done
  seconds[$job,$tool]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((n + 1) / 2))p")
  rss[$job,$tool]=$(tail -1 "$work/rss")
  if "check_${job//-/_}" "$work/run"; then ok[$job,$tool]=yes; else ok[$job,$tool]=NO; fi
}

T=(--yes --no-settings)
run_tool mtime-from-exif floor "$floor" mtime-from-exif "$work/run"
run_tool mtime-from-exif tavik "$cli" set-tree "$work/run" --original-time --source exifdto \
  --target modified "${T[@]}"
run_tool mtime-from-exif tavik-j0 "$cli" set-tree "$work/run" --original-time --source exifdto \
  --target modified "${T[@]}" --jobs 0
run_tool mtime-from-exif jhead find "$work/run" -name '*.jpg' -exec jhead -q -ft {} +
run_tool mtime-from-exif exiv2 find "$work/run" -name '*.jpg' -exec exiv2 -T rename {} +
run_tool mtime-from-exif exiftool exiftool -q -r '-FileModifyDate<DateTimeOriginal' "$work/run"

run_tool shift floor "$floor" shift "$work/run"
run_tool shift tavik "$cli" set-tree "$work/run" --original-time --source each \
  --target exifdt,exifdto,exifdtd --increase 1h "${T[@]}"
run_tool shift tavik-j0 "$cli" set-tree "$work/run" --original-time --source each \
  --target exifdt,exifdto,exifdtd --increase 1h "${T[@]}" --jobs 0
run_tool shift jhead find "$work/run" -name '*.jpg' -exec jhead -q -ta+1:00 {} +
run_tool shift exiv2 find "$work/run" -name '*.jpg' -exec exiv2 -a 1 adjust {} +
run_tool shift exiftool exiftool -q -r -P -overwrite_original '-AllDates+=1' "$work/run"

run_tool fixed floor "$floor" fixed "$work/run"
run_tool fixed tavik "$cli" set-tree "$work/run" --date 2020-01-01 --time 12:00:00 \
  --source modified --target modified "${T[@]}"
run_tool fixed touch find "$work/run" -name '*.jpg' -exec touch -m -d '2020-01-01 12:00:00' {} +
run_tool fixed exiftool exiftool -q -r '-FileModifyDate=2020:01:01 12:00:00' "$work/run"

run_tool csv floor "$floor" csv "$work/run" "$work/out.csv"
run_tool csv tavik "$cli" export-csv "$work/run" "$work/out.csv" \
  --target modified,exifdt,exifdto,exifdtd "${T[@]}"
run_tool csv tavik-j0 "$cli" export-csv "$work/run" "$work/out.csv" \
  --target modified,exifdt,exifdto,exifdtd "${T[@]}" --jobs 0
run_tool csv exiftool sh -c "exiftool -q -r -csv -FileModifyDate -ModifyDate -DateTimeOriginal \
  -CreateDate '$work/run' > '$work/out.csv'"

# --- Start-up: one photo shown, the whole program from exec to exit. -------------------------
one=$(find "$master" -name '*.jpg' -print -quit)
begin=$EPOCHREALTIME
for ((r = 0; r < 200; ++r)); do "$cli" show --no-settings "$one" > /dev/null; done
end=$EPOCHREALTIME
startup=$(python3 -c "print(f'{($end - $begin) / 200 * 1000:.2f}')")

# --- Report ----------------------------------------------------------------------------------
echo "tavik-cli beside its peers: $files JPEG files in 50 folders, TZ=$TZ, $(nproc) cores," \
  "$mode page cache"
echo "median of $reps runs (ExifTool: 1), each on a fresh copy of the tree"
echo
printf '%-16s %-9s %9s %9s %9s %9s %9s %s\n' job tool seconds "us/file" "x floor" "x tavik" \
  "max MiB" correct
for job in mtime-from-exif shift fixed csv; do
  for tool in floor tavik tavik-j0 jhead exiv2 touch exiftool; do
    s=${seconds[$job,$tool]:-}
    [[ -z $s ]] && continue
    python3 - "$job" "$tool" "$s" "${seconds[$job,floor]}" "${seconds[$job,tavik]}" \
      "${rss[$job,$tool]}" "${ok[$job,$tool]}" "$files" <<'PY'
import sys
job, tool, s, f, t, kib, ok, n = sys.argv[1:]
s, f, t, n = float(s), float(f), float(t), int(n)
print(f"{job:16s} {tool:9s} {s:9.3f} {s / n * 1e6:9.1f} {s / f:9.2f} {s / t:9.2f} "
      f"{int(kib) / 1024:9.1f} {ok}")
PY
  done
done
echo
echo "tavik-cli start-up (show of one photo, exec to exit): $startup ms"
