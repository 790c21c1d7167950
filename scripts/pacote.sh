#!/usr/bin/env bash
# Gera o pacote Debian (cpack), instala e roda o programa instalado: --help e o livro em modo lote numa
# base de demonstração criada pelo tavix-demo instalado. Nada vem da pasta de compilação.
# Uso: scripts/pacote.sh [--sem-instalar]
#   --sem-instalar: confere as dependências com apt-get --simulate e roda o pacote extraído numa pasta
#                   temporária (para máquinas compartilhadas).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVIX_BUILD:-$raiz/build}"
instalar=1
[ "${1:-}" = "--sem-instalar" ] && instalar=0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

rm -f "$build"/livro-inventario_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/livro-inventario_*.deb)"
echo "== Pacote $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Depends

trabalho="$(mktemp -d)"
trap 'rm -rf "$trabalho"' EXIT
export DEBIAN_FRONTEND=noninteractive
if [ "$instalar" -eq 1 ]; then
  $sudo_cmd apt-get install -y -qq --no-install-recommends --reinstall "$deb" >/dev/null
  prefixo=/usr
else
  apt-get install --simulate --no-install-recommends "$deb" >/dev/null
  dpkg-deb -x "$deb" "$trabalho/raiz"
  prefixo="$trabalho/raiz/usr"
fi
bin="$prefixo/bin"

echo "== Arquivos instalados"
desktop-file-validate "$prefixo/share/applications/livro-inventario.desktop"
for f in bin/livro-inventario bin/tavix-demo bin/tavix-sql bin/tavix-importar \
         share/icons/hicolor/scalable/apps/livro-inventario.svg \
         share/livro-inventario/translations/qtbase_pt_BR.qm; do
  test -f "$prefixo/$f" || { echo "falta $prefixo/$f" >&2; exit 1; }
done
echo ok

echo "== livro-inventario --help"
"$bin/livro-inventario" --help

echo "== Livro em modo lote numa base de demonstração"
"$bin/tavix-demo" "$trabalho/base" --produtos 200 --unidades 2 --movimentos 20 --ate 30/11/2026
# O INI da suíte (C:\Temp\tavix.ini) fica na pasta temporária.
mkdir -p "$trabalho/C/Temp"
export TAVIX_UNIDADE_C="$trabalho/C" QT_QPA_PLATFORM=offscreen TAVIX_SENHA=1234
(cd "$trabalho/base" && "$bin/livro-inventario" --lote --usuario 1 --data 30/11/2026 --unidade 1 --texto livro.txt)
(cd "$trabalho/base" && "$bin/livro-inventario" --lote --usuario 1 --data 30/11/2026 --unidade 1 --pdf livro.pdf)
test -s "$trabalho/base/livro.txt"
grep -a -q "INVENT" "$trabalho/base/livro.txt"
paginas="$(pdfinfo "$trabalho/base/livro.pdf" | awk '/^Pages:/ {print $2}')"
[ "${paginas:-0}" -ge 1 ]
echo "livro.txt com $(wc -l < "$trabalho/base/livro.txt") linhas; livro.pdf com $paginas páginas"
