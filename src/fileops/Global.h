// Operações de arquivo e pasta compartilhadas pelos módulos (testes de existência, criação, exclusão, cópia).
#pragma once
#include <string>

#include "plataforma/Plataforma.h"

namespace tavix {

// Deixa os eventos pendentes correrem e tenta abrir o arquivo para leitura. Pasta, arquivo
// ausente, ilegível ou caminho inválido dão falso; nenhum erro chega a quem chama.
bool fArquivoExiste(const std::string& vCaminho);
// Verdadeiro quando o caminho é uma pasta; qualquer erro dá falso.
bool fPastaExiste(const std::string& vCaminho);
// Cria a pasta quando ela não existe. Só o último nível: sem a pasta mãe, erro 76 para quem chama.
void pCriarPasta(const std::string& vCaminho);
// Exclui o arquivo, tentando por até 5 segundos (antes, com vEsperarAntes, espera até 5 segundos
// que outro processo o remova). Erros ignorados. Entre tentativas, deixa os eventos correrem
// e espera um pouco pela plataforma, sem ocupar o processador.
void pExcluirArquivo(const std::string& vCaminho, bool vEsperarAntes);
// Copia (ou move) um arquivo; origem ausente não faz nada. Erro da cópia vai para quem chama.
void pCopiarArquivo(const std::string& vOrigem, const std::string& vDestino, bool vMover);

// Caixa de mensagem simples com os botões dados; devolve o botão escolhido.
Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone = Icone::Nenhum);

// Número do erro do run time para uma falha do sistema (errno): 76, 61, 70 ou 75.
long fErroRunTimeDoSistema(int vErrno);

// Intervalo entre tentativas de pExcluirArquivo (ms) e o prazo de cada fase.
inline constexpr int IntervaloTentativasMs = 50;
inline constexpr long long PrazoExclusaoMs = 5000;

}  // namespace tavix
