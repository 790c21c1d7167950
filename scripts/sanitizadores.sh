#!/usr/bin/env bash
# Compila com ASan e UBSan (preset asan-ubsan, clang, em build-asan/), roda todos os testes sob eles e o
# alvo de fuzzing do tradutor por FUZZ_SEGUNDOS (padrão 60) a partir do corpus dos testes do motor.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
cd "$raiz"
extra=()
if command -v ccache >/dev/null 2>&1; then
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake --preset asan-ubsan "${extra[@]}" >/dev/null
cmake --build --preset asan-ubsan -j "$(nproc)"
# As opções do ASan e do UBSan dos testes vêm do preset (vazamentos não contam: o Qt e o fontconfig guardam
# memória até o fim do processo de propósito).
ctest --preset asan-ubsan -j "$(nproc)"

trabalho="$(mktemp -d)"
trap 'rm -rf "$trabalho"' EXIT
bash tools/fuzz-tradutor/corpus-inicial.sh "$trabalho/corpus"
# Uma queda, um erro de memória ou um comportamento indefinido param o fuzzing com erro; a entrada que o
# causou sai na saída (em hexadecimal).
mkdir -p "$trabalho/achados"
if ! build-asan/tools/fuzz-tradutor/fuzz-tradutor -max_total_time="${FUZZ_SEGUNDOS:-60}" -print_final_stats=1 \
     -artifact_prefix="$trabalho/achados/" "$trabalho/corpus" > "$trabalho/fuzz.log" 2>&1; then
  tail -n 60 "$trabalho/fuzz.log"
  for a in "$trabalho"/achados/*; do [ -f "$a" ] && { echo "== $(basename "$a")"; od -A d -c "$a" | head -n 40; }; done
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$trabalho/fuzz.log" || tail -n 5 "$trabalho/fuzz.log"
