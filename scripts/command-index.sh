#!/usr/bin/env bash
# Writes docs/commands/README.md, the index of every command by library,
# from the player's own list of its registered commands (option PRIVATE1).
# Run it again when a library gains commands.
# Usage: scripts/command-index.sh [build directory]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
player="$build/bin/kalimbra-player"
[ -x "$player" ] || { echo "build $player first" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
TMPDIR="$tmp" KALIMBRA_BACKEND=headless "$player" -PRIVATE1
[ -s "$tmp/kl.exp" ] || { echo "the player wrote no command list" >&2; exit 1; }

{
  cat <<'HEAD'
# Commands by library

Every command of the player, by library, in the order the player opens its
libraries. Names are written here as they are registered; scripts may call
them in any case. Each library's page gives the arguments, results and
errors. Libraries marked "no commands yet" are part of the player but still
being built.

This page is made by `scripts/command-index.sh` from the player's own list
of its commands (`kalimbra-player -PRIVATE1`).

HEAD
  awk -v docs="docs/commands" '
    function flush() {
      if (lib == "") return
      page = docs "/" lib ".md"
      title = (system("test -f " page) == 0) ? "[" lib "](" lib ".md)" : lib
      printf "## %s\n\n", title
      if (n == 0) printf "No commands yet.\n\n"
      else printf "%d commands: %s.\n\n", n, list
    }
    /^::/ {
      flush()
      lib = substr($0, 3); n = 0; list = ""; want = 1
      if (lib == "end") lib = ""
      next
    }
    want == 1 { want = 0; next }   # the count line
    { n++; list = list (n > 1 ? ", " : "") "`" $0 "`" }
    END { flush() }
  ' "$tmp/kl.exp"
  echo "## More"
  echo
  for extra in sound-modules; do
    [ -f "docs/commands/$extra.md" ] && echo "- [$extra]($extra.md): tracker modules played by the sound library."
  done
} > docs/commands/README.md
echo "wrote docs/commands/README.md"
