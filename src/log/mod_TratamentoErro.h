// Mensagens de erro ao operador e o log de erros em texto (LOGs\Log_<tipo>.txt sob PastaBase).
#pragma once
#include <string>

namespace tavix {

// Mostra o erro (ícone crítico, OK) e o grava no log "Err". vMensagem recebe a lista de erros
// do motor da base, como o original.
void Sub_MsgErr_GravaLog(std::string& vMensagem, const std::string& vLocal);
// Acrescenta uma entrada ao log do tipo dado: CR LF, [momento + " "], texto, CR LF.
void sub_Grava_Log(const std::string& vTipo, const std::string& vTexto, bool vComMomento, bool vNovoMomento);
// Inicia o programa de envio de erros (Dlls\EnviaErr.DLL da pasta corrente), sem esperar.
void pEnviarErro(const std::string& vTexto);

// Bytes de uma entrada do log (Windows-1252), sem as senhas.
std::string fEntradaLog(const std::string& vTexto, bool vComMomento, const std::string& vMomento);
// Tamanho em MB, arredondado a duas casas, a partir do qual o log é apagado.
inline constexpr double LimiteLogMB = 75.0;

// Estado do módulo: momento do erro em relato ("yyyy/mm/dd hh:mm:ss" ou vazio) e se o
// tamanho de um log já foi verificado nesta execução.
std::string& MomentoErro();
bool& LogTamanhoVerificado();

}  // namespace tavix
