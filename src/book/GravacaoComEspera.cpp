// Espera crescente e pergunta de repetir para as gravações do programa com a base ocupada.
#include "book/GravacaoComEspera.h"

#include <algorithm>

#include "comum/Erro.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {
// O mesmo tempo que o motor espera por um arquivo ocupado.
constexpr long long TempoOcupadoMs = 3000;
}  // namespace

void pGravarComEspera(Camada_BaseDados& vBase, const std::string& vLocal, const std::string& vSQL,
                      const std::function<void()>& vGravar, bool vAtualizacao) {
    for (;;) {
        const long long limite = plataforma().fMilissegundos() + TempoOcupadoMs;
        int espera = 10;
        for (;;) {
            try {
                vGravar();
                return;
            } catch (const ErroJaInformado&) {
                throw;
            } catch (const ErroTavix& e) {
                if (!Camada_BaseDados::fErroBaseOcupada(e.Numero())) throw;
                if (plataforma().fMilissegundos() + espera <= limite) {
                    plataforma().pEsperar(espera);
                    espera = std::min(espera * 2, 400);
                    continue;
                }
                vBase.Erro_Carregar(e);
                if (vBase.Erro_Tratar(true, vLocal, "", vAtualizacao, false, false, vSQL) == 4) break;
                throw ErroJaInformado(e);
            }
        }
    }
}

}  // namespace tavix
