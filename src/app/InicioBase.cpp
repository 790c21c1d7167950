// Passos de abertura comuns à janela principal e ao modo lote.
#include "app/InicioBase.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "plataforma/Segredos.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"
#include "data/odbc/MotorOdbc.h"
#include "ini/ClassINI.h"
#include "fileops/Global.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Plataforma.h"

namespace tavix {

void pAbrirBaseDoPrograma() {
    auto& p = plataforma();
    if (!fArquivoExiste("Tavix.mdb")) {
        p.fMensagem(std::string("Não foi possível localizar a base de dados!") + "\n" +
                        "Certifique-se de que estejam no mesmo diretório!",
                    Botoes::OK, Icone::Exclamacao);
        p.pEncerrarPrograma(1);
    }
    // Tempo-limite do login no servidor (tipo SQL Server): tavix.ini, [LivroInventario] TempoConexaoServidor, em
    // segundos; 10 sem a chave. Um servidor fora do ar responde em segundos, sem prender a janela.
    try {
        const std::int32_t t = INI().GetLong("LivroInventario", "TempoConexaoServidor", 10, 10, "tavix.ini");
        MotorOdbc::pTempoLimiteConexao(t > 0 && t <= 600 ? t : 10);
    } catch (const ErroTavix&) {
        MotorOdbc::pTempoLimiteConexao(10);
    }
    std::string local = "Tavix.mdb";
    auto& bd = BaseDados();
    try {
        // A abertura pode esperar o login no servidor (até o tempo-limite): a ampulheta diz que está conectando.
        p.pPonteiro(Ponteiro::Ampulheta);
        bd.BASE_Definir(local, fSenhaBancoDados(), false, true, false, false, false, false);
        p.pPonteiro(Ponteiro::Normal);
    } catch (const FimPrograma&) {
        p.pPonteiro(Ponteiro::Normal);
        // A falha já foi mostrada; o log guarda por que o programa não abriu.
        if (bd.ErroNumero != 0) {
            try {
                sub_Grava_Log("Err", "Camada_BaseDados.BASE_Definir: " + bd.ErroDescricao, true, true);
            } catch (...) {}
        }
        throw;
    }

    const std::string versao = Trim(bd.VersaoBase);
    double numero = 0.0;
    std::from_chars(versao.data(), versao.data() + versao.size(), numero);
    if (numero != static_cast<double>(TAVIX_VERSAO_PRINCIPAL)) {
        p.fMensagem("O banco de dados do TAVIX não está na versão " + std::to_string(TAVIX_VERSAO_PRINCIPAL) + "!",
                    Botoes::OK, Icone::Critico);
        pLiberarBaseDados();
        p.pEncerrarPrograma(1);
    }
    // Primeiro uso: carrega a configuração da instalação.
    ConfigBase();
}

}  // namespace tavix
