#!/bin/sh
# Two crawls of the sample portal on one data folder, the second started
# while the first runs: the second is refused at once (exit status 4, the
# folder and the first one's process named) without touching the folder,
# and the first ends with every row, its journal its own. The browser
# engine's start-up reports stay off the first one's progress.
#
# usage: crawl_same_folder_e2e.sh CLI SAMPLEPORTAL WORKDIR
set -eu

cli=$1 portal_exe=$2 work=$3
portal=阿里巴巴 keyword="深圳 机械"

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work/first.err" "$work/second.err"
  [ -z "${pid:-}" ] || kill -KILL "$pid" 2>/dev/null || true
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data" "$work/expected_data"
"$portal_exe" --expected --portal "$portal" --keyword "$keyword" --pages 1-1 \
  --data-dir "$work/expected_data" >"$work/expected.txt"

"$cli" crawl --demo --portal "$portal" --keyword "$keyword" --pace 1 --pages 1 \
  --data-dir "$work/data" --out "$work/first.txt" 2>"$work/first.err" &
pid=$!
# The first holds the folder from before its browser starts.
i=0
until grep -q "^demo: " "$work/first.err" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -lt 300 ] || fail "the first crawl did not start"
  kill -0 "$pid" 2>/dev/null || fail "the first crawl ended early"
  sleep 0.1
done

started=$(date +%s)
status=0
"$cli" crawl --demo --portal "$portal" --keyword other --pace 1 --pages 1 \
  --data-dir "$work/data" --out "$work/second.txt" 2>"$work/second.err" || status=$?
[ "$status" -eq 4 ] || fail "the second crawl's exit status is $status, not 4"
[ $(($(date +%s) - started)) -le 5 ] || fail "the second crawl took more than 5 s to be refused"
grep -qxF "quorvana-cli crawl: data folder $work/data is in use by process $pid" \
  "$work/second.err" || fail "the refusal does not name the folder and the first crawl"
[ ! -e "$work/second.txt" ] || fail "the refused crawl opened its rows file"
# So is a resume, which would restore the running crawl's journal.
status=0
"$cli" crawl --demo --resume --data-dir "$work/data" 2>/dev/null || status=$?
[ "$status" -eq 4 ] || fail "a resume on the busy folder: exit status $status, not 4"

status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the first crawl's exit status is $status"
cmp "$work/expected.txt" "$work/first.txt" || fail "the first crawl's rows are not all there"
! grep -E "WebEngineContext|graphics backend|Sandboxing disabled" "$work/first.err" ||
  fail "the browser engine's start-up noise is on stderr"
# Its journal is its own: a finished crawl leaves nothing to resume.
status=0
"$cli" crawl --demo --resume --data-dir "$work/data" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "after the first crawl the journal holds another crawl"
echo "second crawl refused; first crawl: $(wc -l <"$work/first.txt") rows"
