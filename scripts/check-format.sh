#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says. Lists the files
# that are not and exits non-zero; `clang-format -i FILE` formats one.
#
#   check-format.sh [-C TREE]      TREE: the git work tree to check (default: this one)
#
# The sources are kept in the layout of one clang-format major version, the one named
# below. Other versions lay out a few lines differently (19, Debian 13's, reflows lines
# in five of today's files), so under another version the check says so and passes:
# a test run never fails over layout alone. clang-format-14, where installed beside a
# newer default, is used.
set -euo pipefail
pinned_major=14
tree="$(dirname "$0")/.."
if [ "${1:-}" = "-C" ]; then tree=$2; shift 2; fi
cd "$tree"

formatter=""
for candidate in "clang-format-$pinned_major" clang-format; do
  command -v "$candidate" >/dev/null || continue
  major=$("$candidate" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
  if [ "$major" = "$pinned_major" ]; then formatter=$candidate; break; fi
  seen="$candidate $major"
done
if [ -z "$formatter" ]; then
  if [ -n "${seen:-}" ]; then
    echo "check-format: skipped: the sources follow clang-format $pinned_major, this machine has version ${seen##* } (it lays out some lines differently)"
    exit 0
  fi
  echo "check-format: clang-format is not installed" >&2
  exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
  if ! "$formatter" --dry-run -Werror --style=file "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
if ((${#unformatted[@]})); then
  echo "check-format: ${#unformatted[@]} file(s) not formatted as .clang-format says:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check-format: all tracked C++ sources are formatted (clang-format $pinned_major)"
