// Partida com janelas fora da pasta da loja: a pasta lembrada vem primeiro, a escolhida passa a ser lembrada,
// uma pasta sem a base é recusada e desistir mostra a mensagem com a pasta procurada.
#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <vector>

#include "app/PastaDaBase.h"
#include "app/PrincipalInicio.h"
#include "apoio/BaseTeste.h"
#include "apoio/PlataformaFake.h"
#include "comum/Globais.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Caminhos.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

namespace fs = std::filesystem;

// A pasta corrente da plataforma é a do processo, como na de verdade: a escolha da loja muda de pasta.
class FakePastaReal : public PlataformaFake {
public:
    std::string fPastaAtual() override { return fs::current_path().string(); }
};

// Entradas de uma pasta (nomes).
std::vector<std::string> fConteudo(const std::string& vPasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(vPasta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

class PastaDaBase : public ::testing::Test {
protected:
    void SetUp() override {
        anterior_ = fs::current_path();
        // As configurações do usuário numa pasta temporária.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(raiz_.Texto() + "/config"));
        pLembrarPasta("");
        fs::create_directories(casa());
        fs::create_directories(loja());
        fs::create_directories(outra());
        std::ofstream(loja() + "/Tavix.mdb") << "base";
        fs::current_path(casa());
    }
    void TearDown() override { fs::current_path(anterior_); }
    // Caminhos reais (a pasta temporária pode passar por um link), como a pasta corrente os dá.
    std::string casa() const { return fs::weakly_canonical(raiz_.Caminho() / "casa").string(); }
    std::string loja() const { return fs::weakly_canonical(raiz_.Caminho() / "loja").string(); }
    std::string outra() const { return fs::weakly_canonical(raiz_.Caminho() / "outra").string(); }

    teste::PastaTemporaria raiz_;
    fs::path anterior_;
    FakePastaReal fake_;
    PlataformaInstalada instalada_{fake_};
};

TEST_F(PastaDaBase, EscolhidaPassaASerLembradaETentadaPrimeiro) {
    std::vector<std::string> iniciais;
    std::vector<std::optional<std::string>> escolhas = {outra(), loja()};
    auto escolher = [&](const std::string& vInicial) -> std::optional<std::string> {
        iniciais.push_back(vInicial);
        auto r = escolhas.front();
        escolhas.erase(escolhas.begin());
        return r;
    };
    ASSERT_TRUE(fLocalizarPastaDaBase(escolher));
    EXPECT_EQ(fs::current_path(), fs::path(loja()));
    // A primeira escolha não tinha a base: recusada com o nome dela, e o diálogo volta nela.
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto,
              "A pasta " + outra() +
                  " não tem o arquivo Tavix.mdb.\nEscolha a pasta da loja, onde está a base de dados.");
    EXPECT_EQ(iniciais, (std::vector<std::string>{casa(), outra()}));
    EXPECT_EQ(fPastaLembrada(), loja());
    // Na próxima partida pelo menu a lembrada basta: nenhum diálogo.
    fs::current_path(casa());
    bool perguntou = false;
    EXPECT_TRUE(fLocalizarPastaDaBase([&](const std::string&) {
        perguntou = true;
        return std::optional<std::string>();
    }));
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(fs::current_path(), fs::path(loja()));
}

TEST_F(PastaDaBase, DesistirMostraAPastaProcuradaENaoMudaDePasta) {
    EXPECT_FALSE(fLocalizarPastaDaBase([](const std::string&) { return std::optional<std::string>(); }));
    EXPECT_EQ(fs::current_path(), fs::path(casa()));
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto,
              "Não foi possível localizar a base de dados!\nCertifique-se de que estejam no mesmo diretório!\n"
              "Pasta procurada: " +
                  casa());
    EXPECT_EQ(fake_.Mensagens[0].Icone_, Icone::Exclamacao);
    // Uma lembrada que perdeu a base não impede o diálogo; a pasta corrente com a base dispensa tudo.
    pLembrarPasta(outra());
    int perguntas = 0;
    EXPECT_FALSE(fLocalizarPastaDaBase([&](const std::string& vInicial) {
        ++perguntas;
        EXPECT_EQ(vInicial, outra());
        return std::optional<std::string>();
    }));
    EXPECT_EQ(perguntas, 1);
    fs::current_path(loja());
    EXPECT_TRUE(fLocalizarPastaDaBase([&](const std::string&) {
        ++perguntas;
        return std::optional<std::string>();
    }));
    EXPECT_EQ(perguntas, 1);
}

// Partida pelo menu na pasta pessoal: nada nasce nela. Desistindo, nem a pasta do INI é criada; escolhida a
// loja, os LOGs (e o log que vier depois) ficam na loja.
TEST_F(PastaDaBase, NadaCriadoForaDaPastaDaLoja) {
    const std::string unidadeC = raiz_.Texto() + "/C";
    pDefinirUnidade('C', unidadeC);
    Global_() = EstadoGlobal{};
    LogTamanhoVerificado() = false;
    struct Caso {
        const char* Nome;
        std::optional<std::string> Escolha;
    };
    const Caso casos[] = {{"desistiu", std::nullopt}, {"escolheu a loja", loja()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        fs::current_path(casa());
        const bool ok = fPrepararPastas([&](const std::string&) { return c.Escolha; });
        EXPECT_EQ(ok, c.Escolha.has_value());
        EXPECT_TRUE(fConteudo(casa()).empty()) << fConteudo(casa()).front();
        EXPECT_EQ(fs::exists(unidadeC + "/Temp"), ok);
        EXPECT_EQ(fs::is_directory(loja() + "/LOGs"), ok);
    }
    sub_Grava_Log("Err", "depois da escolha", true, true);
    EXPECT_TRUE(fs::exists(loja() + "/LOGs/Log_Err.txt"));
    EXPECT_TRUE(fConteudo(casa()).empty());
    pDefinirUnidade('C', "");
    Global_() = EstadoGlobal{};
}

}  // namespace
}  // namespace tavix
