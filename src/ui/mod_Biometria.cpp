// Módulo da biometria: o leitor do programa, a última digital capturada, a identificação e o histórico.
#include "ui/mod_Biometria.h"

#include "comum/Texto.h"
#include "comum/Valor.h"
#include "config/ConsultasJanelas.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "plataforma/Plataforma.h"

namespace tavix {

// The instance is a function-local static, so it is built on the first call and the same object is
// returned to every caller after that.
mod_Biometria& mod_Biometria::Instancia() {
    static mod_Biometria m;
    return m;
}

void mod_Biometria::pLiberar() {
    // Once the reader is released, pCapturarDigital returns at once with an empty DigitalCapturada
    // and fDigitaisConferem answers false, until fIniciarLeitor creates a new reader.
    leitor_.reset();
    DigitalCapturada.clear();
}

bool mod_Biometria::fIniciarLeitor() {
    leitor_ = fCriarLeitorBiometrico();
    if (!leitor_) return false;
    // The device is only opened as a probe and closed right away. The result needs the open to
    // succeed and the error code to be zero both after opening and after closing.
    const bool aberto = leitor_->fAbrir();
    const long erroAbertura = leitor_->fErroCodigo();
    leitor_->pFechar();
    return aberto && erroAbertura == 0 && leitor_->fErroCodigo() == 0;
}

void mod_Biometria::pCapturarDigital(EventosCaptura& vEventos, int vSegundos) {
    plataforma().pProcessarEventos();
    // The previous capture is cleared before any early return, so a failed or skipped capture
    // leaves no stale digital for fIdentificarDigital.
    DigitalCapturada.clear();
    if (!leitor_) return;
    if (!leitor_->fAbrir()) {
        if (vEventos.OnEnrollEvent) vEventos.OnEnrollEvent(evento_leitor::Falha);
        return;
    }
    // The seconds become milliseconds for the reader, so 10 seconds is 10000.
    DigitalCapturada = leitor_->fCapturar(vSegundos * 1000, vEventos);
    leitor_->pFechar();
}

// A model made only of whitespace counts as no capture.
bool mod_Biometria::fTemDigitalCapturada() const { return !Trim(DigitalCapturada).empty(); }

bool mod_Biometria::fDigitaisConferem(const std::string& vA, const std::string& vB) {
    return leitor_ && leitor_->fConferir(vA, vB);
}

bool mod_Biometria::fIdentificarDigital(std::string& vHistorico, long& vCodigo) {
    vCodigo = 0;
    // No line break follows this entry, so the later " Ok" or " Falhou" lands on the same line.
    // The next entry starts with one break and a six-space indent.
    pRegistrarHistorico(vHistorico, 0, 0, 0, "Identificando digital...");
    long erroConferencia = 0;
    std::string descricaoErro;
    bool conferiu = false;
    if (fTemDigitalCapturada()) {
        auto& bd = BaseDados();
        // Erros da leitura da tabela a camada mostra; sem tabela, ninguém confere.
        auto rs = bd.CONSULTA_Carregar("TABELA_DIGITALFUN", false, false, 270);
        // Rows are tried in the order the recordset returns them, and the first row whose first or
        // second print matches ends the search.
        for (; rs && !rs->EOF_(); rs->MoveNext()) {
            // As duas conferências são feitas; qualquer uma basta.
            const bool um = fDigitaisConferem(DigitalCapturada, rs->fValor("IMPRESSAO1").fTextoOuVazio());
            const bool dois = fDigitaisConferem(DigitalCapturada, rs->fValor("IMPRESSAO2").fTextoOuVazio());
            // This flag records that at least one comparison ran, so the reader's error code is
            // read only in that case.
            conferiu = true;
            if (um || dois) {
                const Valor& f = rs->fValor("Funcionario");
                // A matching row with a null or empty Funcionario still stops the loop, but it
                // leaves the code at 0, which is then reported as not found.
                vCodigo = f.IsNull() || f.IsEmpty() ? 0 : static_cast<long>(f.fLong());
                break;
            }
        }
        if (rs) rs->Close();
        // O erro que vale é o da última conferência.
        if (conferiu && leitor_) {
            erroConferencia = leitor_->fErroCodigo();
            descricaoErro = leitor_->fErroDescricao();
        }
        // Digital de um funcionário que já não existe não identifica ninguém.
        auto fun = bd.CONSULTA_Carregar(fSQLFuncionarioExiste(vCodigo), false, false, TempoLimiteConsulta);
        if (!fun || fun->EOF_()) vCodigo = 0;
        if (fun) fun->Close();
    }
    // An error from the last comparison wins over a match: the code goes back to 0 and the call
    // returns false even if a row matched.
    if (erroConferencia != 0) {
        pRegistrarHistorico(vHistorico, 0, 0, 0, " Falhou");
        pRegistrarHistorico(vHistorico, 1, 0, 1, descricaoErro + " (Erro" + Str(erroConferencia) + ")");
        vCodigo = 0;
        return false;
    }
    pRegistrarHistorico(vHistorico, 0, 0, 0, vCodigo > 0 ? " Ok" : " Falhou");
    pRegistrarHistorico(vHistorico, 1, 0, 1,
                        std::string("Funcionário") + (vCodigo > 0 ? " encontrado" : " não encontrado"));
    return vCodigo > 0;
}

void pRegistrarHistorico(std::string& vHistorico, int vQuebrasAntes, int vQuebrasDepois, int vRecuo,
                         const std::string& vTexto) {
    // The size is checked before the new piece is added. A 20500-character history becomes the
    // marker plus its last 1000 characters, and then the piece is appended, so a single call can
    // leave the history above 20000.
    if (Len(vHistorico) >= 20000) vHistorico = "CONTINUAÇÃO ...\r\n\r\n" + Right(vHistorico, 1000);
    std::string pedaco;
    for (int i = 0; i < vQuebrasAntes; ++i) pedaco += "\r\n";
    for (int i = 0; i < vRecuo; ++i) pedaco += "      ";
    pedaco += vTexto;
    for (int i = 0; i < vQuebrasDepois; ++i) pedaco += "\r\n";
    vHistorico += pedaco;
}

}  // namespace tavix
