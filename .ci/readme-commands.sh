#!/usr/bin/env bash
# Prints the commands of a README section, one a line, comments dropped: the first fenced
# block after the heading that starts with "## HEADING" (default: the quick start).
#   readme-commands.sh [HEADING]
set -euo pipefail
cd "$(dirname "$0")/.."
heading=${1:-Quick start}
awk -v heading="## $heading" 'index($0, heading) == 1 { section = 1; next }
     section && /^```/ { if (inside) exit; inside = 1; next }
     inside { sub(/[ \t]+#.*$/, ""); if ($0 != "") print }' README.md
