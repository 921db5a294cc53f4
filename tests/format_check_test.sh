#!/usr/bin/env bash
# The format check: a tree in the pinned layout passes, a badly laid out file is named and
# fails the check, and a machine without the pinned clang-format skips with a note.
# Usage: format_check_test.sh SOURCE_DIR [SCENARIO...]  (tests/shell_lib.sh says more)
set -uo pipefail
. "$(dirname "$0")/shell_lib.sh"
source_dir=${1:?usage: format_check_test.sh SOURCE_DIR [SCENARIO...]}
shift
check_format=$source_dir/scripts/check-format.sh
scratch=$tmp

git -C "$scratch" init -q
cp "$source_dir/.clang-format" "$scratch/"
printf 'int main() { return 0; }\n' >"$scratch/good.cpp"
git -C "$scratch" add -A

pinned=$(sed -n 's/^pinned_major=//p' "$check_format")
has_pinned=yes
if ! command -v "clang-format-$pinned" >/dev/null &&
   ! clang-format --version 2>/dev/null | grep -q "version $pinned\."; then
  has_pinned=no
fi

scenario_other_version() {
  if [ $has_pinned = yes ]; then
    skip "another version skips" "clang-format $pinned is here"
    return
  fi
  out=$(bash "$check_format" -C "$scratch" 2>&1); status=$?
  check "another version skips" 0 "$status"
  check "the skip says so" 0 "$(status_of grep -q "skipped" <<<"$out")"
}

scenario_formatted_tree() {
  if [ $has_pinned = no ]; then
    skip "a formatted tree passes" "clang-format $pinned is not here"
    return
  fi
  out=$(bash "$check_format" -C "$scratch" 2>&1); status=$?
  check "a formatted tree passes" 0 "$status"
}

scenario_bad_file() {
  if [ $has_pinned = no ]; then
    skip "a badly formatted file" "clang-format $pinned is not here"
    return
  fi
  printf 'int  main( ) {\nreturn 0 ;}\n' >"$scratch/bad.cpp"
  git -C "$scratch" add bad.cpp
  out=$(bash "$check_format" -C "$scratch" 2>&1); status=$?
  check "a badly formatted file fails the check" 1 "$status"
  check "the bad file is named" 0 "$(status_of grep -q "bad.cpp" <<<"$out")"
  check "the good file is not named" 0 "$(status_of bash -c '! grep -q "good.cpp" <<<"$1"' _ "$out")"
  git -C "$scratch" rm -q -f bad.cpp
}

run_scenarios "$@"
