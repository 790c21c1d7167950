// Importação para o formato deste programa pelo próprio catálogo do motor (tabelas, índices, vínculos,
// consultas e senha), num arquivo temporário renomeado para Tavix.mdb só no fim.
#include "ImportadorJet.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "LeitorAccess.h"
#include "comum/Erro.h"
#include "comum/Moeda.h"
#include "comum/Valor.h"
#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "data/motor/MotorJetComando.h"
#include "data/motor/MotorJetTipos.h"
#include "data/motor/TradutorJet.h"

namespace tavix::importar {

namespace {

namespace fs = std::filesystem;
using C = MotorJetComando;

// O temporário some em qualquer saída que não seja o fim com sucesso.
class Temporario {
public:
    explicit Temporario(const fs::path& vPasta) {
        std::string modelo = (vPasta / ".Tavix.mdb.importando-XXXXXX").string();
        int fd = mkstemp(modelo.data());
        if (fd < 0)
            throw ErroImportacao("Não foi possível criar um arquivo em " + vPasta.string() + ": " + std::strerror(errno));
        close(fd);
        caminho_ = modelo;
    }
    ~Temporario() {
        if (db_) sqlite3_close(db_);
        if (!caminho_.empty()) {
            std::error_code ec;
            fs::remove(caminho_, ec);
        }
    }
    sqlite3* fAbrir() {
        if (sqlite3_open_v2(caminho_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw ErroImportacao("Não foi possível abrir o arquivo temporário " + caminho_);
        return db_;
    }
    // Fecha, grava no disco e põe no lugar do destino.
    void pConcluir(const fs::path& vDestino, bool vSubstituir) {
        if (sqlite3_close(db_) != SQLITE_OK) throw ErroImportacao("Falha ao fechar o arquivo temporário.");
        db_ = nullptr;
        int fd = open(caminho_.c_str(), O_RDONLY);
        if (fd < 0 || fsync(fd) != 0) {
            if (fd >= 0) close(fd);
            throw ErroImportacao("Falha ao gravar o arquivo no disco: " + std::string(std::strerror(errno)));
        }
        close(fd);
        if (vSubstituir) {
            if (rename(caminho_.c_str(), vDestino.c_str()) != 0)
                throw ErroImportacao("Não foi possível pôr o arquivo em " + vDestino.string() + ": " + std::strerror(errno));
        } else if (link(caminho_.c_str(), vDestino.c_str()) == 0) {
            // link não troca um arquivo que tenha aparecido no meio tempo.
            unlink(caminho_.c_str());
        } else if (errno == EEXIST) {
            throw ErroImportacao(vDestino.string() + " já existe; use --substituir para trocá-lo.");
        } else {
            std::error_code ec;
            if (fs::exists(vDestino, ec))
                throw ErroImportacao(vDestino.string() + " já existe; use --substituir para trocá-lo.");
            if (rename(caminho_.c_str(), vDestino.c_str()) != 0)
                throw ErroImportacao("Não foi possível pôr o arquivo em " + vDestino.string() + ": " + std::strerror(errno));
        }
        caminho_.clear();
        int dir = open(vDestino.parent_path().empty() ? "." : vDestino.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }

private:
    std::string caminho_;
    sqlite3* db_ = nullptr;
};

void pLigar(sqlite3_stmt* st, int k, const ValorLido& v) {
    using T = ValorLido::Tipo;
    switch (v.T) {
    case T::Nulo: sqlite3_bind_null(st, k); break;
    // Sim/não, moeda e data como o motor grava os seus.
    case T::Booleano: MotorJetTipos::pLigar(st, k, Valor(v.Inteiro != 0)); break;
    case T::Moeda: MotorJetTipos::pLigar(st, k, Valor(Moeda::fDeBruto(v.Inteiro))); break;
    case T::Data: MotorJetTipos::pLigar(st, k, Valor::fData(v.Real)); break;
    case T::Inteiro: sqlite3_bind_int64(st, k, v.Inteiro); break;
    case T::Real: sqlite3_bind_double(st, k, v.Real); break;
    case T::Texto:
        sqlite3_bind_text(st, k, v.Texto.data(), static_cast<int>(v.Texto.size()), SQLITE_TRANSIENT);
        break;
    case T::Binario:
        sqlite3_bind_blob(st, k, v.Texto.data(), static_cast<int>(v.Texto.size()), SQLITE_TRANSIENT);
        break;
    }
}

std::string fErroMotor(const ErroTavix& e) { return e.Descricao() + " (erro " + std::to_string(e.Numero()) + ")"; }

} // namespace

ResumoImportacao fImportar(const OpcoesImportacao& o) {
    fs::path pasta(o.Pasta);
    std::error_code ec;
    fs::path destino = pasta / "Tavix.mdb";
    if (!o.Substituir && fs::exists(destino, ec))
        throw ErroImportacao(destino.string() + " já existe; use --substituir para trocá-lo.");
    // A origem é conferida antes de qualquer escrita.
    LeitorAccess leitor(o.Origem);
    fs::create_directories(pasta, ec);
    if (!fs::is_directory(pasta, ec)) throw ErroImportacao("A pasta " + o.Pasta + " não existe e não pôde ser criada.");
    ResumoImportacao resumo;
    resumo.Versao = leitor.fVersao();
    Temporario temp(pasta);
    sqlite3* db = temp.fAbrir();
    pRegistrarColacaoJet(db);
    MotorJetCatalogo catalogo(db);
    auto fProgresso = [&](const std::string& s) {
        if (o.Progresso) *o.Progresso << s << std::endl;
    };
    try {
        C::pExecutar(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE");
        C::pExecutar(db, "BEGIN");
        for (const auto& nome : leitor.fTabelas()) {
            TabelaAccess t = leitor.fTabela(nome);
            DefinicaoJet d;
            d.Op = DefinicaoJet::Operacao::CriarTabela;
            d.Tabela = t.Nome;
            std::vector<size_t> usadas;
            bool contador = false;
            for (size_t i = 0; i < t.Colunas.size(); ++i) {
                const auto& c = t.Colunas[i];
                if (c.Declarado.empty()) {
                    resumo.Omitidos.push_back("coluna " + c.Nome + " da tabela " + t.Nome + ": " + c.Motivo);
                    continue;
                }
                std::string tipo = c.Declarado;
                // Um só auto-incremento por tabela no formato; um segundo fica como LONG.
                if (tipo == "COUNTER" && contador) tipo = "LONG";
                contador = contador || tipo == "COUNTER";
                d.Definicoes.emplace_back(c.Nome, tipo);
                usadas.push_back(i);
            }
            if (usadas.empty()) {
                resumo.Omitidos.push_back("tabela " + t.Nome + ": nenhuma coluna importável");
                continue;
            }
            catalogo.pExecutarDefinicao(d);
            std::string cols, marcas;
            for (size_t k = 0; k < usadas.size(); ++k) {
                cols += (k ? ", " : "") + C::fNome(t.Colunas[usadas[k]].Nome);
                marcas += (k ? ", ?" : "?") + std::to_string(k + 1);
            }
            C ins(db, "INSERT INTO " + C::fNome(t.Nome) + " (" + cols + ") VALUES (" + marcas + ")");
            long linhas = leitor.pLerLinhas(t.Nome, [&](const std::vector<ValorLido>& v) {
                for (size_t k = 0; k < usadas.size(); ++k) pLigar(ins.fComando(), static_cast<int>(k + 1), v[usadas[k]]);
                ins.pExecutar();
                sqlite3_reset(ins.fComando());
                sqlite3_clear_bindings(ins.fComando());
            });
            long indices = 0;
            for (const auto& x : t.Indices) {
                DefinicaoJet di;
                di.Op = DefinicaoJet::Operacao::CriarIndice;
                di.Tabela = t.Nome;
                di.Coluna = x.Nome;
                di.Colunas = x.Colunas;
                di.Unico = x.Unico;
                di.Primario = x.Primario;
                di.IgnorarNulos = x.IgnorarNulos;
                catalogo.pExecutarDefinicao(di);
                ++indices;
            }
            ++resumo.Tabelas;
            resumo.Linhas += linhas;
            resumo.Indices += indices;
            fProgresso("Tabela " + t.Nome + ": " + std::to_string(linhas) + " linhas, " + std::to_string(indices) +
                       " índices");
        }
        for (const auto& v : leitor.fVinculos()) {
            TabelaDef def;
            def.Nome = v.Nome;
            def.Connect = v.Connect;
            def.SourceTableName = v.TabelaOrigem;
            try {
                catalogo.pCriarTabelaVinculada(def);
                ++resumo.Vinculos;
                fProgresso("Tabela vinculada " + v.Nome);
            } catch (const ErroTavix& e) {
                resumo.Omitidos.push_back("tabela vinculada " + v.Nome + ": " + fErroMotor(e));
            }
        }
        for (const auto& c : leitor.fConsultas()) {
            if (c.Nome.rfind("~", 0) == 0) {
                resumo.Omitidos.push_back("consulta " + c.Nome + ": interna de formulário ou relatório do Access");
                continue;
            }
            auto r = fReconstruirConsulta(c);
            if (!r.Ok) {
                resumo.Omitidos.push_back("consulta " + c.Nome + ": " + r.Motivo);
                continue;
            }
            ConsultaDef def;
            def.Nome = c.Nome;
            def.SQL = r.SQL;
            try {
                catalogo.pCriarConsulta(def);
                ++resumo.Consultas;
                fProgresso("Consulta " + c.Nome);
            } catch (const ErroTavix& e) {
                resumo.Omitidos.push_back("consulta " + c.Nome + ": " + fErroMotor(e));
            }
        }
        for (const auto& i : leitor.fIgnoradas()) resumo.Omitidos.push_back(i);
        pGravarSenhaJet(db, o.Senha);
        C::pExecutar(db, "COMMIT");
    } catch (const ErroTavix& e) {
        throw ErroImportacao("Falha ao gravar " + destino.string() + ": " + fErroMotor(e));
    }
    temp.pConcluir(destino, o.Substituir);
    return resumo;
}

} // namespace tavix::importar
