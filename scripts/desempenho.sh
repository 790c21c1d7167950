#!/usr/bin/env bash
# Medição de desempenho (fora do CI): cria a base de demonstração e mede, numa só execução e alternando,
# uma leitura completa da TABELA_MOV (tavix-sql), o livro em texto, o livro em PDF, os totais por grupo
# (uma unidade e todas) e o saldo final em CSV. Cada tempo sai como razão sobre a leitura completa,
# com o pico de memória.
#   bash scripts/desempenho.sh [PRODUTOS]      (padrão 100000; RODADAS=3; PASTA=/tmp/tavix-desempenho)
#   REUSAR=1 usa a base gerada numa execução anterior (PASTA/Tavix.mdb.original).
#   POR_PRODUTO=1 mede também o livro em texto pela busca de um em um (a referência).
#   SERVIDOR=1 mede, em vez disso, o tipo SQL Server sobre o servidor de teste (SQLite com T-SQL por ODBC, o
#   driver de teste de tests/) contra a mesma base no arquivo: livro em texto e saldo final em CSV, com a razão
#   servidor / arquivo e a conferência de que as saídas são iguais (padrão 10000 produtos).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${SERVIDOR:-0}" = 1 ]; then produtos="${1:-10000}"; else produtos="${1:-100000}"; fi
rodadas="${RODADAS:-3}"
pasta="${PASTA:-/tmp/tavix-desempenho}"
bin="${TAVIX_BUILD:-$raiz/build}"
livro="$bin/src/livro-inventario"
# A busca de um em um (POR_PRODUTO=1) é medida pelo programa de referência dos testes.
referencia="$bin/tests/tavix-livro-referencia"
exigidos=("$livro" "$bin/tools/tavix-demo" "$bin/tools/tavix-sql")
[ "${POR_PRODUTO:-0}" = 1 ] && exigidos+=("$referencia")
for f in "${exigidos[@]}"; do
  [ -x "$f" ] || { echo "Falta $f: compile antes (scripts/compilar.sh)." >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "Falta /usr/bin/time (pacote time)." >&2; exit 1; }

if [ "${SERVIDOR:-0}" = 1 ]; then
  driver=""
  for c in /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so /usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so \
           /usr/lib/odbc/libsqlite3odbc.so; do
    [ -f "$c" ] && { driver="$c"; break; }
  done
  [ -n "$driver" ] || { echo "Falta o driver ODBC do SQLite (pacote libsqliteodbc)." >&2; exit 1; }
  tsql="$bin/tests/tavix_odbc_tsql.so"
  [ -f "$tsql" ] || { echo "Falta $tsql: compile os testes antes (scripts/compilar.sh)." >&2; exit 1; }
  rm -rf "$pasta" && mkdir -p "$pasta/odbc" "$pasta/local" "$pasta/servidor"
  printf '[SQLite3 TSQL]\nDescription=SQLite3 com T-SQL (testes)\nDriver=%s\n' "$tsql" > "$pasta/odbc/modelo"
  : > "$pasta/odbc/odbcinst.ini"; : > "$pasta/odbc/odbc.ini"
  export ODBCSYSINI="$pasta/odbc" ODBCINI="$pasta/odbc/odbc.ini" TAVIX_TESTE_DRIVER_SQLITE="$driver"
  odbcinst -i -d -f "$pasta/odbc/modelo" >/dev/null
  conexao="ODBC;DRIVER={SQLite3 TSQL};DATABASE=$pasta/servidor.db;LoadExt=$bin/tools/tavix_colacao.so"
  echo "== Base: $produtos produtos, 3 unidades, 3 anos, no arquivo e no servidor de teste (em $pasta)"
  "$bin/tools/tavix-demo" "$pasta/local" --produtos "$produtos" --unidades 3 --anos 3 >/dev/null
  "$bin/tools/tavix-demo" "$pasta/servidor" --produtos "$produtos" --unidades 3 --anos 3 --odbc "$conexao" >/dev/null
  # O reparo único dos saldos é um UPDATE ... FROM do T-SQL que o SQLite não roda: marcado como feito nas duas.
  feito="DELETE FROM TABELA_HABILITA WHERE CODIGO = 9137 AND FUNCIONARIO = 0;
         INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9137, 0, -1);"
  sqlite3 "$pasta/local/Tavix.mdb" "$feito"
  sqlite3 "$pasta/servidor.db" "$feito"
  data="$(date -d "$(date +%Y-%m-01) -1 day" +%d/%m/%Y)"
  export TAVIX_SENHA=1234
  : > "$pasta/medidas"
  perfil="$pasta/perfil"; mkdir -p "$perfil"
  for ((r = 1; r <= rodadas; r++)); do
    for tipo in local servidor; do
      for saida in "--texto livro.txt" "--csv estoque.csv"; do
        nome="${tipo}_${saida%% *}"; nome="${nome/--/}"
        (cd "$pasta/$tipo" && USERPROFILE="$perfil" /usr/bin/time -f "%e %U %S %M" -o "$pasta/.tempo" \
          "$livro" --lote --usuario 1 --data "$data" --unidade 1 $saida >/dev/null 2>"$pasta/.erro") \
          || echo "   aviso: $nome falhou: $(head -c 300 "$pasta/.erro")" >&2
        echo "$nome $(tail -1 "$pasta/.tempo")" >> "$pasta/medidas"
      done
    done
  done
  for f in livro.txt estoque.csv; do
    cmp -s "$pasta/local/$f" "$pasta/servidor/$f" && echo "   $f: igual no arquivo e no servidor" \
      || echo "   ATENÇÃO: $f difere entre o arquivo e o servidor"
  done
  echo "== Data $data, $rodadas rodadas (mediana); razão servidor / arquivo"
  python3 - "$pasta/medidas" <<'EOF'
import sys, statistics
relogio = {}
for linha in open(sys.argv[1]):
    nome, seg, usu, sis, kb = linha.split()
    relogio.setdefault(nome, []).append(float(seg))
for saida in ("texto", "csv"):
    l, s = statistics.median(relogio[f"local_{saida}"]), statistics.median(relogio[f"servidor_{saida}"])
    print(f"{saida:<8} arquivo {l:8.2f} s   servidor {s:8.2f} s   razão {s / l:5.2f}x")
EOF
  exit 0
fi

mkdir -p "$pasta"
rm -f "$pasta/Tavix.mdb"
if [ "${REUSAR:-0}" = 1 ] && [ -f "$pasta/Tavix.mdb.original" ]; then
  # REUSAR=1: a base já gerada antes (cópia intacta), sem os custos gravados pelas medições anteriores.
  echo "== Base reaproveitada de $pasta/Tavix.mdb.original"
  cp "$pasta/Tavix.mdb.original" "$pasta/Tavix.mdb"
else
  rm -f "$pasta/Tavix.mdb.original"
  echo "== Base: $produtos produtos, 3 unidades, 3 anos (em $pasta)"
  "$bin/tools/tavix-demo" "$pasta" --produtos "$produtos" --unidades 3 --anos 3 >/dev/null
  cp "$pasta/Tavix.mdb" "$pasta/Tavix.mdb.original"
fi
"$bin/tools/tavix-sql" "$pasta" "SELECT COUNT(*) AS MOVIMENTOS FROM TABELA_MOV" | tail -1 | sed 's/^/   movimentos: /'

# Último dia do mês passado: a posição vem do histórico (hoje ou depois não consulta nada).
data="$(date -d "$(date +%Y-%m-01) -1 day" +%d/%m/%Y)"
export TAVIX_SENHA=1234

# medir NOME comando...: acrescenta "NOME segundos KB" a $pasta/medidas.
medir() {
  local nome="$1"; shift
  local rc=0
  /usr/bin/time -f "%e %U %S %M" -o "$pasta/.tempo" "$@" >/dev/null 2>"$pasta/.erro" || rc=$?
  [ "$rc" -eq 0 ] || { echo "   aviso: $nome saiu com $rc: $(head -c 300 "$pasta/.erro")" >&2; }
  echo "$nome $(tail -1 "$pasta/.tempo")" >> "$pasta/medidas"
}
lote() { (cd "$pasta" && "$livro" --lote --usuario 1 --data "$data" "$@"); }
# Na data de hoje nenhuma posição vem do histórico: os totais por grupo só leem os valores atuais.
hoje() { (cd "$pasta" && "$livro" --lote --usuario 1 --data "$(date +%d/%m/%Y)" "$@"); }
export -f lote hoje
export livro pasta data referencia

: > "$pasta/medidas"
# A primeira execução numa base nova roda antes o reparo único dos saldos de inventário (uma vez por base,
# em qualquer comando) e grava os custos que faltavam nos movimentos usados.
medir livro_primeira bash -c 'lote --unidade 1 --texto livro.txt'
# Os dois custos separados, numa nova cópia da base: o reparo sozinho (com os totais de hoje, que quase
# nada leem) e a primeira execução do livro depois dele.
cp "$pasta/Tavix.mdb.original" "$pasta/Tavix.mdb"
medir reparo_com_grupos_hoje bash -c 'hoje --unidade 1 --grupos'
medir livro_primeira_sem_reparo bash -c 'lote --unidade 1 --texto livro.txt'
for ((r = 1; r <= rodadas; r++)); do
  medir leitura "$bin/tools/tavix-sql" "$pasta" "SELECT SUM(QUANTIDADE) AS S, SUM(SALDO_QUANTIDADE) AS T FROM TABELA_MOV"
  medir livro_texto bash -c 'lote --unidade 1 --texto livro.txt'
  medir livro_pdf bash -c 'lote --unidade 1 --pdf livro.pdf'
  medir grupos_unidade bash -c 'lote --unidade 1 --grupos'
  medir grupos_todas bash -c 'lote --unidade -1 --grupos'
  medir saldo_csv bash -c 'lote --unidade 1 --csv estoque.csv'
  medir grupos_hoje bash -c 'hoje --unidade 1 --grupos'
  if [ "${POR_PRODUTO:-0}" = 1 ]; then
    medir livro_texto_por_produto bash -c 'cd "$pasta" && "$referencia" "$data" 1 livro_ref.txt'
  fi
done
if [ "${POR_PRODUTO:-0}" = 1 ]; then
  cmp -s "$pasta/livro.txt" "$pasta/livro_ref.txt" && echo "   livro igual ao da busca de um em um" \
    || echo "   ATENÇÃO: o livro difere do da busca de um em um"
fi

echo "== Data $data, $rodadas rodadas (mediana); razão sobre a leitura completa da TABELA_MOV"
python3 - "$pasta/medidas" <<'EOF'
import sys, statistics
# Tempo de relógio e tempo de processador (usuário + sistema): numa máquina dividida, o segundo é o estável.
relogio, cpu, memoria, ordem = {}, {}, {}, []
for linha in open(sys.argv[1]):
    nome, seg, usu, sis, kb = linha.split()
    if nome not in relogio:
        ordem.append(nome)
    relogio.setdefault(nome, []).append(float(seg))
    cpu.setdefault(nome, []).append(float(usu) + float(sis))
    memoria[nome] = max(memoria.get(nome, 0), int(kb))
med = lambda d, n: statistics.median(d[n])
br, bc = med(relogio, "leitura"), med(cpu, "leitura")
print(f"{'medida':<26}{'relógio s':>10}{'razão':>8}{'CPU s':>9}{'razão':>8}{'pico MB':>9}")
for nome in ordem:
    r, c = med(relogio, nome), med(cpu, nome)
    print(f"{nome:<26}{r:>10.2f}{r / br:>7.2f}x{c:>9.2f}{c / bc:>7.2f}x{memoria[nome] / 1024:>9.0f}")
def primeira(nome, texto):
    if nome in relogio and "livro_texto" in relogio:
        print(f"{texto}: relógio {relogio[nome][0] / med(relogio, 'livro_texto'):.2f}x, "
              f"CPU {cpu[nome][0] / med(cpu, 'livro_texto'):.2f}x")
primeira("livro_primeira", "primeira execução / execução seguinte do livro em texto")
primeira("livro_primeira_sem_reparo", "primeira execução depois do reparo / execução seguinte")
if "reparo_com_grupos_hoje" in relogio and "grupos_hoje" in relogio:
    r = relogio["reparo_com_grupos_hoje"][0] - med(relogio, "grupos_hoje")
    print(f"reparo único dos saldos (uma vez por base): {r:.2f} s, {r / br:.2f}x a leitura completa")
EOF
