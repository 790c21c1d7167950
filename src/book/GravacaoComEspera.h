// Gravações do próprio programa (reparo dos saldos, custo que faltava) numa base que outro programa também grava.
#pragma once
#include <functional>
#include <string>

namespace tavix {

class Camada_BaseDados;

// Roda vGravar (a gravação inteira, numa transação que ela mesma desfaz ao falhar). Base ocupada por outro
// programa: novas tentativas com espera crescente durante o tempo de ocupado; passado ele, a pergunta de sempre
// (Repetir recomeça, Cancelar faz subir ErroJaInformado). Outros erros sobem como vieram. vSQL: o comando da
// vez, para a mensagem; vAtualizacao: a mensagem fala de atualização.
void pGravarComEspera(Camada_BaseDados& vBase, const std::string& vLocal, const std::string& vSQL,
                      const std::function<void()>& vGravar, bool vAtualizacao = true);

}  // namespace tavix
