// Apoio dos testes das janelas: base de teste com funcionários e unidades, plataforma roteirizada,
// pasta de trabalho e INI numa pasta temporária.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apoio/BaseTeste.h"
#include "comum/Globais.h"
#include "config/ClassPermissoes.h"
#include "config/configBASE.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Caminhos.h"
#include "apoio/PlataformaFake.h"
#include "plataforma/PlataformaInstalada.h"
#include "ui/FimPendente.h"
#include "ui/Conducao.h"

namespace tavix::teste {

// Sets up one test's world: a temporary base with config password, employees, permissions and
// business units; a fake platform with a fixed clock; drive C mapped to the base folder; and the
// working directory moved there. The destructor releases the global layers and puts the directory
// back. Members are built in declaration order, so Fake exists before the constructor body hands
// it to PlataformaInstalada.
class AmbienteJanelas {
public:
    // vUsaUN sets HABILITADO of the TABELA_HABILITA row with code 9025 and employee 0. vMinhaUN
    // and vVersao go straight to BaseTeste, and the password given to BaseTeste is the one
    // pAbrirBase uses.
    explicit AmbienteJanelas(bool vUsaUN = false, long vMinhaUN = 1, const std::string& vVersao = "9.00.000")
        : base_("cascavel", vMinhaUN, vVersao), anterior_(std::filesystem::current_path()) {
        // instalada_ wraps Fake. As a member it is destroyed only after the destructor body has
        // run.
        instalada_ = std::make_unique<PlataformaInstalada>(Fake);
        // A fixed moment on the fake clock makes date-dependent results repeat from run to run.
        Fake.Agora = std::stod(BaseTeste::Dia("15/06/2026 10:00:00"));
        Fake.PastaAtual = base_.Pasta();
        Fake.Ambiente["TAVIX_CODIGO_SERVICO"] = "0";
        // C/Temp is created before drive C is mapped to the base folder, so the INI path from
        // fArquivoINI has a folder to live in.
        std::filesystem::create_directories(base_.Pasta() + "/C/Temp");
        pDefinirUnidade('C', base_.Pasta() + "/C");
        // Each ALTER runs on its own. The catch swallows the failure when the base already has
        // that column, so a failing column does not stop the other one.
        for (const char* c : {"cfgValores LONGTEXT", "Senha TEXT(255)"}) {
            try {
                base_.Sql(std::string("ALTER TABLE TABELA_CONFIG ADD COLUMN ") + c + " COLLATE JET");
            } catch (const std::exception&) {}
        }
        // With no WHERE clause, every config row gets the encoded master password.
        base_.Sql("UPDATE TABELA_CONFIG SET Senha = '" + fCodificarSenha("MESTRE", true) + "'");
        // Funcionários: 1 e 2 com permissão; 4 gerente sem permissão; 3 nem gerente nem administrativo.
        pFuncionario(1, "Carlos Souza", "1234", true, false, 1, 0);
        pFuncionario(2, "Maria Lima", "MARIA", false, true, 1, 2897);
        pFuncionario(3, "João Santos", "JOAO", false, false, -1, 0);
        pFuncionario(4, "Ana Ferreira", "ANA", true, false, 0, 0);
        base_.Sql("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9025, 0, " +
                  std::string(vUsaUN ? "1" : "0") + ")");
        base_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (1, 'Matriz'), (2, 'Filial Canoas')");
        // The direct connection is closed before the working directory moves and before the code
        // under test opens the same file.
        base_.Fechar();
        std::filesystem::current_path(base_.Pasta());
        // Clearing the global state and the password result keeps values from an earlier test out
        // of this one.
        Global_() = EstadoGlobal{};
        ResultadoSenha() = {};
    }
    // Undoes the constructor's global effects: config, permissions and database layers are
    // released, drive C is unmapped, global and password state are cleared, the pending finish and
    // driving are reset, and the original working directory is restored.
    ~AmbienteJanelas() {
        pLiberarConfigBase();
        pLiberarPermissoes();
        pLiberarBaseDados();
        pDefinirUnidade('C', "");
        Global_() = EstadoGlobal{};
        ResultadoSenha() = {};
        pLimparFimPendente();
        pDefinirConducao(nullptr);
        std::filesystem::current_path(anterior_);
    }

    void pAbrirBase() {
        std::string arquivo = "Tavix.mdb";
        // The relative file name resolves against the base folder, which the constructor made the
        // current directory.
        BaseDados().BASE_Definir(arquivo, ";pwd=cascavel", false, true, false, false, false, false);
    }
    // SQL direto no arquivo (fora da camada); fecha a conexão direta em seguida.
    void Sql(const std::string& vSql) {
        base_.Sql(vSql);
        base_.Fechar();
    }
    // Uma coluna da primeira linha, lida direto do arquivo.
    std::string fTexto(const std::string& vSql) {
        // Returns "(sem linha)" when the statement fails to prepare or yields no row, and "(nulo)"
        // for an SQL NULL in the first column. sqlite3_finalize accepts a null statement, so the
        // failure paths still reach it.
        sqlite3_stmt* st = nullptr;
        std::string r = "(sem linha)";
        if (sqlite3_prepare_v2(base_.Conexao(), vSql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            r = sqlite3_column_type(st, 0) == SQLITE_NULL ? "(nulo)"
                                                          : reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        base_.Fechar();
        return r;
    }
    std::string Pasta() const { return base_.Pasta(); }
    std::string fArquivoINI() const { return base_.Pasta() + "/C/Temp/tavix.ini"; }
    // Only the base file is removed; the folder and C/Temp stay.
    void pApagarBase() { std::filesystem::remove(base_.Arquivo()); }

    // Mensagens mostradas, só os textos.
    std::vector<std::string> fTextos() const {
        std::vector<std::string> v;
        for (const auto& m : Fake.Mensagens) v.push_back(m.Texto);
        return v;
    }
    // Needs an exact match of the whole message text.
    bool fMostrou(const std::string& vTexto) const {
        for (const auto& m : Fake.Mensagens)
            if (m.Texto == vTexto) return true;
        return false;
    }

    // Public so tests can script the platform and read the messages it recorded.
    PlataformaFake Fake;

private:
    // A negative permissao adds no TABELA_HABILITA row at all. Any other value is stored as
    // HABILITADO in the row with code 3110584 for that employee. Passwords are encoded with
    // fCodificarSenha(..., true), the same as the master password.
    void pFuncionario(long c, const std::string& nome, const std::string& senha, bool gerente, bool adm, int permissao,
                      long tema) {
        base_.Sql("INSERT INTO TABELA_FUN (Codigo, Nome, SENHA, GERENTE, ADMINISTRATIVO, TemaTavix) VALUES (" +
                  std::to_string(c) + ", '" + nome + "', '" + fCodificarSenha(senha, true) + "', " +
                  (gerente ? "1" : "0") + ", " + (adm ? "1" : "0") + ", " + std::to_string(tema) + ")");
        if (permissao >= 0)
            base_.Sql("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (3110584, " +
                      std::to_string(c) + ", " + std::to_string(permissao) + ")");
    }

    BaseTeste base_;
    // Working directory at construction, restored by the destructor.
    std::filesystem::path anterior_;
    std::unique_ptr<PlataformaInstalada> instalada_;
};

}  // namespace tavix::teste
