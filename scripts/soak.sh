#!/usr/bin/env bash
# The soak (`make soak`): the long run of every test that sizes itself by RV_REMOJO. Such a test reads
# RV_REMOJO in its own file, tests/<folder>/<file>.cpp; each of those files gives its suites, run with
# RV_REMOJO=1 by the build folder's tests/test_<folder>. A new test is picked up as it is written: nothing
# here names one.
#   scripts/soak.sh <build folder>   runs them all, goes on past a failure and fails at the end naming them
#   scripts/soak.sh --lista          prints what it would run, "test_<folder> <gtest filter>" a line
set -euo pipefail
cd "$(dirname "$0")/.."

# Read anywhere else (a helper, a header), it would size tests no grep can name: refused.
otros=$(grep -rl --include='*.cpp' --include='*.h' RV_REMOJO tests | grep -Ev '^tests/[^/]+/[^/]+\.cpp$' || true)
if [ -n "$otros" ]; then
  echo "RV_REMOJO is read outside a test file, so the soak cannot tell which tests it sizes:" $otros >&2
  exit 2
fi

lista() {
  local archivo carpeta suites filtro
  grep -rl RV_REMOJO tests --include='*.cpp' | sort | while read -r archivo; do
    carpeta=$(basename "$(dirname "$archivo")")
    suites=$(grep -oE '^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*\w+' "$archivo" |
             sed -E 's/.*\(\s*//' | sort -u || true)
    if [ -z "$suites" ]; then
      echo "$archivo reads RV_REMOJO but holds no test" >&2
      exit 2
    fi
    # A parameterized suite runs as <instantiation>/<suite>.
    filtro=$(for s in $suites; do printf '%s.*:*/%s.*:' "$s" "$s"; done)
    echo "test_$carpeta ${filtro%:}"
  done
}

if [ "${1:-}" = "--lista" ]; then
  lista
  exit 0
fi
build=${1:?usage: scripts/soak.sh <build folder> | --lista}
pedidos=$(lista)
fallidos=""
while read -r programa filtro; do
  ejecutable="$build/tests/$programa"
  # A filter that reaches no test would pass without running anything.
  if ! "$ejecutable" --gtest_list_tests --gtest_filter="$filtro" | grep -q '^ '; then
    echo "== $programa: no test matches $filtro" >&2
    fallidos="$fallidos $programa"
    continue
  fi
  echo "== $programa --gtest_filter=$filtro (RV_REMOJO=1)"
  RV_REMOJO=1 QT_QPA_PLATFORM=offscreen "$ejecutable" --gtest_filter="$filtro" || fallidos="$fallidos $programa"
done <<< "$pedidos"
if [ -n "$fallidos" ]; then
  echo "== soak failed:$fallidos"
  exit 1
fi
echo "== every soak ran clean"
