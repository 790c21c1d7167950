// Temporários das saídas (".livro.txt.AbC123"): apagados num sinal de término e, deixados por uma execução que
// morreu, na próxima execução que grava na mesma pasta.
#pragma once
#include <string>

namespace tavix {

// Registra um temporário vivo (apagado se um sinal de término chegar); devolve a vaga, ou -1 sem vaga.
int fRegistrarTemporario(const std::string& vCaminho);
// O temporário deixou de existir ou virou o destino: sai do registro.
void pSoltarTemporario(int vVaga);
// SIGTERM, SIGINT e SIGHUP apagam os temporários registrados e terminam o programa como o sinal terminaria.
void pInstalarLimpezaAoSinal();

// Nome do temporário de uma saída: "." + nome + ".XXXXXX", com o nome encurtado (sem partir um caractere) para
// caber no limite de 255 bytes de um nome de arquivo.
std::string fModeloTemporario(const std::string& vNomeDestino);
// Verdadeiro para um nome com a forma dos temporários das saídas do programa (texto, CSV, PDF).
bool fNomeDeTemporario(const std::string& vNome);
// Apaga na pasta os temporários com a forma dos nossos que ninguém mais tem abertos (sem trava) e que têm mais
// de um minuto. Erros são ignorados: a limpeza nunca impede uma saída.
void pLimparTemporariosVelhos(const std::string& vPasta);

}  // namespace tavix
