#!/usr/bin/env bash
# The soak (`make soak`): the long run of every test that sizes itself by RV_REMOJO. Such a test reads
# RV_REMOJO in its own file, tests/<folder>/<file>.cpp; each of those files gives its suites, run by the build
# folder's tests/test_<folder>. A new test is picked up as it is written: nothing here names one.
#
# It goes in rounds. Round n runs each file's suites once with RV_REMOJO=n: a test sized for the soak runs one
# round of its long run (a few minutes at most), from a seed of its own where it draws its cases, so a round
# adds cases rather than repeating them. Its size is a time or a count of rounds:
#   SOAK_MINUTES=<m>   rounds go on while the next run fits in m minutes from the start, as long as the same run
#                      took in the round before (default 25); round 1 runs whole whatever m says
#   SOAK_ROUNDS=<n>    n rounds, whatever the time (it takes the place of SOAK_MINUTES)
# Before it starts it says what it runs and how long that will take, from the times of the last soak in the same
# build folder (kept in <build>/soak-tiempos); after each run, how far it is and when it will end.
#   scripts/soak.sh <build folder>   runs it, goes on past a failure and fails at the end naming each, with the
#                                    line that runs it again alone
#   scripts/soak.sh --lista          prints what a round runs, "test_<folder> <gtest filter>" a line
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
minutos=${SOAK_MINUTES:-25}
rondas=${SOAK_ROUNDS:-}
for v in "$minutos" "$rondas"; do
  if [ -n "$v" ] && ! [[ "$v" =~ ^[1-9][0-9]*$ ]]; then
    echo "SOAK_MINUTES and SOAK_ROUNDS take a whole number above 0, not \"$v\"" >&2
    exit 2
  fi
done
tope=$((minutos * 60))
registro="$build/soak-tiempos"

pedidos=$(lista)
programas=() filtros=() durac=()
while read -r programa filtro; do
  programas+=("$programa") filtros+=("$filtro")
  # The time the same run took in the last soak here, 0 when unknown.
  if [ -f "$registro" ]; then
    durac+=("$(awk -v p="$programa" -v f="$filtro" '$1 == p && $2 == f { s = $3 } END { print s + 0 }' "$registro")")
  else
    durac+=(0)
  fi
done <<< "$pedidos"
n=${#programas[@]}
if [ -z "$pedidos" ]; then
  echo "== no test reads RV_REMOJO: nothing to soak"
  exit 0
fi

# The runs' latest times, for the next soak's estimate.
anotar() {
  local j
  for ((j = 0; j < n; j++)); do
    if [ "${durac[j]}" -gt 0 ]; then printf '%s %s %s\n' "${programas[j]}" "${filtros[j]}" "${durac[j]}"; fi
  done > "$registro.nuevo"
  mv "$registro.nuevo" "$registro"
}

reloj() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
duracion() { if [ "$1" -ge 60 ]; then printf '%d min %d s' $(($1 / 60)) $(($1 % 60)); else printf '%d s' "$1"; fi; }
rondas_de() { if [ "$1" -eq 1 ]; then echo "1 round"; else echo "$1 rounds"; fi; }
a_la_hora() { date -d "@$(($(date +%s) + $1))" +%H:%M; }

# Whether run i of round r goes ahead, `t` seconds in: every run of round 1; later ones, up to the count of
# rounds, or while the run fits in the time as long as it took last.
sigue() {
  local r=$1 i=$2 t=$3
  if [ -n "$rondas" ]; then
    [ "$r" -le "$rondas" ]
  else
    [ "$r" -eq 1 ] || [ $((t + durac[i])) -le "$tope" ]
  fi
}

# The seconds from `t` (round r, run i next) to the end, as the runs' known times say; nothing when one that
# counts is unknown.
resto() {
  local r=$1 i=$2 t=$3 desde=$3
  while :; do
    if [ "$i" -ge "$n" ]; then i=0 r=$((r + 1)); fi
    sigue "$r" "$i" "$t" || break
    [ "${durac[i]}" -gt 0 ] || return 0
    t=$((t + durac[i])) i=$((i + 1))
  done
  echo $((t - desde))
}

echo "== the soak: each round runs these $n, with RV_REMOJO=<round>:"
for ((i = 0; i < n; i++)); do
  echo "     $((i + 1)). ${programas[i]} --gtest_filter=${filtros[i]}"
done
if [ -n "$rondas" ]; then
  echo "== $(rondas_de "$rondas") (SOAK_ROUNDS)"
else
  echo "== rounds while the next run fits in $minutos minutes (SOAK_MINUTES); round 1 runs whole"
fi
total=$(resto 1 0 0)
if [ -n "$total" ]; then
  echo "== about $(duracion "$total") by the times of the last soak here: it ends about $(a_la_hora "$total")"
elif [ -z "$rondas" ]; then
  echo "== not every run's time is known here yet ($registro): it ends by about $(a_la_hora "$tope")" \
       "unless round 1 alone takes longer; how long a round takes is told once round 1 has run"
else
  echo "== not every run's time is known here yet ($registro): how long a round takes is told once round 1 has run"
fi

inicio=$(date +%s)
fallidos=()
r=1 i=0
while :; do
  if [ "$i" -ge "$n" ]; then i=0 r=$((r + 1)); fi
  t=$(($(date +%s) - inicio))
  sigue "$r" "$i" "$t" || break
  programa=${programas[i]} filtro=${filtros[i]}
  ejecutable="$build/tests/$programa"
  echo "== [$(reloj "$t")] round $r, run $((i + 1)) of $n: $programa"
  comienzo=$(date +%s) resultado=passed
  # A filter that reaches no test would pass without running anything.
  if ! "$ejecutable" --gtest_list_tests --gtest_filter="$filtro" | grep -q '^ '; then
    echo "== $programa: no test matches $filtro" >&2
    fallidos+=("$programa: no test matches $filtro") resultado=failed
  elif ! RV_REMOJO=$r QT_QPA_PLATFORM=offscreen "$ejecutable" --gtest_filter="$filtro"; then
    fallidos+=("round $r: RV_REMOJO=$r QT_QPA_PLATFORM=offscreen $ejecutable --gtest_filter='$filtro'") resultado=FAILED
  fi
  durac[i]=$(($(date +%s) - comienzo)) && [ "${durac[i]}" -gt 0 ] || durac[i]=1
  anotar
  i=$((i + 1)) t=$(($(date +%s) - inicio))
  falta=$(resto "$r" "$i" "$t")
  echo "== [$(reloj "$t")] round $r, run $i of $n ($programa) $resultado in $(duracion "${durac[i - 1]}")$(
       [ -n "$falta" ] && echo "; the soak ends about $(a_la_hora "$falta") ($(duracion $((t + falta))) in all)")"
done
t=$(($(date +%s) - inicio))
rondasHechas=$((i == 0 ? r - 1 : r))
if [ ${#fallidos[@]} -gt 0 ]; then
  echo "== the soak failed after $(duracion "$t"), $(rondas_de "$rondasHechas") begun; again alone:"
  printf '     %s\n' "${fallidos[@]}"
  exit 1
fi
echo "== every soak ran clean: $(rondas_de "$rondasHechas") begun, $(duracion "$t")"
