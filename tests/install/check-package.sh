#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: what it depends on and
# recommends, its manual page and changelog, and lintian's verdict (no error, and none of the
# warnings that the package once had). Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
status=0
field() { dpkg-deb -f "$deb" "$1"; }

depends=$(field Depends)
grep -q 'qt6-qpa-plugins' <<<"$depends" && { echo "depends on qt6-qpa-plugins: $depends"; status=1; }
for package in fonts-liberation2 qt6-translations-l10n libqt6widgets6 libqt6dbus6; do
    grep -q "$package" <<<"$depends" || { echo "does not depend on $package: $depends"; status=1; }
done
# The SHA family's digests come from libcrypto.
grep -q 'libssl3' <<<"$depends" || { echo "does not depend on libssl3: $depends"; status=1; }
grep -qw 'qt6-wayland' <<<"$(field Recommends)" || { echo "does not recommend qt6-wayland"; status=1; }
contents=$(dpkg-deb -c "$deb")
for file in ./usr/share/man/man1/empreinte.1.gz ./usr/share/man/fr/man1/empreinte.1.gz \
    ./usr/share/doc/empreinte/changelog.gz \
    ./usr/lib/mime/packages/empreinte ./usr/share/kio/servicemenus/empreinte-verifier.desktop \
    ./usr/share/nemo/actions/empreinte.nemo_action \
    ./usr/share/kio/servicemenus/empreinte-creer-liste-dossier.desktop \
    ./usr/share/nemo/actions/empreinte-creer-liste-fichiers.nemo_action; do
    grep -q " $file\$" <<<"$contents" || { echo "not in the package: $file"; status=1; }
done

# Lintian warns of a missing hardening flag; those warnings are errors here.
lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E: ' "$work/lintian.txt"; then
    echo "lintian reports errors"; status=1
fi
for tag in hardening-no-relro hardening-no-bindnow hardening-no-fortify-functions \
    no-manual-page binary-without-manpage extended-description-is-empty no-changelog \
    unstripped-binary-or-object bogus-mail-host custom-library-search-path; do
    grep -q ": $tag\\b" "$work/lintian.txt" && { echo "lintian: $tag"; status=1; }
done
[ $status -eq 0 ] && echo "package: $(basename "$deb") clean, $(grep -c '^W: ' "$work/lintian.txt") warnings"
exit $status
