// Definição e abertura da base (tipo, cópia local do SQL Server, troca de senha, versão e unidade).
#include <filesystem>
#include <system_error>

#include "comum/Globais.h"
#include "comum/Texto.h"
#include "plataforma/Segredos.h"
#include "data/Camada_BaseDados.h"
#include "fileops/ArquivoSaida.h"
#include "fileops/Global.h"
#include "plataforma/Caminhos.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace fs = std::filesystem;

namespace {

const std::string CRLF = "\r\n";

Camada_BaseDados::FabricaMotor gFabricaMotor = nullptr;

bool fTerminaComBarra(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// FileCopy do run time: sobrescreve; origem ausente é o erro 53, as demais falhas sobem com o número do sistema.
void pCopiarArquivoBase(const std::string& vDe, const std::string& vPara) {
    std::error_code ec;
    const fs::path de(fCaminhoReal(vDe));
    if (!fs::is_regular_file(de, ec)) pErroRunTime(erros::ArquivoNaoEncontrado, "FileCopy");
    fs::copy_file(de, fs::path(fCaminhoReal(vPara)), fs::copy_options::overwrite_existing, ec);
    if (ec) pErroRunTime(fErroRunTimeDoSistema(ec.value()), "FileCopy");
}

}  // namespace

void Camada_BaseDados::pCopiarArquivo(const std::string& vDe, const std::string& vPara) {
    pCopiarArquivoBase(vDe, vPara);
}

void Camada_BaseDados::pDefinirFabricaMotor(FabricaMotor vFabrica) { gFabricaMotor = vFabrica; }

std::unique_ptr<Motor> Camada_BaseDados::fNovoMotor() { return gFabricaMotor ? gFabricaMotor() : fCriarMotorJet(); }

// ---------------------------------------------------------------- BASE_Definir

std::string Camada_BaseDados::fTextoFalhaDefinicao(long vNumero) {
    switch (vNumero) {
    case 3049:
    case 3343:
        return "A Base de dados precisa ser reparada.";
    case 3024:
        return "O programa não encontrou a base de dados. Para instalá-la use o CD original do TAVIX.";
    case 3043:
        return "Ocorreu um erro no acesso a base de dados. Reinicialize o seu computador para solucionar este "
               "problema.";
    case 3031:
        return "A base de dados do TAVIX não se encontra na versão 9!";
    default:
        return "Ocorreu o erro " + std::to_string(vNumero) +
               ". Entre em contato com seu fornecedor, informe o número do erro para solucionar este problema.";
    }
}

void Camada_BaseDados::BASE_Definir(std::string& vLocal, const std::string& vSenha,
                                    bool vRotinaQueChamaTemTratamentoErro, bool vCopiarSQLParaTemp,
                                    bool vTenhoDadosBancoOriginal, bool vTrocarSenha,
                                    bool vSQLServerNaoExcluirTemporario, bool vForcarUtilizacaoSQLServerLocal) {
    linhaDefinir_ = 1;
    Erro_Limpar();
    if (vRotinaQueChamaTemTratamentoErro) {
        pDefinir(vLocal, vSenha, true, vCopiarSQLParaTemp, vTenhoDadosBancoOriginal, vTrocarSenha,
                 vSQLServerNaoExcluirTemporario, vForcarUtilizacaoSQLServerLocal);
        return;
    }
    std::optional<ErroTavix> falha;
    try {
        pDefinir(vLocal, vSenha, false, vCopiarSQLParaTemp, vTenhoDadosBancoOriginal, vTrocarSenha,
                 vSQLServerNaoExcluirTemporario, vForcarUtilizacaoSQLServerLocal);
        return;
    } catch (const ErroTavix& e) {
        falha = e;
    } catch (const std::exception& e) {
        // Falha fora do motor (memória, sistema de arquivos): vira um erro numerado como os demais.
        falha = ErroTavix(erros::ChamadaInvalida, e.what(), "Camada_BaseDados.BASE_Definir");
    }

    const std::string a = " Erro na linha: " + std::to_string(linhaDefinir_);
    Erro_Carregar(*falha);
    const std::string b = fTextoFalhaDefinicao(ErroNumero);
    if (ErroNumero == 3031) {
        plataforma().fMensagem(b + a, Botoes::OK, Icone::Critico);
    } else {
        Erro_Tratar(true, "Camada_BaseDados.BASE_Definir", b + a + CRLF + "(Base de dados = " + vLocal + ")", false,
                    false, false, "");
    }
    plataforma().pEncerrarPrograma();
}

void Camada_BaseDados::pDefinir(std::string& vLocal, const std::string& vSenha, bool vRotinaQueChamaTemTratamentoErro,
                                bool vCopiarSQLParaTemp, bool vTenhoDadosBancoOriginal, bool vTrocarSenha,
                                bool vSQLServerNaoExcluirTemporario, bool vForcarUtilizacaoSQLServerLocal) {
    linhaDefinir_ = 2;
    pFecharBanco();

    linhaDefinir_ = 3;
    if (vTrocarSenha) BASE_TrocarSenha(vLocal, vSenha);

    linhaDefinir_ = 4;
    if (vForcarUtilizacaoSQLServerLocal) {
        vCopiarSQLParaTemp = false;
        vTenhoDadosBancoOriginal = true;
        vLocal = fPastaLocal() + Outros_Arquivos_RetornaBanco(vLocal);
    }

    linhaDefinir_ = 5;
    BancoDados_Local = vLocal;
    BancoDados_Senha = vSenha;
    {
        auto m = fNovoMotor();
        m->pAbrir(fCaminhoReal(BancoDados_Local), false, false, BancoDados_Senha);
        motor_ = std::move(m);
        // Aberta, a base (e o seu .ldb) não pode mais ser escolhida como arquivo de saída.
        pRegistrarArquivoEmUso(fCaminhoReal(BancoDados_Local));
    }

    linhaDefinir_ = 6;
    if (Existe_Tabela("TABELA_CONFIG")) {
        const std::string conexao = fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect;
        TipoBancoDados = Len(Trim(conexao)) > 0 ? 1 : 0;
        if (!vTenhoDadosBancoOriginal) {
            vBancoOriginal_Local = vLocal;
            vBancoOriginal_Conexao = conexao;
        }
        if (fSQLServer()) {
            SQL_Servidor = Outros_BuscarParametroConexao(vBancoOriginal_Conexao, "SERVER=");
            SQL_User = Outros_BuscarParametroConexao(vBancoOriginal_Conexao, "UID=");
            SQL_Base = Outros_BuscarParametroConexao(vBancoOriginal_Conexao, "DATABASE=");
            SQL_Password = Outros_BuscarParametroConexao(vBancoOriginal_Conexao, "PWD=");
        }
    } else {
        TipoBancoDados = 0;
    }

    linhaDefinir_ = 7;
    if (fSQLServer() && vCopiarSQLParaTemp) {
        const std::string perfil = fPerfilUsuario();
        if (InStr(UCase(vLocal), UCase(perfil)) == 0) {
            // O arquivo é o compartilhado: trabalha numa cópia sob o perfil do usuário.
            vBancoOriginal_ConexaoCopia = vBancoOriginal_Conexao;
            pCriarPasta(perfil + "/Temp");
            const std::string pasta = fPastaLocal();
            if (!Outros_Arquivos_ExisteDiretorio(pasta)) pCriarPasta(pasta);
            vBancoOriginal_Local = vLocal;
            vBancoOriginal_Conexao = fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect;
            pFecharBanco();
            const std::string nome = Outros_Arquivos_RetornaBanco(vLocal);
            const std::string trava = Replace(UCase(nome), ".MDB", ".LDB");
            vBancoTemporario_Local = pasta + nome;
            if (Outros_Arquivos_ExisteArquivo(pasta + nome)) {
                // Cópia cuja trava existe está em uso por outro programa da suíte e fica.
                if (!vSQLServerNaoExcluirTemporario && !Outros_Arquivos_ExisteArquivo(pasta + trava))
                    pExcluirArquivoLocal(pasta + nome);
            }
            if (!Outros_Arquivos_ExisteArquivo(pasta + nome) && !Outros_Arquivos_ExisteArquivo(pasta + trava))
                pCopiarArquivoBase(vLocal, pasta + nome);
            std::string copia = pasta + nome;
            BASE_Definir(copia, vSenha, vRotinaQueChamaTemTratamentoErro, false, true, false, false, false);
        } else if (UCase(vLocal) != UCase(vBancoOriginal_Local) &&
                   fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect != vBancoOriginal_ConexaoCopia) {
            pFecharBanco();
            pCopiarArquivoBase(vBancoOriginal_Local, vLocal);
            BASE_Definir(vLocal, vSenha, vRotinaQueChamaTemTratamentoErro, false, true, false, false, false);
        }
    }

    linhaDefinir_ = 8;
    Outros_Buscar_Dados_CFG();

    linhaDefinir_ = 9;
    MinhaMaquina = Outros_BuscarNumeroMaquinas();
}

void Camada_BaseDados::BASE_Refresh() {
    std::string local = BancoDados_Local;
    const std::string senha = BancoDados_Senha;
    BASE_Definir(local, senha, false, true, false, false, false, false);
}

// ---------------------------------------------------------------- troca de senha

void Camada_BaseDados::BASE_TrocarSenha(const std::string& vLocal, const std::string& vSenha) {
    const std::string caminho = fCaminhoReal(vLocal);
    auto semPrefixo = [](const std::string& s) { return Replace(s, ";pwd=", ""); };
    try {
        auto m = fNovoMotor();
        try {
            m->pAbrir(caminho, false, false, vSenha);
            m->pFechar();
            return;  // já está com a senha atual
        } catch (const ErroTavix& e) {
            if (e.Numero() != 3031) throw;
        }
        // Senha antiga: abre exclusivo com cada uma, na ordem.
        const std::vector<std::string> antigas = fSenhasAntigasBancoDados();
        std::string antiga;
        size_t i = 0;
        for (;;) {
            if (i >= antigas.size()) {
                plataforma().fMensagem("A base de dados do TAVIX não se encontra na versão 9!", Botoes::OK,
                                       Icone::Critico);
                plataforma().pEncerrarPrograma();
            }
            antiga = antigas[i++];
            try {
                m = fNovoMotor();
                m->pAbrir(caminho, true, false, antiga);
                break;
            } catch (const ErroTavix& e) {
                if (e.Numero() != 3031) throw;
            }
        }
        if (!m->fTabela("TABELA_CONFIG")) {
            m->pNovaSenha(semPrefixo(antiga), semPrefixo(vSenha));
            m->pFechar();
            return;
        }
        auto rs = m->fAbrirRecordset("SELECT Versao FROM TABELA_CONFIG", dao::dbOpenSnapshot);
        if (rs->EOF_()) {
            rs->Close();
            m->pFechar();
            return;  // sem linha: a senha fica como está
        }
        const std::string versao = rs->fValor("Versao").fTextoOuVazio();
        const Valor primeiro(Left(versao, 1));
        const double numero = primeiro.fNumerico() ? primeiro.fDouble() : 0;
        rs->Close();
        if (numero < 7) {
            m->pFechar();
            m.reset();
            Atualizar_6x7("");
        }
        m->pNovaSenha(semPrefixo(antiga), semPrefixo(vSenha));
        m->pFechar();
    } catch (const ErroTavix& e) {
        if (e.Numero() == 3356) {
            plataforma().fMensagem("Não foi possível atualizar a versão da base " + vLocal + CRLF +
                                       "Certifique-se que ninguém esteja utilizando este arquivo!",
                                   Botoes::OK, Icone::Critico);
            plataforma().pEncerrarPrograma();
        }
        throw;
    }
}

// ---------------------------------------------------------------- conversor 6x7

void Camada_BaseDados::Atualizar_6x7(const std::string& vBase) {
    std::string base = Trim(vBase).empty() ? std::string("Tavix.mdb") : vBase;
    const std::string pastaBase = Global_().PastaBase;
    auto comBarra = [](const std::string& p) { return (p.empty() || fTerminaComBarra(p)) ? p : p + "/"; };
    if (base.find('\\') == std::string::npos && base.find('/') == std::string::npos) base = comBarra(pastaBase) + base;

    // Libera a instância do programa para que o conversor trabalhe no arquivo. Se for esta mesma,
    // só fecha a base (o objeto não pode sumir debaixo da própria chamada).
    if (fSouInstanciaDoPrograma())
        pFecharBanco();
    else
        pLiberarBaseDados();

    const std::string conversor = comBarra(pastaBase) + "Dlls/AtualizaDB6x7.DLL";
    if (Outros_Arquivos_ExisteArquivo(conversor))
        plataforma().fIniciarPrograma(fCaminhoReal(conversor), {fCaminhoReal(base)});
    else
        plataforma().fMensagem("Não foi encontrada a DLL de conversão do banco de dados.", Botoes::OK, Icone::Critico);
    plataforma().pEncerrarPrograma();
    throw FimPrograma();  // uma plataforma que não encerrasse não pode deixar a chamada voltar
}

// ---------------------------------------------------------------- configuração

void Camada_BaseDados::Outros_Buscar_Dados_CFG() {
    MinhaUN = 1;
    VersaoBase.clear();
    VersaoCompletaBase.clear();
    if (!(Existe_Campo("TABELA_CONFIG", "MINHA_UN") && Existe_Campo("TABELA_CONFIG", "VERSAO"))) return;
    auto rs = CONSULTA_Carregar("TABELA_CONFIG", false, true, 10);
    if (!rs) return;
    if (!rs->EOF_()) {
        const Valor& un = rs->fValor("MINHA_UN");
        MinhaUN = un.IsNull() ? 1 : static_cast<long>(un.fLong());
        const Valor& versao = rs->fValor("Versao");
        if (!versao.IsNull()) {
            VersaoCompletaBase = versao.fTexto();
            VersaoBase = Left(VersaoCompletaBase, 2);
            if (Right(VersaoBase, 1) == ".") VersaoBase = Left(VersaoBase, 1);
        }
    }
    rs->Close();
}

std::string Camada_BaseDados::Outros_BuscarParametroConexao(const std::string& vConexao, const std::string& vChave) {
    const size_t pos = vConexao.find(vChave);
    if (vChave.empty() || pos == std::string::npos) return {};
    std::string resto = vConexao.substr(pos);
    if (const size_t pv = resto.find(';'); pv != std::string::npos) resto = resto.substr(0, pv);
    return resto.substr(std::min(vChave.size(), resto.size()));
}

std::string Camada_BaseDados::Outros_BuscarNumeroMaquinas() { return "99"; }

// ---------------------------------------------------------------- arquivos

std::string Camada_BaseDados::fPastaLocal() {
    const std::string temp = fPerfilUsuario() + "/Temp/";
    const std::string exe = plataforma().fNomeExecutavel();
    if (UCase(exe) == "TAVIX") return temp;
    return temp + exe + "/";
}

bool Camada_BaseDados::Outros_Arquivos_ExisteDiretorio(const std::string& vDiretorio) {
    return fPastaExiste(vDiretorio);
}

bool Camada_BaseDados::Outros_Arquivos_ExisteArquivo(const std::string& vPath) { return fArquivoExiste(vPath); }

std::string Camada_BaseDados::Outros_Arquivos_RetornaBanco(const std::string& vLocalBanco) {
    // A barra do Linux conta como a do Windows.
    const size_t pos = vLocalBanco.find_last_of("\\/");
    return pos == std::string::npos ? vLocalBanco : vLocalBanco.substr(pos + 1);
}

void Camada_BaseDados::pExcluirArquivoLocal(const std::string& vArquivo) {
    std::error_code ec;
    fs::remove(fCaminhoReal(vArquivo), ec);
}

// ---------------------------------------------------------------- transações

void Camada_BaseDados::BeginTrans() {
    if (motor_) motor_->pIniciarTransacao();
}
void Camada_BaseDados::CommitTrans() {
    if (motor_) motor_->pConfirmarTransacao();
}
void Camada_BaseDados::Rollback() {
    if (motor_) motor_->pDesfazerTransacao();
}

}  // namespace tavix
