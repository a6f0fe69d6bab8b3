#!/bin/sh
# A job of three keywords over the three searchable portals, one result page
# of two companies per search, on a sample portal that refuses some requests
# in the middle of the job:
#   wait - two requests answer HTTP 429: with --on-block wait the job waits,
#          goes on and ends with the nine single searches' rows in job order;
#   stop - one request answers a verification page: the job stops with exit
#          status 3, and --resume finishes it with the same rows;
#   kill - nothing is refused; the job is killed with SIGKILL at a random
#          moment, the journal (read by journal_rows) holds the job's first
#          rows, and --resume restores exactly those and finishes the job
#          with the same rows; "nothing to resume" is right only when the
#          journal held no search, or a job that had ended with every row.
# In each, the finished job leaves its journal ended with every row.
#
# usage: crawl_job_block_e2e.sh CLI SAMPLEPORTAL JOURNAL_ROWS WORKDIR MODE
set -eu

cli=$1 portal_exe=$2 journal_reader=$3 work=$4 mode=$5
shape="--companies-per-page 2"

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work"/*.err
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"

# Each search loads three pages: the 13th request falls in the fifth search.
case $mode in
  stop) block="--block-after 13 --block-count 1 --block-kind page" ;;
  wait) block="--block-after 13 --block-count 2 --block-kind 429" ;;
  kill) block= ;;
  *) fail "unknown mode $mode" ;;
esac
# shellcheck disable=SC2086
serve_all_hosts "$work/port.txt" "$portal_exe" --port 0 $shape $block --log "$work/requests.log" ||
  fail "the sample portal named no port"

printf '深圳 机械\n东莞 模具\n宁波 五金\n' >"$work/keywords.txt"
: >"$work/expected.txt"
for keyword in "深圳 机械" "东莞 模具" "宁波 五金"; do
  for portal in 阿里巴巴 慧聪中国 万国商业; do
    # shellcheck disable=SC2086
    "$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages 1-1 $shape \
      >>"$work/expected.txt"
  done
done
[ "$(wc -l <"$work/expected.txt")" -ge 9 ] || fail "the sample portal expects too few rows"

job() {
  run=$1
  shift
  rc=0
  "$cli" crawl "$@" --data-dir "$work/data" --out "$work/$run.txt" 2>"$work/$run.err" || rc=$?
}

same_rows() {
  cmp -s "$work/expected.txt" "$1" || {
    diff "$work/expected.txt" "$1" | iconv -f GBK -t UTF-8 >&2 || true
    fail "$1: the rows differ from the nine single searches' rows in job order"
  }
}

portals="万国商业,慧聪中国,阿里巴巴"
case $mode in
  stop)
    job first --keywords "$work/keywords.txt" --portals "$portals" --pace 1 --pages 1
    [ "$rc" -eq 3 ] || fail "exit status $rc, not 3"
    grep -q '^blocked: http://.*(verification page: ' "$work/first.err" ||
      fail "the job did not name the blocked page"
    grep -q '^search 9/9' "$work/first.err" && fail "the job went on past the block"
    job resumed --resume
    [ "$rc" -eq 0 ] || fail "resume exit status $rc"
    grep -q '^search 9/9: 万国商业 宁波 五金$' "$work/resumed.err" ||
      fail "the resumed job did not reach its last search"
    same_rows "$work/resumed.txt"
    ;;
  kill)
    # The job takes some 45 s after the engine starts; the kill falls anywhere in it.
    moment=$(random_moments 1 40 | tr -d " ")
    echo "kill moment (s): $moment"
    setsid "$cli" crawl --keywords "$work/keywords.txt" --portals "$portals" --pace 1 --pages 1 \
      --data-dir "$work/data" --out "$work/killed.txt" 2>"$work/killed.err" &
    pid=$!
    sleep "$moment"
    /bin/kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    journal_at_kill "$work/data" "$work" "$work/expected.txt" "$work/killed.txt"
    echo "kill at ${moment}s: $landing; $(wc -l <"$work/killed.txt") rows written"
    job resumed --resume
    if [ "$rc" -eq 1 ] && grep -q "nothing to resume" "$work/resumed.err"; then
      nothing_left_proven "$(wc -l <"$work/expected.txt")"
      echo "kill at ${moment}s: nothing to resume"
      # Killed before the journal began: no job ran to its end.
      [ "$journal_state" != none ] || ran=no
    else
      [ "$rc" -eq 0 ] || fail "kill at ${moment}s: resume exit status $rc"
      restored=$(sed -n 's/^resume: \([0-9]*\) rows.*/\1/p' "$work/resumed.err")
      [ "$restored" = "$journal_count" ] ||
        fail "kill at ${moment}s: the journal held $journal_count rows, ${restored:-none} restored"
      same_rows "$work/resumed.txt"
      echo "kill at ${moment}s: $restored restored, all in the end"
    fi
    echo "kills mid-crawl: $mid_crawl of 1"
    ;;
  wait)
    job waited --keywords "$work/keywords.txt" --portals "$portals" --pace 1 --pages 1 \
      --on-block wait
    [ "$rc" -eq 0 ] || fail "exit status $rc"
    [ "$(grep -c '^blocked: .*(HTTP 429)' "$work/waited.err")" -eq 2 ] ||
      fail "not two refusals told"
    grep -q '^total: .* in 9 of 9 searches$' "$work/waited.err" || fail "no total of nine searches"
    same_rows "$work/waited.txt"
    ;;
esac
[ "${ran:-yes}" = no ] || journal_finished "$work/data" "$work/expected.txt"
rc=0
"$cli" crawl --resume --data-dir "$work/data" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "a finished job could be resumed"
echo "ok: $mode"
