#!/usr/bin/env bash
# Installs a build into an empty staging folder, as a package build would (DESTDIR), and checks
# what a desktop needs from it: the program answers --version with the project's version, the
# desktop entry, the AppStream metainfo and the man page pass their validators, and the icon is
# there at every size it is named for. A validator that is not installed is skipped with a note,
# and then the whole check reports itself skipped (status 77) rather than passed.
#
#   tools/check-install.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failed=0
skipped=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
skip() {
  echo "SKIP: $1 is not installed (Debian package $2), so that check did not run" >&2
  skipped=1
}

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"

program="$usr/bin/kelvane"
if [ -x "$program" ]; then
  said=$("$program" --version) || fail "kelvane --version ended with status $?"
  [ "$said" = "kelvane $version" ] || fail "kelvane --version says \"$said\", not \"kelvane $version\""
else
  fail "no program at bin/kelvane"
fi

shopt -s nullglob
desktops=("$usr"/share/applications/*.desktop)
metainfos=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#desktops[@]} -eq 1 ] || fail "expected one desktop entry, found ${#desktops[@]}"
[ ${#metainfos[@]} -eq 1 ] || fail "expected one metainfo file, found ${#metainfos[@]}"
page="$usr/share/man/man6/kelvane.6"
[ -f "$page" ] || fail "no man page at share/man/man6/kelvane.6"

# The entry must start the program that was installed and name an icon that was installed.
for entry in "${desktops[@]}"; do
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ "${exec_line%% *}" = kelvane ] || fail "$(basename "$entry") runs \"$exec_line\""
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16 32 48 64 128 256 512; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    if [ ! -f "$png" ]; then
      fail "no ${size}x${size} icon named $icon"
      continue
    fi
    # The PNG header's width and height, big-endian, at bytes 16 to 23.
    read -r -a dims < <(od -An -tu1 -j16 -N8 "$png")
    w=$(((dims[2] << 8) | dims[3]))
    h=$(((dims[6] << 8) | dims[7]))
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon.png in ${size}x${size} is ${w}x${h}"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
  else
    skip desktop-file-validate desktop-file-utils
  fi
done

# Stores show the newest release's version; it must be the one being installed.
for info in "${metainfos[@]}"; do
  newest=$(grep -o '<release version="[^"]*"' "$info" | head -n1 | cut -d'"' -f2)
  [ "$newest" = "$version" ] || fail "the metainfo's newest release is \"$newest\", not $version"
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$info" || fail "appstreamcli validate $(basename "$info")"
  else
    skip appstreamcli appstream
  fi
done

if [ -f "$page" ]; then
  grep -q "^\.TH KELVANE 6 .*\"Kelvane $version\"" "$page" ||
    fail "the man page's title line does not name version $version"
  if command -v groff >/dev/null; then
    # -ww: every warning; the page must render without one.
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff cannot render the man page"
    [ -z "$warnings" ] || fail "the man page renders with warnings: $warnings"
  elif command -v man >/dev/null; then
    man -l "$page" >/dev/null || fail "man cannot render the man page"
  else
    skip groff groff-base
  fi
fi

[ $failed -eq 0 ] || exit 1
[ $skipped -eq 0 ] || exit 77
echo "installed, validated: program, desktop entry, metainfo, man page, icons"
