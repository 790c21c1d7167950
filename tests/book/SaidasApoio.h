// Apoio dos testes do livro e das saídas: base com produtos, plataforma roteirizada e arquivos esperados.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "apoio/BaseTeste.h"
#include "apoio/DiferencaUnificada.h"
#include "apoio/PedidoTeste.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix::teste {

// Linha de TABELA_PRO; textos já entre apóstrofos ou NULL.
inline std::string Produto(const std::string& vCodigo, const std::string& vNCM, const std::string& vDescricao,
                           const std::string& vUnidade, const std::string& vCusto, const std::string& vQtd,
                           const std::string& vAliquota, const std::string& vCategoria = "NULL",
                           const std::string& vSituacao = "1", const std::string& vCadastro = "NULL",
                           const std::string& vTipo = "0", const std::string& vDataCompra = "NULL",
                           const std::string& vCodigoForn = "NULL") {
    return "INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO, UNIDADE, CUSTO_MEDIO, QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE, "
           "CATEGORIA, SITUACAO, DATA_CADASTRO, TIPO_DO_PRODUTO, DATA_COMPRA, CODIGO_FORN, GRADE, SERIE, TAPETES, "
           "PRECO_VENDA) VALUES (" +
           vCodigo + ", " + vNCM + ", " + vDescricao + ", " + vUnidade + ", " + vCusto + ", " + vQtd + ", " +
           vAliquota + ", " + vCategoria + ", " + vSituacao + ", " + vCadastro + ", " + vTipo + ", " + vDataCompra +
           ", " + vCodigoForn + ", 0, 0, 0, 0);";
}

inline std::string Mov(const std::string& vCodigo, int vUn, const std::string& vDia, int vContador, int vTipo,
                       int vMovim, const std::string& vQtd, const std::string& vSaldo, const std::string& vCusto) {
    return "INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, QUANTIDADE, "
           "SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES ('" +
           vCodigo + "', " + std::to_string(vUn) + ", " + BaseTeste::Dia(vDia) + ", " + std::to_string(vContador) +
           ", " + std::to_string(vTipo) + ", " + std::to_string(vMovim) + ", " + vQtd + ", " + vSaldo + ", " + vCusto +
           ");";
}

// PDO em aberto (tipo 23, situação 2) de um produto.
inline std::string PDO(int vLink, const std::string& vDia, const std::string& vUn, const std::string& vCodigo,
                       const std::string& vQtd) {
    return "INSERT INTO Tabela_Nota1 (Link, Tipo, StatusPDO, Dia, Unidade_Negocio) VALUES (" + std::to_string(vLink) +
           ", 23, 2, " + BaseTeste::Dia(vDia) + ", " + vUn + ");" +
           "INSERT INTO Tabela_Nota2 (Link, Codigo, Quantidade, situacao) VALUES (" + std::to_string(vLink) + ", '" +
           vCodigo + "', " + vQtd + ", 0);";
}

inline std::string Empresa(const std::string& vUnidade, const std::string& vNome = "COMÉRCIO DE TESTE LTDA") {
    return "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ, UNIDADE_NEGOCIO) VALUES ('" + vNome +
           "', 'RUA DAS FLORES, 100', 'PORTO ALEGRE', '096/1234567', '12.345.678/0001-90', " + vUnidade + ");";
}

inline std::string fLerArquivo(const std::string& vCaminho) {
    std::ifstream f(vCaminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Compara com tests/book/esperado/<nome> byte a byte. TAVIX_ATUALIZAR_ESPERADOS=1 regrava o arquivo.
inline void pConferirEsperado(const std::string& vNome, const std::string& vConteudo) {
    const std::string caminho = std::string(TAVIX_PASTA_TESTES) + "/book/esperado/" + vNome;
    if (const char* a = std::getenv("TAVIX_ATUALIZAR_ESPERADOS"); a && std::string(a) == "1") {
        std::ofstream(caminho, std::ios::binary) << vConteudo;
    }
    ASSERT_TRUE(std::filesystem::exists(caminho)) << caminho;
    const std::string esperado = fLerArquivo(caminho);
    EXPECT_EQ(vConteudo.size(), esperado.size()) << vNome;
    EXPECT_TRUE(vConteudo == esperado) << vNome << ": o conteúdo difere do arquivo esperado "
                                       << "(TAVIX_ATUALIZAR_ESPERADOS=1 regrava)\n"
                                       << fDiferencaUnificada(esperado, vConteudo, "esperado/" + vNome, "obtido");
}

// Fluxo que aceita N bytes e depois falha, como um disco cheio.
class BufferCheio : public std::streambuf {
public:
    explicit BufferCheio(size_t vLimite) : limite_(vLimite) {}
    std::string Conteudo;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (Conteudo.size() >= limite_) return traits_type::eof();
        Conteudo.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize i = 0;
        for (; i < n; ++i)
            if (traits_type::eq_int_type(overflow(traits_type::to_int_type(s[i])), traits_type::eof())) break;
        return i;
    }

private:
    size_t limite_;
};

// Base de teste aberta pela camada do programa, com a plataforma roteirizada instalada.
class BaseSaidas : public ::testing::Test {
protected:
    void SetUp() override {
        fake_.Agora = 45823.5;  // 15/06/2025 12:00
        fake_.PastaAtual = base_.Pasta();
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
        Global_() = EstadoGlobal{};
        Opcoes() = OpcoesLivro{};
    }
    // Fecha a conexão direta e abre a base pela camada; a configuração é lida em seguida.
    void pAbrir(bool vUsaUN = false) {
        base_.Fechar();
        std::string arquivo = base_.Arquivo();
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
        ConfigBase().UsaUN = vUsaUN;
    }
    void TearDown() override {
        pLiberarConfigBase();
        pLiberarPermissoes();
        pLiberarBaseDados();
        instalada_.reset();
        Global_() = EstadoGlobal{};
        Opcoes() = OpcoesLivro{};
    }
    std::string fMensagens() const {
        std::string r;
        for (const auto& m : fake_.Mensagens) r += m.Texto + "\n";
        return r;
    }

    BaseTeste base_;
    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

}  // namespace tavix::teste
