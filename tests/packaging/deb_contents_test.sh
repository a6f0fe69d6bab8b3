#!/usr/bin/env bash
# Makes the Debian package from the build tree into a temporary folder and
# checks what a user gets: the programs in /usr/bin side by side (the
# window starts the sample portal from its own folder, quorvana-cli its
# crawl), the desktop entry, the icon at every theme size as a PNG of that
# size, the README, and the run-time dependencies that linking alone does
# not show.
# Usage: deb_contents_test.sh BUILD_DIR. Exits 77 (skipped) without cpack or
# dpkg-deb.
set -euo pipefail
build="$1"
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || exit 77

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
debs=("$work"/quorvana_*.deb)
[ -f "${debs[0]}" ] || { echo "no quorvana_*.deb made"; cat "$work/cpack.log"; exit 1; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
expected=(
  /usr/bin/quorvana /usr/bin/quorvana-cli /usr/bin/quorvana-crawl /usr/bin/quorvana-directory /usr/bin/quorvana-sampleportal
  /usr/share/applications/quorvana.desktop /usr/share/doc/quorvana/README.md
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/quorvana.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "missing $path"
done
# Nothing from the build tree's tests, benchmarks or tools.
if grep -E '_test$|_bench$|render-icons' "$work/contents"; then fail "build-only files packaged"; fi

dpkg-deb -x "$deb" "$work/root"
for size in 16 22 24 32 48 64 128 256; do
  png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/quorvana.png"
  [ -f "$png" ] || continue
  # PNG signature, then the IHDR width and height as 32-bit big-endian.
  read -r sig <<<"$(od -An -tx1 -N8 "$png" | tr -d ' \n')"
  [ "$sig" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w h <<<"$(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')"
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
for program in quorvana quorvana-cli quorvana-crawl quorvana-directory quorvana-sampleportal; do
  [ -x "$work/root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for package in libqt6webenginecore6 libqt6webenginewidgets6 libqt6widgets6 libqt6core6 \
  libqt6webenginecore6-bin qt6-qpa-plugins fonts-wqy-microhei qt6-translations-l10n; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done
exit "$failed"
