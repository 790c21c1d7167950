#!/usr/bin/env bash
# Confere a formatação (.clang-format) dos .cpp e .h versionados; nada é alterado. Sai com erro e a lista
# dos trechos fora do estilo quando algum arquivo precisa de clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "formatação: $(git ls-files '*.cpp' '*.h' | wc -l) arquivos conferidos"
