#!/bin/sh
# The memory of one long search on the sample portal at pace 1, in the window
# or headless: the summed resident memory of the program and its browser
# processes, sampled every few seconds (process_tree_rss.sh), with its peak
# and its slope over the second half.
#
# usage: crawl_memory.sh BIN_DIR window|headless [LOADS [OUT_DIR]]
# The sample portal lists 20 companies on each of 50 result pages (some 1,050
# loads), or on as many as LOADS needs; LOADS stops the search there (0: at
# the end of the 50 pages). OUT_DIR keeps the CSV and the logs (default: a
# temporary folder, removed). SAMPLE_INTERVAL_S: seconds between samples (5).
# For the window on a display of its own: xvfb-run -a env QT_QPA_PLATFORM=xcb ...
set -eu

bin=$1 variant=$2 loads=${3:-0} out=${4:-}
here=$(dirname "$0")
interval=${SAMPLE_INTERVAL_S:-5}

. "$here/sample_portal.sh"

work_folders memory "$out"

last_page=$(((loads + 20) / 21))
[ "$last_page" -ge 50 ] || last_page=50
start_sample_portal "$bin" "$work" --companies-per-page 20 --last-page "$last_page"

case $variant in
  window)
    set -- "$bin/window_crawl_driver" --data-dir "$work/data"
    [ "$loads" -eq 0 ] || set -- "$@" --loads "$loads"
    ;;
  headless)
    # A page limit stops the search at the result page where LOADS falls.
    pages=$last_page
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
