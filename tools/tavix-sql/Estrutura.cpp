// tavix-sql --estrutura: lê uma lista de operações Est_, roda ESTRUTURA_Executar e conta o que houve.
#include "Estrutura.h"

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {

using Args = std::vector<std::string>;

bool fSinal(const std::string& v, long vLinha) {
    const std::string t = Trim(v);
    if (t == "0") return false;
    if (t == "1") return true;
    throw std::runtime_error("linha " + std::to_string(vLinha) + ": sinalizador deve ser 0 ou 1, veio \"" + t + "\"");
}

struct Operacao {
    size_t Argumentos;  // sem contar o nome
    std::function<void(Camada_BaseDados&, const Args&, long)> Enfileirar;
};

const std::map<std::string, Operacao>& fOperacoes() {
    using B = Camada_BaseDados;
    static const std::map<std::string, Operacao> m = {
        {"EST_TABELA_CRIAR", {3, [](B& b, const Args& a, long l) { b.Est_Tabela_Criar(a[1], a[2], fSinal(a[3], l)); }}},
        {"EST_TABELA_DELETAR", {2, [](B& b, const Args& a, long l) { b.Est_Tabela_Deletar(a[1], fSinal(a[2], l)); }}},
        {"EST_TABELA_ALTERARNOME",
         {3, [](B& b, const Args& a, long l) { b.Est_Tabela_AlterarNome(a[1], a[2], fSinal(a[3], l)); }}},
        {"EST_CAMPO_CRIAR", {3, [](B& b, const Args& a, long l) { b.Est_Campo_Criar(a[1], a[2], fSinal(a[3], l)); }}},
        {"EST_CAMPO_DELETAR",
         {3, [](B& b, const Args& a, long l) { b.Est_Campo_Deletar(a[1], a[2], fSinal(a[3], l)); }}},
        {"EST_CAMPO_ALTERARNOME",
         {4, [](B& b, const Args& a, long l) { b.Est_Campo_AlterarNome(a[1], a[2], a[3], fSinal(a[4], l)); }}},
        {"EST_CAMPO_ALTERARVALORPADRAO",
         {5, [](B& b, const Args& a,
                long l) { b.Est_Campo_AlterarValorPadrao(a[1], a[2], a[3], fSinal(a[4], l), fSinal(a[5], l)); }}},
        {"EST_CAMPO_ALTERARTAMANHO",
         {4, [](B& b, const Args& a, long l) { b.Est_Campo_AlterarTamanho(a[1], a[2], a[3], fSinal(a[4], l)); }}},
        {"EST_INDICE_CRIAR",
         {6, [](B& b, const Args& a,
                long l) { b.Est_Indice_Criar(a[1], a[2], a[3], fSinal(a[4], l), fSinal(a[5], l), fSinal(a[6], l)); }}},
        {"EST_INDICE_DELETAR",
         {3, [](B& b, const Args& a, long l) { b.Est_Indice_Deletar(a[1], a[2], fSinal(a[3], l)); }}},
        {"EST_INDICE_ALTERARNOME",
         {4, [](B& b, const Args& a, long l) { b.Est_Indice_AlterarNome(a[1], a[2], a[3], fSinal(a[4], l)); }}},
    };
    return m;
}

Args fPartes(const std::string& vLinha) {
    Args r;
    size_t ini = 0;
    for (;;) {
        const size_t p = vLinha.find(';', ini);
        r.push_back(vLinha.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
        if (p == std::string::npos) break;
        ini = p + 1;
    }
    return r;
}

}  // namespace

void pEnfileirarEstrutura(Camada_BaseDados& vBase, std::istream& vEntrada) {
    // Primeiro confere o arquivo inteiro: um erro no meio não deixa metade enfileirada.
    std::vector<std::pair<long, Args>> linhas;
    std::string linha;
    long n = 0;
    while (std::getline(vEntrada, linha)) {
        ++n;
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (Trim(linha).empty() || Trim(linha)[0] == '#') continue;
        Args a = fPartes(linha);
        a[0] = Trim(a[0]);
        auto it = fOperacoes().find(UCase(a[0]));
        if (it == fOperacoes().end())
            throw std::runtime_error("linha " + std::to_string(n) + ": operação desconhecida \"" + a[0] + "\"");
        if (a.size() != it->second.Argumentos + 1)
            throw std::runtime_error("linha " + std::to_string(n) + ": " + a[0] + " pede " +
                                     std::to_string(it->second.Argumentos) +
                                     " argumentos separados por \";\", vieram " + std::to_string(a.size() - 1));
        for (size_t i = 1; i < a.size(); ++i) a[i] = Trim(a[i]);
        linhas.emplace_back(n, std::move(a));
    }
    Camada_BaseDados conferencia;
    for (const auto& [l, a] : linhas) fOperacoes().at(UCase(a[0])).Enfileirar(conferencia, a, l);
    for (const auto& [l, a] : linhas) fOperacoes().at(UCase(a[0])).Enfileirar(vBase, a, l);
}

int fExecutarEstrutura(Camada_BaseDados& vBase, std::ostream& vSaida) {
    vBase.ESTRUTURA_Executar(true);
    const bool parou = vBase.ErroNumero != 0;
    const auto& r = vBase.ResultadosEstrutura;
    for (size_t i = 0; i < r.size(); ++i) {
        vSaida << "[" << (i + 1) << "] " << Replace(r[i].Descricao, "\r\n", "\n") << "\n";
        if (r[i].Erro == 0)
            vSaida << "    => feito\n";
        else if (r[i].Tolerado)
            vSaida << "    => erro " << r[i].Erro << " passado adiante (alteração já feita)\n";
        else if (r[i].Ignorado)
            vSaida << "    => erro " << r[i].Erro << " ignorado a pedido: a alteração NÃO foi feita\n";
        else
            vSaida << "    => ERRO " << r[i].Erro << ": execução interrompida\n";
    }
    if (parou) {
        const size_t resto = vBase.EstruturaTabela.size() + vBase.EstruturaCampo.size() + vBase.EstruturaIndice.size();
        vSaida << "Execução interrompida pelo erro " << vBase.ErroNumero << "; " << resto
               << " operação(ões) ficaram nas filas.\n";
        return 1;
    }
    vSaida << "Estrutura atualizada.\n";
    return 0;
}

}  // namespace tavix
