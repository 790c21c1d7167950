// Arquivo de saída gravado por inteiro ou não gravado: temporário na pasta do destino, renomeado no fim.
#pragma once
#include <optional>
#include <string>

namespace tavix {

// Arquivos que o programa tem abertos (a base, o seu .ldb, o PDO): nunca servem de saída.
void pRegistrarArquivoEmUso(const std::string& vCaminho);
void pEsquecerArquivosEmUso();
// Por que o caminho não pode receber uma saída (texto em português), ou nada quando pode.
// Recusa a base aberta, o seu arquivo de bloqueio, o PDO.MDB da pasta corrente e o que não é arquivo comum.
std::optional<std::string> fMotivoDestinoRecusado(const std::string& vCaminho);

class ArquivoSaida {
public:
    // Confere o destino (recusado = erro 75 com o motivo) e cria o temporário ao lado dele
    // (pasta ausente 76, sem permissão 70).
    explicit ArquivoSaida(const std::string& vDestino);
    // Sem pConfirmar, só o temporário criado aqui é apagado; o destino fica como estava.
    ~ArquivoSaida();
    ArquivoSaida(const ArquivoSaida&) = delete;
    ArquivoSaida& operator=(const ArquivoSaida&) = delete;

    const std::string& fTemporario() const { return temporario_; }
    const std::string& fDestino() const { return destino_; }
    // Grava em disco e troca o destino pelo temporário; falta de espaço = erro 61 "Disco cheio".
    void pConfirmar();
    // Apaga o temporário (o destino não é tocado).
    void pAbandonar();
    bool fConfirmado() const { return confirmado_; }

    // Erro de gravação do arquivo, com o nome do destino na descrição ("Disco cheio: ...").
    [[noreturn]] static void pErroGravacao(int vErrno, const std::string& vDestino);

private:
    std::string destino_;
    std::string temporario_;
    bool confirmado_ = false;
    // Trava do temporário enquanto ele vive (marca que não está abandonado) e a sua vaga no registro dos sinais.
    int trava_ = -1;
    int vaga_ = -1;
    void pSoltarTrava();
};

}  // namespace tavix
