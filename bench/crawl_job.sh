#!/bin/sh
# A job of many keywords on the sample portal at pace 1: its wall time
# against the pace waits it needed, and the memory of the whole process tree
# (program and browser processes) sampled over the job.
#
#   ratio = crawl time / needed waits
# crawl time runs from the first page request to one pace after the last (the
# last page is read one poll after its load); the needed waits are one pace
# per page load, one pace between two searches, and, where a search polls its
# first contact page only after 8 s by design, the rest of those 8 s.
#
# usage: crawl_job.sh BIN_DIR [--window] [KEYWORDS [PAGES [OUT_DIR]]]
# Default: 20 keywords on 阿里巴巴, 2 result pages of 15 companies each per
# search (some 640 page loads, 12 to 15 minutes). OUT_DIR keeps the CSV, the
# rows and the logs (default: a temporary folder, removed).
set -eu

bin=$1
shift
window=
if [ "${1:-}" = --window ]; then
  window=1
  shift
fi
keywords=${1:-20} pages=${2:-2} out=${3:-}
pace=1 first_contact_poll_s=8
here=$(dirname "$0")
interval=${SAMPLE_INTERVAL_S:-5}

. "$here/sample_portal.sh"

work_folders job "$out"

start_sample_portal "$bin" "$work" --companies-per-page 15
cities="深圳 东莞 宁波 广州 佛山 温州 苏州 杭州 青岛 厦门 天津 无锡 常州 泉州 台州 嘉兴 绍兴 金华 中山 珠海"
products="机械 模具 五金 电子 塑料 包装"
i=0
: >"$work/keywords.txt"
while [ "$i" -lt "$keywords" ]; do
  city=$(echo "$cities" | cut -d' ' -f$((i % 20 + 1)))
  product=$(echo "$products" | cut -d' ' -f$((i / 20 % 6 + 1)))
  echo "$city $product" >>"$work/keywords.txt"
  i=$((i + 1))
done

start_ns=$(date +%s%N)
if [ -n "$window" ]; then
  # The real window, the job given through its "关键词列表…" dialog.
  "$bin/window_crawl_driver" --data-dir "$work/data" --job-keywords "$work/keywords.txt" \
    --portals 阿里巴巴 --pages "$pages" 2>"$keep/job.err" &
else
  "$bin/quorvana-cli" crawl --keywords "$work/keywords.txt" --portals 阿里巴巴 --pace "$pace" \
    --pages "$pages" --data-dir "$work/data" --out "$keep/rows.txt" 2>"$keep/job.err" &
fi
pid=$!
memory=$(sh "$here/process_tree_rss.sh" "$pid" "$keep/job.csv" "$interval")
wait "$pid" || { echo "the job failed; see $keep/job.err" >&2; exit 1; }
end_ns=$(date +%s%N)
# One search a keyword on the one portal.
searches=$keywords
if [ -n "$window" ]; then
  rows=$(sed -n 's/^loads [0-9]* rows \([0-9]*\)$/\1/p' "$keep/job.err" | tail -n 1)
else
  rows=$(wc -l <"$keep/rows.txt")
fi

awk -v pace="$pace" -v first="$first_contact_poll_s" -v searches="$searches" \
    -v total_ms=$(((end_ns - start_ns) / 1000000)) -v rows="${rows:-0}" '
  $3 == "/favicon.ico" { next }
  {
    if (n && $1 - last >= (first - 0.5) * 1000) long++
    if (!n) t0 = $1
    last = $1; n++
  }
  END {
    crawl = (last - t0) / 1000 + pace
    needed = (n + searches - 1) * pace + long * (first > pace ? first - pace : 0)
    printf "searches:      %d, page loads %d, rows %d\n", searches, n, rows
    printf "crawl time:    %.1f s (process %.1f s, with browser start-up)\n", crawl, total_ms / 1000
    printf "needed waits:  %.1f s (%d first contact polls of %d s)\n", needed, long, first
    printf "ratio:         %.3f\n", crawl / needed
  }' "$work/requests.log"
echo "memory:        $memory"
