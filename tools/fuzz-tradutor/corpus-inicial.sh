#!/usr/bin/env bash
# Corpus inicial do fuzzing do tradutor: um arquivo por comando dos corpus do motor.
set -euo pipefail
destino="${1:?uso: corpus-inicial.sh PASTA}"
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$destino"
n=0
for corpus in "$raiz"/tests/data/motor/corpus_jet.txt "$raiz"/tests/data/motor/corpus_jet_respostas.txt; do
  while IFS= read -r linha; do
    [[ -z "$linha" || "$linha" == \#* ]] && continue
    n=$((n + 1))
    printf '%s' "${linha%% ==> *}" > "$destino/comando_$n.sql"
  done < "$corpus"
done
echo "$n comandos em $destino"
