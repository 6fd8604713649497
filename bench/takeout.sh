#!/usr/bin/env bash
# Times tavik-cli on a tree shaped like a Google Photos export (Takeout): FILES photos in
# folders of 1000, each with its JSON sidecar named as the export names them (whole names, names
# cut to 46 characters, duplicates "(1)", edited copies that share their original's sidecar,
# some files without a sidecar and some sidecars without a file). Two jobs on fresh copies:
#   takeout  set-tree --source takeout: every folder paired, each photo's modified time and its
#            EXIF DateTimeOriginal set from its sidecar's capture time;
#   plain    set-tree with one typed date into the same two targets (no pairing, no sidecars
#            read), the same writes without the sidecars.
# The tree is in the page cache (a warm run before each timed one). Prints seconds per job and
# the paired count the dry run's report gives.
#
# Usage: bench/takeout.sh [FILES]        (default 20000)
# Needs python3; tavik-cli built (TAVIK_CLI overrides build/release/src/cli/tavik-cli).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-20000}
cli=${TAVIK_CLI:-$repo/build/release/src/cli/tavik-cli}
photo=$repo/../shared/samples/05_olympus-c2040z_olymp-hdr.jpg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/model" "$files" "$photo" <<'PY'
import os, shutil, sys
root, count, photo = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = open(photo, 'rb').read()
def sidecar(path, title, seconds):
    with open(path, 'w') as f:
        f.write('{"title": "%s", "photoTakenTime": {"timestamp": "%d", "formatted": "x"}, '
                '"creationTime": {"timestamp": "1700000000", "formatted": "x"}}' % (title, seconds))
for i in range(count):
    folder = os.path.join(root, 'Takeout', 'Google Photos', 'Photos from %d' % (2000 + i // 1000))
    os.makedirs(folder, exist_ok=True)
    seconds = 1262304000 + i * 3607
    shape = i % 20
    if shape == 0:    # a long name: its sidecar's name is cut to 46 characters
        name = 'IMG_20190714_123456789_HDR_%06d_long_name.jpg' % i
        side = (name + '.supplemental-metadata')[:46] + '.json'
    elif shape == 1:  # a duplicate: the counter moves behind the sidecar's suffix
        name = 'image%06d(1).jpg' % i
        side = 'image%06d.jpg.supplemental-metadata(1).json' % i
    elif shape == 2:  # an edited copy shares the original's sidecar
        name = 'IMG_%06d-edited.jpg' % i
        open(os.path.join(folder, 'IMG_%06d.jpg' % i), 'wb').write(data)
        side = 'IMG_%06d.jpg.supplemental-metadata.json' % i
    elif shape == 3:  # an older export: NAME.EXT.json
        name = 'IMG_%06d.jpg' % i
        side = name + '.json'
    elif shape == 4 and i % 100 == 4:  # no sidecar at all
        name, side = 'IMG_%06d.jpg' % i, None
    else:
        name = 'IMG_%06d.jpg' % i
        side = name + '.supplemental-metadata.json'
    open(os.path.join(folder, name), 'wb').write(data)
    if side:
        sidecar(os.path.join(folder, side), name, seconds)
    if i % 500 == 7:  # a sidecar whose file the export left out
        sidecar(os.path.join(folder, 'gone%06d.jpg.json' % i), 'gone%06d.jpg' % i, seconds)
PY

run() {  # label, then the arguments after the tree
  local label=$1
  shift
  rm -rf "$work/tree" && cp -a "$work/model" "$work/tree"
  "$cli" set-tree "$work/tree" "$@" --no-settings --yes --dry-run > /dev/null 2>&1 || true
  local start end
  start=$(date +%s.%N)
  "$cli" set-tree "$work/tree" "$@" --no-settings --yes > "$work/$label.out" 2> /dev/null || true
  end=$(date +%s.%N)
  printf '%-8s %6.2f s   %s\n' "$label" "$(echo "$end - $start" | bc)" "$(head -1 "$work/$label.out")"
}

media=$(find "$work/model" -type f ! -name '*.json' | wc -l)
echo "tree: $media media files, $(find "$work/model" -name '*.json' | wc -l) JSON files"
run takeout --source takeout --target modified,exifdto
run plain --date 2020-01-01 --time 12:00:00 --target modified,exifdto
rm -rf "$work/tree" && cp -a "$work/model" "$work/tree"
paired=$("$cli" set-tree "$work/tree" --source takeout --target modified --no-settings --yes \
  --dry-run 2> /dev/null | sed -n '/^Paired with/,/^Without a sidecar/p' | grep -c $'\t' || true)
echo "paired: $paired of $media"
