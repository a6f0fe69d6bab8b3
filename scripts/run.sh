#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorvana. Extra arguments go to
# the program (for example --demo to crawl the built-in sample portal).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
quorvana_install_packages
quorvana_build
quorvana_browser_env
if [ -x "$QUORVANA_BUILD/bin/quorvana" ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting under a virtual one (xvfb-run)." >&2
    exec xvfb-run -a "$QUORVANA_BUILD/bin/quorvana" "$@"
  fi
  exec "$QUORVANA_BUILD/bin/quorvana" "$@"
fi
exec "$QUORVANA_BUILD/bin/quorvana-cli" --help
