// Corpus de respostas do motor: cada comando, em ordem, numa base criada pelo próprio corpus, dá as linhas ou
// o erro do Jet esperados.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "MotorJetApoio.h"
#include "data/motor/MotorJet.h"

using namespace tavix;
using namespace tavix::teste;

namespace {

// Linhas como texto: valores separados por ";", linhas por " | "; "(nenhuma)" quando vazio.
std::string fLinhas(Recordset& rs) {
    std::string r;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (!r.empty()) r += " | ";
        for (int i = 0; i < rs.fQuantidadeCampos(); ++i) {
            const Valor& v = rs.Fields(i).Value();
            if (i) r += ";";
            r += v.IsNull() ? std::string("Null") : v.fTexto();
        }
    }
    return r.empty() ? "(nenhuma)" : r;
}

// Nomes das colunas como "nomes: A;B".
std::string fNomes(Recordset& rs) {
    std::string r = "nomes: ";
    for (int i = 0; i < rs.fQuantidadeCampos(); ++i) r += (i ? ";" : "") + rs.Fields(i).Name();
    return r;
}

std::string fResposta(MotorJet& m, const std::string& vComando, bool vNomes) {
    try {
        std::string inicio = vComando.substr(0, 6);
        for (auto& c : inicio) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (inicio == "SELECT") {
            auto rs = m.fAbrirRecordset(vComando, dao::dbOpenSnapshot);
            return vNomes ? fNomes(*rs) : fLinhas(*rs);
        }
        return "OK " + std::to_string(m.fExecutar(vComando));
    } catch (const ErroTavix& e) {
        return "ERRO " + std::to_string(e.Numero());
    }
}

TEST(MotorJetRespostas, CadaComandoDaOQueOJetDa) {
    PastaTemporaria pasta;
    MotorJet m;
    m.pAbrir(fCriarArquivo(pasta, "CREATE TABLE INICIO (A LONG)"), false, false, "");
    PlataformaRelogio relogio;
    Plataforma* anterior = fPlataformaInstalada();
    pDefinirPlataforma(&relogio);
    std::ifstream f(std::string(TAVIX_PASTA_TESTES) + "/data/motor/corpus_jet_respostas.txt");
    ASSERT_TRUE(f);
    std::string linha;
    int n = 0, casos = 0;
    const std::string sep = " ==> ";
    while (std::getline(f, linha)) {
        ++n;
        if (linha.empty() || linha[0] == '#') continue;
        size_t a = linha.find(sep);
        ASSERT_NE(a, std::string::npos) << "linha " << n << " sem separador";
        std::string comando = linha.substr(0, a), esperado = linha.substr(a + sep.size());
        bool nomes = esperado.rfind("nomes: ", 0) == 0;
        EXPECT_EQ(fResposta(m, comando, nomes), esperado) << "linha " << n << ": " << comando;
        ++casos;
    }
    pDefinirPlataforma(anterior);
    EXPECT_GT(casos, 40);
}

}  // namespace
