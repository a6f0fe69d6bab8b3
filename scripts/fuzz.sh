#!/usr/bin/env bash
# Fuzzes the readers of stranger input: builds the libFuzzer targets with
# clang under the address and undefined-behaviour sanitizers into build-fuzz/
# and runs each for SECONDS (default 600).
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: fuzz/*_fuzz.cc)
#
# A crash input is copied into tests/fuzz_regressions/<target>/ and the script
# exits non-zero. Such an input must become a regression case: fix the fault,
# keep the file there (CTest replays it on every run through the g++ build)
# and add a unit test near the code. New corpus entries the run finds stay in
# build-fuzz/corpus/; only the small seeds in fuzz/corpus/ are in the
# repository.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# The core's build needs and the fuzzing engine; no Qt.
QUORVANA_PACKAGES=(cmake ninja-build pkg-config libuchardet-dev libxlsxwriter-dev
  clang-14 libclang-rt-14-dev)
quorvana_install_packages

seconds="${1:-600}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$QUORVANA_ROOT"/fuzz/*_fuzz.cc; do
    t="$(basename "$f" _fuzz.cc)"
    targets+=("$t")
  done
fi

# A target without seeds starts from nothing and may never reach its
# properties: a run of it would report "no findings" and prove nothing.
for t in "${targets[@]}"; do
  if [ -z "$(find "$QUORVANA_ROOT/fuzz/corpus/$t" -type f -print -quit 2>/dev/null)" ]; then
    echo "$t: no seed inputs in fuzz/corpus/$t" >&2
    exit 1
  fi
done

build="$QUORVANA_ROOT/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$QUORVANA_ROOT" -B "$build" -G Ninja \
  -DQUORVANA_FUZZ=ON -DQUORVANA_GUI=OFF \
  -DQUORVANA_TESTS=OFF -DQUORVANA_BENCH=OFF
cmake --build "$build" --parallel 2 --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  rm -f "$artifacts"/*
  echo "== $t: $seconds s"
  # The working corpus first (new finds go there), the seeds read only.
  if ! "$build/bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$corpus" "$QUORVANA_ROOT/fuzz/corpus/$t"; then
    failed+=("$t")
  fi
  shopt -s nullglob
  found=("$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*)
  shopt -u nullglob
  if [ ${#found[@]} -gt 0 ]; then
    mkdir -p "$QUORVANA_ROOT/tests/fuzz_regressions/$t"
    cp "${found[@]}" "$QUORVANA_ROOT/tests/fuzz_regressions/$t/"
    echo "$t: ${#found[@]} finding(s) copied to tests/fuzz_regressions/$t/"
    [[ " ${failed[*]} " == *" $t "* ]] || failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}" >&2
  exit 1
fi
echo "No findings."
