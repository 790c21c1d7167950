// Apoio dos testes da configuração: base de teste aberta pela camada, plataforma roteirizada e registro
// dos comandos que chegam ao SQLite (por qualquer conexão do processo).
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "comum/Erro.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix::teste {

// Comandos vistos pelo SQLite enquanto a gravação está ligada (texto antes da troca dos parâmetros).
struct RegistroComandos {
    bool Ligado = false;
    std::vector<std::string> Textos;

    static RegistroComandos& Global() {
        static RegistroComandos r;
        return r;
    }
    // Liga o rastreio em toda conexão aberta daqui em diante.
    static void pInstalar() {
        static bool instalado = false;
        if (instalado) return;
        instalado = true;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&fAoAbrir));
    }
    // Comandos que tocam tabelas da suíte (fora PRAGMA, catálogo e tabelas ocultas do motor).
    std::vector<std::string> fDaSuite() const {
        std::vector<std::string> v;
        for (const auto& t : Textos) {
            std::string m = t;
            for (auto& ch : m) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (m.rfind("PRAGMA", 0) == 0 || m.rfind("--", 0) == 0) continue;
            if (m.find("SQLITE_") != std::string::npos || m.find("MSYSTAVIX") != std::string::npos) continue;
            if (m.find("TABELA_") != std::string::npos) v.push_back(t);
        }
        return v;
    }

private:
    static int fRastrear(unsigned, void*, void*, void* vTexto) {
        auto& r = Global();
        if (r.Ligado && vTexto) r.Textos.emplace_back(static_cast<const char*>(vTexto));
        return 0;
    }
    static int fAoAbrir(sqlite3* vBanco, const char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(vBanco, SQLITE_TRACE_STMT, &fRastrear, nullptr);
        return SQLITE_OK;
    }
};

class BaseConfigTeste : public ::testing::Test {
protected:
    void SetUp() override {
        RegistroComandos::pInstalar();
        instalada_ = std::make_unique<PlataformaInstalada>(fake_);
        fake_.Agora = std::stod(BaseTeste::Dia("15/06/2026 10:00:00"));
        // Colunas que a carga usa e que a base de teste ainda não traz.
        for (const char* c : {"cfgValores LONGTEXT", "Senha TEXT(255)"}) {
            try {
                base_.Sql(std::string("ALTER TABLE TABELA_CONFIG ADD COLUMN ") + c + " COLLATE JET");
            } catch (const std::exception&) {}
        }
        base_.Fechar();
        pAbrirBase();
    }
    void TearDown() override {
        RegistroComandos::Global().Ligado = false;
        pLiberarConfigBase();
        pLiberarPermissoes();
        pLiberarBaseDados();
    }
    void pAbrirBase() {
        std::string arquivo = base_.Arquivo();
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", true, false, false, false);
    }
    // SQL direto no arquivo, fora da camada.
    void pSql(const std::string& vSql) {
        base_.Sql(vSql);
        base_.Fechar();
    }
    // Primeira coluna da primeira linha (nulo = sem linha ou Null).
    std::optional<Valor> fValor(const std::string& vSql) {
        auto rs = BaseDados().CONSULTA_Carregar(vSql, false, true);
        if (!rs || rs->EOF_() || rs->Fields(0).Value().IsNull()) return std::nullopt;
        return rs->Fields(0).Value();
    }
    // Carrega a configuração do zero, registrando os comandos; devolve se o programa foi encerrado.
    bool fCarregar() {
        pLiberarConfigBase();
        auto& r = RegistroComandos::Global();
        r.Textos.clear();
        r.Ligado = true;
        bool encerrou = false;
        try {
            ConfigBase();
        } catch (const FimPrograma&) {
            encerrou = true;
        }
        r.Ligado = false;
        return encerrou;
    }

    BaseTeste base_;
    PlataformaFake fake_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

}  // namespace tavix::teste
