// O arquivo do inventário para a EFD: as mesmas linhas do livro, no leiaute do Guia Prático.
#include "book/BlocoH.h"

#include <algorithm>
#include <cstdio>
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

}  // namespace

bool BlocoH::fMotivoValido(const std::string& vMotivo) {
    return vMotivo.size() == 2 && vMotivo[0] == '0' && vMotivo[1] >= '1' && vMotivo[1] <= '6';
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

std::string BlocoH::fCampo(const std::string& vTexto) {
    std::string r;
    r.reserve(vTexto.size());
    for (char c : vTexto) {
        if (c == '|') continue;
        // Quebras e tabulações viram espaço: um campo nunca parte a linha.
        r += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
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
    const auto serial = fLerData(vDataApuracao);
    if (!serial) pErroRunTime(erros::TipoIncompativel, "BlocoH.fLinhas");
    const std::string data = Replace(Format(Valor::fData(*serial), "dd/mm/yyyy"), "/", "");
    const bool comH020 = Motivo >= "02" && Motivo <= "05";

    struct Item {
        std::string Codigo, Descricao, Unidade, NCM;
        const LinhaLivro* Linha;
        const ProdutoEFD* Produto;
    };
    std::vector<Item> itens;
    itens.reserve(vCalculo.Linhas.size());
    std::set<std::string> unidades;
    for (const auto& l : vCalculo.Linhas) {
        Item it;
        it.Linha = &l;
        it.Codigo = fCampo(l.Codigo.fTextoOuVazio());
        it.Descricao = fCampo(l.Descricao.fTextoOuVazio());
        const std::string nome = "\"" + it.Descricao + "\" (código " + it.Codigo + ")";
        it.Unidade = UCase(fCampo(l.Unidade.IsNull() ? std::string() : l.Unidade.fTextoOuVazio()));
        if (it.Unidade.empty()) {
            it.Unidade = "UN";
            Avisos.push_back("Produto " + nome + " sem unidade: foi informada a unidade UN.");
        }
        if (Len(it.Codigo) > TamanhoMaximoCodigo)
            Avisos.push_back("Produto " + nome + ": o código tem mais de 60 caracteres.");
        it.NCM = l.NCM.IsNull() ? std::string() : fApenasDigitos(Trim(l.NCM.fTextoOuVazio()));
        if (it.NCM.size() != 8) Avisos.push_back("Produto " + nome + ": o NCM não tem 8 dígitos.");
        auto p = vProdutos.find(l.Codigo.fTextoOuVazio());
        it.Produto = p != vProdutos.end() ? &p->second : nullptr;
        unidades.insert(it.Unidade);
        itens.push_back(std::move(it));
    }

    std::vector<std::string> r;
    for (const auto& u : unidades) r.push_back(fJuntar({"0190", u, fDescricaoUnidade(u)}));
    std::set<std::string> listados;
    for (const auto& it : itens) {
        if (!listados.insert(it.Codigo).second) continue;
        std::string aliquota;
        if (it.Produto && !it.Produto->Aliquota.IsNull()) aliquota = fNumero(it.Produto->Aliquota.fMoeda(), 2);
        // Código de barras, código anterior, EX da TIPI, gênero, serviço e CEST: a suíte não os guarda.
        r.push_back(
            fJuntar({"0200", it.Codigo, it.Descricao, "", "", it.Unidade, "00", it.NCM, "", "", "", aliquota, ""}));
    }

    const long inicio = static_cast<long>(r.size());
    if (itens.empty()) {
        r.push_back(fJuntar({"H001", "1"}));
    } else {
        r.push_back(fJuntar({"H001", "0"}));
        r.push_back(fJuntar({"H005", data, fNumero(vCalculo.V, 2), Motivo}));
        for (const auto& it : itens) {
            const LinhaLivro& l = *it.Linha;
            // A quantidade do livro, o custo em centavos e o valor da linha do livro.
            const Moeda qt = l.QuantidadeLivro;
            r.push_back(fJuntar({"H010", it.Codigo, it.Unidade, fNumero(qt, 3), fNumero(l.Custo, 6),
                                 fNumero(l.Total, 2), "0", "", "", "", ""}));
            if (comH020) {
                long cst = 0;
                Moeda base = Moeda::fDeInteiro(100), aliquota;
                if (it.Produto) {
                    if (!it.Produto->CST.IsNull()) cst = static_cast<long>(it.Produto->CST.fDouble());
                    if (!it.Produto->Base.IsNull()) base = it.Produto->Base.fMoeda();
                    if (!it.Produto->Aliquota.IsNull()) aliquota = it.Produto->Aliquota.fMoeda();
                }
                Moeda bc, icms;
                if (!fSemICMSProprio(cst)) {
                    bc = fPercentual(l.Custo, base);
                    icms = fPercentual(bc, aliquota);
                }
                char cstTexto[8];
                std::snprintf(cstTexto, sizeof cstTexto, "%03ld", cst < 0 ? 0L : cst % 1000);
                r.push_back(fJuntar({"H020", cstTexto, fNumero(bc, 2), fNumero(icms, 2)}));
            }
        }
    }
    const long linhasBloco = static_cast<long>(r.size()) - inicio + 1;
    r.push_back(fJuntar({"H990", std::to_string(linhasBloco)}));
    return r;
}

BlocoH::Resultado BlocoH::fGerar(Impressao& vLivro) {
    Avisos.clear();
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
        auto saida = FluxoSaida ? std::make_unique<SaidaTexto>(*FluxoSaida) : std::make_unique<SaidaTexto>(NomeArquivo);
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
    if (!Avisos.empty()) {
        msg += "\n\nAtenção: o importador da EFD pode recusar estes itens:";
        const size_t n = AvisosNaMensagem == 0 ? Avisos.size() : std::min(Avisos.size(), AvisosNaMensagem);
        for (size_t i = 0; i < n; ++i) msg += "\n- " + Avisos[i];
        if (n < Avisos.size()) msg += "\n... e mais " + std::to_string(Avisos.size() - n) + " avisos.";
    }
    plataforma().fMensagem(msg, Botoes::OK, Avisos.empty() ? Icone::Informacao : Icone::Exclamacao);
    return Resultado::Concluido;
}

}  // namespace tavix
