#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
quorvana_install_packages
quorvana_build
quorvana_browser_env
cd "$QUORVANA_BUILD"
# Every Qt test sets the offscreen platform itself; the virtual X server is
# only there for anything that still asks for a display.
# The crawls mostly wait on their pace: four at a time (see tests/e2e).
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 -j 4
