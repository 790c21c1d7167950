#!/usr/bin/env bash
# Fotografa as janelas do programa sob Xvfb, na base de demonstração: a escolha da pasta da loja na partida
# (o atalho do menu parte da pasta pessoal), login, permissões, principal com cada tema, painel de status,
# relatório nas fases de cálculo e de paginação, prévia, o diálogo de salvar (com os textos do Qt em português),
# a página de totais com a unidade, a lista dos totais a 144 dpi, a primeira e a última página do livro em PDF,
# e a janela de demonstração dos controles da suíte (combo de consulta e seletor de unidades).
# Uso: scripts/capturas.sh PASTA   (as imagens PNG ficam em PASTA; a base é criada numa pasta temporária)
set -euo pipefail
[ $# -ge 1 ] || { echo "uso: $0 PASTA" >&2; exit 2; }
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bin="${TAVIX_BUILD:-$raiz/build}"
mkdir -p "$1"
pasta="$(cd "$1" && pwd)"
trabalho="$(mktemp -d)"
trap 'rm -rf "$trabalho"' EXIT

"$bin/tools/tavix-demo" "$trabalho/loja" --produtos 300 --unidades 3 >/dev/null
# Os arquivos de estilo dos temas na pasta da loja, como o pacote os instala.
cp -r "$raiz/instalacao/Dlls" "$trabalho/loja/Dlls"
# O INI da suíte (C:\Temp\tavix.ini) e as configurações do usuário ficam dentro da pasta temporária.
mkdir -p "$trabalho/C/Temp" "$trabalho/casa" "$trabalho/config"
export TAVIX_UNIDADE_C="$trabalho/C"
export XDG_CONFIG_HOME="$trabalho/config"
# Último dia do mês passado: há movimentos até hoje na base de demonstração.
data="$(date -d "$(date +%Y-%m-01) -1 day" +%d/%m/%Y)"

# O roteiro: a partida sem base na pasta corrente mostra o diálogo de pastas (a loja vem de TAVIX_PASTA_BASE);
# abre as permissões a partir do login, fecha-as, entra pela linha de comando (funcionário 1), mostra o painel
# de status, fotografa cada tema, mostra a prévia do livro (fotografada e fechada sozinha), imprime o livro da
# unidade 1 (sem impressora no Xvfb: o diálogo de salvar pede o PDF), salva o livro em texto, totaliza por
# grupos e imprime a totalização (PDF de novo).
temas=""
for t in 2890 2891 2892 2893 2895 2896 2897 2899 2900 2901 2902 2903 2894; do temas+="principal.tema=$t|"; done
export TAVIX_CAPTURAS="$pasta"
# Primeira partida, na pasta pessoal: o diálogo de pastas aparece e a loja é escolhida (e lembrada).
( cd "$trabalho/casa" && TAVIX_PASTA_BASE="$trabalho/loja" TAVIX_ROTEIRO="principal.capturar=Principal_depois_da_pasta|principal.sair" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tools/tavix-capturas" "LOGIN:USUARIO=1;SENHA=1234" )
# Nada nasce na pasta de onde o programa partiu (os LOGs ficam na loja).
[ -z "$(ls -A "$trabalho/casa")" ] || { echo "a partida criou na pasta pessoal: $(ls -A "$trabalho/casa")" >&2; exit 1; }
export TAVIX_ROTEIRO="senha.permissoes|permissoes.fechar|principal.data=$data|principal.unidade=1|principal.capturar=Principal_preenchida|principal.status=Analisando dados. Aguarde...|${temas}principal.tema=2899|principal.clicar=Botao_Previa_Livro|principal.clicar=Botao_Imprimir_0|principal.clicar=Botao_Imprimir_1|principal.clicar=Botao_Totalizar_Grupos|principal.capturar=Principal_totais|principal.clicar=Botao_Imprimir_Grupos_1|principal.unidade=2|principal.capturar=Principal_totais_descartados|principal.sair"
export TAVIX_SALVAR="$trabalho/livro.pdf|$trabalho/livro.txt|$trabalho/grupos.pdf"
cd "$trabalho/loja"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tools/tavix-capturas" "LOGIN:USUARIO=1;SENHA=1234"
# A janela com os totais numa tela ampliada (144 dpi, 150%): a lista com o contorno inteiro. As fotos desta
# partida ficam numa subpasta, sem misturar com as de cima.
TAVIX_CAPTURAS="$pasta/144dpi" QT_FONT_DPI=144 \
  TAVIX_ROTEIRO="principal.data=$data|principal.unidade=1|principal.clicar=Botao_Totalizar_Grupos|principal.capturar=Principal_totais_144dpi|principal.sair" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tools/tavix-capturas" "LOGIN:USUARIO=1;SENHA=1234"
# A primeira e a última página do livro em PDF e a página dos totais, como imagens.
paginas="$(pdfinfo "$trabalho/livro.pdf" | awk '/^Pages:/ {print $2}')"
pdftoppm -r 60 -png -f 1 -l 1 -singlefile "$trabalho/livro.pdf" "$pasta/livro_pdf_primeira"
pdftoppm -r 60 -png -f "$paginas" -l "$paginas" -singlefile "$trabalho/livro.pdf" "$pasta/livro_pdf_ultima"
pdftoppm -r 60 -png -f 1 -l 1 -singlefile "$trabalho/grupos.pdf" "$pasta/totais_pdf"
# Os dois controles da suíte numa janela de demonstração: fechados e com cada lista aberta.
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tools/tavix-controles" "$trabalho/loja" "$pasta"
ls -1 "$pasta"/*.png "$pasta"/144dpi/*.png
# O diálogo de salvar e o de pastas precisam ter sido fotografados (os botões do Qt em português).
for f in salvar pasta_base Impressao_calculando Impressao_paginando frm_Cust_Permissoes 144dpi/Principal_totais_144dpi; do
  [ -f "$pasta/$f.png" ] || { echo "faltou a captura $f" >&2; exit 1; }
done
