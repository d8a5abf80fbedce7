#!/usr/bin/env bash
# scripts/check-no-main on small build folders, one case each: a folder whose
# libraries define no main and whose benchmark links no test main passes; a
# main in a static or shared library, a benchmark linking the test main, and a
# program the folder cannot build each fail (exit 1) naming what breaks it.
# Usage: check_no_main_test.sh SCRIPT CXX AR
set -u
script=$1 cxx=$2 ar=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"

# Objects once: one defining main, one defining something else.
echo 'int main() { return 0; }' | "$cxx" -x c++ -fPIC -c - -o "$work/main.o" || exit 1
echo 'int helper() { return 1; }' | "$cxx" -x c++ -fPIC -c - -o "$work/helper.o" || exit 1

# A build folder with a support library of `helper.o` plus `extra` (objects
# of $work), the test main's library, and two benchmarks in build.ninja, one
# linking only the support library and one the test main too; the script
# runs on it with `programs` and its exit must be `status` and its output
# hold `text`.
check_case() {
  local name=$1 extra=$2 shared=$3 programs=$4 status=$5 text=$6
  local build="$work/$name"
  mkdir -p "$build/lib" "$build/bin"
  local objects=("$work/helper.o")
  [ -n "$extra" ] && objects+=("$work/$extra")
  "$ar" qc "$build/lib/libqv_test_support.a" "${objects[@]}"
  "$ar" qc "$build/lib/libqv_test_main.a" "$work/main.o"
  if [ -n "$shared" ]; then
    "$cxx" -shared -o "$build/bin/libqv_tool.so" "$work/$shared"
  fi
  printf '%s\n' 'rule link' '  command = c++ -o $out $in' \
    'build bin/plain_bench: link lib/libqv_test_support.a' \
    'build bin/mixed_bench: link lib/libqv_test_support.a lib/libqv_test_main.a' >"$build/build.ninja"
  # shellcheck disable=SC2086
  expect "$name" "$status" "$text" "$script" "$build" $programs
}

check_case keeps_main_apart "" helper.o "bin/plain_bench" 0 ""
check_case main_in_a_static_library main.o "" "" 1 "libqv_test_support.a:main.o: defines main"
check_case main_in_a_shared_library "" main.o "" 1 "libqv_tool.so: defines main"
check_case bench_links_the_test_main "" "" "bin/plain_bench;$work/bench_links_the_test_main/bin/mixed_bench" 1 \
  "bin/mixed_bench: links libqv_test_main.a"
check_case bench_not_in_the_build "" "" "bin/gone_bench" 1 "bin/gone_bench: no link command"

[ "$failures" -eq 0 ]
