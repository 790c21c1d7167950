// Árvore e analisador dos comandos DML do Jet (SELECT, INSERT, UPDATE, DELETE) sobre a chave tokenizada.
#include "data/motor/JetParser.h"

#include <algorithm>
#include <charconv>
#include <array>

#include "comum/Erro.h"

namespace tavix {

namespace {

constexpr const char* OrigemJet = "DAO.Database";

bool fEm(const std::string& v, std::initializer_list<const char*> lista) {
    for (auto* s : lista)
        if (v == s) return true;
    return false;
}

class Analisador {
public:
    Analisador(const std::vector<TokenJet>& vTokens, const std::string& vChave) : t_(vTokens), chave_(vChave) {}

    ComandoJet fComando() {
        ComandoJet c;
        const TokenJet& a = fAtual();
        if (a.Tipo == TipoTokenJet::Fim)
            pErro(3129, "Instrução SQL inválida; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' esperado.");
        if (a.Tipo == TipoTokenJet::Nome && !a.Partes.back().Estrela && fFimDoComando(1) && !fPalavraReservadaJet(a)) {
            c.Tipo = ComandoJet::Classe::SoTabela;
            c.Tabela = a.Partes;
            ++p_;
        } else if (fPalavra("SELECT")) {
            c.Tipo = ComandoJet::Classe::Select;
            c.Consulta = fSelect();
        } else if (fPalavra("INSERT")) {
            c.Tipo = ComandoJet::Classe::Insert;
            pInsert(c);
        } else if (fPalavra("UPDATE")) {
            c.Tipo = ComandoJet::Classe::Update;
            pUpdate(c);
        } else if (fPalavra("DELETE")) {
            c.Tipo = ComandoJet::Classe::Delete;
            pDelete(c);
        } else {
            pErro(3129, "Instrução SQL inválida; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' esperado.");
        }
        if (fOp(";")) ++p_;
        if (fAtual().Tipo != TipoTokenJet::Fim) pErro(3142, "Caracteres encontrados após o final da instrução SQL.");
        return c;
    }

private:
    const std::vector<TokenJet>& t_;
    const std::string& chave_;
    size_t p_ = 0;
    size_t inicioExpr_ = 0;

    const TokenJet& fAtual() const { return t_[std::min(p_, t_.size() - 1)]; }
    const TokenJet& fAdiante(size_t k) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
    bool fPalavra(const char* w) const { return fAtual().fPalavra(w); }
    bool fOp(const char* s) const { return fAtual().fOperador(s); }
    bool fFimDoComando(size_t k) const {
        const TokenJet& x = fAdiante(k);
        if (x.Tipo == TipoTokenJet::Fim) return true;
        return x.fOperador(";") && fAdiante(k + 1).Tipo == TipoTokenJet::Fim;
    }

    [[noreturn]] void pErro(long vNumero, const std::string& vDescricao) const {
        throw ErroTavix(vNumero, vDescricao, OrigemJet);
    }

    std::string fTrechoExpressao() const {
        size_t ini = t_[std::min(inicioExpr_, t_.size() - 1)].Posicao;
        const TokenJet& a = fAtual();
        size_t fim = a.Tipo == TipoTokenJet::Fim ? chave_.size() : a.Posicao + a.fTextoChave().size();
        if (fim < ini) fim = ini;
        std::string r = chave_.substr(ini, fim - ini);
        if (r.size() > 200) r = r.substr(0, 200) + "...";
        return r;
    }

    [[noreturn]] void pErroExpressao() const {
        pErro(3075, "Erro de sintaxe (operador faltando) na expressão de consulta '" + fTrechoExpressao() + "'.");
    }

    void pEsperarOp(const char* s, long vErro, const std::string& vDescricao) {
        if (!fOp(s)) {
            if (vErro == 3075) pErroExpressao();
            pErro(vErro, vDescricao);
        }
        ++p_;
    }

    static PExprJet fNovo(ExprJet::Classe vTipo) {
        auto e = std::make_unique<ExprJet>();
        e->Tipo = vTipo;
        return e;
    }
    [[noreturn]] static void pErroComplexo() { throw ErroTavix(3360, "A consulta é muito complexa.", OrigemJet); }
    // Altura do nó pelos filhos; além do limite, a conversão e a escrita recursariam fundo demais.
    static PExprJet fFechar(PExprJet e) {
        int h = 0;
        for (const auto& f : e->Filhos)
            if (f) h = std::max(h, f->Profundidade);
        e->Profundidade = h + 1;
        if (e->Profundidade > LimiteProfundidadeJet) pErroComplexo();
        return e;
    }
    static PExprJet fBin(std::string vOp, PExprJet a, PExprJet b) {
        auto e = fNovo(ExprJet::Classe::Binario);
        e->Texto = std::move(vOp);
        e->Filhos.push_back(std::move(a));
        e->Filhos.push_back(std::move(b));
        return fFechar(std::move(e));
    }
    // Um nível de recursão do analisador (expressão, NOT, sinal, subconsulta, junção entre parênteses).
    struct Nivel {
        int& N;
        explicit Nivel(int& n) : N(n) {
            if (++N > LimiteAninhamentoJet) {
                --N;
                pErroComplexo();
            }
        }
        ~Nivel() { --N; }
    };
    int nivel_ = 0;

    // ---- expressões (precedência do Jet, da mais fraca para a mais forte) ----
    PExprJet fExpr() {
        Nivel n(nivel_);
        return fImp();
    }

    PExprJet fImp() {
        auto l = fEqv();
        while (fPalavra("IMP")) {
            ++p_;
            l = fBin("IMP", std::move(l), fEqv());
        }
        return l;
    }
    PExprJet fEqv() {
        auto l = fXor();
        while (fPalavra("EQV")) {
            ++p_;
            l = fBin("EQV", std::move(l), fXor());
        }
        return l;
    }
    PExprJet fXor() {
        auto l = fOu();
        while (fPalavra("XOR")) {
            ++p_;
            l = fBin("XOR", std::move(l), fOu());
        }
        return l;
    }
    PExprJet fOu() {
        auto l = fE();
        while (fPalavra("OR")) {
            ++p_;
            l = fBin("OR", std::move(l), fE());
        }
        return l;
    }
    PExprJet fE() {
        auto l = fNao();
        while (fPalavra("AND")) {
            ++p_;
            l = fBin("AND", std::move(l), fNao());
        }
        return l;
    }
    PExprJet fNao() {
        if (fPalavra("NOT")) {
            Nivel n(nivel_);
            ++p_;
            auto e = fNovo(ExprJet::Classe::Unario);
            e->Texto = "NOT";
            e->Filhos.push_back(fNao());
            return fFechar(std::move(e));
        }
        return fComparacao();
    }
    PExprJet fComparacao() {
        auto l = fConcat();
        while (true) {
            const TokenJet& a = fAtual();
            if (a.Tipo == TipoTokenJet::Operador && fEm(a.Texto, {"=", "<>", "<", ">", "<=", ">="})) {
                std::string op = a.Texto;
                ++p_;
                l = fBin(op, std::move(l), fConcat());
                continue;
            }
            if (fPalavra("IS")) {
                ++p_;
                auto e = fNovo(ExprJet::Classe::EhNulo);
                if (fPalavra("NOT")) {
                    e->Nao = true;
                    ++p_;
                }
                if (!fPalavra("NULL")) pErroExpressao();
                ++p_;
                e->Filhos.push_back(std::move(l));
                l = fFechar(std::move(e));
                continue;
            }
            bool nao = false;
            if (fPalavra("NOT") &&
                (fAdiante(1).fPalavra("LIKE") || fAdiante(1).fPalavra("IN") || fAdiante(1).fPalavra("BETWEEN"))) {
                nao = true;
                ++p_;
            }
            if (fPalavra("LIKE")) {
                ++p_;
                auto e = fNovo(ExprJet::Classe::Como);
                e->Nao = nao;
                e->Filhos.push_back(std::move(l));
                e->Filhos.push_back(fConcat());
                l = fFechar(std::move(e));
                continue;
            }
            if (fPalavra("IN")) {
                ++p_;
                auto e = fNovo(ExprJet::Classe::Em);
                e->Nao = nao;
                e->Filhos.push_back(std::move(l));
                pEsperarOp("(", 3075, {});
                if (fPalavra("SELECT")) {
                    e->Sub = fSelect();
                } else {
                    e->Filhos.push_back(fExpr());
                    while (fOp(",")) {
                        ++p_;
                        e->Filhos.push_back(fExpr());
                    }
                }
                pEsperarOp(")", 3075, {});
                l = fFechar(std::move(e));
                continue;
            }
            if (fPalavra("BETWEEN")) {
                ++p_;
                auto e = fNovo(ExprJet::Classe::Entre);
                e->Nao = nao;
                e->Filhos.push_back(std::move(l));
                e->Filhos.push_back(fConcat());
                if (!fPalavra("AND")) pErroExpressao();
                ++p_;
                e->Filhos.push_back(fConcat());
                l = fFechar(std::move(e));
                continue;
            }
            if (nao) pErroExpressao();
            return l;
        }
    }
    PExprJet fConcat() {
        auto l = fSoma();
        while (fOp("&")) {
            ++p_;
            l = fBin("&", std::move(l), fSoma());
        }
        return l;
    }
    PExprJet fSoma() {
        auto l = fMod();
        while (fOp("+") || fOp("-")) {
            std::string op = fAtual().Texto;
            ++p_;
            l = fBin(op, std::move(l), fMod());
        }
        return l;
    }
    PExprJet fMod() {
        auto l = fDivInt();
        while (fPalavra("MOD")) {
            ++p_;
            l = fBin("MOD", std::move(l), fDivInt());
        }
        return l;
    }
    PExprJet fDivInt() {
        auto l = fMul();
        while (fOp("\\")) {
            ++p_;
            l = fBin("\\", std::move(l), fMul());
        }
        return l;
    }
    PExprJet fMul() {
        auto l = fUnario();
        while (fOp("*") || fOp("/")) {
            std::string op = fAtual().Texto;
            ++p_;
            l = fBin(op, std::move(l), fUnario());
        }
        return l;
    }
    PExprJet fUnario() {
        if (fOp("-") || fOp("+")) {
            Nivel n(nivel_);
            std::string op = fAtual().Texto;
            ++p_;
            auto e = fNovo(ExprJet::Classe::Unario);
            e->Texto = op;
            e->Filhos.push_back(fUnario());
            return fFechar(std::move(e));
        }
        return fPot();
    }
    PExprJet fPot() {
        auto l = fPrimario();
        while (fOp("^")) {
            ++p_;
            PExprJet r;
            if (fOp("-") || fOp("+")) {
                std::string op = fAtual().Texto;
                ++p_;
                r = fNovo(ExprJet::Classe::Unario);
                r->Texto = op;
                r->Filhos.push_back(fPrimario());
                r = fFechar(std::move(r));
            } else {
                r = fPrimario();
            }
            l = fBin("^", std::move(l), std::move(r));
        }
        return l;
    }
    PExprJet fPrimario() {
        const TokenJet& a = fAtual();
        switch (a.Tipo) {
        case TipoTokenJet::Marcador: {
            auto e = fNovo(ExprJet::Classe::Marcador);
            e->Texto = a.Texto;
            e->Numero = a.NumeroMarcador;
            ++p_;
            return e;
        }
        case TipoTokenJet::Numero: {
            auto e = fNovo(ExprJet::Classe::Numero);
            e->Texto = a.Texto;
            ++p_;
            return e;
        }
        case TipoTokenJet::Texto: {
            auto e = fNovo(ExprJet::Classe::Cadeia);
            e->Texto = a.Texto;
            ++p_;
            return e;
        }
        case TipoTokenJet::Data: {
            auto d = fLerDataLiteralJet(a.Texto);
            auto e = fNovo(ExprJet::Classe::Numero);
            // Com o ponto decimal, seja qual for o locale do processo.
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, d ? *d : 0.0, std::chars_format::general, 17);
            e->Texto.assign(buf, r.ptr);
            ++p_;
            return e;
        }
        case TipoTokenJet::Operador:
            if (a.Texto == "(") {
                ++p_;
                if (fPalavra("SELECT")) {
                    auto e = fNovo(ExprJet::Classe::SubConsulta);
                    e->Sub = fSelect();
                    pEsperarOp(")", 3075, {});
                    return e;
                }
                auto e = fNovo(ExprJet::Classe::Parenteses);
                e->Filhos.push_back(fExpr());
                pEsperarOp(")", 3075, {});
                return fFechar(std::move(e));
            }
            pErroExpressao();
        case TipoTokenJet::Nome: {
            if (a.fPalavra("NULL")) {
                ++p_;
                return fNovo(ExprJet::Classe::Nulo);
            }
            if (a.fPalavra("TRUE") || a.fPalavra("FALSE")) {
                auto e = fNovo(ExprJet::Classe::Booleano);
                e->Numero = a.fPalavra("TRUE") ? 1 : 0;
                ++p_;
                return e;
            }
            if (a.fPalavra("EXISTS") && fAdiante(1).fOperador("(")) {
                p_ += 2;
                if (!fPalavra("SELECT")) pErroExpressao();
                auto e = fNovo(ExprJet::Classe::Existe);
                e->Sub = fSelect();
                pEsperarOp(")", 3075, {});
                return e;
            }
            if (a.fNomeSimples() && fAdiante(1).fOperador("(")) {
                std::string nome = fMaiusculasAscii(a.Partes[0].Texto);
                if (fPalavraReservadaJet(a) && !fEm(nome, {"LEFT", "RIGHT", "ASC"})) pErroExpressao();
                p_ += 2;
                auto e = fNovo(ExprJet::Classe::Funcao);
                e->Texto = nome;
                if (!fOp(")")) {
                    if (fOp("*")) {
                        ++p_;
                        e->Filhos.push_back(fNovo(ExprJet::Classe::Estrela));
                    } else {
                        e->Filhos.push_back(fExpr());
                        while (fOp(",")) {
                            ++p_;
                            e->Filhos.push_back(fExpr());
                        }
                    }
                }
                pEsperarOp(")", 3075, {});
                return fFechar(std::move(e));
            }
            if (a.Partes.back().Estrela || fPalavraReservadaJet(a)) pErroExpressao();
            auto e = fNovo(ExprJet::Classe::Coluna);
            e->Partes = a.Partes;
            ++p_;
            return e;
        }
        default:
            pErroExpressao();
        }
    }

    // ---- SELECT ----
    std::unique_ptr<SelectJet> fSelect() {
        Nivel n(nivel_);
        auto s = std::make_unique<SelectJet>();
        ++p_;  // SELECT
        if (fPalavra("ALL") || fPalavra("DISTINCTROW"))
            ++p_;
        else if (fPalavra("DISTINCT")) {
            s->Distinto = true;
            ++p_;
        }
        if (fPalavra("TOP")) {
            ++p_;
            const TokenJet& n = fAtual();
            if (n.Tipo != TipoTokenJet::Numero || n.Texto.find_first_not_of("0123456789") != std::string::npos ||
                n.Texto.size() > 15)
                pErro(3141, fTextoErroSelect());
            s->Topo = std::stoll(n.Texto);
            ++p_;
            if (fPalavra("PERCENT")) pErro(3141, fTextoErroSelect() + " (TOP n PERCENT não é suportado.)");
        }
        while (true) {
            ItemSelectJet it;
            const TokenJet& a = fAtual();
            if (a.fOperador("*")) {
                it.Expr = fNovo(ExprJet::Classe::Estrela);
                ++p_;
            } else if (a.Tipo == TipoTokenJet::Nome && a.Partes.back().Estrela) {
                it.Expr = fNovo(ExprJet::Classe::Estrela);
                it.Expr->Partes = a.Partes;
                it.Expr->Partes.pop_back();
                ++p_;
            } else {
                if (a.Tipo == TipoTokenJet::Fim || a.fPalavra("FROM")) pErro(3141, fTextoErroSelect());
                inicioExpr_ = p_;
                it.Expr = fExpr();
                if (fPalavra("AS")) {
                    ++p_;
                    const TokenJet& n = fAtual();
                    if (n.Tipo != TipoTokenJet::Nome || n.Partes.size() != 1 || n.Partes[0].Estrela ||
                        (!n.Partes[0].Colchetes && fPalavraReservadaJet(n)))
                        pErro(3141, fTextoErroSelect());
                    it.Apelido = n.Partes[0].Texto;
                    it.ApelidoColchetes = n.Partes[0].Colchetes;
                    ++p_;
                }
            }
            s->Itens.push_back(std::move(it));
            if (fOp(",")) {
                ++p_;
                continue;
            }
            break;
        }
        if (fPalavra("INTO")) pErro(3141, fTextoErroSelect() + " (SELECT ... INTO não é suportado.)");
        if (fPalavra("FROM")) {
            ++p_;
            while (true) {
                s->De.push_back(fFonte());
                if (fOp(",")) {
                    ++p_;
                    continue;
                }
                break;
            }
        }
        if (fPalavra("WHERE")) {
            ++p_;
            inicioExpr_ = p_;
            s->Onde = fExpr();
        }
        if (fPalavra("GROUP")) {
            ++p_;
            if (!fPalavra("BY")) pErro(3141, fTextoErroSelect());
            ++p_;
            while (true) {
                inicioExpr_ = p_;
                s->Agrupar.push_back(fExpr());
                if (fOp(",")) {
                    ++p_;
                    continue;
                }
                break;
            }
        }
        if (fPalavra("HAVING")) {
            ++p_;
            inicioExpr_ = p_;
            s->Tendo = fExpr();
        }
        if (fPalavra("UNION")) {
            ++p_;
            if (fPalavra("ALL")) {
                s->UniaoTodos = true;
                ++p_;
            }
            if (!fPalavra("SELECT")) pErro(3141, fTextoErroSelect());
            s->Uniao = fSelect();
            return s;
        }
        if (fPalavra("ORDER")) {
            ++p_;
            if (!fPalavra("BY")) pErro(3138, "Erro de sintaxe na cláusula ORDER BY.");
            ++p_;
            while (true) {
                OrdemJet o;
                if (fAtual().Tipo == TipoTokenJet::Fim) pErro(3138, "Erro de sintaxe na cláusula ORDER BY.");
                inicioExpr_ = p_;
                o.Expr = fExpr();
                if (fPalavra("DESC")) {
                    o.Desc = true;
                    ++p_;
                } else if (fPalavra("ASC")) {
                    ++p_;
                }
                s->Ordem.push_back(std::move(o));
                if (fOp(",")) {
                    ++p_;
                    continue;
                }
                break;
            }
        }
        const TokenJet& a = fAtual();
        if (!(a.Tipo == TipoTokenJet::Fim || a.fOperador(")") || a.fOperador(";"))) {
            if (a.Tipo == TipoTokenJet::Nome && !fPalavraReservadaJet(a)) pErroExpressao();
            pErro(3141, fTextoErroSelect());
        }
        return s;
    }

    static std::string fTextoErroSelect() {
        return "A instrução SELECT inclui uma palavra reservada ou um nome de argumento que foi digitado "
               "incorretamente ou está faltando, ou a pontuação está incorreta.";
    }
    static std::string fTextoErroFrom() { return "Erro de sintaxe na cláusula FROM."; }

    PFonteJet fFonte() {
        Nivel n(nivel_);
        auto l = fFontePrimaria();
        while (true) {
            std::string tipo;
            if (fPalavra("INNER"))
                tipo = "INNER";
            else if (fPalavra("LEFT"))
                tipo = "LEFT";
            else if (fPalavra("RIGHT"))
                tipo = "RIGHT";
            else
                break;
            ++p_;
            if (tipo != "INNER" && fPalavra("OUTER")) ++p_;
            if (!fPalavra("JOIN")) pErro(3131, fTextoErroFrom());
            ++p_;
            auto j = std::make_unique<FonteJet>();
            j->Tipo = FonteJet::Classe::Juncao;
            j->TipoJuncao = tipo;
            j->Esquerda = std::move(l);
            j->Direita = fFontePrimaria();
            if (!fPalavra("ON")) pErro(3131, fTextoErroFrom());
            ++p_;
            inicioExpr_ = p_;
            j->Condicao = fExpr();
            l = std::move(j);
        }
        return l;
    }

    PFonteJet fFontePrimaria() {
        auto f = std::make_unique<FonteJet>();
        const TokenJet& a = fAtual();
        if (a.fOperador("(")) {
            ++p_;
            if (fPalavra("SELECT")) {
                f->Tipo = FonteJet::Classe::SubConsulta;
                f->Sub = fSelect();
                if (!fOp(")")) pErro(3131, fTextoErroFrom());
                ++p_;
                pApelido(*f);
                return f;
            }
            f->Tipo = FonteJet::Classe::Parenteses;
            f->Esquerda = fFonte();
            if (!fOp(")")) pErro(3131, fTextoErroFrom());
            ++p_;
            return f;
        }
        if (a.Tipo != TipoTokenJet::Nome || a.Partes.back().Estrela || fPalavraReservadaJet(a))
            pErro(3131, fTextoErroFrom());
        f->Tipo = FonteJet::Classe::Tabela;
        f->Nome = a.Partes;
        ++p_;
        pApelido(*f);
        return f;
    }

    void pApelido(FonteJet& f) {
        bool comAs = false;
        if (fPalavra("AS")) {
            comAs = true;
            ++p_;
        }
        const TokenJet& n = fAtual();
        if (n.Tipo == TipoTokenJet::Nome && n.Partes.size() == 1 && !n.Partes[0].Estrela &&
            (n.Partes[0].Colchetes || !fPalavraReservadaJet(n))) {
            f.Apelido = n.Partes[0].Texto;
            ++p_;
        } else if (comAs) {
            pErro(3131, fTextoErroFrom());
        }
    }

    // ---- INSERT, UPDATE, DELETE ----
    void pInsert(ComandoJet& c) {
        const std::string erro = "Erro de sintaxe na instrução INSERT INTO.";
        ++p_;
        if (!fPalavra("INTO")) pErro(3134, erro);
        ++p_;
        const TokenJet& n = fAtual();
        if (n.Tipo != TipoTokenJet::Nome || n.Partes.back().Estrela || fPalavraReservadaJet(n)) pErro(3134, erro);
        c.Tabela = n.Partes;
        ++p_;
        if (fOp("(")) {
            ++p_;
            while (true) {
                const TokenJet& col = fAtual();
                if (col.Tipo != TipoTokenJet::Nome || col.Partes.back().Estrela || fPalavraReservadaJet(col))
                    pErro(3134, erro);
                c.Colunas.push_back(col.Partes);
                ++p_;
                if (fOp(",")) {
                    ++p_;
                    continue;
                }
                break;
            }
            if (!fOp(")")) pErro(3134, erro);
            ++p_;
        }
        if (fPalavra("VALUES")) {
            ++p_;
            if (!fOp("(")) pErro(3134, erro);
            ++p_;
            while (true) {
                inicioExpr_ = p_;
                c.Valores.push_back(fExpr());
                if (fOp(",")) {
                    ++p_;
                    continue;
                }
                break;
            }
            if (!fOp(")")) pErro(3134, erro);
            ++p_;
            if (!c.Colunas.empty() && c.Colunas.size() != c.Valores.size())
                pErro(3346, "O número de valores da consulta e o número de campos de destino não coincidem.");
        } else if (fPalavra("SELECT")) {
            c.Consulta = fSelect();
        } else {
            pErro(3134, erro);
        }
    }

    void pUpdate(ComandoJet& c) {
        const std::string erro = "Erro de sintaxe na instrução UPDATE.";
        ++p_;
        if (fPalavra("SET")) pErro(3144, erro);
        try {
            c.Alvo = fFonte();
        } catch (const ErroTavix& e) {
            if (e.Numero() == 3131) pErro(3144, erro);
            throw;
        }
        if (!fPalavra("SET")) pErro(3144, erro);
        ++p_;
        while (true) {
            const TokenJet& col = fAtual();
            if (col.Tipo != TipoTokenJet::Nome || col.Partes.back().Estrela || fPalavraReservadaJet(col))
                pErro(3144, erro);
            AtribuicaoJet at;
            at.Coluna = col.Partes;
            ++p_;
            if (!fOp("=")) pErro(3144, erro);
            ++p_;
            inicioExpr_ = p_;
            at.Valor = fExpr();
            c.Atribuicoes.push_back(std::move(at));
            if (fOp(",")) {
                ++p_;
                continue;
            }
            break;
        }
        if (fPalavra("WHERE")) {
            ++p_;
            inicioExpr_ = p_;
            c.Onde = fExpr();
        }
    }

    void pDelete(ComandoJet& c) {
        const std::string erro =
            "Instrução SQL inválida; 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT' ou 'UPDATE' esperado.";
        ++p_;
        if (fOp("*")) {
            ++p_;
        } else if (fAtual().Tipo == TipoTokenJet::Nome && fAtual().Partes.back().Estrela) {
            c.TabelaExcluir = fAtual().Partes;
            c.TabelaExcluir.pop_back();
            ++p_;
        } else if (fAtual().Tipo == TipoTokenJet::Nome && !fPalavraReservadaJet(fAtual())) {
            c.TabelaExcluir = fAtual().Partes;
            ++p_;
        }
        if (!fPalavra("FROM")) pErro(3128, "Especifique a tabela que contém os registros que você deseja excluir.");
        ++p_;
        try {
            c.Alvo = fFonte();
        } catch (const ErroTavix& e) {
            if (e.Numero() == 3131) pErro(3129, erro);
            throw;
        }
        if (fPalavra("WHERE")) {
            ++p_;
            inicioExpr_ = p_;
            c.Onde = fExpr();
        }
    }
};

}  // namespace

bool fPalavraReservadaJet(const TokenJet& vToken) {
    if (!vToken.fNomeSimples()) return false;
    static const std::array<const char*, 42> palavras = {
        "SELECT", "FROM",   "WHERE", "GROUP",    "ORDER",       "BY",   "HAVING", "ON",      "AND", "OR",     "NOT",
        "XOR",    "EQV",    "IMP",   "MOD",      "LIKE",        "IN",   "IS",     "BETWEEN", "AS",  "JOIN",   "INNER",
        "OUTER",  "UNION",  "ALL",   "DISTINCT", "DISTINCTROW", "TOP",  "INTO",   "VALUES",  "SET", "UPDATE", "DELETE",
        "INSERT", "EXISTS", "NULL",  "TRUE",     "FALSE",       "LEFT", "RIGHT",  "ASC",     "DESC"};
    std::string u = fMaiusculasAscii(vToken.Partes[0].Texto);
    for (auto* w : palavras)
        if (u == w) return true;
    return false;
}

ComandoJet fAnalisarComandoJet(const std::vector<TokenJet>& vTokens, const std::string& vChave) {
    Analisador a(vTokens, vChave);
    return a.fComando();
}

}  // namespace tavix
