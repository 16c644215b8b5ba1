#!/usr/bin/env bash
# The README's two commands as a new user meets them: makes a fresh minimal root of a Debian
# release (debootstrap --variant=minbase), copies this checkout into it and runs there, with a
# bare environment (no LANG, no display), scripts/run.sh until the window is up (offscreen,
# the one variable given), then scripts/test.sh. Prints the time of each; the root is removed
# at the end. Needs root and debootstrap; takes long, so it is not part of .ci/run.
# Usage: scripts/test-fresh.sh SUITE    (bookworm, trixie...)
set -euo pipefail
suite=${1:?usage: scripts/test-fresh.sh SUITE}
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null ||
  { echo "$0: needs debootstrap; as root: apt-get install debootstrap" >&2; exit 2; }

root=$(mktemp -d "/var/tmp/empreinte-fresh-$suite.XXXXXX")
chmod 755 "$root" # apt downloads as its own user
mounted=()
clean_up() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  # Never delete through something still mounted.
  if grep -q " $root/" /proc/mounts; then
    echo "$0: $root is still mounted on; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap clean_up EXIT
mount_in() { # TYPE WHERE [OPTIONS]
  mount -t "$1" ${3:+-o "$3"} "$1" "$root$2"
  mounted+=("$root$2")
}

start=$SECONDS
echo "== debootstrap --variant=minbase $suite"
debootstrap --variant=minbase "$suite" "$root" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log" >&2; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
echo "   $((SECONDS - start)) s"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in proc /proc
mount_in sysfs /sys
mount_in devpts /dev/pts newinstance,ptmxmode=0666
ln -sf pts/ptmx "$root/dev/ptmx"
mount_in tmpfs /dev/shm mode=1777

# The checkout as it stands, uncommitted changes included, without builds.
checkout=/root/empreinte
mkdir -p "$root$checkout"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$root$checkout" -xf -

# Run in the root as a login with nothing set: no locale, no display, no session.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# run.sh ends by starting the program in its own process: the window is up once that process is
# the program and still runs two seconds later.
echo "== scripts/run.sh, until the window is up"
status=0
in_root QT_QPA_PLATFORM=offscreen bash -c "
  cd $checkout
  start=\$(date +%s)
  bash scripts/run.sh >/root/run.log 2>&1 &
  pid=\$!
  while kill -0 \$pid 2>/dev/null && [ \"\$(cat /proc/\$pid/comm 2>/dev/null)\" != empreinte ]; do
    sleep 0.2
  done
  up=\$(date +%s)
  sleep 2
  if ! kill -0 \$pid 2>/dev/null; then
    tail -n 30 /root/run.log; echo 'the program did not start'; exit 1
  fi
  kill \$pid
  echo \"   window up after \$((up - start)) s\"
  if grep 'Detected locale' /root/run.log; then echo 'a locale notice reached the terminal'; exit 1; fi
" || status=1

echo "== scripts/test.sh"
test_start=$SECONDS
in_root bash -c "cd $checkout && bash scripts/test.sh" || status=1
echo "   $((SECONDS - test_start)) s; $((SECONDS - start)) s in all, the root made included"
exit $status
