#!/bin/sh
# The memory of one long search on the sample portal at pace 1, in the window
# or headless: the summed resident memory of the program and its browser
# processes, sampled every few seconds (process_tree_rss.sh), with its peak
# and its slope over the second half.
#
# usage: crawl_memory.sh BIN_DIR window|headless [LOADS [OUT_DIR]]
# The sample portal lists 20 companies on each of 50 result pages (some 1,050
# loads); LOADS stops the search earlier (0: to the end). OUT_DIR keeps the
# CSV and the logs (default: a temporary folder, removed).
set -eu

bin=$1 variant=$2 loads=${3:-0} out=${4:-}
here=$(dirname "$0")
interval=${SAMPLE_INTERVAL_S:-5}

. "$here/sample_portal.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvana-memory-bench-XXXXXX")
portal_pid=
cleanup() {
  [ -z "$portal_pid" ] || kill "$portal_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[ -z "$out" ] || mkdir -p "$out"
keep=${out:-$work}

start_sample_portal "$bin" "$work" --companies-per-page 20 --last-page 50

case $variant in
  window)
    set -- "$bin/window_crawl_driver" --data-dir "$work/data"
    [ "$loads" -eq 0 ] || set -- "$@" --loads "$loads"
    ;;
  headless)
    # A page limit stops the search at the result page where LOADS falls.
    pages=50
    [ "$loads" -eq 0 ] || pages=$(((loads + 20) / 21))
    set -- "$bin/quorvana-cli" crawl --portal 阿里巴巴 --keyword "深圳 机械" --pace 1 \
      --pages "$pages" --data-dir "$work/data" --out "$work/rows.txt"
    ;;
  *)
    echo "usage: crawl_memory.sh BIN_DIR window|headless [LOADS [OUT_DIR]]" >&2
    exit 2
    ;;
esac
"$@" 2>"$keep/$variant.err" &
pid=$!
summary=$(sh "$here/process_tree_rss.sh" "$pid" "$keep/$variant.csv" "$interval")
wait "$pid" || { echo "the $variant crawl failed; see $keep/$variant.err" >&2; exit 1; }
echo "$variant: $(page_loads "$work/requests.log") page loads; $summary"
