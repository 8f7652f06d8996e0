#!/usr/bin/env bash
# Installs the game into a scratch prefix and moves it, plays the installed program's demo from '/',
# and makes the .deb and checks what it installs where.
#   install_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$(realpath "$1")
scratch=$(realpath -m "$2")
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "install test: $*" >&2; exit 1; }

# What a player gets, below a prefix and below /usr in the package.
installed=(
  bin/zentrova
  share/zentrova/images/main_gameimage.png
  share/zentrova/stages/stage_001.tmx
  share/zentrova/sounds/BGM_main.mp3
  share/applications/zentrova.desktop
  share/icons/hicolor/256x256/apps/zentrova.png
  share/icons/hicolor/512x512/apps/zentrova.png
  share/man/man6/zentrova.6.gz
  share/doc/zentrova/copyright
  share/doc/zentrova/changelog.gz
)
# Every file of the package lies below one of these; a game's program is in /usr/games there.
allowed='^\./usr/(games/zentrova|share/zentrova/.*|share/applications/zentrova\.desktop|share/icons/hicolor/[0-9]+x[0-9]+/apps/zentrova\.png|share/man/man6/zentrova\.6\.gz|share/doc/zentrova/(copyright|changelog\.gz))$'

cmake --install "$build" --prefix "$scratch/prefix" --component game >/dev/null
for file in "${installed[@]}"; do
  [ -f "$scratch/prefix/$file" ] || fail "$file was not installed"
done

# The installed program names no folder of the machine it was built on: neither the build folder nor a
# part of the source tree (a short source path such as /zentrova alone would match the game's own names).
# Sanitizer builds are left out: their instrumentation names each source file as it was compiled, which no
# prefix map reaches, and they are never packaged.
source=$(realpath "$(dirname "$0")/../../..")
if ! grep -q '^ZENTROVA_SANITIZE:STRING=.' "$build/CMakeCache.txt"; then
  for folder in "$build/" "$source/assets" "$source/engine/" "$source/Classes/" "$source/hosts/" "$source/tools/"; do
    ! grep -qF "$folder" "$scratch/prefix/bin/zentrova" || fail "the installed program holds the path $folder"
  done
fi

# The installed tree can move: the program finds its assets from its own folder.
mv "$scratch/prefix" "$scratch/moved"
run() { # program, arguments...
  local program=$1
  shift
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$scratch/home" \
    XDG_DATA_HOME="$scratch/xdg" "$program" "$@")
}
checked=$(run "$scratch/moved/bin/zentrova" --check-assets) || fail "the installed assets do not check: $checked"
case "$checked" in
  *"checked $scratch/moved/share/zentrova: "*"; 0 problems"*) ;;
  *) fail "the installed program did not check its installed assets: $checked" ;;
esac
run "$scratch/moved/bin/zentrova" --headless --demo --report "$scratch/report.json" 2>"$scratch/demo.log" ||
  fail "the installed demo failed: $(cat "$scratch/demo.log")"
jq -e '.totals.stages == 3 and .totals.cleared == 3' "$scratch/report.json" >/dev/null ||
  fail "the demo's report does not show three cleared stages: $(jq -c .totals "$scratch/report.json")"
[ -n "$(ls -A "$scratch/xdg/zentrova" 2>/dev/null)" ] || fail "nothing was saved in \$XDG_DATA_HOME/zentrova"
[ ! -e "$scratch/home/.local" ] || fail "something was saved below HOME although XDG_DATA_HOME is set"

# Without its assets, the installed program names the installed asset folder, not a build machine's.
mv "$scratch/moved/share/zentrova" "$scratch/assets-away"
set +e
missing=$(run "$scratch/moved/bin/zentrova" --check-assets 2>&1)
set -e
mv "$scratch/assets-away" "$scratch/moved/share/zentrova"
case "$missing" in
  *"$scratch/moved/share/zentrova"*) ;;
  *) fail "without its assets, the installed program does not name $scratch/moved/share/zentrova: $missing" ;;
esac

warnings=$(zcat "$scratch/moved/share/man/man6/zentrova.6.gz" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "the manual page has roff warnings: $warnings"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/moved/share/applications/zentrova.desktop" || fail "bad desktop entry"
fi

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
dpkg-deb -c "${debs[0]}" | awk '{ print $6 }' >"$scratch/contents.txt"
for file in "${installed[@]}"; do
  file=${file/#bin\//games/}
  grep -qx "./usr/$file" "$scratch/contents.txt" || fail "the package does not install /usr/$file"
done
strays=$(grep -v '/$' "$scratch/contents.txt" | grep -Ev "$allowed" || true)
# Files of the source tree that are not the game's stay out.
strays+=$(grep -E '\.(md|gitkeep)$' "$scratch/contents.txt" || true)
[ -z "$strays" ] || fail "the package holds more than the game: $strays"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
recommends=$(dpkg-deb -f "${debs[0]}" Recommends)
for driver in libegl-mesa0 libgl1-mesa-dri; do  # Mesa's drivers, for --renderer gles
  case "$recommends" in
    *"$driver"*) ;;
    *) fail "Recommends lacks $driver: $recommends" ;;
  esac
done
for library in libc6 libsdl2 libsdl2-mixer libasound2; do
  case "$depends" in
    *"$library"*) ;;
    *) fail "Depends lacks $library: $depends" ;;
  esac
done
# What a Debian packager checks first: no error, warning or pedantic remark from lintian.
lint=$(lintian --pedantic --fail-on error,warning,pedantic "${debs[0]}" 2>&1) ||
  fail "lintian finds faults in the package: $lint"

# The package's own program, unpacked, plays too.
dpkg-deb -x "${debs[0]}" "$scratch/unpacked"
run "$scratch/unpacked/usr/games/zentrova" --headless --autoplay 1-1 --data-dir "$scratch/unpacked-data" \
  2>"$scratch/unpacked.log" || fail "the packaged program failed: $(cat "$scratch/unpacked.log")"
echo "install test: installed, moved, played and packaged (Depends: $depends)"
