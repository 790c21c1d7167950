// Operações do registro de configuração: entradas de cfgValores, horário de verão, CRT e última nota.
#include "config/configBASE.h"

#include <array>
#include <exception>

#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

const std::string CRLF = "\r\n";

}  // namespace

std::string configBASE::fCFGbuscar(const std::string& Propriedade, const std::string& DEFAULT) {
    try {
        const std::string abre = "<" + Propriedade + ">", fecha = "</" + Propriedade + ">";
        size_t a = cfgValoresTexto.find(abre);
        size_t f = cfgValoresTexto.find(fecha);
        if (a == std::string::npos || f == std::string::npos) {
            pCFGeditar(Propriedade, DEFAULT);
            return DEFAULT;
        }
        size_t inicio = a + abre.size();
        // Fechamento antes da abertura: não há texto entre as duas (erro, como o Mid de comprimento negativo).
        if (f < inicio) pErroRunTime(erros::ChamadaInvalida, "configBASE.fCFGbuscar");
        std::string valor = cfgValoresTexto.substr(inicio, f - inicio);
        if (Trim(valor).empty() && !Trim(DEFAULT).empty()) {
            pCFGeditar(Propriedade, DEFAULT);
            return DEFAULT;
        }
        return valor;
    } catch (const std::exception& e) {
        std::string msg = fTextoOcorreuErro(e);
        Sub_MsgErr_GravaLog(msg, "configBASE.fCFGbuscar");
        return {};
    }
}

void configBASE::pCFGeditar(const std::string& Propriedade, const std::string& ValorNovo) {
    const std::string abre = "<" + Propriedade + ">", fecha = "</" + Propriedade + ">";
    if (cfgValoresTexto.find(abre) != std::string::npos && cfgValoresTexto.find(fecha) != std::string::npos) {
        std::string atual = fCFGbuscar(Propriedade, "");
        cfgValoresTexto = Replace(cfgValoresTexto, abre + atual + fecha + CRLF, abre + ValorNovo + fecha + CRLF);
    } else {
        cfgValoresTexto += abre + ValorNovo + fecha + CRLF;
    }
}

void configBASE::Sub_Tbl_Config_cfgValores(long vOperacao) {
    try {
        if (vOperacao == 1) {
            pCFGeditar("VlrPercDesc", Format(Valor(PercentualDescontoDinheiro), "0.00"));
            pCFGeditar("PercToleAjusDesc", Format(Valor(PercentualToleranciaDescontoDinheiro), "0.00"));
        } else if (vOperacao == 2) {
            PercentualDescontoDinheiro = Moeda::fDeTextoBR(fCFGbuscar("VlrPercDesc", "0,00"));
            PercentualToleranciaDescontoDinheiro = Moeda::fDeTextoBR(fCFGbuscar("PercToleAjusDesc", "0,00"));
        }
    } catch (const std::exception& e) {
        std::string msg = fTextoOcorreuErro(e);
        Sub_MsgErr_GravaLog(msg, "configBASE.Sub_Tbl_Config_cfgValores");
    }
}

bool configBASE::Func_Estou_Agora_Em_Horario_Verao() {
    try {
        auto inicio = fLerData(Hvinicio);
        auto fim = fLerData(Hvfinal);
        if (!inicio || !fim) return false;
        double hoje = fSoData(plataforma().fHoje());
        static const std::array<const char*, 11> ufs = {"RS", "SC", "PR", "SP", "RJ", "ES",
                                                        "MG", "GO", "DF", "MS", "MT"};
        bool ufComHorario = false;
        for (const char* uf : ufs) ufComHorario = ufComHorario || UFLocal == uf;
        return hoje >= fSoData(*inicio) && hoje < fSoData(*fim) && ufComHorario;
    } catch (const std::exception& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + CRLF + "configBASE.Func_Estou_Agora_Em_Horario_Verao", Botoes::OK,
                               Icone::Nenhum);
        return false;
    }
}

void configBASE::Sub_Ajusta_CRT() { SimplesNacional = FlagSimplesNacional && !ExcessoSublimite; }

void configBASE::Sub_Carregar_Data_Ultima_Nota() {
    double hoje = fSoData(plataforma().fHoje());
    std::string texto;
    {
        auto rs = BaseDados().CONSULTA_Carregar("SELECT MAX(dia) AS DataMax FROM Tabela_Nota1 ", false, true, 270);
        if (!rs || rs->EOF_()) {
            texto = Format(Valor::fData(hoje), "DD/MM/YYYY");
        } else {
            const Valor& maximo = rs->fValor("DataMax");
            texto = maximo.IsNull() ? std::string() : Format(Valor::fData(maximo.fDataSerial()), "DD/MM/YYYY");
        }
        if (rs) rs->Close();
    }
    // Sem nota (MAX nulo) o texto é vazio e não é data: a operação para aqui e DataUltimaVenda não muda.
    auto dia = fLerData(texto);
    if (!dia) pErroRunTime(erros::TipoIncompativel, "configBASE.Sub_Carregar_Data_Ultima_Nota");
    if (*dia < hoje) texto = Format(Valor::fData(hoje), "dd/mm/yyyy");
    DataUltimaVenda = texto;
}

}  // namespace tavix
