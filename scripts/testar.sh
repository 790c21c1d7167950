#!/usr/bin/env bash
# Instala as dependências, compila e roda todos os testes.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/instalar-dependencias.sh"
bash "$raiz/scripts/compilar.sh"
cd "${TAVIX_BUILD:-$raiz/build}"
ctest --output-on-failure -j "$(nproc)"
