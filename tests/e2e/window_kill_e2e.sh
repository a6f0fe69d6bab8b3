#!/bin/sh
# The window crawling the sample portal, killed with SIGKILL at random
# moments and started again. The journal the kill left (read by
# journal_rows, not by the program) holds the first expected rows and every
# row the killed window showed; the restore question offers exactly the
# journal's rows, "是" restores them and continues, and the table then ends
# with exactly the rows of a whole crawl, none missing, none twice, and the
# journal ended. "nothing to restore", which the window signals when its
# check finds no interrupted crawl, is right only when the journal held no
# search, or one that had ended with every row. Each kill says where it
# landed; the last line, how many landed mid-crawl.
#
# usage: window_kill_e2e.sh DRIVER SAMPLEPORTAL JOURNAL_ROWS WORKDIR [KILLS]
set -eu

driver=$1 portal_exe=$2 journal_reader=$3 work=$4 kills=${5:-3}
# The window's own defaults: its first portal and keyword.
portal=阿里巴巴 keyword="深圳 机械" pages=2

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$run/killed.err" "$run/restored.err"
  exit 1
}

rm -rf "$work"
mkdir -p "$work/expected_data"
run=$work
"$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages "1-$pages" \
  --data-dir "$work/expected_data" >"$work/expected.txt"
total=$(wc -l <"$work/expected.txt")
[ "$total" -gt 2 ] || fail "the sample portal expects too few rows"

# Moments from the window's start-up to past the crawl's end.
moments=$(random_moments "$kills" 26)
echo "kill moments (s): $moments"
i=0
for moment in $moments; do
  i=$((i + 1))
  run=$work/run$i
  mkdir -p "$run/data"
  setsid "$driver" --search --data-dir "$run/data" --rows "$run/killed.txt" --total "$total" \
    2>"$run/killed.err" &
  pid=$!
  sleep "$moment"
  /bin/kill -KILL -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Killed before the driver made its rows file: it showed no row.
  [ -e "$run/killed.txt" ] || : >"$run/killed.txt"
  killed=$(wc -l <"$run/killed.txt")
  journal_at_kill "$run/data" "$run" "$work/expected.txt" "$run/killed.txt"
  echo "kill at ${moment}s: $landing; $killed rows shown"

  status=0
  "$driver" --restore --data-dir "$run/data" --rows "$run/restored.txt" --total "$total" \
    2>"$run/restored.err" || status=$?
  [ "$status" -eq 0 ] || fail "kill at ${moment}s: the restarted window ended with status $status"
  if grep -q "nothing to restore" "$run/restored.err"; then
    nothing_left_proven "$total"
    echo "kill at ${moment}s: nothing to restore"
    continue
  fi
  offered=$(sed -n 's/^restore offered: \([0-9]*\) rows.*/\1/p' "$run/restored.err")
  [ -n "$offered" ] || fail "kill at ${moment}s: no restore question"
  [ "$offered" -eq "$journal_count" ] ||
    fail "kill at ${moment}s: the journal held $journal_count rows, $offered offered"
  head -n "$offered" "$work/expected.txt" >"$run/expected_head.txt"
  head -n "$offered" "$run/restored.txt" | cmp -s - "$run/expected_head.txt" ||
    fail "kill at ${moment}s: the $offered restored rows are not the first expected rows"
  cmp "$work/expected.txt" "$run/restored.txt" ||
    fail "kill at ${moment}s: the restored window's rows differ from a whole crawl's"
  journal_finished "$run/data" "$work/expected.txt"
  echo "kill at ${moment}s: $offered restored, $total in the end"
done
echo "kills mid-crawl: $mid_crawl of $i"
