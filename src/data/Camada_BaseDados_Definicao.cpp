// Definição e abertura da base (tipo, cópia local do SQL Server, troca de senha, versão e unidade).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "comum/Globais.h"
#include "comum/Texto.h"
#include "plataforma/Segredos.h"
#include "data/Camada_BaseDados.h"
#include "fileops/ArquivoSaida.h"
#include "data/motor/MotorJetTrava.h"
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

// Identidade da base de onde sai a cópia local: o caminho real, o arquivo (dispositivo e inode) e o vínculo da
// TABELA_CONFIG. Vai para o disco só o resumo: o texto de conexão traz a senha do servidor.
std::string fIdentidadeBase(const std::string& vArquivo, const std::string& vConexao) {
    std::error_code ec;
    fs::path real = fs::absolute(fs::path(fCaminhoReal(vArquivo)), ec);
    if (const fs::path c = fs::weakly_canonical(real, ec); !ec) real = c;
    std::string texto = real.string() + '\n';
    struct stat info {};
    if (::stat(real.c_str(), &info) == 0)
        texto += std::to_string(static_cast<unsigned long long>(info.st_dev)) + ':' +
                 std::to_string(static_cast<unsigned long long>(info.st_ino));
    texto += '\n' + vConexao;
    return QCryptographicHash::hash(QByteArray::fromStdString(texto), QCryptographicHash::Sha256).toHex().toStdString();
}

// Ao lado da cópia, o arquivo que diz de que base ela é.
std::string fArquivoOrigem(const std::string& vCopia) { return fCaminhoReal(vCopia) + ".origem"; }

bool fCopiaDaBase(const std::string& vCopia, const std::string& vIdentidade) {
    std::error_code ec;
    if (!fs::is_regular_file(fCaminhoReal(vCopia), ec)) return false;
    std::ifstream f(fArquivoOrigem(vCopia));
    std::string linha;
    return std::getline(f, linha) && linha == vIdentidade;
}

// Um processo vivo tem a cópia aberta (segura o .ldb dela).
bool fCopiaEmUso(const std::string& vCopia) {
    return MotorJetTrava::fEmUso(fCaminhoReal(MotorJetTrava::fCaminhoTrava(fCaminhoReal(vCopia))));
}

// Grava vConteudo num temporário da mesma pasta (só o dono lê) e o põe no lugar de vPara de uma vez.
void pGravarNoLugar(const std::string& vPara, const std::function<void(int)>& vConteudo) {
    std::string modelo = vPara + ".XXXXXX";
    const int fd = ::mkstemp(modelo.data());
    if (fd < 0) pErroRunTime(fErroRunTimeDoSistema(errno), "FileCopy");
    try {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        vConteudo(fd);
        if (::close(fd) != 0) pErroRunTime(fErroRunTimeDoSistema(errno), "FileCopy");
    } catch (...) {
        ::close(fd);
        ::unlink(modelo.c_str());
        throw;
    }
    if (::rename(modelo.c_str(), vPara.c_str()) != 0) {
        const int erro = errno;
        ::unlink(modelo.c_str());
        pErroRunTime(fErroRunTimeDoSistema(erro), "FileCopy");
    }
}

void pEscreverTudo(int vFd, const char* vDados, size_t vTamanho) {
    while (vTamanho > 0) {
        const ssize_t n = ::write(vFd, vDados, vTamanho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) pErroRunTime(fErroRunTimeDoSistema(n < 0 ? errno : ENOSPC), "FileCopy");
        vDados += n;
        vTamanho -= static_cast<size_t>(n);
    }
}

// Enquanto existe, só esta definição decide sobre as cópias locais da pasta (duas instâncias que partem juntas
// não trocam a cópia uma da outra entre a decisão e a abertura). Solta sozinha se o processo morre.
class TravaDefinicao {
public:
    explicit TravaDefinicao(const std::string& vArquivo) {
        fd_ = ::open(vArquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~TravaDefinicao() {
        if (fd_ >= 0) ::close(fd_);
    }
    TravaDefinicao(const TravaDefinicao&) = delete;
    TravaDefinicao& operator=(const TravaDefinicao&) = delete;

private:
    int fd_ = -1;
};

// Cópia local nova da base: nada de uma cópia anterior sobra (diário do SQLite incluído, que seria aplicado
// por cima do arquivo novo), o arquivo só aparece inteiro, só o dono o lê (o vínculo traz a senha do servidor)
// e ganha ao lado a identidade da base de onde saiu.
void pRenovarCopiaLocal(const std::string& vDe, const std::string& vCopia, const std::string& vIdentidade) {
    const std::string de = fCaminhoReal(vDe);
    const std::string copia = fCaminhoReal(vCopia);
    std::error_code ec;
    if (!fs::is_regular_file(de, ec)) pErroRunTime(erros::ArquivoNaoEncontrado, "FileCopy");
    fs::remove(fArquivoOrigem(vCopia), ec);
    for (const char* resto : {"-journal", "-wal", "-shm"}) fs::remove(copia + resto, ec);
    const int origem = ::open(de.c_str(), O_RDONLY | O_CLOEXEC);
    if (origem < 0) pErroRunTime(fErroRunTimeDoSistema(errno), "FileCopy");
    try {
        pGravarNoLugar(copia, [&](int vFd) {
            std::vector<char> bloco(1 << 16);
            for (;;) {
                const ssize_t n = ::read(origem, bloco.data(), bloco.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) pErroRunTime(fErroRunTimeDoSistema(errno), "FileCopy");
                if (n == 0) break;
                pEscreverTudo(vFd, bloco.data(), static_cast<size_t>(n));
            }
        });
    } catch (...) {
        ::close(origem);
        throw;
    }
    ::close(origem);
    pGravarNoLugar(fArquivoOrigem(vCopia), [&](int vFd) {
        const std::string linha = vIdentidade + "\n";
        pEscreverTudo(vFd, linha.data(), linha.size());
    });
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
            std::string pasta = fPastaLocal();
            if (!Outros_Arquivos_ExisteDiretorio(pasta)) pCriarPasta(pasta);
            vBancoOriginal_Local = vLocal;
            vBancoOriginal_Conexao = fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect;
            pFecharBanco();
            const std::string nome = Outros_Arquivos_RetornaBanco(vLocal);
            // Da decisão até a cópia aberta (o .ldb dela seguro), nenhuma outra instância mexe nas cópias.
            const TravaDefinicao trava(fCaminhoReal(pasta + nome) + ".definicao");
            // A cópia é desta base (caminho, arquivo e vínculo conferidos a cada partida). A de outra base que um
            // processo vivo ainda usa não é tocada nem aproveitada: esta base fica numa pasta só dela.
            const std::string identidade = fIdentidadeBase(vLocal, vBancoOriginal_Conexao);
            if (fCopiaEmUso(pasta + nome) && Outros_Arquivos_ExisteArquivo(pasta + nome) &&
                !fCopiaDaBase(pasta + nome, identidade)) {
                pasta += "base-" + identidade.substr(0, 16) + "/";
                if (!Outros_Arquivos_ExisteDiretorio(pasta)) pCriarPasta(pasta);
            }
            vBancoTemporario_Local = pasta + nome;
            const bool emUso = fCopiaEmUso(pasta + nome);
            const bool daBase = fCopiaDaBase(pasta + nome, identidade);
            if (emUso && !daBase && Outros_Arquivos_ExisteArquivo(pasta + nome))
                throw ErroTavix(3356,
                                "A cópia local " + pasta + nome +
                                    " está aberta por outro programa numa outra base. Feche-o e tente de novo.",
                                "Camada_BaseDados.BASE_Definir");
            // Sem uso, a cópia é refeita a cada definição (ou só quando é de outra base, se o chamador pede que
            // fique). Em uso, fica: nunca se troca o arquivo que outro processo tem aberto.
            if (!emUso && (!daBase || !vSQLServerNaoExcluirTemporario))
                pRenovarCopiaLocal(vLocal, pasta + nome, identidade);
            std::string copia = pasta + nome;
            BASE_Definir(copia, vSenha, vRotinaQueChamaTemTratamentoErro, false, true, false, false, false);
        } else if (UCase(vLocal) != UCase(vBancoOriginal_Local) &&
                   fDefinicaoTabela("TABELA_CONFIG").value_or(TabelaDef{}).Connect != vBancoOriginal_ConexaoCopia) {
            pFecharBanco();
            if (!fCopiaEmUso(vLocal)) {
                pRenovarCopiaLocal(vBancoOriginal_Local, vLocal,
                                   fIdentidadeBase(vBancoOriginal_Local, vBancoOriginal_ConexaoCopia));
            }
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
