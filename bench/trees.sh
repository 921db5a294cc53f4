# The generated trees the benchmark scripts share; sourced by them, not run.

# count_of SIZE: the directories of a size given as 20k, 1m or a plain number.
count_of() {
  case $1 in
    *k|*K) echo $((${1%[kK]} * 1000)) ;;
    *m|*M) echo $((${1%[mM]} * 1000000)) ;;
    *) echo "$1" ;;
  esac
}

# tree_of BIN_DIR WORK_DIR COUNT: the tree of COUNT directories below WORK_DIR, made by
# BIN_DIR's vrz_make_tree when it is not there yet. It is made beside its place and moved
# in when whole, so that a run stopped halfway leaves nothing a later run takes for a tree.
tree_of() {
  local tree=$2/tree-$3
  if [ ! -d "$tree" ]; then
    echo "== making $tree" >&2
    rm -rf "$tree.part"
    "$1/vrz_make_tree" "$tree.part" "$3" >/dev/null
    mv "$tree.part" "$tree"
  fi
  echo "$tree"
}
