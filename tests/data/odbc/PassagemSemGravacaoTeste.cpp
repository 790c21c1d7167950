// Lotes de passagem no tipo SQL Server: vão direto pela conexão ODBC; o arquivo Jet local não é gravado por
// comando (as gravações nele são contadas pelo inotify durante a execução).
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "apoio/PlataformaFake.h"
#include "apoio/ServidorOdbcTeste.h"
#include "data/Camada_BaseDados.h"
#include "data/odbc/MotorOdbc.h"
#include "plataforma/PlataformaInstalada.h"

namespace tavix {
namespace {

// Eventos de gravação (modificação, criação, fechamento depois de escrever, troca de nome) nos arquivos de uma
// pasta desde a criação do observador.
class ObservadorGravacoes {
public:
    explicit ObservadorGravacoes(const std::string& vPasta) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, vPasta.c_str(),
                                IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_ATTRIB);
    }
    ~ObservadorGravacoes() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool fAtivo() const { return fd_ >= 0; }
    // Nomes dos arquivos gravados, um por evento.
    std::vector<std::string> fEventos() {
        std::vector<std::string> r;
        alignas(inotify_event) char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                r.emplace_back(ev->len ? ev->name : "");
                p += sizeof(inotify_event) + ev->len;
            }
        }
        return r;
    }

private:
    int fd_ = -1;
};

TEST(PassagemSemGravacao, CentenasDeComandosNaoGravamOArquivoLocal) {
    if (!teste::ServidorOdbcTeste::fDisponivel()) GTEST_SKIP() << "driver {SQLite3} do ODBC ausente";
    PlataformaFake fake;
    fake.NomeExecutavel = "livro-inventario";
    PlataformaInstalada instalada(fake);
    teste::BaseTeste base("cascavel", 3, "9.01.002");
    base.Sql("INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (1, 'Papelaria', 'G1', 1)");
    teste::ServidorOdbcTeste servidor;
    teste::pMoverTabelasParaServidor(base, servidor);
    base.Fechar();
    Camada_BaseDados b;
    std::string local = base.Arquivo();
    b.BASE_Definir(local, ";pwd=cascavel", true, false, false, false, false, false);
    ASSERT_EQ(b.TipoBancoDados, 1);
    // A primeira vez cria as duas consultas de passagem guardadas (uma gravação cada, uma vez só).
    b.COMANDO_Executar("UPDATE TABELA_CATEG SET TIPO = 1 WHERE CODIGO = 1", true, false, true, 270);

    const std::string pasta = std::filesystem::path(base.Arquivo()).parent_path().string();
    const auto antes = std::filesystem::last_write_time(base.Arquivo());
    ObservadorGravacoes observador(pasta);
    ASSERT_TRUE(observador.fAtivo());
    const long long idas = MotorOdbc::fComandosEnviados();
    for (int i = 0; i < 150; ++i) {
        auto rs = b.CONSULTA_Carregar("SELECT NOME FROM TABELA_CATEG WHERE CODIGO = 1", false, true, 270);
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->fValor("NOME").fTexto(), "Papelaria");
        rs->Close();
        b.COMANDO_Executar("UPDATE TABELA_CATEG SET GRUPO = 'G" + std::to_string(i) + "' WHERE CODIGO = 1", true, false,
                           true, 270);
        ASSERT_EQ(b.RegistrosAfetados, 1);
    }
    EXPECT_GE(MotorOdbc::fComandosEnviados() - idas, 300);
    const auto eventos = observador.fEventos();
    EXPECT_TRUE(eventos.empty()) << eventos.size() << " gravações na pasta da base, a primeira em " << eventos.front();
    EXPECT_EQ(std::filesystem::last_write_time(base.Arquivo()), antes);
    EXPECT_EQ(servidor.fValor("SELECT GRUPO FROM TABELA_CATEG WHERE CODIGO = 1"), "G149");
    // O texto guardado das consultas de passagem é o da criação: nenhum comando passou por ele.
    EXPECT_EQ(b.fMotor()->fConsulta("ConsultaExecutarlivro-inventario")->SQL, "SELECT VERSAO FROM TABELA_CONFIG");
    EXPECT_TRUE(fake.Mensagens.empty());
}

}  // namespace
}  // namespace tavix
