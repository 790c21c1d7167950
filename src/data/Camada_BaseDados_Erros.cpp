// Registro, mensagem e decisão das falhas de banco que a própria camada trata.
#include <algorithm>
#include <array>
#include <string>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const std::string CRLF = "\r\n";

// Números do Jet que querem dizer "base ocupada": pergunta se tenta de novo.
constexpr std::array<long, 13> tOcupada{3008, 3046, 3072, 3158, 3186, 3187, 3188, 3189, 3197, 3218, 3260, 3261, 3263};

bool fOcupada(long n) { return std::find(tOcupada.begin(), tOcupada.end(), n) != tOcupada.end(); }
bool fSemConexao(long n) { return n == 3151 || n == 10054; }

constexpr int RespostaRepetir = 4;
constexpr int RespostaCancelar = 2;

}  // namespace

bool Camada_BaseDados::fErroBaseOcupada(long vNumero) { return fOcupada(vNumero); }

void Camada_BaseDados::Erro_Limpar() {
    ErroNumero = 0;
    ErroDescricao.clear();
}

void Camada_BaseDados::Erro_Carregar(const ErroTavix& vErro) {
    ErroNumero = vErro.Numero();
    ErroDescricao = vErro.Descricao();
    // No SQL Server a falha genérica do ODBC traz o erro do servidor na coleção do motor.
    if (vErro.Numero() == 3146 && fSQLServer() && motor_) {
        const auto& lista = motor_->fErros();
        if (!lista.empty()) {
            ErroNumero = lista.front().Numero;
            ErroDescricao = lista.front().Descricao;
        }
    }
    EditarCampoValor.clear();
}

int Camada_BaseDados::Erro_Tratar(bool vMostrarErro, const std::string& vRotinaErro, const std::string& vDetalhe,
                                  bool vAtualizacao, bool vLinkDuplicado, bool vMsgMovimentacao,
                                  const std::string& /*sSql*/) {
    const bool sqlServer = fSQLServer();
    const long n = ErroNumero;

    std::string m = "Ocorreu o erro " + std::to_string(n) + (vAtualizacao ? " na ATUALIZAÇÃO da" : " na") +
                    " base de dados " + (sqlServer ? "(SQL Server)." : "(Access).") + " " + ErroDescricao;
    if (!Trim(vDetalhe).empty()) m += CRLF + CRLF + vDetalhe;
    if (!fSemConexao(n) && vMsgMovimentacao)
        m += CRLF + CRLF + "A movimentação não foi efetuada. Você deve refazer a operação.";
    else
        m += CRLF + ((sqlServer && fSemConexao(n)) ? "Não foi possível se conectar ao SQL Server." : "");
    if (!Trim(vRotinaErro).empty()) m += CRLF + "(" + vRotinaErro + ")";
    ErroDescricao = m;

    if (fOcupada(n)) {
        Resposta r = plataforma().fMensagem("A movimentação não pode ser efetuada pois a base de dados está ocupada!" +
                                                CRLF + CRLF + m,
                                            Botoes::RepetirCancelar, Icone::Exclamacao);
        return r == Resposta::Repetir ? RespostaRepetir : RespostaCancelar;
    }
    if (vLinkDuplicado && n == 3022) return RespostaRepetir;
    if (sqlServer && vLinkDuplicado && n == 2601) return RespostaRepetir;
    if (sqlServer && n == 1205) return RespostaRepetir;
    // Conexão perdida no meio do trabalho (10054): a operação não é repetida e o programa segue; a conexão é
    // reaberta na próxima operação.
    if (sqlServer && n == 10054) {
        plataforma().fMensagem(m + CRLF + CRLF +
                                   "Conexão perdida com o SQL Server: a próxima operação reabre a conexão.",
                               Botoes::OK, Icone::Critico, "A T E N Ç Ã O");
        return RespostaCancelar;
    }
    if (sqlServer && fSemConexao(n)) {
        plataforma().fMensagem(m + CRLF + CRLF + "O programa será encerrado!", Botoes::OK, Icone::Critico,
                               "A T E N Ç Ã O");
        plataforma().pEncerrarPrograma();
    }
    if (vMostrarErro) plataforma().fMensagem(m, Botoes::OK, Icone::Critico);
    return RespostaCancelar;
}

std::string Camada_BaseDados::Func_Get_Error_DAO() {
    if (!fSQLServer() || !motor_) return {};
    try {
        std::string r;
        for (const auto& e : motor_->fErros()) r += "(" + std::to_string(e.Numero) + "-" + e.Descricao + ")";
        if (!Trim(r).empty()) r = CRLF + r;
        return r;
    } catch (const ErroTavix& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + CRLF + "Camada_BaseDados.Func_Get_Error_DAO", Botoes::OK,
                               Icone::Nenhum);
        return {};
    }
}

}  // namespace tavix
