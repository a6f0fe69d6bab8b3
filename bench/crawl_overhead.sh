#!/bin/sh
# The crawl's overhead: how much longer than the pace alone a crawl of the
# sample portal takes, through the real browser engine offscreen.
#
#   ratio = crawl time / (page loads x pace)
# crawl time runs from the first page request to one pace after the last
# (the last page is read one poll after its load). The first contact page
# is polled after 8 s whatever the pace, by design; the "scheduled" ratio
# counts that wait in, the "raw" one does not.
#
# usage: crawl_overhead.sh BIN_DIR [RESULT_PAGES [PACE [PORTAL]]]
# Default: 50 result pages at pace 1 on 阿里巴巴; the sample portal lists
# companies on its first 3 pages only, so some 68 page loads.
set -eu

bin=$1 result_pages=${2:-50} pace=${3:-1} portal=${4:-阿里巴巴}
first_contact_poll_s=8

if [ "$(id -u)" -eq 0 ]; then
  QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_DISABLE_SANDBOX
fi
: "${QT_QPA_PLATFORM:=offscreen}"
export QT_QPA_PLATFORM

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvana-crawl-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

start_ns=$(date +%s%N)
"$bin/quorvana-cli" crawl --demo --demo-log "$work/requests.log" --portal "$portal" \
  --keyword "深圳 机械" --pace "$pace" --pages "$result_pages" --out "$work/rows.txt" \
  --data-dir "$work/data" 2>"$work/progress.txt"
end_ns=$(date +%s%N)

awk -v pace="$pace" -v first="$first_contact_poll_s" -v total_ms=$(((end_ns - start_ns) / 1000000)) \
    -v rows="$(wc -l <"$work/rows.txt")" '
  $3 == "/favicon.ico" { next }
  { if (!n) t0 = $1; t1 = $1; n++ }
  END {
    crawl = (t1 - t0) / 1000 + pace
    ideal = n * pace
    scheduled = ideal + (first > pace ? first - pace : 0)
    printf "page loads:        %d (rows %d)\n", n, rows
    printf "crawl time:        %.2f s (process %.2f s, with browser start-up)\n", crawl, total_ms / 1000
    printf "loads x pace:      %.2f s; with the first contact poll: %.2f s\n", ideal, scheduled
    printf "ratio (raw):       %.3f\n", crawl / ideal
    printf "ratio (scheduled): %.3f\n", crawl / scheduled
  }' "$work/requests.log"
