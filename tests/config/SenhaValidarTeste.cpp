// Conferência das senhas: funcionários (caixa, "-" no fim, apóstrofo, senha auxiliar) e senha mestre.
#include "ConfigApoio.h"
#include "comum/Texto.h"
#include "config/mod_Cust_Modulo.h"

namespace tavix {
namespace {

using teste::BaseConfigTeste;
using teste::RegistroComandos;

// Texto SQL de um literal (apóstrofos dobrados), para montar a base fora da camada.
std::string fLiteral(const std::string& v) {
    std::string s = "'";
    for (char ch : v) s += ch == '\'' ? std::string("''") : std::string(1, ch);
    return s + "'";
}

class SenhaValidar : public BaseConfigTeste {
protected:
    void pFuncionario(long vCodigo, const std::string& vSenha, bool vGerente, bool vAdministrativo,
                      const std::string& vAuxiliar = {}) {
        std::string senha = fCodificarSenha(vSenha, true), aux = "NULL";
        if (!vAuxiliar.empty()) {
            // A senha auxiliar é a continuação embaralhada: SENHA + SENHA_AUXILIAR = a senha inteira.
            std::string inteira = fCodificarSenha(vSenha + vAuxiliar, true);
            aux = fLiteral(inteira.substr(senha.size()));
        }
        pSql("INSERT INTO TABELA_FUN (Codigo, Nome, SENHA, SENHA_AUXILIAR, GERENTE, ADMINISTRATIVO) VALUES (" +
             std::to_string(vCodigo) + ", 'F" + std::to_string(vCodigo) + "', " + fLiteral(senha) + ", " + aux + ", " +
             (vGerente ? "-1" : "0") + ", " + (vAdministrativo ? "-1" : "0") + ")");
    }
    // Senhas tentadas (os comandos da conferência, na ordem).
    long fTentativas() const {
        long n = 0;
        for (const auto& t : RegistroComandos::Global().fDaSuite()) n += t.find("TABELA_FUN") != std::string::npos;
        return n;
    }
    TipoResultadoSenha fValidar(long vCodigo, std::string& vSenha) {
        auto& r = RegistroComandos::Global();
        r.Textos.clear();
        r.Ligado = true;
        auto res = fValidarSenha(vCodigo, vSenha);
        r.Ligado = false;
        return res;
    }
};

TEST_F(SenhaValidar, MinusculasConferemComAGravadaEmMaiusculas) {
    pFuncionario(5, "SEGREDO", true, false);
    std::string s = "segredo";
    auto r = fValidar(0, s);
    EXPECT_TRUE(r.Encontrado);
    EXPECT_EQ(r.Codigo, 5);
    EXPECT_TRUE(ResultadoSenha().Encontrado);
    EXPECT_EQ(ResultadoSenha().Codigo, 5);
}

TEST_F(SenhaValidar, TracosDoFimSaoTiradosUmAUm) {
    pFuncionario(1, "ABC", false, true);
    std::string s = "abc--";
    auto r = fValidar(0, s);
    EXPECT_TRUE(r.Encontrado);
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(fTentativas(), 3);

    // Com "ABC-" gravada para outro, a segunda tentativa já acha.
    pFuncionario(2, "ABC-", true, false);
    s = "abc--";
    r = fValidar(0, s);
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_EQ(s, "abc-");
    EXPECT_EQ(fTentativas(), 2);

    // Ninguém: tenta "x-", depois "x", e para.
    s = "x-";
    r = fValidar(0, s);
    EXPECT_FALSE(r.Encontrado);
    EXPECT_EQ(s, "x");
    EXPECT_EQ(fTentativas(), 2);
    EXPECT_FALSE(ResultadoSenha().Encontrado);
}

TEST_F(SenhaValidar, SenhaEmbaralhadaComApostrofoEntra) {
    // Um caractere que o embaralhamento leva ao apóstrofo, na posição ímpar e na par.
    std::string senha = std::string(1, static_cast<char>('\'' - kSenhaDeslocamentoImpar)) + "A" +
                        std::string(1, static_cast<char>('\'' - kSenhaDeslocamentoImpar)) +
                        std::string(1, static_cast<char>('\'' - kSenhaDeslocamentoPar));
    ASSERT_NE(fCodificarSenha(senha, true).find('\''), std::string::npos);
    pFuncionario(9, senha, true, false);
    std::string s = senha;
    auto r = fValidar(9, s);
    EXPECT_TRUE(r.Encontrado);
    EXPECT_EQ(r.Codigo, 9);
    EXPECT_EQ(fTentativas(), 1);
}

TEST_F(SenhaValidar, SoGerentesEAdministrativosEOCodigoPedido) {
    pFuncionario(3, "CAIXA", false, false);
    pFuncionario(4, "CHEFE", true, false);
    std::string s = "caixa";
    EXPECT_FALSE(fValidar(0, s).Encontrado);
    s = "chefe";
    EXPECT_TRUE(fValidar(4, s).Encontrado);
    s = "chefe";
    EXPECT_FALSE(fValidar(3, s).Encontrado);
}

TEST_F(SenhaValidar, SenhaComAuxiliar) {
    pFuncionario(6, "AB", true, false, "CD");
    std::string s = "abcd";
    EXPECT_EQ(fValidar(0, s).Codigo, 6);
    s = "ab";
    EXPECT_EQ(fValidar(0, s).Codigo, 6);
    s = "abc";
    EXPECT_FALSE(fValidar(0, s).Encontrado);
}

TEST_F(SenhaValidar, SenhaMestre) {
    pSql("UPDATE TABELA_CONFIG SET Senha = " + fLiteral(fCodificarSenha("MESTRE1", true)));
    EXPECT_TRUE(fSenhaMestreConfere("mestre1"));
    EXPECT_FALSE(fSenhaMestreConfere("mestre"));
    EXPECT_FALSE(fSenhaMestreConfere("   "));
    std::string s = "Mestre1";
    auto r = fValidar(-1, s);
    EXPECT_TRUE(r.Encontrado);
    EXPECT_EQ(r.Codigo, -1);
    EXPECT_EQ(fTentativas(), 0);  // o mestre não consulta funcionários

    // Código de serviço do dia: o número do dia de hoje; um ajuste pode desligá-lo.
    const std::string codigo = std::to_string(static_cast<long>(fake_.Agora));
    EXPECT_EQ(fCodigoServicoDiario(), codigo);
    EXPECT_TRUE(fSenhaMestreConfere(codigo));
    EXPECT_FALSE(fSenhaMestreConfere(std::to_string(static_cast<long>(fake_.Agora) + 1)));
    fake_.Ambiente["TAVIX_CODIGO_SERVICO"] = "0";
    EXPECT_FALSE(fSenhaMestreConfere(codigo));
    EXPECT_TRUE(fake_.Mensagens.empty());
}

TEST_F(SenhaValidar, MestreComASenhaPadraoGravadaPelaCarga) {
    pSql("UPDATE TABELA_CONFIG SET Senha = NULL");
    ConfigBase();
    // "Xo[Lp" desembaralhada é a senha padrão; a conferência não olha a caixa.
    std::string padrao = fCodificarSenha("Xo[Lp", false);
    EXPECT_TRUE(fSenhaMestreConfere(padrao));
    EXPECT_TRUE(fSenhaMestreConfere(UCase(padrao)));
}

TEST_F(SenhaValidar, SemLinhaDeConfiguracao) {
    pSql("DELETE FROM TABELA_CONFIG");
    EXPECT_FALSE(fSenhaMestreConfere("qualquer"));
    ASSERT_EQ(fake_.Mensagens.size(), 1u);
    EXPECT_EQ(fake_.Mensagens[0].Texto, "Não encontrado o registro de configuração.");
    EXPECT_EQ(fake_.Mensagens[0].Icone_, Icone::Critico);
    // O código do dia ainda vale.
    EXPECT_TRUE(fSenhaMestreConfere(fCodigoServicoDiario()));
}

// Um caractere fora do Windows-1252 não vira "?": a senha "Ção€?x" gravada não abre com emojis no lugar do "?".
TEST_F(SenhaValidar, CaractereForaDoWindows1252NuncaConfere) {
    pFuncionario(4, "Ção€? x", true, false);
    for (const char* tentada : {"Ção€😀 x", "Ção€𝄞 x"}) {
        std::string s = tentada;
        EXPECT_FALSE(fValidar(4, s).Encontrado) << tentada;
        EXPECT_EQ(fTentativas(), 0) << tentada;
    }
    std::string certa = "ção€? X";
    EXPECT_TRUE(fValidar(4, certa).Encontrado);
    EXPECT_FALSE(fSenhaMestreConfere("Ção€😀 x"));
}

}  // namespace
}  // namespace tavix
