# The benchmark runs once on the smallest tree, to show that it works: its figures go
# into the build tree and nothing depends on them. No cold runs: dropping the page cache
# would slow everything else on the machine.
add_test(NAME bench_20k
  COMMAND ${PROJECT_SOURCE_DIR}/bench/run_bench.sh -b ${CMAKE_BINARY_DIR}
          -w ${CMAKE_BINARY_DIR}/bench-work -o ${CMAKE_BINARY_DIR}/bench-work/RESULTS.md
          -r 1 -s 3 -c 0 20k)
set_tests_properties(bench_20k PROPERTIES TIMEOUT 300 LABELS bench)
# The filter line's keys once on a short list, to show that the benchmark works.
add_test(NAME bench_filter COMMAND vrz_filter_bench -n 2000 -r 1)
set_tests_properties(bench_filter PROPERTIES TIMEOUT 60 LABELS "bench;selectwin")
