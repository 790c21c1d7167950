#!/usr/bin/env bash
# Instala (uma vez) os pacotes Debian de que a compilação e os testes precisam.
set -euo pipefail
pacotes=(build-essential cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev sqlite3
         unixodbc unixodbc-dev odbcinst libsqliteodbc tdsodbc libgtest-dev libgmock-dev libfmt-dev
         qt6-translations-l10n fonts-liberation xvfb xauth poppler-utils libfprint-2-dev libglib2.0-dev
         time)
# Importação de arquivos do Access (biblioteca e mdb-export, referência dos testes) e validação do .desktop.
pacotes+=(libmdb3 mdbtools-dev mdbtools desktop-file-utils)
# Pacote Debian (cpack e dpkg-shlibdeps).
pacotes+=(dpkg-dev file)
# Compilação com ASan e UBSan e o alvo de fuzzing do tradutor (clang com o libFuzzer); conferência da
# formatação (clang-format).
pacotes+=(clang libclang-rt-dev clang-format)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
