// O arquivo do inventário para a EFD: as mesmas linhas do livro, no leiaute do Guia Prático.
#include "book/BlocoH.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "book/Livro.h"
#include "book/SaidaTexto.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"
#include "log/mod_TratamentoErro.h"

namespace tavix {

namespace {

constexpr long TamanhoMaximoCodigo = 60;
constexpr long TamanhoMaximoUnidade = 6;
constexpr long TamanhoMaximoConta = 255;

std::string fJuntar(const std::vector<std::string>& vCampos) {
    std::string r = "|";
    for (const auto& c : vCampos) r += c + "|";
    return r;
}

// Divide com arredondamento metade longe do zero.
__int128 fDividir(__int128 vValor, __int128 vDivisor) {
    const bool negativo = vValor < 0;
    if (negativo) vValor = -vValor;
    __int128 q = (vValor + vDivisor / 2) / vDivisor;
    return negativo ? -q : q;
}

Moeda fDeBruto128(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) pErroRunTime(erros::Estouro, "BlocoH");
    return Moeda::fDeBruto(static_cast<std::int64_t>(v));
}

// Inteiro em unidades de 10^-vCasas escrito com vírgula decimal.
std::string fComCasas(__int128 v, int vCasas) {
    const bool negativo = v < 0;
    if (negativo) v = -v;
    __int128 escala = 1;
    for (int i = 0; i < vCasas; ++i) escala *= 10;
    std::string r = (negativo ? "-" : "") + std::to_string(static_cast<unsigned long long>(v / escala));
    if (vCasas > 0) {
        std::string f = std::to_string(static_cast<unsigned long long>(v % escala));
        r += "," + std::string(static_cast<size_t>(vCasas) - f.size(), '0') + f;
    }
    return r;
}

// Percentual de um valor, arredondado a centavos.
Moeda fPercentual(Moeda vValor, Moeda vPercentual) {
    // bruto × bruto está em 1e-8; ÷ 100 dá 1e-10; centavos em 1e-4 = ÷ 1e6 arredondado a 1e-2.
    const __int128 p = static_cast<__int128>(vValor.Bruto()) * vPercentual.Bruto();
    return fDeBruto128(fDividir(p, static_cast<__int128>(100) * 1000000) * 100);
}

// Tributação do CST sem ICMS próprio na posse (isenta, não tributada, suspensa, cobrada por ST).
bool fSemICMSProprio(long vCST) {
    const long t = vCST % 100;
    return t == 40 || t == 41 || t == 50 || t == 60;
}

// CST da Tabela 4.3.1: origem (0 a 8) e tributação da Tabela B. Vazio, fracionário ou outro: nullopt.
std::optional<long> fCSTValido(const Valor& vCST) {
    // Um campo vazio não é o CST 000: isso declararia tributação integral.
    if (vCST.IsNull() || Trim(vCST.fTextoOuVazio()).empty() || !vCST.fNumerico()) return std::nullopt;
    const double d = vCST.fDouble();
    if (d < 0 || d > 899 || d != static_cast<double>(static_cast<long>(d))) return std::nullopt;
    const long c = static_cast<long>(d);
    static const std::set<long> tabelaB = {0, 10, 20, 30, 40, 41, 50, 51, 60, 70, 90};
    if (!tabelaB.count(c % 100)) return std::nullopt;
    return c;
}

// O que falta no CST, para a mensagem.
std::string fProblemaCST(const Valor& vCST) {
    const std::string t = vCST.IsNull() ? std::string() : Trim(vCST.fTextoOuVazio());
    return t.empty() ? "sem o CST do ICMS" : "o CST do ICMS " + t + " não está na Tabela 4.3.1";
}

// Próximo ponto de código de um texto UTF-8; um byte que não forma UTF-8 vale por si (vValido fica falso).
char32_t fProximo(const std::string& s, size_t& i, bool* vValido = nullptr) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
    if (n > 0 && n < 9 && i + n < s.size()) {
        char32_t c = b & (0x3F >> n);
        bool ok = true;
        for (size_t k = 1; k <= n && ok; ++k) {
            const auto x = static_cast<unsigned char>(s[i + k]);
            ok = (x & 0xC0) == 0x80;
            c = (c << 6) | (x & 0x3F);
        }
        if (ok) {
            i += n + 1;
            return c;
        }
    }
    if (b >= 0x80 && vValido) *vValido = false;
    ++i;
    return b;
}

void pAcrescentar(std::string& r, char32_t c) {
    if (c < 0x80) {
        r += static_cast<char>(c);
    } else if (c < 0x800) {
        r += static_cast<char>(0xC0 | (c >> 6));
        r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        r += static_cast<char>(0xE0 | (c >> 12));
        r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Caracteres tipográficos e do Windows-1252 que têm um equivalente no Latin-1 (vazio = some).
const char* fEquivalente(char32_t c) {
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
        return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return "-";
    case 0x2026:
        return "...";
    case 0x2022:
    case 0x2027:
    case 0x2219:
        return "-";
    case 0x2039:
        return "<";
    case 0x203A:
        return ">";
    case 0x20AC:
        return "EUR";
    case 0x2122:
        return "TM";
    case 0x02C6:
        return "^";
    case 0x02DC:
        return "~";
    case 0x2044:
    case 0x2215:
        return "/";
    case 0x2030:
        return "%o";
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return " ";
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
        return "";
    default:
        return nullptr;
    }
}

}  // namespace

bool BlocoH::fMotivoValido(const std::string& vMotivo) {
    return vMotivo.size() == 2 && vMotivo[0] == '0' && vMotivo[1] >= '1' && vMotivo[1] <= '5';
}

std::string BlocoH::fMotivoRecusado(const std::string& vMotivo) {
    if (fMotivoValido(vMotivo)) return std::string();
    if (vMotivo == "06")
        return "O motivo 06 (controle das mercadorias sujeitas à substituição tributária) não é gravado: ele pede "
               "o registro H030 de cada item, com valores do ICMS-ST que a suíte não guarda.";
    return "Motivo do inventário inválido: " + vMotivo + " (use 01 a 05).";
}

bool BlocoH::fLerListaItens(const std::string& vArquivo, std::vector<std::string>& vItens, std::string& vErro) {
    vItens.clear();
    std::error_code ec;
    std::ifstream f(vArquivo, std::ios::binary);
    if (!f || std::filesystem::is_directory(vArquivo, ec)) {
        vErro = "Não foi possível ler a lista dos itens com mudança de tributação (motivo 02): " + vArquivo + ".";
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    bool utf8 = true;
    for (size_t i = 0; i < bytes.size() && utf8;) fProximo(bytes, i, &utf8);
    if (!utf8) bytes = fDeCp1252(bytes);
    size_t i = 0;
    while (i <= bytes.size()) {
        size_t f2 = bytes.find('\n', i);
        if (f2 == std::string::npos) f2 = bytes.size();
        std::string l = fAparado(bytes.substr(i, f2 - i));
        if (!l.empty()) vItens.push_back(std::move(l));
        i = f2 + 1;
    }
    if (vItens.empty()) {
        vErro = "A lista dos itens com mudança de tributação (motivo 02) está vazia: " + vArquivo + ".";
        return false;
    }
    return true;
}

std::string BlocoH::fNumero(Moeda vValor, int vCasas) {
    __int128 v = vValor.Bruto();
    if (vCasas < 4) {
        __int128 passo = 1;
        for (int i = vCasas; i < 4; ++i) passo *= 10;
        v = fDividir(v, passo);
    }
    const bool negativo = v < 0;
    if (negativo) v = -v;
    const int casasBrutas = vCasas < 4 ? vCasas : 4;
    __int128 escala = 1;
    for (int i = 0; i < casasBrutas; ++i) escala *= 10;
    const auto inteiro = static_cast<unsigned long long>(v / escala);
    const auto fracao = static_cast<unsigned long long>(v % escala);
    std::string r = (negativo ? "-" : "") + std::to_string(inteiro);
    if (vCasas > 0) {
        std::string f = std::to_string(fracao);
        f = std::string(static_cast<size_t>(casasBrutas) - f.size(), '0') + f;
        f += std::string(static_cast<size_t>(vCasas - casasBrutas), '0');
        r += "," + f;
    }
    return r;
}

std::string BlocoH::fCampo(const std::string& vTexto, bool* vExato) {
    if (vExato) *vExato = true;
    std::string r;
    r.reserve(vTexto.size());
    size_t i = 0;
    while (i < vTexto.size()) {
        const char32_t c = fProximo(vTexto, i);
        if (c == '|') continue;
        // Quebras, tabulações e o espaço sem quebra viram espaço: um campo nunca parte a linha.
        if (c == '\t' || c == '\r' || c == '\n' || c == 0xA0) {
            r += ' ';
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
        if (c <= 0xFF) {
            pAcrescentar(r, c);
            continue;
        }
        if (const char* e = fEquivalente(c)) {
            r += e;
            continue;
        }
        if (vExato) *vExato = false;
        // Sem equivalente: a forma decomposta sem os acentos, quando ela cabe no Latin-1.
        std::string decomposto;
        const QString d = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
        for (char32_t x : d.toUcs4())
            if (x >= 0x20 && x <= 0xFF && x != '|' && !(x >= 0x7F && x <= 0xA0)) pAcrescentar(decomposto, x);
        r += decomposto.empty() ? "?" : decomposto;
    }
    return Trim(r);
}

std::string BlocoH::fDescricaoUnidade(const std::string& vUnidade) {
    static const std::map<std::string, std::string> nomes = {
        {"UN", "UNIDADE"},    {"UND", "UNIDADE"},       {"PC", "PECA"},         {"PCT", "PACOTE"}, {"CX", "CAIXA"},
        {"KG", "QUILOGRAMA"}, {"G", "GRAMA"},           {"L", "LITRO"},         {"LT", "LITRO"},   {"ML", "MILILITRO"},
        {"M", "METRO"},       {"M2", "METRO QUADRADO"}, {"M3", "METRO CUBICO"}, {"DZ", "DUZIA"},   {"PAR", "PAR"},
        {"FD", "FARDO"},      {"RL", "ROLO"},           {"SC", "SACO"},         {"JG", "JOGO"},    {"KIT", "KIT"}};
    auto it = nomes.find(UCase(vUnidade));
    return it != nomes.end() ? it->second : vUnidade;
}

std::vector<std::string> BlocoH::fLinhas(const CalculoLivro& vCalculo, const std::string& vDataApuracao,
                                         const std::map<std::string, ProdutoEFD>& vProdutos) {
    Avisos.clear();
    Impedimentos.clear();
    const auto serial = fLerData(vDataApuracao);
    if (!serial) pErroRunTime(erros::TipoIncompativel, "BlocoH.fLinhas");
    const std::string dataTexto = Format(Valor::fData(*serial), "dd/mm/yyyy");
    const std::string data = Replace(dataTexto, "/", "");
    if (!fMotivoValido(Motivo)) {
        Impedimentos.push_back(fMotivoRecusado(Motivo));
        return {};
    }
    // H020: obrigatório em cada item nos motivos 03 a 05; no 02, só nos itens cuja tributação mudou.
    const bool h020Todos = Motivo >= "03";
    const bool h020Lista = Motivo == "02";
    if (Motivo == "01" && Format(Valor::fData(*serial + 1), "dd") != "01")
        Avisos.push_back("O motivo 01 é o inventário no final do período (em geral 31/12), e " + dataTexto +
                         " não é o último dia de um mês.");
    if (h020Lista && ItensH020.empty()) Impedimentos.push_back(MensagemSemListaH020);

    bool contaExata = true;
    const std::string conta = fCampo(ContaContabil, &contaExata);
    if (!contaExata || Len(conta) > TamanhoMaximoConta)
        Impedimentos.push_back("A conta contábil \"" + ContaContabil +
                               "\" não pode ir como está no COD_CTA (caractere fora do Latin-1 ou mais de 255 "
                               "caracteres).");

    struct Item {
        std::string Codigo, CodigoOriginal, Descricao, Unidade, NCM, Nome;
        const LinhaLivro* Linha;
        const ProdutoEFD* Produto;
        bool H020 = false;
    };
    std::vector<Item> itens;
    itens.reserve(vCalculo.Linhas.size());
    std::set<std::string> unidades;
    std::map<std::string, std::vector<size_t>> porCodigo;
    for (const auto& l : vCalculo.Linhas) {
        Item it;
        it.Linha = &l;
        it.CodigoOriginal = l.Codigo.fTextoOuVazio();
        const std::string descricao = l.Descricao.fTextoOuVazio();
        bool codigoExato = true, descricaoExata = true, unidadeExata = true;
        it.Codigo = fCampo(it.CodigoOriginal, &codigoExato);
        it.Descricao = fCampo(descricao, &descricaoExata);
        // O código como está no cadastro (só os caracteres de controle à vista), para a pessoa achar o produto.
        std::string visivel;
        for (char c : it.CodigoOriginal) visivel += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
        it.Nome = "\"" + it.Descricao + "\" (código " + Trim(visivel) + ")";
        const std::string produto = "Produto " + it.Nome;

        if (it.Codigo.empty())
            Impedimentos.push_back(produto + ": o código fica vazio sem os caracteres que o leiaute não aceita.");
        else if (!codigoExato)
            Impedimentos.push_back(produto +
                                   ": o código tem caracteres sem equivalente no Latin-1 e não pode ir como está.");
        else if (Len(it.Codigo) > TamanhoMaximoCodigo)
            Impedimentos.push_back(produto + ": o código tem mais de 60 caracteres.");
        else if (it.Codigo != Trim(it.CodigoOriginal))
            Avisos.push_back(produto + ": o código foi gravado como " + it.Codigo + ".");
        if (it.Descricao.empty())
            Impedimentos.push_back(produto + ": sem descrição (a DESCR_ITEM é obrigatória).");
        else if (!descricaoExata)
            Avisos.push_back(produto + ": a descrição tem caracteres fora do Latin-1 e foi gravada como \"" +
                             it.Descricao + "\".");

        const std::string unidade = l.Unidade.IsNull() ? std::string() : l.Unidade.fTextoOuVazio();
        it.Unidade = UCase(fCampo(unidade, &unidadeExata));
        if (!unidadeExata || Len(it.Unidade) > TamanhoMaximoUnidade) {
            Impedimentos.push_back(produto + ": a unidade \"" + unidade +
                                   "\" não pode ir como está (caractere fora do Latin-1 ou mais de 6 caracteres).");
        } else if (it.Unidade.empty()) {
            it.Unidade = "UN";
            Avisos.push_back(produto + " sem unidade: foi informada a unidade UN.");
        }

        const std::string ncm = l.NCM.IsNull() ? std::string() : fApenasDigitos(Trim(l.NCM.fTextoOuVazio()));
        if (ncm.size() == 8)
            it.NCM = ncm;
        else
            Avisos.push_back(produto + ": o NCM não tem 8 dígitos; o COD_NCM ficou vazio.");

        auto p = vProdutos.find(it.CodigoOriginal);
        it.Produto = p != vProdutos.end() ? &p->second : nullptr;
        it.H020 = h020Todos;
        if (!it.Codigo.empty()) porCodigo[it.Codigo].push_back(itens.size());
        unidades.insert(it.Unidade);
        itens.push_back(std::move(it));
    }

    // Dois produtos nunca se fundem num código: o segundo levaria o estoque para a descrição do primeiro.
    for (const auto& [codigo, lista] : porCodigo) {
        if (lista.size() < 2) continue;
        std::string nomes;
        for (size_t k : lista) nomes += (nomes.empty() ? "" : ", ") + itens[k].Nome;
        Impedimentos.push_back("Os produtos " + nomes + " ficariam com o mesmo código " + codigo +
                               " (o leiaute não aceita código repetido).");
    }

    if (h020Lista && !ItensH020.empty() && !itens.empty()) {
        std::vector<bool> usados(ItensH020.size(), false);
        for (auto& it : itens) {
            for (size_t k = 0; k < ItensH020.size(); ++k) {
                const std::string entrada = fAparado(ItensH020[k]);
                // Um NCM da lista pode vir com pontos ("0901.21.00").
                const bool pareceNCM = entrada.find_first_not_of("0123456789. ") == std::string::npos &&
                                       fApenasDigitos(entrada).size() == 8;
                if (entrada == Trim(it.CodigoOriginal) || entrada == it.Codigo ||
                    (pareceNCM && !it.NCM.empty() && fApenasDigitos(entrada) == it.NCM)) {
                    it.H020 = true;
                    usados[k] = true;
                }
            }
        }
        if (std::find(usados.begin(), usados.end(), true) == usados.end())
            Impedimentos.push_back(
                "Nenhum item da lista do motivo 02 (códigos de produto ou NCMs) está no inventário desta data.");
        for (size_t k = 0; k < ItensH020.size(); ++k)
            if (!usados[k])
                Avisos.push_back("O item \"" + ItensH020[k] +
                                 "\" da lista do motivo 02 não está no inventário (nem como código nem como NCM).");
    }

    // O CST do H020 vem do cadastro; vazio ou fora da Tabela 4.3.1, nunca é inventado.
    for (auto& it : itens) {
        if (!it.H020) continue;
        const Valor cst = it.Produto ? it.Produto->CST : Valor();
        if (fCSTValido(cst)) continue;
        const std::string produto = "Produto " + it.Nome + ": " + fProblemaCST(cst);
        if (h020Todos) {
            Impedimentos.push_back(produto + " (o H020 é obrigatório no motivo " + Motivo + ").");
        } else {
            Avisos.push_back(produto + "; o item ficou sem o H020.");
            it.H020 = false;
        }
    }
    if (conta.empty() && !itens.empty())
        Avisos.push_back(
            "A conta contábil do estoque (COD_CTA) não foi informada e ficou vazia; ela é obrigatória nos perfis A "
            "e B.");
    if (!Impedimentos.empty()) return {};

    std::vector<std::string> r;
    for (const auto& u : unidades) r.push_back(fJuntar({"0190", u, fDescricaoUnidade(u)}));
    for (const auto& it : itens) {
        std::string aliquota;
        if (it.Produto && !it.Produto->Aliquota.IsNull()) aliquota = fNumero(it.Produto->Aliquota.fMoeda(), 2);
        // Código de barras, código anterior, EX da TIPI, gênero, serviço e CEST: a suíte não os guarda.
        r.push_back(
            fJuntar({"0200", it.Codigo, it.Descricao, "", "", it.Unidade, "00", it.NCM, "", "", "", aliquota, ""}));
    }

    const long inicio = static_cast<long>(r.size());
    // Inventário sem estoque: declarado com valor zero e sem itens, com a data e o motivo.
    r.push_back(fJuntar({"H001", "0"}));
    r.push_back(fJuntar({"H005", data, fNumero(vCalculo.V, 2), Motivo}));
    for (const auto& it : itens) {
        const LinhaLivro& l = *it.Linha;
        // A quantidade do livro com 3 casas, o custo e o valor da linha do livro.
        const __int128 qtd = fDividir(l.QuantidadeLivro.Bruto(), 10);
        const __int128 valor = fDividir(l.Total.Bruto(), 100);
        // QTD × VL_UNIT arredondado tem de dar o VL_ITEM: com a quantidade arredondada, o unitário sai do valor.
        auto produto = [qtd](__int128 vUnitario) { return fDividir(qtd * vUnitario, 10000000); };
        __int128 unitario = static_cast<__int128>(l.Custo.Bruto()) * 100;
        if (qtd != 0 && produto(unitario) != valor) {
            const __int128 base = fDividir(valor * 10000000, qtd);
            unitario = base;
            for (int d : {1, -1, 2, -2})
                if (produto(unitario) != valor && produto(base + d) == valor) unitario = base + d;
        }
        r.push_back(fJuntar({"H010", it.Codigo, it.Unidade, fComCasas(qtd, 3), fComCasas(unitario, 6),
                             fComCasas(valor, 2), "0", "", "", conta, ""}));
        if (it.H020) {
            const long cst = *fCSTValido(it.Produto->CST);
            Moeda base = Moeda::fDeInteiro(100), aliquota;
            if (!it.Produto->Base.IsNull()) base = it.Produto->Base.fMoeda();
            if (!it.Produto->Aliquota.IsNull()) aliquota = it.Produto->Aliquota.fMoeda();
            Moeda bc, icms;
            if (!fSemICMSProprio(cst)) {
                bc = fPercentual(l.Custo, base);
                icms = fPercentual(bc, aliquota);
            }
            char cstTexto[8];
            std::snprintf(cstTexto, sizeof cstTexto, "%03ld", cst);
            r.push_back(fJuntar({"H020", cstTexto, fNumero(bc, 2), fNumero(icms, 2)}));
        }
    }
    const long linhasBloco = static_cast<long>(r.size()) - inicio + 1;
    r.push_back(fJuntar({"H990", std::to_string(linhasBloco)}));
    return r;
}

namespace {

// Lista pelo nome, com um limite (0 = todos).
std::string fListar(const std::vector<std::string>& vItens, size_t vLimite, const char* vResto) {
    std::string msg;
    const size_t n = vLimite == 0 ? vItens.size() : std::min(vItens.size(), vLimite);
    for (size_t i = 0; i < n; ++i) msg += "\n- " + vItens[i];
    if (n < vItens.size()) msg += "\n... e mais " + std::to_string(vItens.size() - n) + " " + vResto + ".";
    return msg;
}

}  // namespace

std::unique_ptr<SaidaTexto> BlocoH::fNovaSaida(const std::string& vNomeArquivo) const {
    return std::make_unique<SaidaTexto>(vNomeArquivo);
}

BlocoH::Resultado BlocoH::fGerar(Impressao& vLivro) {
    Avisos.clear();
    Impedimentos.clear();
    // O que a linha de comando ou a janela pediu e não serve para antes do cálculo.
    std::string recusa = fMotivoRecusado(Motivo);
    if (recusa.empty() && Motivo == "02" && !ArquivoItensH020.empty()) {
        std::vector<std::string> itens;
        if (fLerListaItens(ArquivoItensH020, itens, recusa)) ItensH020 = std::move(itens);
    }
    if (recusa.empty() && Motivo == "02" && ItensH020.empty()) recusa = MensagemSemListaH020;
    if (!recusa.empty()) {
        plataforma().fMensagem(recusa, Botoes::OK, Icone::Critico);
        return Resultado::Erro;
    }

    CalculoLivro calculo;
    const Resultado calculado = vLivro.fCalcularLivro(calculo, "BlocoH.fGerar");
    if (calculado != Resultado::Concluido) return calculado;
    std::string sql;
    try {
        // CST, base e alíquota de todos os produtos de revenda, lidos uma vez.
        std::map<std::string, ProdutoEFD> produtos;
        sql =
            "SELECT CODIGO, SITUACAO_TRIBUTARIA_ICM_SAIDA_NE, BASE_ICM_SAIDA_NE, ALIQUOTA_ICM_SAIDA_NE "
            "FROM TABELA_PRO WHERE TIPO_DO_PRODUTO = 0";
        auto rs = BaseDados().CONSULTA_Carregar(sql, false, true, TempoLimiteConsulta);
        while (rs && !rs->EOF_()) {
            ProdutoEFD p{rs->fValor("SITUACAO_TRIBUTARIA_ICM_SAIDA_NE"), rs->fValor("BASE_ICM_SAIDA_NE"),
                         rs->fValor("ALIQUOTA_ICM_SAIDA_NE")};
            produtos.emplace(rs->fValor("CODIGO").fTextoOuVazio(), std::move(p));
            rs->MoveNext();
        }
        if (rs) rs->Close();

        const auto linhas = fLinhas(calculo, vLivro.Pedido.Data, produtos);
        if (!Impedimentos.empty()) {
            // Nada é gravado: o arquivo anterior, se houver, fica como estava.
            plataforma().fMensagem("O arquivo da EFD não foi gravado:" +
                                       fListar(Impedimentos, AvisosNaMensagem, "impedimentos"),
                                   Botoes::OK, Icone::Critico);
            return Resultado::Erro;
        }
        const std::unique_ptr<SaidaTexto> saida = fNovaSaida(NomeArquivo);
        saida->pCodificacao(SaidaTexto::Codificacao::Latin1);
        for (const auto& l : linhas) saida->pLinha(l);
        saida->pFechar();
    } catch (const ErroTavix& e) {
        std::string msg = fTextoOcorreuErro(e) + "\r\nBlocoH.fGerar\r\n";
        if (e.Numero() == 3146) sub_Grava_Log("Err", msg + "\r\nSQL: " + sql, true, true);
        plataforma().fMensagem(msg, Botoes::OK, Icone::Nenhum);
        return Resultado::Erro;
    } catch (const std::exception& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + "\r\nBlocoH.fGerar\r\n", Botoes::OK, Icone::Nenhum);
        return Resultado::Erro;
    }
    std::string msg = NomeArquivo + "\n" + "foi salvo com sucesso.";
    if (!Avisos.empty())
        msg += "\n\nAtenção: confira estes itens antes de importar o arquivo:" +
               fListar(Avisos, AvisosNaMensagem, "avisos");
    plataforma().fMensagem(msg, Botoes::OK, Avisos.empty() ? Icone::Informacao : Icone::Exclamacao);
    return Resultado::Concluido;
}

}  // namespace tavix
