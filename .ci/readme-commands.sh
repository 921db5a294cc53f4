#!/usr/bin/env bash
# Prints the commands of the README's quick start, one a line, comments dropped: the
# first fenced block after the "Quick start" heading.
set -euo pipefail
cd "$(dirname "$0")/.."
awk '/^## Quick start/ { section = 1; next }
     section && /^```/ { if (inside) exit; inside = 1; next }
     inside { sub(/[ \t]+#.*$/, ""); if ($0 != "") print }' README.md
