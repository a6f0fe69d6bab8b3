#!/bin/sh
# A job of two keywords over two portals on the sample portal, one result page
# per search:
#   - its rows are the four single searches' rows, in job order (each keyword
#     over the portals in the portals' order, whatever order --portals gives);
#   - a blank line and a repeated keyword in the list are dropped with a note;
#   - each search is named as it begins, and the end gives one line per
#     search and a total, also in the crawl log;
#   - a finished job leaves its journal ended with every row, and nothing to
#     resume;
#   - killed with SIGKILL at a random moment, the journal (read by
#     journal_rows) holds the job's first rows, `crawl --resume` restores
#     exactly those and gives the same rows, none missing, none twice, and
#     then leaves nothing to resume; "nothing to resume" is right only when
#     the journal held no search, or a job that had ended with every row.
#
# usage: crawl_job_e2e.sh CLI SAMPLEPORTAL JOURNAL_ROWS WORKDIR
set -eu

cli=$1 portal_exe=$2 journal_reader=$3 work=$4

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work/job.err" "$work/killed.err" "$work/resumed.err"
  exit 1
}

rm -rf "$work"
mkdir -p "$work/expected_data" "$work/data" "$work/kill_data"
printf '深圳 机械\r\n\r\n东莞 模具\r\n深圳 机械\r\n' >"$work/keywords.txt"
: >"$work/expected.txt"
for keyword in "深圳 机械" "东莞 模具"; do
  for portal in 阿里巴巴 慧聪中国; do
    "$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages 1-1 \
      --data-dir "$work/expected_data" >>"$work/expected.txt"
  done
done
total=$(wc -l <"$work/expected.txt")
[ "$total" -gt 4 ] || fail "the sample portal expects too few rows"

"$cli" crawl --demo --keywords "$work/keywords.txt" --portals "慧聪中国,阿里巴巴" --pace 1 \
  --pages 1 --data-dir "$work/data" --out "$work/job.txt" 2>"$work/job.err" ||
  fail "the job's exit status is $?"
cmp "$work/expected.txt" "$work/job.txt" ||
  fail "the job's rows differ from the single searches' rows in job order"
grep -q "1 blank lines and 1 repeated keywords dropped" "$work/job.err" ||
  fail "no note of the dropped lines"
for line in "search 1/4: 阿里巴巴 深圳 机械" "search 2/4: 慧聪中国 深圳 机械" \
  "search 3/4: 阿里巴巴 东莞 模具" "search 4/4: 慧聪中国 东莞 模具"; do
  grep -q "^$line\$" "$work/job.err" || fail "no line \"$line\""
  grep -q "^$line: [0-9]* rows, 0 blocks, 0 skipped pages\$" "$work/job.err" ||
    fail "no summary of \"$line\""
done
grep -q "^total: $total rows, 0 blocks, 0 skipped pages in 4 of 4 searches\$" "$work/job.err" ||
  fail "no total line"
grep -q "total: $total rows" "$work/data/crawl.log" || fail "the crawl log has no total"
journal_finished "$work/data" "$work/expected.txt"
rc=0
"$cli" crawl --demo --resume --data-dir "$work/data" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "a finished job could be resumed"

# The job takes some 30 s after the engine starts; the kill falls anywhere in it.
moment=$(random_moments 1 25 | tr -d " ")
echo "kill moment (s): $moment"
setsid "$cli" crawl --demo --keywords "$work/keywords.txt" --portals "阿里巴巴,慧聪中国" \
  --pace 1 --pages 1 --data-dir "$work/kill_data" --out "$work/killed.txt" \
  2>"$work/killed.err" &
pid=$!
sleep "$moment"
/bin/kill -KILL -- "-$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
killed=$(wc -l <"$work/killed.txt")
journal_at_kill "$work/kill_data" "$work" "$work/expected.txt" "$work/killed.txt"
echo "kill at ${moment}s: $landing; $killed rows written"

rc=0
"$cli" crawl --demo --resume --data-dir "$work/kill_data" --out "$work/resumed.txt" \
  2>"$work/resumed.err" || rc=$?
if [ "$rc" -eq 1 ] && grep -q "nothing to resume" "$work/resumed.err"; then
  nothing_left_proven "$total"
  echo "kill at ${moment}s: nothing to resume"
  echo "kills mid-crawl: $mid_crawl of 1"
  exit 0
fi
[ "$rc" -eq 0 ] || fail "kill at ${moment}s: resume exit status $rc"
restored=$(sed -n 's/^resume: \([0-9]*\) rows.*/\1/p' "$work/resumed.err")
[ "$restored" = "$journal_count" ] ||
  fail "kill at ${moment}s: the journal held $journal_count rows, ${restored:-none} restored"
cmp "$work/expected.txt" "$work/resumed.txt" ||
  fail "kill at ${moment}s: the resumed job's rows differ from a whole job's"
journal_finished "$work/kill_data" "$work/expected.txt"
echo "kill at ${moment}s: $restored restored, $total in the end"
echo "kills mid-crawl: $mid_crawl of 1"
rc=0
"$cli" crawl --demo --resume --data-dir "$work/kill_data" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "a resumed and finished job could be resumed again"
