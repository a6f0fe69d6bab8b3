#!/bin/sh
# A crawl of the sample portal killed with SIGKILL at random moments, then
# resumed from its journal with `crawl --resume`. After each kill:
#   - the journal the kill left (read by journal_rows, not by the program)
#     holds the first expected rows, and every row the killed crawl wrote;
#   - the resume restores exactly the journal's rows ("resume: N rows");
#   - the resumed crawl's rows (restored first) equal the rows of a whole
#     crawl byte for byte, none missing, none twice, and so does its "|"
#     export;
#   - the company directory holds every row once, as a read of its contact
#     page, its export is the companies those reads make (directory_merge.awk),
#     and it passes SQLite's integrity check;
#   - "nothing to resume" (exit status 1) is right only when the journal
#     held no search, or one that had ended with every row;
#   - the finished crawl leaves its journal ended with every row.
# Each kill says where it landed; the last line, how many landed mid-crawl.
# The kill takes the crawl's whole process group (browser engine, sample
# portal), as a power cut would.
#
# usage: crawl_kill_e2e.sh CLI SAMPLEPORTAL JOURNAL_ROWS WORKDIR [KILLS]
set -eu

cli=$1 portal_exe=$2 journal_reader=$3 work=$4 kills=${5:-3}
portal=阿里巴巴 keyword="深圳 机械" pages=2

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$run/killed.err" "$run/resumed.err"
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
run=$work
mkdir -p "$work/expected_data"
"$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages "1-$pages" \
  --data-dir "$work/expected_data" >"$work/expected.txt"
total=$(wc -l <"$work/expected.txt")
[ "$total" -gt 2 ] || fail "the sample portal expects too few rows"
tr ';' '|' <"$work/expected.txt" >"$work/expected_list.txt"
expected_reads "$portal_exe" "$portal" "$keyword" "1-$pages" "$work/expected_data" |
  LC_ALL=C awk -f "$(dirname "$0")/directory_merge.awk" >"$work/expected_directory.txt"

# Moments from the browser's start-up to past the crawl's end (some 20 s).
moments=$(random_moments "$kills" 20)
echo "kill moments (s): $moments"
i=0
for moment in $moments; do
  i=$((i + 1))
  run=$work/run$i
  mkdir -p "$run/data" "$run/exports"
  setsid "$cli" crawl --demo --portal "$portal" --keyword "$keyword" --pace 1 --pages "$pages" \
    --data-dir "$run/data" --out "$run/killed.txt" 2>"$run/killed.err" &
  pid=$!
  sleep "$moment"
  /bin/kill -KILL -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  killed=$(wc -l <"$run/killed.txt")
  journal_at_kill "$run/data" "$run" "$work/expected.txt" "$run/killed.txt"
  echo "kill at ${moment}s: $landing; $killed rows written"

  status=0
  "$cli" crawl --demo --resume --data-dir "$run/data" --out "$run/resumed.txt" \
    --exports "$run/exports" 2>"$run/resumed.err" || status=$?
  if [ "$status" -eq 1 ] && grep -q "nothing to resume" "$run/resumed.err"; then
    nothing_left_proven "$total"
    echo "kill at ${moment}s: nothing to resume"
    continue
  fi
  [ "$status" -eq 0 ] || fail "kill at ${moment}s: resume exit status $status"
  restored=$(sed -n 's/^resume: \([0-9]*\) rows.*/\1/p' "$run/resumed.err")
  [ -n "$restored" ] || fail "kill at ${moment}s: the resume did not say what it restored"
  [ "$restored" -eq "$journal_count" ] ||
    fail "kill at ${moment}s: the journal held $journal_count rows, $restored restored"
  head -n "$restored" "$work/expected.txt" >"$run/expected_head.txt"
  head -n "$restored" "$run/resumed.txt" | cmp -s - "$run/expected_head.txt" ||
    fail "kill at ${moment}s: the $restored restored rows are not the first expected rows"
  cmp "$work/expected.txt" "$run/resumed.txt" ||
    fail "kill at ${moment}s: the resumed crawl's rows differ from a whole crawl's"
  cmp "$work/expected_list.txt" "$run/exports/list.txt" ||
    fail "kill at ${moment}s: the resumed crawl's export differs from a whole crawl's"
  db=$run/data/directory.db
  [ "$(sqlite3 "$db" 'PRAGMA integrity_check')" = ok ] ||
    fail "kill at ${moment}s: the directory fails its integrity check"
  reads=$(sqlite3 "$db" "SELECT count(*) FROM sources WHERE page <> x''")
  [ "$reads" -eq "$total" ] ||
    fail "kill at ${moment}s: the directory holds $reads reads of $total rows"
  "$cli" directory export --data-dir "$run/data" --format list "$run/directory.txt" \
    >/dev/null 2>&1 || fail "kill at ${moment}s: directory export failed"
  cmp "$work/expected_directory.txt" "$run/directory.txt" ||
    fail "kill at ${moment}s: the directory's export differs from a whole crawl's"
  echo "kill at ${moment}s: $restored restored, $total in the end"
  # Finished: nothing is left to resume.
  journal_finished "$run/data" "$work/expected.txt"
  rc=0
  "$cli" crawl --demo --resume --data-dir "$run/data" 2>/dev/null || rc=$?
  [ "$rc" -eq 1 ] || fail "a finished crawl could be resumed again"
done
echo "kills mid-crawl: $mid_crawl of $i"
