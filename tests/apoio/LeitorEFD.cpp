// Conferência do arquivo da EFD pelo leiaute: nada aqui vem do programa.
#include "apoio/LeitorEFD.h"

#include <cstdlib>
#include <regex>
#include <set>

namespace tavix::teste {

namespace {

// Campos de cada registro (o REG incluído).
const std::map<std::string, size_t> Campos = {{"0190", 3},  {"0200", 13}, {"H001", 2}, {"H005", 4},
                                              {"H010", 11}, {"H020", 4},  {"H030", 5}, {"H990", 2}};

// CST do ICMS da Tabela 4.3.1: origem de 0 a 8 e a tributação da Tabela B.
bool fCSTTabela431(const std::string& v) {
    static const std::set<std::string> tabelaB = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
    return std::regex_match(v, std::regex("[0-8][0-9]{2}")) && tabelaB.count(v.substr(1));
}

// Vírgula decimal, sem milhar, exatamente vCasas decimais.
bool fNumeroCom(const std::string& v, int casas) {
    return std::regex_match(v, std::regex("-?[0-9]+,[0-9]{" + std::to_string(casas) + "}"));
}

// Sem espaço (nem o sem quebra, 0xA0) nas pontas: "UN" e "UN " seriam unidades diferentes.
bool fAparado(const std::string& v) {
    auto branco = [](char c) { return c == ' ' || static_cast<unsigned char>(c) == 0xA0; };
    return v.empty() || (!branco(v.front()) && !branco(v.back()));
}

bool fDataValida(const std::string& v) {
    if (!std::regex_match(v, std::regex("[0-9]{8}"))) return false;
    const int d = std::stoi(v.substr(0, 2)), m = std::stoi(v.substr(2, 2)), a = std::stoi(v.substr(4));
    static const int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || a < 1900) return false;
    const bool bissexto = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    return d <= (m == 2 && !bissexto ? 28 : dias[m - 1]);
}

}  // namespace

std::vector<std::vector<std::string>> ArquivoEFD::fRegistros(const std::string& vRegistro) const {
    std::vector<std::vector<std::string>> r;
    for (const auto& l : Linhas)
        if (!l.empty() && l[0] == vRegistro) r.push_back(l);
    return r;
}

long long fNumeroEFD(const std::string& vTexto) {
    std::string s;
    for (char c : vTexto)
        if (c != ',') s += c;
    return s.empty() ? 0 : std::stoll(s);
}

ArquivoEFD fLerArquivoEFD(const std::string& vBytes) {
    ArquivoEFD a;
    auto problema = [&](size_t n, const std::string& t) {
        a.Problemas.push_back("linha " + std::to_string(n) + ": " + t);
    };

    // Linhas terminadas em CR LF, nada depois da última.
    if (vBytes.size() < 2 || vBytes.compare(vBytes.size() - 2, 2, "\r\n") != 0) problema(0, "não termina em CR LF");
    for (unsigned char c : vBytes)
        if ((c >= 0x80 && c <= 0x9F) || (c < 0x20 && c != '\r' && c != '\n')) {
            problema(0, "byte fora do Latin-1 imprimível: " + std::to_string(c));
            break;
        }
    std::vector<std::string> texto;
    size_t i = 0;
    while (i < vBytes.size()) {
        const size_t f = vBytes.find("\r\n", i);
        if (f == std::string::npos) {
            texto.push_back(vBytes.substr(i));
            break;
        }
        texto.push_back(vBytes.substr(i, f - i));
        i = f + 2;
    }

    std::set<std::string> unidades, itens, inventariados;
    std::string anterior;
    bool viuH001 = false, viuH005 = false, viuH990 = false;
    std::string motivo;
    long long somaItens = 0, valorInventario = -1;
    long linhasBlocoH = 0;
    for (size_t n = 1; n <= texto.size(); ++n) {
        const std::string& l = texto[n - 1];
        if (l.find('\r') != std::string::npos || l.find('\n') != std::string::npos) problema(n, "quebra solta");
        if (l.size() < 2 || l.front() != '|' || l.back() != '|') {
            problema(n, "não começa e termina com |");
            continue;
        }
        std::vector<std::string> c;
        size_t p = 1;
        while (p < l.size()) {
            const size_t q = l.find('|', p);
            c.push_back(l.substr(p, q - p));
            p = q + 1;
        }
        a.Linhas.push_back(c);
        const std::string& reg = c[0];
        auto campos = Campos.find(reg);
        if (campos == Campos.end()) {
            problema(n, "registro desconhecido " + reg);
            continue;
        }
        if (c.size() != campos->second) {
            problema(n, reg + " com " + std::to_string(c.size()) + " campos");
            continue;
        }
        if (viuH990) problema(n, "linha depois do H990");
        if (reg[0] == 'H') ++linhasBlocoH;
        auto numero = [&](size_t k, int casas, bool opcional = false) {
            if (opcional && c[k].empty()) return;
            if (!fNumeroCom(c[k], casas)) problema(n, reg + " campo " + std::to_string(k + 1) + " = '" + c[k] + "'");
        };
        if (reg == "0190") {
            if (!itens.empty() || viuH001) problema(n, "0190 fora de ordem");
            if (c[1].empty() || c[1].size() > 6 || c[2].empty()) problema(n, "0190 sem unidade ou descrição");
            if (!fAparado(c[1])) problema(n, "0190 com espaço nas pontas: '" + c[1] + "'");
            if (!unidades.insert(c[1]).second) problema(n, "unidade repetida " + c[1]);
        } else if (reg == "0200") {
            if (viuH001) problema(n, "0200 depois do H001");
            if (c[1].empty() || c[1].size() > 60) problema(n, "COD_ITEM inválido");
            if (!itens.insert(c[1]).second) problema(n, "item repetido " + c[1]);
            if (!fAparado(c[1]) || !fAparado(c[5])) problema(n, "0200 com espaço nas pontas do código ou da unidade");
            if (c[2].empty()) problema(n, "0200 sem DESCR_ITEM");
            if (!unidades.count(c[5])) problema(n, "UNID_INV sem 0190: " + c[5]);
            if (c[6] != "00") problema(n, "TIPO_ITEM " + c[6]);
            if (!c[7].empty() && !std::regex_match(c[7], std::regex("[0-9]{8}"))) problema(n, "COD_NCM " + c[7]);
            numero(11, 2, true);
        } else if (reg == "H001") {
            if (viuH001) problema(n, "H001 repetido");
            viuH001 = true;
            if (c[1] != "0" && c[1] != "1") problema(n, "IND_MOV " + c[1]);
        } else if (reg == "H005") {
            if (!viuH001 || viuH005) problema(n, "H005 fora de ordem");
            viuH005 = true;
            if (!fDataValida(c[1])) problema(n, "DT_INV " + c[1]);
            numero(2, 2);
            if (fNumeroCom(c[2], 2)) valorInventario = fNumeroEFD(c[2]);
            motivo = c[3];
            if (fNumeroCom(c[2], 2) && fNumeroEFD(c[2]) < 0) problema(n, "VL_INV negativo");
            if (!std::regex_match(motivo, std::regex("0[1-6]"))) problema(n, "MOT_INV " + motivo);
        } else if (reg == "H010") {
            if (!viuH005) problema(n, "H010 sem H005");
            if (!itens.count(c[1])) problema(n, "H010 sem 0200: " + c[1]);
            if (!unidades.count(c[2])) problema(n, "H010 com unidade sem 0190: " + c[2]);
            numero(3, 3);
            numero(4, 6);
            numero(5, 2);
            if (fNumeroCom(c[5], 2)) somaItens += fNumeroEFD(c[5]);
            if (!inventariados.insert(c[1]).second) problema(n, "H010 repetido " + c[1]);
            if (fNumeroCom(c[3], 3) && fNumeroEFD(c[3]) <= 0) problema(n, "QTD não positiva");
            // QTD × VL_UNIT (3 e 6 casas, em 1e-9) arredondado a centavos, com a folga de um centavo.
            if (fNumeroCom(c[3], 3) && fNumeroCom(c[4], 6) && fNumeroCom(c[5], 2)) {
                const __int128 produto = static_cast<__int128>(fNumeroEFD(c[3])) * fNumeroEFD(c[4]);
                const long long centavos = static_cast<long long>((produto + 5000000) / 10000000);
                if (std::llabs(centavos - fNumeroEFD(c[5])) > 1)
                    problema(n, "QTD x VL_UNIT = " + std::to_string(centavos) + " centavos para VL_ITEM " + c[5]);
            }
            if (c[9].size() > 255) problema(n, "COD_CTA com mais de 255 caracteres");
            if (c[6] != "0") problema(n, "IND_PROP " + c[6]);
            if (!c[7].empty()) problema(n, "COD_PART com IND_PROP 0");
            numero(10, 2, true);
            // H020: obrigatório nos motivos 03 a 05, só nos itens que mudaram no 02, nunca no 01 e no 06.
            // H030: obrigatório no 06 e só nele.
            const bool proximaH020 = n < texto.size() && texto[n].rfind("|H020|", 0) == 0;
            const bool proximaH030 = n < texto.size() && texto[n].rfind("|H030|", 0) == 0;
            if (motivo >= "03" && motivo <= "05" && !proximaH020) problema(n, "H020 faltando");
            if ((motivo == "01" || motivo == "06") && proximaH020) problema(n, "H020 indevido");
            if ((motivo == "06") != proximaH030)
                problema(n, "H030 " + std::string(proximaH030 ? "indevido" : "faltando"));
        } else if (reg == "H020") {
            if (anterior != "H010") problema(n, "H020 fora de um H010");
            if (!fCSTTabela431(c[1])) problema(n, "CST_ICMS " + c[1]);
            numero(2, 2);
            numero(3, 2);
        } else if (reg == "H030") {
            if (anterior != "H010") problema(n, "H030 fora de um H010");
            for (size_t k = 1; k < 5; ++k) numero(k, 2);
        } else if (reg == "H990") {
            viuH990 = true;
            if (!std::regex_match(c[1], std::regex("[0-9]+")) || std::stol(c[1]) != linhasBlocoH)
                problema(n, "QTD_LIN_H " + c[1] + " para " + std::to_string(linhasBlocoH) + " linhas");
        }
        anterior = reg;
    }
    if (!viuH001) problema(0, "sem H001");
    if (!viuH990) problema(0, "sem H990");
    // IND_MOV 0 com o H005 (um inventário, mesmo zerado); 1 sem nada no bloco.
    const auto h001 = a.fRegistros("H001");
    if (!h001.empty() && h001[0][1] != (viuH005 ? "0" : "1")) problema(0, "IND_MOV não condiz com o H005");
    if (!viuH005 && !a.fRegistros("H010").empty()) problema(0, "H010 sem H005");
    // VL_INV é a soma dos VL_ITEM; sem itens, é zero.
    if (viuH005 && valorInventario != somaItens)
        problema(0, "VL_INV " + std::to_string(valorInventario) + " diferente da soma " + std::to_string(somaItens));
    return a;
}

}  // namespace tavix::teste
