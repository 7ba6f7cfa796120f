#!/usr/bin/env bash
# The game and every command of the level designer's tool describe --content alike (they search
# the same places), and the description names each place in the order they are tried.
set -u
game=$1
tool=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
content_line() { grep -E '^ +--content ' | sed -E 's/^ +//; s/ +/ /g'; }

expected=$("$game" --help | content_line)
[[ $expected == "--content DIR Content folder (default: the installed one beside the program, else the build tree's content/, else the XDG data folders' slimeline/content)" ]] \
  || fail "the game's --help says: $expected"
for command in validate generate-finish thumbnail check icon; do
  said=$("$tool" "$command" --help | content_line)
  [[ $said == "$expected" ]] || fail "slimeline-tool $command --help says \"$said\", the game \"$expected\""
done

[[ $failures == 0 ]] || { echo "$failures failure(s)"; exit 1; }
echo "content flag help: all passed"
