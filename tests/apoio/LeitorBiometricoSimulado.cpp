// Leitor biométrico simulado para os testes: capturas em fila e modelos que são os nomes dos dedos.
#include "apoio/LeitorBiometricoSimulado.h"

namespace tavix {

bool LeitorBiometricoSimulado::fAbrir() {
    ++Aberturas;
    erro_ = Disponivel ? 0 : 1;
    descricao_ = Disponivel ? "" : "Dispositivo não encontrado";
    return Disponivel;
}

std::string LeitorBiometricoSimulado::fCapturar(int vTempoLimiteMs, EventosCaptura& vEventos) {
    UltimoTempoLimiteMs = vTempoLimiteMs;
    // Fila vazia: ninguém pôs o dedo.
    Captura c{0, evento_leitor::TempoEsgotado, ""};
    if (!Capturas.empty()) {
        c = Capturas.front();
        Capturas.pop_front();
    }
    if (vEventos.AoEsperar) vEventos.AoEsperar();
    if (c.Qualidade != 0 && vEventos.OnCaptureEvent) vEventos.OnCaptureEvent(c.Qualidade);
    if (vEventos.OnEnrollEvent) vEventos.OnEnrollEvent(c.Evento);
    return c.Dedo.empty() ? std::string() : fModelo(c.Dedo);
}

bool LeitorBiometricoSimulado::fConferir(const std::string& vCapturado, const std::string& vGuardado) {
    ++Conferencias;
    erro_ = ErroConferencia;
    descricao_ = DescricaoErroConferencia;
    if (erro_ != 0) return false;
    return !vCapturado.empty() && vCapturado == vGuardado;
}

}  // namespace tavix
