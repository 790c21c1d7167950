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
