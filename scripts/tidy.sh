#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the core's sources,
# using the build's compile_commands.json (configure the build first, as
# scripts/setup.sh does). Exits non-zero on any finding.
#
#   bash scripts/tidy.sh [BUILD_DIR] [FILE...]   (default: build, every src/core .cc)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift

if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure the build first" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(cd "$root" && git ls-files -- 'src/core/*.cc' | sed "s|^|$root/|")
fi

echo "tidy: ${#files[@]} files, ${TIDY_JOBS:-$(nproc)} at a time"
# One file per run, so the runs spread over the cores.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "${TIDY_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet
