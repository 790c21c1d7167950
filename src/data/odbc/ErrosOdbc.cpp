// Tradução dos diagnósticos do ODBC para os erros do DAO (3146, 3151, 3155/3156/3157) e a coleção de erros.
#include "data/odbc/ErrosOdbc.h"
#include "comum/Texto.h"

#include <algorithm>
#include <cctype>

namespace tavix {

namespace {

const char* OrigemOdbc = "DAO.Database";

// Valor de uma chave num texto "chave=valor;...", sem distinguir caixa na chave.
std::string fParametro(const std::string& vConnect, const std::string& vChave) {
    size_t i = 0;
    while (i <= vConnect.size()) {
        size_t fim = vConnect.find(';', i);
        if (fim == std::string::npos) fim = vConnect.size();
        const std::string parte = vConnect.substr(i, fim - i);
        const size_t igual = parte.find('=');
        if (igual != std::string::npos) {
            std::string k = parte.substr(0, igual);
            while (!k.empty() && std::isspace(static_cast<unsigned char>(k.front()))) k.erase(0, 1);
            while (!k.empty() && std::isspace(static_cast<unsigned char>(k.back()))) k.pop_back();
            if (fMaiusculasAscii(k) == fMaiusculasAscii(vChave)) return parte.substr(igual + 1);
        }
        i = fim + 1;
    }
    return {};
}

}  // namespace

bool ErrosOdbc::fConexaoPerdida(const std::vector<DiagnosticoOdbc>& vDiagnosticos) {
    for (const auto& d : vDiagnosticos)
        if (d.Estado.rfind("08", 0) == 0) return true;
    return false;
}

std::string ErrosOdbc::fSemSenha(const std::string& vTexto) {
    std::string r = vTexto;
    for (const char* chave : {"PWD=", "PASSWORD="}) {
        size_t p = 0;
        for (;;) {
            p = fMaiusculasAscii(r).find(chave, p);
            if (p == std::string::npos) break;
            const size_t ini = p + std::char_traits<char>::length(chave);
            size_t fim = r.find(';', ini);
            if (fim == std::string::npos) fim = r.size();
            r.replace(ini, fim - ini, "****");
            p = ini + 4;
        }
    }
    return r;
}

std::string ErrosOdbc::fNomeServidor(const std::string& vConnect) {
    for (const char* chave : {"SERVER", "DSN", "DATABASE", "DRIVER"}) {
        std::string v = fParametro(vConnect, chave);
        if (!v.empty()) return v;
    }
    return "ODBC";
}

ErroTavix ErrosOdbc::fErro(Operacao vOperacao, const std::string& vObjeto,
                           const std::vector<DiagnosticoOdbc>& vDiagnosticos, std::vector<ErroMotor>& vColecao) {
    vColecao.clear();
    const bool perdida = vOperacao != Operacao::Conexao && fConexaoPerdida(vDiagnosticos);
    for (const auto& d : vDiagnosticos) {
        long numero = d.Nativo;
        // Queda da rede: o número que o SQL Server dá ao socket fechado, o que a camada reconhece.
        if (perdida && d.Estado.rfind("08", 0) == 0) numero = 10054;
        vColecao.push_back(ErroMotor{numero, fSemSenha(d.Mensagem), "ODBC." + d.Estado});
    }
    if (perdida) {
        // O item da queda vem primeiro.
        std::stable_partition(vColecao.begin(), vColecao.end(), [](const ErroMotor& e) { return e.Numero == 10054; });
    }
    long numero = 3146;
    std::string descricao = "ODBC--call failed.";
    // Queda da conexão no meio de uma gravação é falha da chamada, não da gravação: a camada a reconhece pelo 3146.
    switch (perdida ? ErrosOdbc::Operacao::Comando : vOperacao) {
    case Operacao::Conexao:
        numero = 3151;
        descricao = "ODBC--connection to '" + fSemSenha(vObjeto) + "' failed.";
        break;
    case Operacao::Inserir:
        numero = 3155;
        descricao = "ODBC--insert on a linked table '" + vObjeto + "' failed.";
        break;
    case Operacao::Excluir:
        numero = 3156;
        descricao = "ODBC--delete on a linked table '" + vObjeto + "' failed.";
        break;
    case Operacao::Atualizar:
        numero = 3157;
        descricao = "ODBC--update on a linked table '" + vObjeto + "' failed.";
        break;
    case Operacao::Comando:
        break;
    }
    vColecao.push_back(ErroMotor{numero, descricao, OrigemOdbc});
    // Para a pessoa, as palavras do driver vêm primeiro (SQLSTATE, erro nativo, texto): o "ODBC--call failed."
    // sozinho não diz o que houve. A queda da conexão é dita com todas as letras.
    if (!vDiagnosticos.empty()) {
        const DiagnosticoOdbc* d = &vDiagnosticos.front();
        if (perdida)
            for (const auto& x : vDiagnosticos)
                if (x.Estado.rfind("08", 0) == 0) {
                    d = &x;
                    break;
                }
        descricao = "[" + d->Estado + "] (" + std::to_string(d->Nativo) + ") " + fSemSenha(d->Mensagem) +
                    (perdida ? " - conexão perdida com o servidor; a próxima operação reabre a conexão" : "") + " (" +
                    descricao + ")";
    }
    return ErroTavix(numero, descricao, OrigemOdbc);
}

}  // namespace tavix
