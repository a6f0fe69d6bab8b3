#!/bin/sh
# The program started a second time on the data folder of a running window:
# the second start ends within seconds with status 0, and the first window,
# minimised, comes to the front.
#
# usage: window_hand_over_e2e.sh DRIVER PROGRAM WORKDIR
set -eu

driver=$1 program=$2 work=$3

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  show_files "$work/first.out" "$work/first.err" "$work/second.err"
  [ -z "${pid:-}" ] || kill -KILL "$pid" 2>/dev/null || true
  exit 1
}

rm -rf "$work"
mkdir -p "$work/data"
"$driver" "$work/data" >"$work/first.out" 2>"$work/first.err" &
pid=$!
i=0
until grep -qx ready "$work/first.out" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -lt 600 ] || fail "the first window did not come up"
  kill -0 "$pid" 2>/dev/null || fail "the first window ended early"
  sleep 0.1
done

started=$(date +%s)
status=0
timeout 30 "$program" --data-dir "$work/data" 2>"$work/second.err" || status=$?
[ "$status" -eq 0 ] || fail "the second start's exit status is $status, not 0"
[ $(($(date +%s) - started)) -le 10 ] || fail "the second start took more than 10 s"

status=0
timeout 30 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done" || status=$?
[ "$status" -eq 0 ] || fail "the first window did not come to the front"
wait "$pid" || fail "the first window ended with status $?"
pid=
grep -qx front "$work/first.out" || fail "the first window did not say it came to the front"
echo "second start handed over in $(($(date +%s) - started)) s"
