#!/usr/bin/env bash
# CI's checks beyond the tests: the code's format, clang-tidy over the core
# (on the build scripts/test.sh made), and every test but the
# end-to-end crawls in a Debug build with the address and undefined-behaviour
# sanitizers (a package of that build would be no use, so none is made). Run
# after scripts/test.sh, which installs what is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$QUORVANA_ROOT"

echo "== format check"
mapfile -t files < <(git ls-files -- 'src/*.cc' 'src/*.h' 'tests/*.cc' 'tests/*.h' \
  'tools/*.cc' 'tools/*.h' 'bench/*.cc' 'bench/*.h' 'fuzz/*.cc' 'fuzz/*.h' 'packaging/*.cc')
clang-format --dry-run --Werror "${files[@]}"

echo "== clang-tidy over the core"
bash "$QUORVANA_ROOT/scripts/tidy.sh" "$QUORVANA_BUILD"

echo "== sanitizer build"
build="$QUORVANA_ROOT/build-sanitize"
cmake -S "$QUORVANA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORVANA_SANITIZE=ON -DQUORVANA_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"
quorvana_browser_env
cd "$build"
# Leaks inside the windowing and browser libraries are theirs, not ours, and
# are reported at exit of every Qt test; the browser engine's own sized
# deletes trip the type-mismatch check inside the engine. Every other address
# error fails.
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 -j 2 -LE "e2e|package"
