#!/usr/bin/env bash
# The format check: a tree in the pinned layout passes, a badly laid out file is named and
# fails the check, and a machine without the pinned clang-format skips with a note.
#   format_check_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
check=$source_dir/scripts/check-format.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name"; fi
}

git -C "$scratch" init -q
cp "$source_dir/.clang-format" "$scratch/"
printf 'int main() { return 0; }\n' >"$scratch/good.cpp"
git -C "$scratch" add -A

pinned=$(sed -n 's/^pinned_major=//p' "$check")
if ! command -v "clang-format-$pinned" >/dev/null &&
   ! clang-format --version 2>/dev/null | grep -q "version $pinned\."; then
  out=$(bash "$check" -C "$scratch" 2>&1); status=$?
  check "another version skips" [ $status -eq 0 ]
  check "the skip says so" grep -q "skipped" <<<"$out"
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]; exit
fi

out=$(bash "$check" -C "$scratch" 2>&1); status=$?
check "a formatted tree passes" [ $status -eq 0 ]

printf 'int  main( ) {\nreturn 0 ;}\n' >"$scratch/bad.cpp"
git -C "$scratch" add bad.cpp
out=$(bash "$check" -C "$scratch" 2>&1); status=$?
check "a badly formatted file fails the check" [ $status -eq 1 ]
check "the bad file is named" grep -q "bad.cpp" <<<"$out"
check "the good file is not named" bash -c '! grep -q "good.cpp" <<<"$1"' _ "$out"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
