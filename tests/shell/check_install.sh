#!/bin/sh
# Installs the build into a fresh folder and checks that it is a complete
# program folder: executables, data, translations, desktop entry and icons,
# and a program that answers from there.
#   check_install.sh BUILD_DIR
set -eu
BUILD=$1
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT INT TERM
cmake --install "$BUILD" --prefix "$DIR" >/dev/null

status=0
for path in kexora kexora-basebuild Manual.chm Localization.English.ini Localization.Russian.ini \
            Modules/Languages/English.Base Modules/Languages/English.Layout \
            Modules/Languages/English.Info Environment/Sounds Environment/Wallpapers \
            share/applications/kexora.desktop share/icons/hicolor/48x48/apps/kexora.png \
            share/icons/hicolor/256x256/apps/kexora.png; do
    if [ ! -e "$DIR/$path" ]; then
        echo "missing: $path"
        status=1
    fi
done
# Every language of study is whole: a layout and an information file, and
# the base it loads, its own or the one its information file names.
LANGUAGES="$DIR/Modules/Languages"
for info in "$LANGUAGES"/*.Info; do
    name=${info%.Info}
    shared=$(sed -n 's/^Base=//p' "$info" | tr -d '\r')
    base="$name.Base"
    [ -z "$shared" ] || base="$LANGUAGES/$shared.Base"
    for file in "$base" "$name.Layout"; do
        [ -f "$file" ] || { echo "missing for $(basename "$name"): ${file#"$DIR"/}"; status=1; }
    done
done
for base in "$LANGUAGES"/*.Base; do
    [ -f "${base%.Base}.Info" ] || { echo "missing: ${base%.Base}.Info"; status=1; }
done
for tool in kexora kexora-basebuild; do
    [ -x "$DIR/$tool" ] || { echo "not executable: $tool"; status=1; }
done
if [ -e "$DIR/Localization.ini" ]; then
    echo "a translation is active by default"
    status=1
fi
grep -qx "Exec=$DIR/kexora" "$DIR/share/applications/kexora.desktop" || {
    echo "the desktop entry does not start $DIR/kexora:"
    cat "$DIR/share/applications/kexora.desktop"
    status=1
}
version=$(cd / && "$DIR/kexora" --version)
case "$version" in
    "kexora "[0-9]*) ;;
    *) echo "kexora --version said: $version"; status=1 ;;
esac
[ $status -eq 0 ] && echo "complete program folder"
exit $status
