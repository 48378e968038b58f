#!/usr/bin/env bash
# Runs the fuzz targets side by side, each for SECONDS, and fails when one of them found something.
#   run.sh BUILD_DIR SECONDS TARGET...
# New inputs go to BUILD_DIR/fuzz-corpus/TARGET (the committed seeds in fuzz/corpus/TARGET are only
# read); each works in its own scratch folder under BUILD_DIR/fuzz-scratch. A finding is written to
# BUILD_DIR/fuzz-findings/ and the log is BUILD_DIR/fuzz-TARGET.log.
set -u
build=$(cd "$1" && pwd) seconds=$2
shift 2
src=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/fuzz-findings"
pids=()
for t in "$@"; do
  mkdir -p "$build/fuzz-corpus/$t"
  rm -rf "$build/fuzz-scratch/$t" && mkdir -p "$build/fuzz-scratch/$t"
  dict=()
  [ -f "$src/$t.dict" ] && dict=(-dict="$src/$t.dict")
  KV_FUZZ_SCRATCH="$build/fuzz-scratch/$t" "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$t-" "${dict[@]}" \
    "$build/fuzz-corpus/$t" "$src/corpus/$t" >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
status=0
i=0
for t in "$@"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: no finding in ${seconds} s ($(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-$t.log" | grep -o '[0-9]*$') inputs)"
  else
    echo "fuzz_$t: FINDING, see $build/fuzz-$t.log"
    status=1
  fi
  i=$((i + 1))
done
rm -rf "$build/fuzz-scratch"
exit $status
