// Partida do programa com janelas: aplicação Qt, plataforma de tela e a janela principal.
#include "app/PrincipalInicio.h"

#include <QApplication>
#include <QLocale>

#include "app/PastaDaBase.h"
#include "app/PastasSuite.h"
#include "app/Principal.h"
#include "comum/Erro.h"
#include "plataforma/ImpressoraQt.h"
#include "ui/FimPendente.h"
#include "ui/PlataformaQt.h"
#include "ui/TraducoesQt.h"
#include "ui/frm_Cust_Senha.h"

namespace tavix {

bool fPrepararPastas(const EscolhaPasta& vEscolher) {
    if (!fLocalizarPastaDaBase(vEscolher)) return false;
    pCriarPastasDaSuite();
    return true;
}

int fExecutarJanelas(int& argc, char** argv, const std::vector<std::string>& vArgumentos,
                     const std::function<void()>& vAntesDaJanela) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("livro-inventario");
    QApplication::setApplicationDisplayName("");
    // Os diálogos e menus do próprio Qt em português, como o resto do programa.
    fCarregarTraducoesQt();
    // Datas e números que o próprio Qt mostra (as colunas do diálogo de arquivos) em português, qualquer que
    // seja o LANG da sessão.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    PlataformaQt plataformaQt;
    pDefinirPlataforma(&plataformaQt);
    // As fontes da suíte (MS Sans Serif, Times New Roman, Courier New, Arial) pelas equivalentes instaladas.
    ImpressoraQt::pRegistrarSubstituicoes();
    if (vAntesDaJanela) vAntesDaJanela();

    std::string linha;
    for (const auto& a : vArgumentos) linha += (linha.empty() ? "" : " ") + a;
    frm_Cust_Senha::LinhaComando() = linha;

    int codigo = 0;
    try {
        // Partida pelo menu (na pasta pessoal): a pasta da loja lembrada ou escolhida; desistir encerra.
        if (!fPrepararPastas(fDialogoPastaDaBase)) {
            pDefinirPlataforma(nullptr);
            return 1;
        }
        Principal principal;
        principal.show();
        pDefinirLacoPrincipal(true);
        codigo = QApplication::exec();
        pDefinirLacoPrincipal(false);
        pRelancarFimPendente();
    } catch (const FimPrograma& fim) {
        codigo = fim.Codigo();
    }
    pDefinirPlataforma(nullptr);
    return codigo;
}

}  // namespace tavix
