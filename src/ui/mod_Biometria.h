// Módulo da biometria: o leitor do programa, a última digital capturada, a identificação e o histórico.
#pragma once
#include <memory>
#include <string>

#include "plataforma/LeitorBiometrico.h"

namespace tavix {

class mod_Biometria {
public:
    // O módulo do programa (um leitor por execução).
    static mod_Biometria& Instancia();

    // Cria o leitor, abre e fecha o dispositivo; verdadeiro quando ele pode ser usado.
    bool fIniciarLeitor();
    // Deixa os eventos correrem, abre o dispositivo, captura (vSegundos) e guarda o modelo.
    void pCapturarDigital(EventosCaptura& vEventos, int vSegundos);
    bool fTemDigitalCapturada() const;
    bool fDigitaisConferem(const std::string& vA, const std::string& vB);
    // Procura a digital capturada na TABELA_DIGITALFUN, em ordem; vCodigo = o funcionário (0 = nenhum).
    bool fIdentificarDigital(std::string& vHistorico, long& vCodigo);

    // A digital capturada por último (modelo em texto; vazio = nenhuma).
    std::string DigitalCapturada;
    // Modo do módulo: funcionários (o login).
    bool ModoFuncionario = false;
    LeitorBiometrico* fLeitor() { return leitor_.get(); }
    // Solta o leitor (fim do programa e testes).
    void pLiberar();

private:
    std::unique_ptr<LeitorBiometrico> leitor_;
};

// Acrescenta ao histórico: quebras antes, recuo (blocos de seis espaços), o texto, quebras depois.
// Com 20000 caracteres ou mais, o histórico vira "CONTINUAÇÃO ..." e os seus últimos 1000.
void pRegistrarHistorico(std::string& vHistorico, int vQuebrasAntes, int vQuebrasDepois, int vRecuo,
                         const std::string& vTexto);

}  // namespace tavix
