#!/usr/bin/env bash
# Instala, compila, cria a base de demonstração e roda o trabalho principal sobre ela.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
pasta="${1:-$raiz/demo}"
bash "$raiz/scripts/instalar-dependencias.sh"
bash "$raiz/scripts/compilar.sh"
bin="${TAVIX_BUILD:-$raiz/build}"
mkdir -p "$pasta"
rm -f "$pasta/Tavix.mdb"
"$bin/tools/tavix-demo" "$pasta" --produtos 2000 --unidades 3
sql() { "$bin/tools/tavix-sql" "$pasta" "$1"; }
echo "== Produtos";      sql "SELECT COUNT(*) AS PRODUTOS FROM TABELA_PRO"
echo "== Movimentações"; sql "SELECT COUNT(*) AS MOVIMENTACOES FROM TABELA_MOV"
echo "== Unidades";      sql "SELECT Codigo, Descricao FROM TABELA_UNIDADE_NEGOCIO ORDER BY Codigo"
echo "== Valor do estoque por unidade"
sql "SELECT TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO, SUM(TABELA_ESTOQUE_UN.UN_ESTOQUE * TABELA_PRO.CUSTO_MEDIO) AS VALOR FROM TABELA_ESTOQUE_UN INNER JOIN TABELA_PRO ON TABELA_ESTOQUE_UN.CODIGO = TABELA_PRO.CODIGO WHERE TABELA_ESTOQUE_UN.UN_ESTOQUE > 0 GROUP BY TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO ORDER BY TABELA_ESTOQUE_UN.UNIDADE_NEGOCIO"

# O trabalho principal em modo lote: livro em texto e em PDF, totais por grupo e saldo final em CSV.
livro="$bin/src/livro-inventario"
data="$(date -d "$(date +%Y-%m-01) -1 day" +%d/%m/%Y)"
lote() { (cd "$pasta" && TAVIX_SENHA=1234 "$livro" --lote --usuario 1 --data "$data" "$@"); }
echo "== Livro de Inventário em $data (unidade 1)"
lote --unidade 1 --texto "livro.txt"
lote --unidade 1 --pdf "livro.pdf"
echo "== Totalização por grupos (todas as unidades)"
lote --unidade -1 --grupos --pdf "grupos.pdf"
echo "== Saldo final"
lote --unidade 1 --csv "estoque.csv"
echo "== Arquivos em $pasta"
ls -l "$pasta"/livro.txt "$pasta"/livro.pdf "$pasta"/grupos.pdf "$pasta"/estoque.csv
