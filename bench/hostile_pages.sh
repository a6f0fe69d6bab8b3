#!/bin/sh
# How long each large hostile page (a huge body, a thousand frames, lines of
# <br>, 50 MB of them) takes beside the ordinary pages around it: one crawl of
# the hostile portal each, alone on the machine, at pace 1, through the same
# script as the end-to-end test, held to EXTRA_S seconds over the slowest
# ordinary page (default 5). Run by hand, on an idle machine: the figure says
# as much of the machine's load as of the program.
#
# usage: hostile_pages.sh BIN_DIR [EXTRA_S [OUT_DIR]]
set -eu

bin=$1 extra=${2:-5} out=${3:-}
here=$(dirname "$0")
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

status=0
for scenario in huge_body iframes_1000 br_lines br_lines_50mb; do
  QT_QPA_PLATFORM=offscreen sh "$here/../tests/e2e/hostile_e2e.sh" "$bin/quorvana-cli" \
    "$bin/quorvana-hostileportal" "$out/$scenario" 240 0 "$scenario" "$extra" || status=1
done
exit $status
