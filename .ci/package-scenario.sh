#!/usr/bin/env bash
# The Debian packages on a fresh machine, as root inside a fresh minimal Debian root:
#
#   bash ../shared/ci/fresh-root.sh -C . bash .ci/package-scenario.sh
#   (VRZ_FRESH_SUITE=trixie for Debian 13)
#
# It builds the packages with scripts/build-packages.sh, installs them, and checks that
# they serve two users with private indexes, that nothing is written below /usr, that the
# documented shell line jumps, and that a purge leaves nothing of theirs behind. One line
# per check, then "N passed, M failed"; the exit code is non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "package-scenario.sh: runs as root (in a fresh root)" >&2; exit 2; }
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp -d)
passed=0
failed=0

# check NAME COMMAND...: runs the command quietly and reports it.
check() {
  local name=$1
  shift
  if "$@" >"$log/last" 2>&1; then
    echo "PASS $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name"
    sed 's/^/     /' "$log/last" | tail -25
    failed=$((failed + 1))
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# as USER COMMAND: a login shell of the user runs the command line.
as() { runuser -l "$1" -c "$2"; }

build_packages() { scripts/build-packages.sh && ls dist/vrz_*.deb dist/pm-vrz_*.deb; }
check "scripts/build-packages.sh leaves dist/vrz_*.deb and dist/pm-vrz_*.deb" build_packages
ls dist/vrz_*.deb dist/pm-vrz_*.deb >/dev/null 2>&1 || finish

no_lintian_errors() {
  lintian dist/vrz_*.deb dist/pm-vrz_*.deb >"$log/lintian" 2>&1
  cat "$log/lintian"
  ! grep -q '^E: ' "$log/lintian"
}
check "lintian reports no error" no_lintian_errors

# The tools the checks look through: man, desktop-file-validate, systemd's unit paths,
# and useradd (not part of a minimal Debian 13).
apt-get install -y -qq --no-install-recommends man-db desktop-file-utils systemd passwd \
  >"$log/tools" 2>&1 || { cat "$log/tools"; echo "FAIL installing the check tools"; failed=$((failed + 1)); finish; }
check "apt install ./dist/*.deb" apt-get install -y -qq ./dist/vrz_*.deb ./dist/pm-vrz_*.deb
dpkg -L vrz pm-vrz >"$log/owned" 2>/dev/null

check "no cmd on PATH; cmd in /usr/lib/vrz" \
  bash -c '! command -v cmd && [ -x /usr/lib/vrz/cmd ] && [ -x /usr/bin/vrz_os2 ]'
check "systemd finds the user timer" bash -c '
  systemd-analyze --user unit-paths | grep -qx /usr/lib/systemd/user &&
    [ -f /usr/lib/systemd/user/vrz-update.timer ] && [ -f /usr/lib/systemd/user/vrz-update.service ] &&
    grep -qx "ExecStart=\"/usr/bin/vrz-update\"" /usr/lib/systemd/user/vrz-update.service'
check "desktop entry validates, its icon is there" bash -c '
  desktop-file-validate /usr/share/applications/pm-vrz.desktop &&
    [ -f /usr/share/icons/hicolor/scalable/apps/vrz-folder-search.svg ]'
check "man finds every page" bash -c '
  for page in vrz_os2 vrz_dos vrz-update vrz cmd pm-vrz; do man -w "$page" || exit 1; done'
check "fish loads the functions on its own" \
  test -f /usr/share/fish/vendor_conf.d/vrz.fish

# Two users, each with the home as drive D and a private folder of distinctive names.
for user in alice bob; do
  check "$user: a user with the home as drive D and a private folder" bash -c "
    useradd -m -s /bin/bash $user && runuser -l $user -c '
      mkdir -p ~/.config/vrz && echo \"D=\$HOME\" >~/.config/vrz/drives &&
      mkdir -m 700 ~/${user}_vault_q7x && mkdir ~/${user}_vault_q7x/${user}_plans_q7x'"
done
for user in alice bob; do
  check "$user: vrz-update builds drives C and D" as "$user" vrz-update
  state=/home/$user/.local/state/vrz
  check "$user: indexes in ~/.local/state/vrz (700), each mode 600" bash -c "
    [ \"\$(stat -c %a $state)\" = 700 ] && [ \"\$(stat -c %U $state)\" = $user ] &&
    for f in $state/DRV_C.VRZ $state/DRV_D.VRZ; do
      echo \"\$f \$(stat -c %a \$f)\"; [ \"\$(stat -c %a:%U \$f)\" = 600:$user ] || exit 1
    done"
done
for user in alice bob; do
  other=alice
  [ "$user" = alice ] && other=bob
  finds_own() {
    local user=$1 other=$2 out
    for drive in C D; do
      # The results go to a file of the user's: a pipe of root's cannot be opened by name.
      out=$(as "$user" "cd && vrz_os2 -p=found '$drive:*_q7x'; cat found && rm found")
      echo "$drive: $out"
      grep -q "${user}_plans_q7x\$" <<<"$out" && grep -q "${user}_vault_q7x\$" <<<"$out" || return 1
      ! grep -q "${other}_plans_q7x" <<<"$out" || return 1
      # The folder's own name shows in the other's home where that home is open to all,
      # as in ls; what lies inside it never does.
      if [ "$(stat -c %A "/home/$other" | cut -c8-10)" = --- ]; then
        ! grep -q "${other}_vault_q7x" <<<"$out" || return 1
      fi
    done
  }
  check "$user finds their own private folder, never $other's" finds_own "$user" "$other"
done
no_private_names() {
  local index=/home/bob/.local/state/vrz/DRV_C.VRZ
  [ -s "$index" ] || return 1
  ! grep -aq alice_plans_q7x "$index" || return 1
  # The folder's own name shows in the home's listing where the home is open to all.
  if [ "$(stat -c %A /home/alice | cut -c8-10)" = --- ]; then
    ! grep -aq alice_vault_q7x "$index" || return 1
  fi
}
check "bob's index of / lists none of alice's private names" no_private_names

check "root builds an index in its own state directory" bash -c '
  vrz-update && [ -f /root/.local/state/vrz/DRV_C.VRZ ]'
check "no index file below /usr" bash -c '! find /usr -name "*.VRZ" | grep .'

# The one documented line in a user's ~/.bashrc, then an interactive bash jumps.
as alice "echo '. /usr/share/vrz/vrz.sh' >>~/.bashrc"
jumps() {
  local out
  out=$(as alice "cd /tmp && bash -ic 'vrz D:alice_plans >/dev/null; pwd' 2>/dev/null")
  echo "ended in: $out"
  [ "$out" = /home/alice/alice_vault_q7x/alice_plans_q7x ]
}
check "bash with '. /usr/share/vrz/vrz.sh' jumps with vrz" jumps

purge_leaves_nothing() {
  apt-get purge -y -qq vrz pm-vrz || return 1
  local path left=0
  while IFS= read -r path; do
    case $path in /usr/* | /etc/*) ;; *) continue ;; esac
    # Shared directories (/usr/bin, ...) stay; the packages' own files and folders go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ $path == *vrz* ]]; }; then
      echo "left: $path"
      left=1
    fi
  done <"$log/owned"
  find /usr /etc -name '*vrz*' | grep . && left=1
  [ "$left" -eq 0 ]
}
check "apt purge -y vrz pm-vrz leaves nothing below /usr or /etc" purge_leaves_nothing

rm -rf "$log"
finish
