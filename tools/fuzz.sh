#!/usr/bin/env bash
# Builds every libFuzzer target in fuzz/ with clang and runs each one on its corpus for the given
# number of seconds (30 by default). A crash, timeout or out-of-memory fails the run, and the
# input that caused it is copied into fuzz/crashes/<target>/, where the replay test in
# tests/engine picks it up from then on.
#
#   tools/fuzz.sh [seconds]
#
# fuzz/<name>_fuzz.cpp reads its seeds from fuzz/corpus/<name>/ and keeps what it finds beyond
# them in fuzz/corpus-work/<name>/ (not committed).
set -euo pipefail

seconds="${1:-30}"
case "$seconds" in
  '' | *[!0-9]*)
    echo "usage: tools/fuzz.sh [seconds]" >&2
    exit 2
    ;;
esac

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON -DKELVANE_FUZZ=ON >/dev/null

targets=()
for src in "$root"/fuzz/*.cpp; do
  [ -e "$src" ] && targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in $root/fuzz" >&2
  exit 1
fi
ninja -C "$build" "${targets[@]}"

# Undefined behaviour stops the run like a crash instead of printing and going on.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

status=0
for target in "${targets[@]}"; do
  name="${target%_fuzz}"
  seeds="$root/fuzz/corpus/$name"
  work="$root/fuzz/corpus-work/$name"
  crashes="$root/fuzz/crashes/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$seeds" "$work" "$crashes" "$artifacts"
  rm -f "$artifacts"/*
  echo "== $target, ${seconds}s"
  # Earlier crash inputs run first, so a crash that is back shows at once.
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds" "$crashes"; then
    status=1
    found=0
    for input in "$artifacts"/*; do
      [ -e "$input" ] || continue
      cp "$input" "$crashes/"
      echo "fuzz.sh: $target failed on $crashes/$(basename "$input")" >&2
      found=1
    done
    [ "$found" -eq 1 ] || echo "fuzz.sh: $target failed without leaving an input" >&2
  fi
done
exit "$status"
