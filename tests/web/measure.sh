#!/usr/bin/env bash
# The web build's figures on this machine, beside the desktop build's, in one run:
# the download (wasm, script, page, preloaded assets, the hd/ package; as built and gzip -9),
# the times to the first frame and to the main menu, and the frame time of
# the hidden-objects scene in the browser and in the native build.
#
# tests/web/measure.sh   (after ./dev web-test has built both and installed the browser)
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
PAGE=$ROOT/build-web/page

echo "== download (as built, and the gzip -9 copy the server sends)"
total=0 ztotal=0 hd=0 zhd=0
BUILT=$ROOT/build-web/out  # emscripten's files before publish.mjs gives them hashed names
for f in index.html index.js index.wasm index.data hd.js hd.data; do
  size=$(stat -c %s "$BUILT/$f")
  zsize=$(gzip -9 -n -c "$BUILT/$f" | wc -c)
  case $f in
    hd.*) hd=$((hd + size)) zhd=$((zhd + zsize)) ;;
    *) total=$((total + size)) ztotal=$((ztotal + zsize)) ;;
  esac
  printf '%-11s %10d bytes  gzip -9 %10d bytes\n' "$f" "$size" "$zsize"
done
printf '%-11s %10d bytes  gzip -9 %10d bytes   (a canvas up to 1.5x the design size)\n' page "$total" "$ztotal"
printf '%-11s %10d bytes  gzip -9 %10d bytes   (a larger canvas: with hd.js and hd.data)\n' page+hd \
  "$((total + hd))" "$((ztotal + zhd))"

echo "== browser (headless Chromium, SwiftShader WebGL, 800x600 CSS at density 2 = 1600x1200)"
out=$(mktemp)
node "$ROOT/tests/web/play_in_browser.mjs" "$PAGE" --measure | tee "$out" | grep -E '^(web|bench) |passed|FAILED'

read -r _ _ playX playY < <(grep '^web tap-play' "$out")
read -r _ _ levelX levelY < <(grep '^web tap-level' "$out")
scene=$(sed -n 's/^web scene //p' "$out")

echo "== desktop build (headless runner, Mesa llvmpipe through EGL, 1600x1200, as fast as it goes)"
# The same taps to the same scene; the frame time is the difference between a
# run that stays 10 s (600 frames) longer in the scene and one that does not.
script() {  # script EXTRA_SECONDS
  cat <<SCRIPT
until scene CG_Main_Screen 80
wait 1.2
tap $playX $playY
until scene LevelScreen 10
wait 1.2
tap $levelX $levelY
until scene $scene 10
wait 2
wait $1
SCRIPT
}
run() {  # run EXTRA_SECONDS: wall seconds of the run
  local file data start end
  file=$(mktemp) data=$(mktemp -d)
  script "$1" >"$file"
  start=$(date +%s.%N)
  "$ROOT/build/main/busyday" --headless --size 1600x1200 --host interstitial=3 --data "$data" --script "$file" >/dev/null
  end=$(date +%s.%N)
  rm -rf "$file" "$data"
  echo "$end - $start" | bc -l
}
short=$(run 0)
long=$(run 10)
printf 'desktop scene %s\ndesktop frame-mean %.2f ms (over 600 frames)\n' "$scene" \
  "$(echo "($long - $short) * 1000 / 600" | bc -l)"
# The robot through all ten levels, as in the page (drawing only what it shows there).
data=$(mktemp -d)
start=$(date +%s.%N)
"$ROOT/build/main/busyday" --headless --draw on-demand --autoplay all --seed 7 --data "$data" >/dev/null 2>&1
end=$(date +%s.%N)
rm -rf "$data"
printf 'desktop robot-all-wall %.2f s\n' "$(echo "$end - $start" | bc -l)"
rm -f "$out"
