#!/bin/sh
# Every program of the system a test calls is installed by ./build.sh: the
# tools named in the tests (a script's `need`, a case's PV_NEED_TOOLS,
# TestTools::Installed or Missing, RunProgram, a QProcess started by name)
# come from a package in build.sh's PACKAGES, or from one every Debian system
# has (essential or required). A tool that is missing fails where every tool
# must be there (PV_REQUIRE_TOOLS), else it is named and skipped: a check that
# never runs in CI says so here.
root=${1:-${0%/*}/../..}
packages=$(sed -n '/^PACKAGES=(/,/^)/p' "$root/build.sh" | sed '1d;$d' | tr -s ' \t' '\n' | sed '/^$/d')
[ -n "$packages" ] || { echo "FAIL: no PACKAGES in build.sh"; exit 1; }
tools=$( {
  grep -rhoE '^[[:space:]]*need [^#;|&]*' "$root/tests" --include='*.sh' | sed 's/^[[:space:]]*need //' | tr ' ' '\n'
  grep -rhoE '(PV_NEED_TOOLS\(|Installed\(\{|Missing\(\{)[^)}]*' "$root/tests" --include='*.cpp' --include='*.h' |
    grep -oE '"[^"]+"' | tr -d '"'
  grep -rhoE '(RunProgram|\.start)\((QStringLiteral\()?"[A-Za-z0-9_.+-]+"' "$root/tests" --include='*.cpp' --include='*.h' |
    grep -oE '"[^"]+"' | tr -d '"'
} | sed '/^$/d; /^\$/d' | sort -u)
# What those packages bring along (imagemagick: its versioned package).
brought=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' $packages 2>/dev/null | tr ',|' '\n\n' |
  sed 's/(.*//; s/:any//; s/[[:space:]]//g' | sed '/^$/d')
failed=0
missing=0
for tool in $tools; do
  path=$(command -v "$tool" 2>/dev/null)
  if [ -z "$path" ]; then
    echo "missing: $tool, which a test calls, is not installed"
    missing=1
    continue
  fi
  # The package's own place of the program (a local wrapper or a version
  # manager's shim may come first in PATH).
  package=
  for place in "/usr/bin/$tool" "/bin/$tool" "/usr/sbin/$tool" "/sbin/$tool" "$path"; do
    [ -e "$place" ] || continue
    package=$(dpkg -S "$place" "$(readlink -f "$place")" 2>/dev/null | grep -v '^diversion ' | head -1 | cut -d: -f1)
    [ -n "$package" ] && break
  done
  if [ -z "$package" ]; then
    echo "FAIL: $tool ($path) belongs to no package: build.sh cannot install it"
    failed=1
    continue
  fi
  printf '%s\n' "$packages" "$brought" | grep -qx "$package" && continue
  base=$(dpkg-query -W -f='${Essential} ${Priority}' "$package" 2>/dev/null)
  case "$base" in
    yes\ * | *\ required) continue ;;
  esac
  echo "FAIL: $tool comes from the package $package, which build.sh does not install (PACKAGES)"
  failed=1
done
if [ "$missing" -eq 1 ] && [ -n "${PV_REQUIRE_TOOLS:-}" ]; then
  echo "FAIL: this run needs every tool (PV_REQUIRE_TOOLS)"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "ok: every tool of the tests comes from a package build.sh installs"
exit "$failed"
