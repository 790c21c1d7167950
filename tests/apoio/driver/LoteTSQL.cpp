// Reescrita do T-SQL para o SQLite do servidor de teste (sem dependências: entra também no driver de teste).
#include "LoteTSQL.h"

#include <cctype>

namespace tavix::teste {

namespace {

std::string fMaiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string fAparado(const std::string& s) {
    const size_t i = s.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return {};
    return s.substr(i, s.find_last_not_of(" \t\r\n") - i + 1);
}

std::string fTrocar(std::string s, const std::string& de, const std::string& para) {
    for (size_t p = 0; (p = s.find(de, p)) != std::string::npos; p += para.size()) s.replace(p, de.size(), para);
    return s;
}

// Troca sem caixa (as palavras do T-SQL vêm em qualquer caixa).
std::string fTrocarSemCaixa(std::string s, const std::string& de, const std::string& para) {
    const std::string m = fMaiusculas(de);
    for (size_t p = 0; (p = fMaiusculas(s).find(m, p)) != std::string::npos; p += para.size())
        s.replace(p, de.size(), para);
    return s;
}

// "(SELECT TOP n ...)" → "(SELECT ... LIMIT n)"; o fim é o parêntese que fecha o aberto antes do SELECT.
std::string fLimiteNasSubconsultas(std::string linha) {
    for (;;) {
        const std::string m = fMaiusculas(linha);
        const size_t p = m.find("(SELECT TOP ");
        if (p == std::string::npos) return linha;
        const size_t ini = p + 12;
        const size_t fimN = linha.find(' ', ini);
        if (fimN == std::string::npos) return linha;
        const std::string n = linha.substr(ini, fimN - ini);
        int nivel = 1;
        bool texto = false;
        size_t fecha = p + 1;
        for (; fecha < linha.size(); ++fecha) {
            const char c = linha[fecha];
            if (c == '\'')
                texto = !texto;
            else if (!texto && c == '(')
                ++nivel;
            else if (!texto && c == ')' && --nivel == 0)
                break;
        }
        if (fecha >= linha.size()) return linha;
        linha = linha.substr(0, p + 1) + "SELECT " + linha.substr(fimN + 1, fecha - fimN - 1) + " LIMIT " + n +
                linha.substr(fecha);
    }
}

// "DATEADD(DAY,n,x)" → "datetime(x, 'n days')" (as datas do servidor de teste são textos ISO).
std::string fSomaDeDias(std::string linha) {
    for (;;) {
        const size_t p = fMaiusculas(linha).find("DATEADD(DAY,");
        if (p == std::string::npos) return linha;
        const size_t ini = p + 12;
        const size_t virgula = linha.find(',', ini);
        if (virgula == std::string::npos) return linha;
        int nivel = 1;
        size_t fecha = virgula + 1;
        for (; fecha < linha.size() && nivel > 0; ++fecha) {
            if (linha[fecha] == '(') ++nivel;
            if (linha[fecha] == ')') --nivel;
        }
        if (nivel != 0) return linha;
        const std::string n = fAparado(linha.substr(ini, virgula - ini));
        const std::string x = linha.substr(virgula + 1, fecha - 1 - (virgula + 1));
        linha = linha.substr(0, p) + "datetime(" + x + ", '" + n + " days')" + linha.substr(fecha);
    }
}

bool fDigitos(const std::string& s, size_t p, size_t n) {
    if (p + n > s.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[p + i]))) return false;
    return true;
}

// 'YYYYMMDD' e 'YYYYMMDD HH:MM:SS' (os literais de data do T-SQL sem idioma) → 'YYYY-MM-DD HH:MM:SS'.
std::string fDatasISO(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'' && fDigitos(s, i + 1, 8)) {
            const std::string d = s.substr(i + 1, 4) + "-" + s.substr(i + 5, 2) + "-" + s.substr(i + 7, 2);
            if (i + 9 < s.size() && s[i + 9] == '\'') {
                r += "'" + d + " 00:00:00'";
                i += 9;
                continue;
            }
            if (i + 18 < s.size() && s[i + 9] == ' ' && fDigitos(s, i + 10, 2) && s[i + 12] == ':' &&
                fDigitos(s, i + 13, 2) && s[i + 15] == ':' && fDigitos(s, i + 16, 2) && s[i + 18] == '\'') {
                r += "'" + d + " " + s.substr(i + 10, 8) + "'";
                i += 18;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

}  // namespace

// Nas colunas de texto de um CREATE TABLE, a colação JET depois do tipo.
std::string fColacaoNosTextos(std::string linha) {
    for (const char* tipo : {"NVARCHAR(", "VARCHAR(", "NCHAR(", "CHAR("}) {
        const std::string t = tipo;
        for (size_t p = 0; (p = fMaiusculas(linha).find(t, p)) != std::string::npos;) {
            // "VARCHAR(" dentro de "NVARCHAR(" já foi tratado.
            if (p > 0 && std::isalpha(static_cast<unsigned char>(linha[p - 1]))) {
                p += t.size();
                continue;
            }
            const size_t fecha = linha.find(')', p);
            if (fecha == std::string::npos) break;
            linha.insert(fecha + 1, " COLLATE JET");
            p = fecha + 1;
        }
    }
    return linha;
}

std::vector<std::string> fLoteParaSQLite(const std::string& vLote, bool vColacaoJet) {
    // O driver do SQLite não aceita mais de um comando por chamada: cada linha vai sozinha.
    std::vector<std::string> r;
    size_t i = 0;
    while (i <= vLote.size()) {
        size_t fim = vLote.find("\r\n", i);
        if (fim == std::string::npos) fim = vLote.size();
        std::string linha = fAparado(vLote.substr(i, fim - i));
        while (!linha.empty() && linha.back() == ';') linha = fAparado(linha.substr(0, linha.size() - 1));
        const std::string m = fMaiusculas(linha);
        if (!linha.empty() && m.rfind("SET LANGUAGE", 0) != 0 && m != "SET NOCOUNT ON" &&
            m.rfind("SET TRANSACTION ISOLATION", 0) != 0 && m.rfind("SET IDENTITY_INSERT", 0) != 0) {
            // Tipos que o SQLite não lê: o texto longo e o contador.
            linha = fTrocar(linha, "NVARCHAR(MAX)", "NVARCHAR(1000000000)");
            linha = fTrocar(linha, "VARBINARY(MAX)", "BLOB");
            linha = fTrocar(linha, " IDENTITY(1,1) NOT NULL", "");
            linha = fTrocarSemCaixa(linha, "@@ROWCOUNT", "changes()");
            linha = fTrocarSemCaixa(linha, "FROM sysobjects",
                                    "FROM (SELECT name AS Name, 'U' AS xtype FROM sqlite_master WHERE type = "
                                    "'table' AND name NOT LIKE 'sqlite_%')");
            // "SELECT TOP n ..." do T-SQL: o SQLite só conhece o LIMIT no fim.
            if (m.rfind("SELECT TOP ", 0) == 0) {
                const size_t ini = 11;
                const size_t fimN = linha.find(' ', ini);
                if (fimN != std::string::npos)
                    linha = "SELECT " + linha.substr(fimN + 1) + " LIMIT " + linha.substr(ini, fimN - ini);
            }
            linha = fLimiteNasSubconsultas(linha);
            linha = fSomaDeDias(linha);
            if (vColacaoJet && fMaiusculas(linha).rfind("CREATE TABLE", 0) == 0) linha = fColacaoNosTextos(linha);
            r.push_back(fDatasISO(linha));
        }
        i = fim + 2;
    }
    return r;
}

}  // namespace tavix::teste
