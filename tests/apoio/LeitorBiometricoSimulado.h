// Leitor biométrico simulado para os testes: capturas em fila e modelos que são os nomes dos dedos.
#pragma once
#include <deque>
#include <string>

#include "plataforma/LeitorBiometrico.h"

namespace tavix {

class LeitorBiometricoSimulado : public LeitorBiometrico {
public:
    struct Captura {
        long Qualidade = 100;  // 0 = o leitor não informa qualidade
        long Evento = evento_leitor::Sucesso;
        std::string Dedo;  // o modelo capturado ("" = nada)
    };
    // ---- roteiro ----
    bool Disponivel = true;
    std::deque<Captura> Capturas;
    // Erro da conferência (código, descrição) a partir da próxima conferência.
    long ErroConferencia = 0;
    std::string DescricaoErroConferencia;

    // ---- registro ----
    int Aberturas = 0, Fechamentos = 0, Conferencias = 0;
    int UltimoTempoLimiteMs = 0;

    bool fAbrir() override;
    void pFechar() override { ++Fechamentos; }
    std::string fCapturar(int vTempoLimiteMs, EventosCaptura& vEventos) override;
    bool fConferir(const std::string& vCapturado, const std::string& vGuardado) override;
    std::string fCadastrar(int vTempoLimiteMs, EventosCaptura& vEventos) override {
        return fCapturar(vTempoLimiteMs, vEventos);
    }
    long fErroCodigo() const override { return erro_; }
    std::string fErroDescricao() const override { return descricao_; }

    // Modelo simulado de um dedo (o que fica em IMPRESSAO1/IMPRESSAO2 nos testes).
    static std::string fModelo(const std::string& vDedo) { return "simulado:" + vDedo; }

private:
    long erro_ = 0;
    std::string descricao_;
};

}  // namespace tavix
