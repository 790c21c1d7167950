#!/usr/bin/env bash
# Fotografa as janelas do programa sob Xvfb, na base de demonstração: login, permissões, principal, painel de
# status, relatório e o diálogo de salvar (com os textos do Qt em português), e a janela de demonstração
# dos controles da suíte (combo de consulta e seletor de unidades).
# Uso: scripts/capturas.sh PASTA   (as imagens PNG ficam em PASTA; a base é criada numa pasta temporária)
set -euo pipefail
[ $# -ge 1 ] || { echo "uso: $0 PASTA" >&2; exit 2; }
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bin="${TAVIX_BUILD:-$raiz/build}"
mkdir -p "$1"
pasta="$(cd "$1" && pwd)"
trabalho="$(mktemp -d)"
trap 'rm -rf "$trabalho"' EXIT

"$bin/tools/tavix-demo" "$trabalho" --produtos 300 --unidades 3 >/dev/null
# O INI da suíte (C:\Temp\tavix.ini) fica dentro da pasta temporária.
mkdir -p "$trabalho/C/Temp"
export TAVIX_UNIDADE_C="$trabalho/C"
# Último dia do mês passado: há movimentos até hoje na base de demonstração.
data="$(date -d "$(date +%Y-%m-01) -1 day" +%d/%m/%Y)"

# O roteiro abre as permissões a partir do login, fecha-as, entra pela linha de comando (funcionário 1),
# mostra o painel de status e a prévia do livro (fotografada e fechada sozinha), imprime o livro da unidade 1
# (sem impressora no Xvfb: o diálogo de salvar pede o PDF), salva o livro em texto (de novo o diálogo de salvar)
# e totaliza por grupos.
export TAVIX_CAPTURAS="$pasta"
export TAVIX_ROTEIRO="senha.permissoes|permissoes.fechar|principal.data=$data|principal.unidade=1|principal.capturar=Principal_preenchida|principal.status=Analisando dados. Aguarde...|principal.clicar=Botao_Previa_Livro|principal.clicar=Botao_Imprimir_0|principal.clicar=Botao_Imprimir_1|principal.clicar=Botao_Totalizar_Grupos|principal.capturar=Principal_totais|principal.sair"
export TAVIX_SALVAR="$trabalho/livro.pdf|$trabalho/livro.txt"
cd "$trabalho"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tools/tavix-capturas" "LOGIN:USUARIO=1;SENHA=1234"
# Os dois controles da suíte numa janela de demonstração: fechados e com cada lista aberta.
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tools/tavix-controles" "$trabalho" "$pasta"
ls -1 "$pasta"/*.png
# O diálogo de salvar precisa ter sido fotografado (os botões do Qt em português).
[ -f "$pasta/salvar.png" ] || { echo "faltou a captura do diálogo de salvar" >&2; exit 1; }
