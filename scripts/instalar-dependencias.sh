#!/usr/bin/env bash
# Instala (uma vez) os pacotes Debian de que a compilação e os testes precisam.
set -euo pipefail
pacotes=(build-essential cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev sqlite3
         unixodbc unixodbc-dev odbcinst libsqliteodbc tdsodbc libgtest-dev libgmock-dev libfmt-dev
         qt6-translations-l10n fonts-liberation xvfb xauth poppler-utils libfprint-2-dev libglib2.0-dev
         time)
# Importação de arquivos do Access (biblioteca e mdb-export, referência dos testes) e validação do .desktop.
pacotes+=(libmdb3 mdbtools-dev mdbtools desktop-file-utils)
# Tipo SQL Server: tabelas vinculadas também pelo psqlODBC num PostgreSQL descartável; e o locale brasileiro,
# sob o qual os testes rodam de novo.
pacotes+=(postgresql odbc-postgresql locales)
# Pacote Debian (cpack e dpkg-shlibdeps).
pacotes+=(dpkg-dev file)
# Compilação com ASan e UBSan e o alvo de fuzzing do tradutor (clang com o libFuzzer); conferência da
# formatação (clang-format).
pacotes+=(clang libclang-rt-dev clang-format)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#faltam[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
fi
# pt_BR.UTF-8 gerado (os testes do tipo SQL Server rodam também com LANG=pt_BR.UTF-8).
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  $sudo_cmd sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen >/dev/null
fi
