#!/usr/bin/env bash
# Configura e compila em build/ (Ninja, RelWithDebInfo).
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
cmake --build "$build" -j "$(nproc)" "$@"
