#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each one briefly from its
# seeds, so the parsers of outside input keep building and survive a first
# round of mutated input. For a longer run: FUZZ_RUNS=1000000 bash tools/fuzz-smoke.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$here/build/fuzz"
runs=${FUZZ_RUNS:-20000}
CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTS_FUZZ=ON -DTS_BENCH=OFF >/dev/null
# target name and its seed folder, relative to the tree
targets=(
  "ini_fuzz platform/profile/fuzz/seeds"
  "hive_fuzz platform/registry/fuzz/seeds"
  "resfile_fuzz platform/resource/fuzz/seeds"
  "lzrw_fuzz platform/squeeze/fuzz/seeds/lzrw"
  "m9_fuzz platform/squeeze/fuzz/seeds/m9"
  "gdi_file_fuzz formats/fuzz/seeds"
  "reader_fuzz library/fuzz/seeds"
  "job_stream_fuzz platform/spooler/fuzz/seeds"
  "gdishow_fuzz tools/gdishow/fuzz/seeds"
  "printer_input_fuzz emulator/fuzz/seeds/printer"
  "wire_fuzz emulator/fuzz/seeds/wire"
  "settings_file_fuzz driver/fuzz/seeds/settings"
  "devmode_fuzz driver/fuzz/seeds/devmode"
  "overlay_fuzz driver/fuzz/seeds/overlay"
)
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
cmake --build "$dir" -j "$(nproc)" --target "${names[@]}"
passed=0
failed=0
for t in "${targets[@]}"; do
  name=${t%% *}
  seeds=$here/${t#* }
  corpus=$(mktemp -d)
  cp -r "$seeds"/. "$corpus"/
  exe=$(find "$dir" -name "$name" -type f -perm -u+x | head -n 1)
  if "$exe" -runs="$runs" -max_len=65536 "$corpus" >"$corpus.log" 2>&1; then
    passed=$((passed + 1))
    echo "fuzz $name: ok"
  else
    failed=$((failed + 1))
    echo "fuzz $name: FAILED"
    tail -n 30 "$corpus.log"
  fi
  rm -rf "$corpus" "$corpus.log"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
