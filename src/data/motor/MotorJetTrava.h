// Arquivo de bloqueio ".ldb" ao lado do arquivo aberto: existe enquanto alguma conexão, de qualquer processo,
// tem o arquivo aberto, e diz se alguém o tem em uso exclusivo.
#pragma once
#include <string>

namespace tavix {

// Protocolo: cada conexão abre o .ldb e segura nele um flock compartilhado (aberto compartilhado) ou exclusivo
// (aberto exclusivo). Quem fecha tenta passar a exclusivo sem esperar: conseguindo, é o último e apaga o
// arquivo antes de soltar. Quem abre confere, depois de travar, que o arquivo travado ainda é o do caminho
// (um último que fechou pode tê-lo apagado no meio) e, se não for, recomeça.
class MotorJetTrava {
public:
    MotorJetTrava() = default;
    ~MotorJetTrava();
    MotorJetTrava(const MotorJetTrava&) = delete;
    MotorJetTrava& operator=(const MotorJetTrava&) = delete;

    // Caminho do .ldb de um arquivo: a extensão vira ".ldb" ("Tavix.mdb" → "Tavix.ldb").
    static std::string fCaminhoTrava(const std::string& vArquivo);

    enum class Resultado { Ok, EmUso, SemTrava };
    // Trava; EmUso = outro tem o arquivo de um jeito incompatível; SemTrava = a pasta não deixa criar o .ldb.
    Resultado fTravar(const std::string& vArquivo, bool vExclusivo);
    // Solta; o último a sair apaga o .ldb.
    void pSoltar();
    bool fTravado() const { return fd_ >= 0; }
    // Algum processo vivo segura o .ldb (vTrava é o caminho do próprio .ldb). Um .ldb que ficou de um processo
    // que morreu não tem trava e não conta.
    static bool fEmUso(const std::string& vTrava);

private:
    int fd_ = -1;
    std::string caminho_;
};

}  // namespace tavix
