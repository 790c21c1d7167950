// A thread de trabalho do relatório: a sua conexão, a sua plataforma e o andamento levado à janela por sinais.
#include "ui/TrabalhoEmSegundoPlano.h"

#include <QEventLoop>
#include <QMetaObject>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "comum/Erro.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

// A plataforma da thread de trabalho: o que mexe na tela (caixas, ponteiro, diálogos, impressora) roda na thread
// da janela, esperando a resposta; não há eventos a processar (o laço da janela gira sozinho).
class PlataformaDaThread : public Plataforma {
public:
    PlataformaDaThread(Plataforma& vJanela, QObject& vContexto) : janela_(vJanela), contexto_(vContexto) {}

    Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone, const std::string& vTitulo) override {
        return fNaJanela([&] { return janela_.fMensagem(vTexto, vBotoes, vIcone, vTitulo); });
    }
    void pProcessarEventos() override {}
    void pPonteiro(Ponteiro vPonteiro) override {
        fNaJanela([&] {
            janela_.pPonteiro(vPonteiro);
            return true;
        });
    }
    double fAgora() override { return janela_.fAgora(); }
    std::optional<std::string> fAmbiente(const std::string& vNome) override { return janela_.fAmbiente(vNome); }
    std::string fPastaAtual() override { return janela_.fPastaAtual(); }
    std::string fNomeExecutavel() override { return janela_.fNomeExecutavel(); }
    bool fIniciarPrograma(const std::string& vCaminho, const std::vector<std::string>& vArgumentos) override {
        return fNaJanela([&] { return janela_.fIniciarPrograma(vCaminho, vArgumentos); });
    }
    [[noreturn]] void pEncerrarPrograma(int vCodigo) override {
        // Quem encerra é a thread da janela; aqui o pedido sobe como FimPrograma até o fim do trabalho.
        fNaJanela([&] {
            janela_.pEncerrarPrograma(vCodigo);
            return true;
        });
        throw FimPrograma(vCodigo);
    }
    std::optional<std::string> fDialogoSalvar(const PedidoSalvar& vPedido) override {
        return fNaJanela([&] { return janela_.fDialogoSalvar(vPedido); });
    }
    Impressora* fImpressora() override {
        return fNaJanela([&] { return janela_.fImpressora(); });
    }
    void pEsperar(int vMilissegundos) override { janela_.pEsperar(vMilissegundos); }
    long long fMilissegundos() override { return janela_.fMilissegundos(); }
    double fAleatorio() override { return janela_.fAleatorio(); }

private:
    template <class F, class R = std::invoke_result_t<F&>>
    R fNaJanela(F&& vChamada) {
        std::optional<R> r;
        std::exception_ptr falha;
        QMetaObject::invokeMethod(
            &contexto_,
            [&] {
                try {
                    r.emplace(vChamada());
                } catch (...) {
                    falha = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (falha) std::rethrow_exception(falha);
        return std::move(*r);
    }

    Plataforma& janela_;
    QObject& contexto_;
};

}  // namespace

TrabalhoEmSegundoPlano::TrabalhoEmSegundoPlano(PainelProgresso& vPainel) {
    // Conexões enfileiradas: emitidos na thread de trabalho, chegam à janela na ordem em que saíram.
    connect(
        this, &TrabalhoEmSegundoPlano::Legenda, this,
        [&vPainel](const QString& vTexto) { vPainel.pLegenda(vTexto.toStdString()); }, Qt::QueuedConnection);
    connect(
        this, &TrabalhoEmSegundoPlano::Repintar, this, [&vPainel] { vPainel.pRepintar(); }, Qt::QueuedConnection);
    connect(
        this, &TrabalhoEmSegundoPlano::Maximo, this,
        [&vPainel](qint64 vMaximo) { vPainel.pMaximo(static_cast<long>(vMaximo)); }, Qt::QueuedConnection);
    connect(
        this, &TrabalhoEmSegundoPlano::Valor, this,
        [&vPainel](qint64 vValor) { vPainel.pValor(static_cast<long>(vValor)); }, Qt::QueuedConnection);
}

TrabalhoEmSegundoPlano::~TrabalhoEmSegundoPlano() = default;

void TrabalhoEmSegundoPlano::pLegenda(const std::string& vTexto) { Q_EMIT Legenda(QString::fromStdString(vTexto)); }

void TrabalhoEmSegundoPlano::pRepintar() { Q_EMIT Repintar(); }

void TrabalhoEmSegundoPlano::pMaximo(long vMaximo) {
    // O máximo fica também aqui: o avanço da barra o consulta na thread de trabalho.
    PainelProgresso::pMaximo(vMaximo);
    Q_EMIT Maximo(vMaximo);
}

void TrabalhoEmSegundoPlano::pValor(long vValor) { Q_EMIT Valor(vValor); }

void TrabalhoEmSegundoPlano::pRodar(const std::function<void()>& vTrabalho) {
    Camada_BaseDados& principal = BaseDados();
    Plataforma& janela = plataforma();
    std::exception_ptr falha;
    std::atomic<bool> terminou{false};
    QEventLoop laco;
    const auto conexao =
        connect(this, &TrabalhoEmSegundoPlano::Terminou, &laco, &QEventLoop::quit, Qt::QueuedConnection);
    rodando_ = true;
    std::thread trabalho([&] {
        try {
            PlataformaDaThread plataformaDaThread(janela, *this);
            pDefinirPlataformaDaThread(&plataformaDaThread);
            struct Volta {
                ~Volta() {
                    pDefinirBaseDaThread(nullptr);
                    pDefinirPlataformaDaThread(nullptr);
                }
            } volta;
            // A conexão é aberta, usada e fechada nesta thread.
            const std::unique_ptr<Camada_BaseDados> base = principal.fNovaConexao();
            pDefinirBaseDaThread(base.get());
            vTrabalho();
            pDefinirBaseDaThread(nullptr);
        } catch (...) {
            falha = std::current_exception();
        }
        terminou.store(true);
        Q_EMIT Terminou();
    });
    // Um laço que termine antes (o fim do programa pedido fecha os laços em curso) volta a girar: a thread de
    // trabalho pode ainda esperar uma caixa na janela.
    while (!terminou.load()) {
        laco.exec();
        if (!terminou.load()) laco.processEvents(QEventLoop::WaitForMoreEvents);
    }
    trabalho.join();
    disconnect(conexao);
    rodando_ = false;
    if (falha) std::rethrow_exception(falha);
}

}  // namespace tavix
