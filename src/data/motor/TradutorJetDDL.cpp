// Tradução da DDL do Jet (CREATE/ALTER/DROP) para o SQLite ou para a definição que o motor executa.
#include <cstdio>
#include <charconv>

#include "comum/Erro.h"
#include "data/motor/TradutorJetInterno.h"

namespace tavix {

namespace {

constexpr const char* OrigemJet = "DAO.Database";

// Tipo do Jet (palavra e tamanho) no nome normalizado do contrato de armazenamento.
std::string fTipoNormalizado(const std::string& vPalavra, long vTamanho) {
    const std::string p = fMaiusculasAscii(vPalavra);
    auto em = [&](std::initializer_list<const char*> l) {
        for (auto* s : l)
            if (p == s) return true;
        return false;
    };
    if (em({"TEXT", "VARCHAR", "CHAR", "CHARACTER", "STRING", "NVARCHAR", "NCHAR", "ALPHANUMERIC"})) {
        long n = vTamanho > 0 ? vTamanho : 255;
        if (n > 255) return {};
        return "TEXT(" + std::to_string(n) + ")";
    }
    if (vTamanho > 0 && !em({"COUNTER", "AUTOINCREMENT"})) return {};
    if (em({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"})) return "LONGTEXT";
    if (em({"BYTE", "INTEGER1", "TINYINT"})) return "BYTE";
    if (em({"SHORT", "SMALLINT", "INTEGER2"})) return "SHORT";
    if (em({"LONG", "INT", "INTEGER", "INTEGER4"})) return "LONG";
    if (em({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) return "SINGLE";
    if (em({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER"})) return "DOUBLE";
    if (em({"CURRENCY", "MONEY"})) return "CURRENCY";
    if (em({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) return "DATETIME";
    if (em({"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"})) return "YESNO";
    if (em({"COUNTER", "AUTOINCREMENT"})) return "COUNTER";
    return {};
}

struct ColunaDDL {
    std::string Nome;
    std::string Tipo;  // normalizado
    bool NaoNulo = false;
    std::string Padrao;  // literal SQLite
    bool Primaria = false, Unica = false;
    std::string NomeRestricao;
};

struct RestricaoDDL {
    std::string Nome;
    bool Primaria = false;
    std::vector<std::string> Colunas;
};

class AnalisadorDDL {
public:
    AnalisadorDDL(const std::vector<TokenJet>& t, const std::string& vChave) : t_(t), chave_(vChave) {}

    SqlTraduzido fTraduzir() {
        if (fPalavra("CREATE")) {
            ++p_;
            if (fPalavra("TABLE")) return fCriarTabela();
            bool unico = false;
            if (fPalavra("UNIQUE")) {
                unico = true;
                ++p_;
            }
            if (fPalavra("INDEX")) return fCriarIndice(unico);
            pErro(3290, "Erro de sintaxe na instrução CREATE TABLE.");
        }
        if (fPalavra("DROP")) {
            ++p_;
            return fExcluir();
        }
        ++p_;  // ALTER
        return fAlterar();
    }

private:
    const std::vector<TokenJet>& t_;
    const std::string& chave_;
    size_t p_ = 0;

    const TokenJet& fAtual() const { return t_[std::min(p_, t_.size() - 1)]; }
    bool fPalavra(const char* w) const { return fAtual().fPalavra(w); }
    bool fOp(const char* s) const { return fAtual().fOperador(s); }
    [[noreturn]] void pErro(long n, const std::string& d) const { throw ErroTavix(n, d, OrigemJet); }

    void pFim(long vErro, const std::string& vDescricao) {
        if (fOp(";")) ++p_;
        if (fAtual().Tipo != TipoTokenJet::Fim) pErro(vErro, vDescricao);
    }

    std::string fNome(long vErro, const std::string& vDescricao) {
        const TokenJet& a = fAtual();
        if (a.Tipo != TipoTokenJet::Nome || a.Partes.size() != 1 || a.Partes[0].Estrela) pErro(vErro, vDescricao);
        ++p_;
        return a.Partes[0].Texto;
    }

    std::vector<std::string> fListaColunas(long vErro, const std::string& vDescricao, bool vComOrdem) {
        if (!fOp("(")) pErro(vErro, vDescricao);
        ++p_;
        std::vector<std::string> r;
        while (true) {
            std::string c = fNome(vErro, vDescricao);
            if (vComOrdem && fPalavra("DESC")) {
                c += " DESC";
                ++p_;
            } else if (vComOrdem && fPalavra("ASC")) {
                ++p_;
            }
            r.push_back(c);
            if (fOp(",")) {
                ++p_;
                continue;
            }
            break;
        }
        if (!fOp(")")) pErro(vErro, vDescricao);
        ++p_;
        return r;
    }

    // Literal do DEFAULT, já em SQLite.
    std::string fPadrao() {
        const std::string erro = "Erro de sintaxe na definição de campo.";
        bool negativo = false;
        if (fOp("-")) {
            negativo = true;
            ++p_;
        }
        const TokenJet& a = fAtual();
        std::string r;
        if (a.Tipo == TipoTokenJet::Numero)
            r = (negativo ? "-" : "") + a.Texto;
        else if (negativo)
            pErro(3292, erro);
        else if (a.Tipo == TipoTokenJet::Texto)
            r = fCadeiaSQLite(a.Texto);
        else if (a.fPalavra("TRUE") || a.fPalavra("YES"))
            r = "-1";
        else if (a.fPalavra("FALSE") || a.fPalavra("NO"))
            r = "0";
        else if (a.fPalavra("NULL"))
            r = "NULL";
        else if (a.Tipo == TipoTokenJet::Data) {
            // Com o ponto decimal, seja qual for o locale do processo.
            char buf[64];
            auto f = std::to_chars(buf, buf + sizeof buf, *fLerDataLiteralJet(a.Texto), std::chars_format::general, 17);
            r.assign(buf, f.ptr);
        } else {
            pErro(3292, erro);
        }
        ++p_;
        return r;
    }

    ColunaDDL fColuna() {
        const std::string erro = "Erro de sintaxe na definição de campo.";
        ColunaDDL c;
        c.Nome = fNome(3292, erro);
        const TokenJet& tipo = fAtual();
        if (!tipo.fNomeSimples()) pErro(3292, erro);
        std::string palavra = tipo.Partes[0].Texto;
        ++p_;
        long tamanho = 0;
        if (fOp("(")) {
            ++p_;
            const std::string& n = fAtual().Texto;
            if (fAtual().Tipo != TipoTokenJet::Numero || n.size() > 9 ||
                n.find_first_not_of("0123456789") != std::string::npos)
                pErro(3292, erro);
            tamanho = std::stol(n);
            if (tamanho <= 0) pErro(3292, erro);
            ++p_;
            if (fOp(",")) {  // COUNTER(início, passo)
                ++p_;
                if (fAtual().Tipo != TipoTokenJet::Numero) pErro(3292, erro);
                ++p_;
            }
            if (!fOp(")")) pErro(3292, erro);
            ++p_;
        }
        c.Tipo = fTipoNormalizado(palavra, tamanho);
        if (c.Tipo.empty()) pErro(3259, "Tipo de dados de campo inválido.");
        while (true) {
            if (fPalavra("NOT")) {
                ++p_;
                if (!fPalavra("NULL")) pErro(3292, erro);
                ++p_;
                c.NaoNulo = true;
            } else if (fPalavra("NULL")) {
                ++p_;
            } else if (fPalavra("DEFAULT")) {
                ++p_;
                c.Padrao = fPadrao();
            } else if (fPalavra("CONSTRAINT")) {
                ++p_;
                c.NomeRestricao = fNome(3289, "Erro de sintaxe na cláusula CONSTRAINT.");
            } else if (fPalavra("PRIMARY")) {
                ++p_;
                if (!fPalavra("KEY")) pErro(3289, "Erro de sintaxe na cláusula CONSTRAINT.");
                ++p_;
                c.Primaria = true;
            } else if (fPalavra("UNIQUE")) {
                ++p_;
                c.Unica = true;
            } else {
                break;
            }
        }
        return c;
    }

    RestricaoDDL fRestricaoTabela() {
        const std::string erro = "Erro de sintaxe na cláusula CONSTRAINT.";
        RestricaoDDL r;
        if (fPalavra("CONSTRAINT")) {
            ++p_;
            r.Nome = fNome(3289, erro);
        }
        if (fPalavra("PRIMARY")) {
            ++p_;
            if (!fPalavra("KEY")) pErro(3289, erro);
            ++p_;
            r.Primaria = true;
        } else if (fPalavra("UNIQUE")) {
            ++p_;
        } else {
            pErro(3289, erro + " (só PRIMARY KEY e UNIQUE são suportadas.)");
        }
        r.Colunas = fListaColunas(3289, erro, false);
        return r;
    }

    static std::string fLista(const std::vector<std::string>& v) {
        std::string r;
        for (size_t k = 0; k < v.size(); ++k) r += (k ? ", " : "") + fParteSQLite(v[k]);
        return r;
    }

    static std::string fDeclaracaoColuna(const ColunaDDL& c) {
        std::string r = fParteSQLite(c.Nome) + " " + fDeclaracaoSQLite(c.Tipo);
        if (c.NaoNulo && c.Tipo != "COUNTER") r += " NOT NULL";
        if (!c.Padrao.empty()) r += " DEFAULT " + c.Padrao;
        return r;
    }

    SqlTraduzido fCriarTabela() {
        const std::string erro = "Erro de sintaxe na instrução CREATE TABLE.";
        ++p_;
        DefinicaoJet d;
        d.Op = DefinicaoJet::Operacao::CriarTabela;
        d.Tabela = fNome(3290, erro);
        if (!fOp("(")) pErro(3290, erro);
        ++p_;
        std::vector<ColunaDDL> colunas;
        std::vector<RestricaoDDL> restricoes;
        while (true) {
            if (fPalavra("CONSTRAINT") || fPalavra("PRIMARY") || fPalavra("UNIQUE")) {
                restricoes.push_back(fRestricaoTabela());
            } else {
                ColunaDDL c = fColuna();
                if (c.Primaria || c.Unica) {
                    RestricaoDDL r;
                    r.Nome = c.NomeRestricao;
                    r.Primaria = c.Primaria;
                    r.Colunas = {c.Nome};
                    restricoes.push_back(r);
                }
                colunas.push_back(std::move(c));
            }
            if (fOp(",")) {
                ++p_;
                continue;
            }
            break;
        }
        if (!fOp(")")) pErro(3290, erro);
        ++p_;
        pFim(3290, erro);
        if (colunas.empty()) pErro(3290, erro);
        const ColunaDDL* contador = nullptr;
        for (const auto& c : colunas) {
            if (c.Tipo != "COUNTER") continue;
            if (contador) pErro(3290, erro + " (só um campo COUNTER por tabela.)");
            contador = &c;
        }
        int primarias = 0;
        for (const auto& r : restricoes) primarias += r.Primaria ? 1 : 0;
        if (primarias > 1) pErro(3290, erro + " (mais de uma chave primária.)");

        std::string sql = "CREATE TABLE " + fParteSQLite(d.Tabela) + " (";
        for (size_t k = 0; k < colunas.size(); ++k) {
            const ColunaDDL& c = colunas[k];
            sql += (k ? ", " : "") + fDeclaracaoColuna(c);
            // Tipo e restrições da coluna; a chave primária da tabela marca cada coluna dela.
            std::string def = c.Tipo;
            if (c.NaoNulo) def += " NOT NULL";
            if (!c.Padrao.empty()) def += " DEFAULT " + c.Padrao;
            bool primaria = false, unica = false;
            for (const auto& r : restricoes)
                for (const auto& nome : r.Colunas)
                    if (fMaiusculasAscii(nome) == fMaiusculasAscii(c.Nome)) {
                        if (r.Primaria)
                            primaria = true;
                        else if (r.Colunas.size() == 1)
                            unica = true;
                    }
            if (primaria) def += " PRIMARY KEY";
            if (unica) def += " UNIQUE";
            d.Definicoes.emplace_back(c.Nome, def);
        }
        for (const auto& r : restricoes) {
            bool soContador =
                contador && r.Colunas.size() == 1 && fMaiusculasAscii(r.Colunas[0]) == fMaiusculasAscii(contador->Nome);
            if (r.Primaria || d.Coluna.empty()) {
                d.Coluna = r.Nome.empty() ? (r.Primaria ? "PrimaryKey" : "Index_" + r.Colunas[0]) : r.Nome;
                d.Colunas = r.Colunas;
                d.Primario = r.Primaria;
                d.Unico = true;
            }
            if (soContador) continue;  // o COUNTER já é a chave do SQLite
            // Com COUNTER na tabela a chave primária do Jet fica como UNIQUE no SQLite.
            if (r.Primaria && !contador)
                sql += ", PRIMARY KEY (" + fLista(r.Colunas) + ")";
            else
                sql += ", UNIQUE (" + fLista(r.Colunas) + ")";
        }
        sql += ")";
        SqlTraduzido t;
        t.Tipo = SqlTraduzido::Natureza::Definicao;
        t.Texto = std::move(sql);
        t.Tabela = d.Tabela;
        t.Definicao = std::move(d);
        return t;
    }

    SqlTraduzido fCriarIndice(bool vUnico) {
        const std::string erro = "Erro de sintaxe na instrução CREATE INDEX.";
        ++p_;
        DefinicaoJet d;
        d.Op = DefinicaoJet::Operacao::CriarIndice;
        d.Unico = vUnico;
        d.Coluna = fNome(3291, erro);
        if (!fPalavra("ON")) pErro(3291, erro);
        ++p_;
        d.Tabela = fNome(3291, erro);
        d.Colunas = fListaColunas(3291, erro, true);
        if (fPalavra("WITH")) {
            ++p_;
            bool algum = false;
            while (true) {
                if (fPalavra("PRIMARY")) {
                    d.Primario = d.Unico = true;
                    ++p_;
                } else if (fPalavra("DISALLOW")) {
                    ++p_;
                    if (!fPalavra("NULL")) pErro(3291, erro);
                    ++p_;
                    d.NaoNulo = true;
                } else if (fPalavra("IGNORE")) {
                    ++p_;
                    if (!fPalavra("NULL")) pErro(3291, erro);
                    ++p_;
                    d.IgnorarNulos = true;
                } else {
                    break;
                }
                algum = true;
            }
            if (!algum) pErro(3291, erro);
        }
        pFim(3291, erro);
        SqlTraduzido t;
        t.Tipo = SqlTraduzido::Natureza::Definicao;
        t.Tabela = d.Tabela;
        t.Definicao = std::move(d);
        return t;
    }

    SqlTraduzido fExcluir() {
        const std::string erro = "Erro de sintaxe na instrução DROP TABLE ou DROP INDEX.";
        DefinicaoJet d;
        SqlTraduzido t;
        t.Tipo = SqlTraduzido::Natureza::Definicao;
        if (fPalavra("TABLE")) {
            ++p_;
            d.Op = DefinicaoJet::Operacao::ExcluirTabela;
            d.Tabela = fNome(3295, erro);
            t.Texto = "DROP TABLE " + fParteSQLite(d.Tabela);
        } else if (fPalavra("INDEX")) {
            ++p_;
            d.Op = DefinicaoJet::Operacao::ExcluirIndice;
            d.Coluna = fNome(3295, erro);
            if (!fPalavra("ON")) pErro(3295, erro);
            ++p_;
            d.Tabela = fNome(3295, erro);
        } else {
            pErro(3295, erro);
        }
        pFim(3295, erro);
        t.Tabela = d.Tabela;
        t.Definicao = std::move(d);
        return t;
    }

    SqlTraduzido fAlterar() {
        const std::string erro = "Erro de sintaxe na instrução ALTER TABLE.";
        if (!fPalavra("TABLE")) pErro(3293, erro);
        ++p_;
        DefinicaoJet d;
        d.Tabela = fNome(3293, erro);
        SqlTraduzido t;
        t.Tipo = SqlTraduzido::Natureza::Definicao;
        t.Tabela = d.Tabela;
        if (fPalavra("ADD")) {
            ++p_;
            if (fPalavra("CONSTRAINT") || fPalavra("PRIMARY") || fPalavra("UNIQUE")) {
                RestricaoDDL r = fRestricaoTabela();
                d.Op = DefinicaoJet::Operacao::AdicionarRestricao;
                d.Coluna = r.Nome.empty() ? (r.Primaria ? "PrimaryKey" : "Index_" + r.Colunas[0]) : r.Nome;
                d.Colunas = r.Colunas;
                d.Primario = r.Primaria;
                d.Unico = true;
            } else {
                if (fPalavra("COLUMN")) ++p_;
                ColunaDDL c = fColuna();
                d.Op = DefinicaoJet::Operacao::AdicionarColuna;
                pColunaNaDefinicao(c, d);
                bool direto = c.Tipo != "COUNTER" && !(c.NaoNulo && c.Padrao.empty()) && !c.Primaria && !c.Unica;
                if (direto) t.Texto = "ALTER TABLE " + fParteSQLite(d.Tabela) + " ADD COLUMN " + fDeclaracaoColuna(c);
            }
        } else if (fPalavra("ALTER")) {
            ++p_;
            if (fPalavra("COLUMN")) ++p_;
            ColunaDDL c = fColuna();
            d.Op = DefinicaoJet::Operacao::AlterarColuna;
            pColunaNaDefinicao(c, d);
        } else if (fPalavra("DROP")) {
            ++p_;
            if (fPalavra("CONSTRAINT")) {
                ++p_;
                d.Op = DefinicaoJet::Operacao::ExcluirIndice;
                d.Coluna = fNome(3293, erro);
            } else {
                if (fPalavra("COLUMN")) ++p_;
                d.Op = DefinicaoJet::Operacao::ExcluirColuna;
                d.Coluna = fNome(3293, erro);
            }
        } else {
            pErro(3293, erro);
        }
        pFim(3293, erro);
        t.Definicao = std::move(d);
        return t;
    }

    static void pColunaNaDefinicao(const ColunaDDL& c, DefinicaoJet& d) {
        d.Coluna = c.Nome;
        d.TipoJet = c.Tipo;
        d.NaoNulo = c.NaoNulo;
        d.ValorPadrao = c.Padrao;
        d.Primario = c.Primaria;
        d.Unico = c.Primaria || c.Unica;
    }
};

}  // namespace

SqlTraduzido fTraduzirDDL(const std::vector<TokenJet>& vTokens, const std::string& vChave) {
    AnalisadorDDL a(vTokens, vChave);
    return a.fTraduzir();
}

}  // namespace tavix
