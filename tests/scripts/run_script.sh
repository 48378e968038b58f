#!/usr/bin/env bash
# Runs one MEL script through the runner and compares what it prints with SCRIPT.out.
#   run_script.sh HOSTSH BUILD_DIR SCRIPT.mel
# The script's first line may be "// hostsh: ARGS": extra runner arguments. Without one, the
# kelvane plug-in is loaded in batch state. In ARGS, @BUILD@ stands for the build folder.
# The expected output ends with a line "[exit N]" holding the runner's exit status.
set -u
hostsh=$1 build=$2 script=$3
expected=${script%.mel}.out
args="--plugin @BUILD@/plug-ins/kelvane.so"
first=$(head -n 1 "$script")
case "$first" in
  "// hostsh:"*) args=${first#"// hostsh:"} ;;
esac
args=${args//@BUILD@/$build}
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
# shellcheck disable=SC2086
(cd "$(dirname "$script")" && "$hostsh" $args "$script" </dev/null >"$actual" 2>&1)
echo "[exit $?]" >>"$actual"
if ! diff -u "$expected" "$actual"; then
  echo "FAILED: $script"
  exit 1
fi
