// Roteiro de condução sem operador, definido pelo programa das capturas de tela.
#include "Roteiro.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "comum/Texto.h"

namespace tavix {

namespace {

std::unique_ptr<Roteiro>& Instancia() {
    static std::unique_ptr<Roteiro> r;
    return r;
}

std::vector<std::string> fPartes(const std::string& v) {
    std::vector<std::string> r;
    std::stringstream ss(v);
    std::string p;
    while (std::getline(ss, p, '|'))
        if (!Trim(p).empty()) r.push_back(Trim(p));
    return r;
}

}  // namespace

void Roteiro::pDefinir(const std::string& vPassos, const std::string& vRespostas, const std::string& vSalvar) {
    auto r = std::make_unique<Roteiro>();
    for (const auto& p : fPartes(vPassos)) {
        PassoRoteiro passo;
        const auto ponto = p.find('.');
        passo.Janela = ponto == std::string::npos ? "principal" : p.substr(0, ponto);
        std::string resto = ponto == std::string::npos ? p : p.substr(ponto + 1);
        const auto igual = resto.find('=');
        passo.Acao = igual == std::string::npos ? resto : resto.substr(0, igual);
        if (igual != std::string::npos) passo.Argumento = resto.substr(igual + 1);
        r->passos_.push_back(passo);
    }
    for (const auto& a : fPartes(vRespostas)) {
        const std::string u = UCase(a);
        if (u == "SIM")
            r->respostas_.push_back(Resposta::Sim);
        else if (u == "NAO" || u == "NÃO")
            r->respostas_.push_back(Resposta::Nao);
        else if (u == "CANCELAR")
            r->respostas_.push_back(Resposta::Cancelar);
        else if (u == "REPETIR")
            r->respostas_.push_back(Resposta::Repetir);
        else
            r->respostas_.push_back(Resposta::OK);
    }
    for (const auto& s : fPartes(vSalvar)) r->salvar_.push_back(s);
    Instancia() = std::move(r);
}

void Roteiro::pDesligar() { Instancia().reset(); }

Roteiro* Roteiro::fAtivo() { return Instancia().get(); }

bool Roteiro::fTemPasso(const std::string& vJanela) const {
    return !passos_.empty() && passos_.front().Janela == vJanela;
}

std::optional<PassoRoteiro> Roteiro::fProximo(const std::string& vJanela) {
    if (!fTemPasso(vJanela)) return std::nullopt;
    PassoRoteiro p = passos_.front();
    passos_.pop_front();
    return p;
}

std::optional<Resposta> Roteiro::fResposta() {
    if (respostas_.empty()) return std::nullopt;
    Resposta r = respostas_.front();
    respostas_.pop_front();
    return r;
}

std::optional<std::string> Roteiro::fArquivoSalvar() {
    if (salvar_.empty()) return std::nullopt;
    std::string s = salvar_.front();
    salvar_.pop_front();
    return s;
}

}  // namespace tavix
