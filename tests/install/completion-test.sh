#!/usr/bin/env bash
# Drives the bash completion of kmse-tool as bash would, against the built kmse-tool and the
# sample map. Usage: completion-test.sh BUILD_DIR SOURCE_DIR
build=$(cd "$1" && pwd)
source "$2/resources/completion/kmse-tool"
export PATH=$build:$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/Sample.krp" "$work/"
mkdir "$work/scripts"
touch "$work/a.lua" "$work/B.LUA" "$work/notes.txt"
cd "$work" || exit 1

# The completions of the last word of a command line, one per line, sorted.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _kmse_tool 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

failed=0
expect() {
  local expected=$1; shift
  local got
  got=$(complete_line "$@" | paste -sd' ')
  if [ "$got" != "$expected" ]; then
    echo "completing '$*': expected '$expected', got '$got'" >&2
    failed=1
  fi
}

expect 'libs ls' kmse-tool l
expect '--help --version' kmse-tool --
expect '--game --help' kmse-tool ls Sample.krp --
expect 'both lua4 lua5' kmse-tool check --engine ''
expect 'Sample.krp scripts' kmse-tool cat ''
expect 'B.LUA a.lua scripts' kmse-tool outline ''
expect 'B.LUA Sample.krp a.lua scripts' kmse-tool check --engine lua4 a.lua ''
expect 'Maps/SingleMissions/Sample/map.xdb' kmse-tool cat Sample.krp maps/singlemissions/sample/map.x
expect 'notes.txt' kmse-tool put Sample.krp Maps/x.txt n
expect '' kmse-tool descriptor Sample.krp ''
entries=$(complete_line kmse-tool rm ./Sample.krp '')
[ "$entries" = "$(kmse-tool ls Sample.krp | grep '^archive' | cut -f2 | sort)" ] || { echo "rm offers: $entries" >&2; failed=1; }
exit $failed
