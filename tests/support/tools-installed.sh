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
# One look-up in the package database for every place of every tool: the
# package's own place of the program first (a local wrapper or a version
# manager's shim may come first in PATH), then where PATH finds it.
places=
for tool in $tools; do
  path=$(command -v "$tool" 2>/dev/null)
  if [ -z "$path" ]; then
    echo "missing: $tool, which a test calls, is not installed"
    missing=1
    continue
  fi
  for place in "/usr/bin/$tool" "/bin/$tool" "/usr/sbin/$tool" "/sbin/$tool" "$path"; do
    [ -e "$place" ] && places="$places
$place
$(readlink -f "$place")"
  done
done
owners=$(printf '%s\n' "$places" | sed '/^$/d' | sort -u | tr '\n' '\0' | xargs -0 dpkg -S 2>/dev/null | grep -v '^diversion ')
base=$(printf '%s\n' "$owners" | cut -d: -f1 | tr ', ' '\n\n' | sed '/^$/d' | sort -u |
  xargs dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' 2>/dev/null)
for tool in $tools; do
  path=$(command -v "$tool" 2>/dev/null) || continue
  package=
  for place in "/usr/bin/$tool" "/bin/$tool" "/usr/sbin/$tool" "/sbin/$tool" "$path"; do
    [ -e "$place" ] || continue
    for owned in "$place" "$(readlink -f "$place")"; do
      [ -n "$package" ] || package=$(printf '%s\n' "$owners" | awk -F': ' -v p="$owned" '$2 == p { print $1; exit }')
    done
    [ -n "$package" ] && break
  done
  package=${package%%,*}
  if [ -z "$package" ]; then
    echo "FAIL: $tool ($path) belongs to no package: build.sh cannot install it"
    failed=1
    continue
  fi
  printf '%s\n' "$packages" "$brought" | grep -qx "$package" && continue
  case "$(printf '%s\n' "$base" | grep "^$package " | head -1)" in
    *\ yes\ * | *\ required) continue ;;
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
