// Vinculação de um arquivo Jet às tabelas de um servidor, pelas operações de vínculo da camada.
#include "data/odbc/VincularServidor.h"

#include <algorithm>

#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/ErrosJet.h"
#include "data/odbc/ErrosOdbc.h"
#include "data/odbc/MotorOdbc.h"

namespace tavix {

namespace {

// Nome livre para pôr de lado a tabela local.
std::string fNomeLivre(Motor& vMotor, const std::string& vNome) {
    std::string nome = "Local_" + vNome;
    for (int n = 2; vMotor.fTabela(nome) || vMotor.fConsulta(nome); ++n)
        nome = "Local_" + vNome + "_" + std::to_string(n);
    return nome;
}

// Deixa o nome livre para o vínculo: a tabela local sai de lado; devolve true quando já é vínculo.
bool fPrepararNome(Motor& vMotor, const std::string& vNome, ResultadoVincular& r) {
    auto t = vMotor.fTabela(vNome);
    if (!t) return false;
    if (!Trim(t->Connect).empty()) return true;
    const std::string aparte = fNomeLivre(vMotor, vNome);
    vMotor.pRenomearTabela(t->Nome, aparte);
    r.Renomeadas.emplace_back(t->Nome, aparte);
    return false;
}

}  // namespace

ResultadoVincular fVincularAoServidor(const std::string& vArquivo, const std::string& vSenha,
                                      const std::string& vConnect) {
    ResultadoVincular r;
    std::vector<std::string> tabelas;
    {
        MotorOdbc servidor;
        servidor.pAbrir(vConnect, false, false, {});
        tabelas = servidor.fTabelas();
    }
    const auto config =
        std::find_if(tabelas.begin(), tabelas.end(), [](const std::string& t) { return UCase(t) == "TABELA_CONFIG"; });
    if (config == tabelas.end()) throw ErrosJet::fErro(3011, "TABELA_CONFIG");

    Camada_BaseDados b;
    std::string local = vArquivo;
    b.BASE_Definir(local, vSenha, true, false, false, false, false, false);
    Motor& m = *b.fMotor();
    // Os textos de conexão dos vínculos de antes: as consultas guardadas que apontam para eles mudam junto.
    std::vector<std::string> antigas;
    for (const auto& nome : m.fTabelas())
        if (auto t = m.fTabela(nome); t && !Trim(t->Connect).empty() && t->Connect != vConnect)
            antigas.push_back(t->Connect);
    // 1. TABELA_CONFIG decide o tipo: vinculada primeiro, com o texto de conexão dado.
    if (fPrepararNome(m, *config, r)) {
        m.pAlterarConnect(*config, vConnect);
    } else {
        TabelaDef t;
        t.Nome = *config;
        t.SourceTableName = *config;
        t.Connect = vConnect;
        m.pCriarTabelaVinculada(t);
    }
    r.Vinculadas.push_back(*config);
    b.BASE_Definir(local, vSenha, true, false, false, false, false, false);
    if (!b.fSQLServer()) throw ErrosJet::fErro(3151, ErrosOdbc::fNomeServidor(vConnect));

    // 2. As demais, pela camada (Est_Tabela_Vincular usa a conexão da TABELA_CONFIG).
    for (const auto& t : tabelas) {
        if (t == *config) continue;
        if (fPrepararNome(*b.fMotor(), t, r)) {
            b.fMotor()->pAlterarConnect(t, vConnect);
        } else {
            b.Est_Tabela_Vincular(t);
        }
        r.Vinculadas.push_back(t);
    }
    // 3. Releitura de todos os vínculos no servidor (e os que faltarem pelo catálogo do servidor).
    b.Est_Tabela_AtualizarVinculos();
    if (b.ErroNumero) throw ErroTavix(b.ErroNumero, b.ErroDescricao, "Camada_BaseDados.Est_Tabela_AtualizarVinculos");
    // 4. Consultas guardadas do servidor antigo (a de passagem de cada programa) vão para o novo.
    Motor& depois = *b.fMotor();
    for (const auto& nome : depois.fConsultas()) {
        auto q = depois.fConsulta(nome);
        if (!q || std::find(antigas.begin(), antigas.end(), q->Connect) == antigas.end()) continue;
        q->Connect = vConnect;
        depois.pAlterarConsulta(*q);
        r.ConsultasApontadas.push_back(q->Nome);
    }
    return r;
}

}  // namespace tavix
