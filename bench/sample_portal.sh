# Sourced by the crawl benchmarks: what the browser engine needs here, and a
# sample portal of their own.
if [ "$(id -u)" -eq 0 ]; then
  QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_DISABLE_SANDBOX
fi
: "${QT_QPA_PLATFORM:=offscreen}"
export QT_QPA_PLATFORM

# Makes the temporary folder `work`, removed at exit with the sample portal
# ended, and sets `keep`: OUT when given (made if need be), else `work`.
#   work_folders NAME OUT
work_folders() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/quorvana-$1-bench-XXXXXX")
  portal_pid=
  trap 'if [ -n "$portal_pid" ]; then kill "$portal_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
  # A signal ends the script through its exit, so nothing is left behind.
  trap 'exit 1' INT TERM HUP PIPE
  [ -z "$2" ] || mkdir -p "$2"
  keep=${2:-$work}
}

# Starts BIN/quorvana-sampleportal with the options given, its files in
# WORK (request log WORK/requests.log), and sends every host the engine looks
# up to it. Sets portal_pid; the caller ends it.
#   start_sample_portal BIN WORK [OPTION...]
start_sample_portal() {
  _bin=$1 _work=$2
  shift 2
  mkdir -p "$_work/data"
  "$_bin/quorvana-sampleportal" --port 0 --data-dir "$_work/data" --log "$_work/requests.log" \
    "$@" >"$_work/portal.out" 2>&1 &
  portal_pid=$!
  _port=
  for _ in $(seq 100); do
    _port=$(sed -n 's/^PORT //p' "$_work/portal.out")
    [ -z "$_port" ] || break
    sleep 0.1
  done
  [ -n "$_port" ] || { echo "the sample portal did not start" >&2; return 1; }
  QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --host-resolver-rules=\"MAP * 127.0.0.1:$_port\""
  export QTWEBENGINE_CHROMIUM_FLAGS
}

# Page loads in a request log, the favicon requests left out.
page_loads() { grep -vc favicon "$1"; }
