#!/bin/sh
# Nothing the program or its browser engine writes lands outside the data
# folder: with HOME an empty folder (and no XDG folders of the caller's), a
# short demo crawl of quorvana-cli, or a start of the window, leaves HOME
# empty. Nothing is tolerated there. The browser profile must be in the data
# folder's "browser/".
#
# usage: home_untouched_e2e.sh cli|window PROGRAM WORKDIR
set -eu

mode=$1 program=$2 work=$3

. "$(dirname "$0")/browser_env.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/home" "$work/data"
home=$work/home data=$work/data

run() {
  env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" "$@"
}

status=0
case $mode in
  cli)
    run "$program" crawl --demo --portal 阿里巴巴 --keyword "深圳 机械" --pace 1 --pages 1 \
      --data-dir "$data" --out "$work/rows.txt" 2>"$work/progress.txt" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/progress.txt" >&2; fail "crawl exit status $status"; }
    [ -s "$work/rows.txt" ] || fail "the crawl read no rows"
    ;;
  window)
    run "$program" --demo --quit-after-show --data-dir "$data" >"$work/out.txt" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$work/out.txt" >&2; fail "window exit status $status"; }
    ;;
  *) fail "unknown mode $mode" ;;
esac

[ -d "$data/browser/storage" ] || fail "no browser profile in the data folder"
left=$(cd "$home" && find . -mindepth 1 | sort)
[ -z "$left" ] || fail "written outside the data folder, under HOME: $left"
echo "ok: HOME left empty"
