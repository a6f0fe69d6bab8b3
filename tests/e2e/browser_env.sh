# Sourced by the crawl scripts: what the browser engine needs here.
# Chromium cannot start its sandbox as root; only then run without it.
if [ "$(id -u)" -eq 0 ]; then
  QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_DISABLE_SANDBOX
fi
# No window: offscreen, unless the caller chose a platform.
: "${QT_QPA_PLATFORM:=offscreen}"
export QT_QPA_PLATFORM
