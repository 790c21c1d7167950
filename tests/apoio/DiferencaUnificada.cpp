// Diferença unificada entre dois textos, pela maior subsequência comum de linhas.
#include "apoio/DiferencaUnificada.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "comum/Texto.h"

namespace tavix::teste {

namespace {

std::vector<std::string> fLinhas(const std::string& vTexto) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i < vTexto.size()) {
        const size_t f = vTexto.find('\n', i);
        if (f == std::string::npos) {
            r.push_back(vTexto.substr(i));
            break;
        }
        r.push_back(vTexto.substr(i, f - i));
        i = f + 1;
    }
    return r;
}

std::string fMostrar(const std::string& vLinha) {
    std::string r;
    for (unsigned char c : vLinha) {
        if (c == '\r')
            r += "\\r";
        else if (c == '\f')
            r += "\\f";
        else if (c < 0x20 && c != '\t') {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            r += b;
        } else
            r += static_cast<char>(c);
    }
    return fDeCp1252(r);
}

enum class Op { Igual, Sai, Entra };

}  // namespace

std::string fDiferencaUnificada(const std::string& vEsperado, const std::string& vObtido,
                                const std::string& vNomeEsperado, const std::string& vNomeObtido, int vContexto) {
    if (vEsperado == vObtido) return "";
    const auto a = fLinhas(vEsperado), b = fLinhas(vObtido);
    const size_t n = a.size(), m = b.size();
    // Tabela da maior subsequência comum a partir de (i, j); os arquivos esperados são pequenos.
    std::vector<std::vector<unsigned>> t(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;) t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    std::vector<std::pair<Op, size_t>> ops;  // linha de a (Igual, Sai) ou de b (Entra)
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j])
            ops.push_back({Op::Igual, i++}), ++j;
        else if (i < n && (j == m || t[i + 1][j] >= t[i][j + 1]))
            ops.push_back({Op::Sai, i++});
        else
            ops.push_back({Op::Entra, j++});
    }
    std::string r = "--- " + vNomeEsperado + "\n+++ " + vNomeObtido + "\n";
    const size_t ctx = static_cast<size_t>(std::max(vContexto, 0));
    size_t k = 0;
    while (k < ops.size()) {
        if (ops[k].first == Op::Igual) {
            ++k;
            continue;
        }
        // Um bloco: as mudanças próximas (até 2 x contexto linhas iguais entre elas) e o contexto em volta.
        size_t ini = k >= ctx ? k - ctx : 0;
        size_t fim = k, iguais = 0;
        for (; fim < ops.size(); ++fim) {
            iguais = ops[fim].first == Op::Igual ? iguais + 1 : 0;
            if (iguais > 2 * ctx) break;
        }
        // Termina contexto linhas depois da última mudança.
        if (fim < ops.size())
            fim = fim + 1 - iguais + ctx;
        else if (iguais > ctx)
            fim = ops.size() - iguais + ctx;
        // Posições de início (base 1) e contagens de cada lado.
        size_t la = 0, lb = 0, ca = 0, cb = 0;
        for (size_t x = 0; x < ini; ++x) {
            if (ops[x].first != Op::Entra) ++la;
            if (ops[x].first != Op::Sai) ++lb;
        }
        std::string corpo;
        for (size_t x = ini; x < fim; ++x) {
            const auto [op, linha] = ops[x];
            if (op == Op::Igual)
                corpo += " " + fMostrar(a[linha]) + "\n", ++ca, ++cb;
            else if (op == Op::Sai)
                corpo += "-" + fMostrar(a[linha]) + "\n", ++ca;
            else
                corpo += "+" + fMostrar(b[linha]) + "\n", ++cb;
        }
        r += "@@ -" + std::to_string(ca ? la + 1 : la) + "," + std::to_string(ca) + " +" +
             std::to_string(cb ? lb + 1 : lb) + "," + std::to_string(cb) + " @@\n" + corpo;
        k = fim;
    }
    return r;
}

}  // namespace tavix::teste
