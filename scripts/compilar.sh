#!/usr/bin/env bash
# Configura e compila em build/ (Ninja, RelWithDebInfo); com nomes de alvos, só eles.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVIX_BUILD:-$raiz/build}"
extra=()
# Com ccache instalado, as árvores de trabalho compartilham os objetos já compilados.
if command -v ccache >/dev/null 2>&1; then
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Na CI (CI=true), avisos do compilador são erros.
if [ "${CI:-}" = "true" ]; then
  extra+=(-DTAVIX_AVISOS_COMO_ERROS=ON)
fi
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
# Só nomes: são alvos (scripts/compilar.sh teste_book teste_data); começando por opção, tudo vai como está
# para o cmake --build (scripts/compilar.sh --target teste_book -v).
args=("$@")
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  args=(--target "$@")
fi
cmake --build "$build" -j "$(nproc)" "${args[@]}"
