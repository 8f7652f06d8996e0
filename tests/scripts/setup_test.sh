#!/usr/bin/env bash
# Runs scripts/setup against stand-ins for dpkg-query, id, sudo and apt-get on a PATH of their own:
# nothing done when everything is installed; as root, apt-get without asking; not root with sudo, the
# non-interactive setting passed through sudo; not root without sudo, one message and exit 1.
#   setup_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
setup=$(realpath "$1")/scripts/setup
scratch=$(realpath -m "$2")
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "setup test: $*" >&2; exit 1; }

# bin: the stand-ins and the few real programs the script uses; sudo only where a case asks for it.
make_path() { # with-sudo
  rm -rf "$scratch/bin"
  mkdir -p "$scratch/bin"
  local program
  for program in bash grep env; do ln -s "$(command -v "$program")" "$scratch/bin/$program"; done
  cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/bash
# dpkg-query -W -f=FORMAT PACKAGE: installed unless PACKAGE is listed in $STUB_MISSING.
package=${!#}
case " $STUB_MISSING " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
STUB
  cat >"$scratch/bin/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
  cat >"$scratch/bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$STUB_LOG"
STUB
  if [ "$1" = with-sudo ]; then
    # Like sudo: the command runs with a reset environment.
    cat >"$scratch/bin/sudo" <<'STUB'
#!/bin/bash
echo "sudo $*" >>"$STUB_LOG"
exec env -i PATH="$PATH" STUB_LOG="$STUB_LOG" "$@"
STUB
  fi
  chmod +x "$scratch/bin"/*
}

run() { # uid, missing packages; sets status, out and log
  : >"$scratch/log"
  set +e
  out=$(env -i PATH="$scratch/bin" STUB_UID="$1" STUB_MISSING="$2" STUB_LOG="$scratch/log" "$setup" 2>&1)
  status=$?
  set -e
  log=$(cat "$scratch/log")
}

make_path without-sudo
run 1000 ""
[ $status -eq 0 ] && [ -z "$out" ] && [ -z "$log" ] ||
  fail "everything installed: expected nothing done, got exit $status, output '$out', calls '$log'"

run 0 "file fonts-dejavu-extra"
[ $status -eq 0 ] || fail "root: exit $status: $out"
grep -qx 'apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends file fonts-dejavu-extra' \
  <<<"$log" || fail "root: apt-get did not install exactly the missing packages without asking: $log"

run 1000 "file fonts-dejavu-extra"
[ $status -eq 1 ] || fail "no sudo: expected exit 1, got $status: $out"
[ -z "$log" ] || fail "no sudo: apt-get ran: $log"
[ "$(wc -l <<<"$out")" -le 2 ] || fail "no sudo: more than one message: $out"
grep -q 'missing: file fonts-dejavu-extra$' <<<"$out" || fail "no sudo: the missing packages are not listed: $out"
grep -q 'apt-get install -y --no-install-recommends file fonts-dejavu-extra$' <<<"$out" ||
  fail "no sudo: the apt-get install line is not given: $out"

make_path with-sudo
run 1000 "file"
[ $status -eq 0 ] || fail "sudo: exit $status: $out"
grep -qx 'apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends file' <<<"$log" ||
  fail "sudo: the non-interactive setting did not reach apt-get: $log"
grep -q '^sudo ' <<<"$log" || fail "sudo: apt-get did not run through sudo: $log"
run 1000 ""
[ $status -eq 0 ] && [ -z "$log" ] || fail "sudo, everything installed: sudo or apt-get ran: $log"
echo "setup test: nothing done when installed; root, sudo and no-sudo paths as expected"
