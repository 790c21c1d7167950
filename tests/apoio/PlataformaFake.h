// Plataforma roteirizada para os testes: respostas em fila, mensagens e partidas registradas.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/Plataforma.h"

namespace tavix {

class PlataformaFake : public Plataforma {
public:
    struct Mensagem {
        std::string Texto;
        Botoes Botoes_ = Botoes::OK;
        Icone Icone_ = Icone::Nenhum;
        std::string Titulo;
        Resposta RespostaDada = Resposta::OK;
    };
    struct ProgramaIniciado {
        std::string Caminho;
        std::vector<std::string> Argumentos;
    };

    // ---- roteiro ----
    // Respostas às próximas caixas de mensagem; fila vazia = resposta do primeiro botão.
    std::deque<Resposta> Respostas;
    // "Agora" fixo (número de dia); pEsperar o avança.
    double Agora = 0;
    long long RelogioMs = 0;
    // Sorteios de fAleatorio, em ordem; fila vazia = 0.
    std::deque<double> Aleatorios;
    std::map<std::string, std::string> Ambiente;
    std::string PastaAtual = "/";
    std::string NomeExecutavel = "livro-inventario";
    bool ResultadoIniciar = true;
    // Respostas dos diálogos de salvar; fila vazia = cancelado.
    std::deque<std::optional<std::string>> RespostasSalvar;
    Impressora* ImpressoraPadrao = nullptr;
    // Chamado com cada mensagem, antes da resposta (o teste pode avançar o relógio...).
    std::function<void(const Mensagem&)> AoMostrarMensagem;
    // Chamado a cada pProcessarEventos (o teste pode mexer em arquivos, no relógio...).
    std::function<void()> AoProcessarEventos;

    // ---- registro ----
    std::vector<Mensagem> Mensagens;
    std::vector<ProgramaIniciado> ProgramasIniciados;
    std::vector<Ponteiro> Ponteiros;
    std::vector<PedidoSalvar> PedidosSalvar;
    std::vector<int> Encerramentos;
    long ChamadasProcessarEventos = 0;
    long long TotalEsperadoMs = 0;

    Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                       const std::string& vTitulo = {}) override;
    void pProcessarEventos() override;
    void pPonteiro(Ponteiro vPonteiro) override { Ponteiros.push_back(vPonteiro); }
    double fAgora() override { return Agora; }
    std::optional<std::string> fAmbiente(const std::string& vNome) override;
    std::string fPastaAtual() override { return PastaAtual; }
    std::string fNomeExecutavel() override { return NomeExecutavel; }
    bool fIniciarPrograma(const std::string& vCaminho, const std::vector<std::string>& vArgumentos) override;
    [[noreturn]] void pEncerrarPrograma(int vCodigo = 0) override;
    std::optional<std::string> fDialogoSalvar(const PedidoSalvar& vPedido) override;
    Impressora* fImpressora() override { return ImpressoraPadrao; }
    void pEsperar(int vMilissegundos) override;
    long long fMilissegundos() override { return RelogioMs; }
    double fAleatorio() override {
        if (Aleatorios.empty()) return 0;
        double r = Aleatorios.front();
        Aleatorios.pop_front();
        return r;
    }
};

}  // namespace tavix
