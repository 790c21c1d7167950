// Controles da suíte que se carregam sozinhos: combo de consulta e seletor de unidades de negócio.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>

#include "config/configBASE.h"
#include "ui/ApoioJanelas.h"
#include "ui/AtualizaCombo.h"
#include "ui/ComboCheckUN.h"
#include "ui/Objetos_Inicializar.h"
#include "ui/Twips.h"
#include "ui/mod_Formulario_Menu.h"

namespace tavix {
namespace {

using teste::AmbienteJanelas;

// Conta quantas vezes um sinal veio.
template <class O, class S>
std::shared_ptr<int> fContar(O* vObjeto, S vSinal) {
    // The counter lives in a shared_ptr because the lambda keeps its own copy of the pointer. The
    // test then reads the same int after fContar returns, and the count keeps growing for as long
    // as the connection lasts.
    auto n = std::make_shared<int>(0);
    QObject::connect(vObjeto, vSinal, [n] { ++*n; });
    return n;
}

// Only the text each row shows (fTextoLinha) is collected, without the value column. The
// assertions therefore compare what the user sees.
std::vector<std::string> fLinhas(const ComboColunas& c) {
    std::vector<std::string> v;
    for (int i = 0; i < c.ListCount(); ++i) v.push_back(c.fTextoLinha(i));
    return v;
}

// Same helper for the plain list of the unit selector, reading each item's text.
std::vector<std::string> fLinhas(const QListWidget& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.count(); ++i) v.push_back(l.item(i)->text().toStdString());
    return v;
}

// ------------------------------------------------------------------ AtualizaCombo

class ComboConsulta : public ::testing::Test {
protected:
    void SetUp() override {
        // Adds unit 3 to the table. The expectations below also count on Matriz (1) and Filial
        // Canoas (2) being there, giving three units in all.
        amb_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (3, 'Alvorada')");
        amb_.pAbrirBase();
    }
    // O controle como uma janela o traria: propriedades de projeto e depois a leitura delas.
    void pConfigurar(AtualizaCombo& c, const std::string& vTabela, const std::string& vPrimeira = "Todas") {
        // Tabela carries everything that follows FROM, ORDER BY or WHERE included. The built query
        // is "SELECT " + Campo1 + ", " + Campo2 + " FROM " + Tabela, as the next test checks.
        c.Tabela = vTabela;
        c.Campo1 = "Descricao";
        c.Campo2 = "Codigo";
        c.Mensagem = "Unidades";
        // A non-empty PrimeiraLinha becomes an extra first row such as " (Todas)" with value -1.
        // An empty string leaves the list with only the table's rows.
        c.PrimeiraLinha = vPrimeira;
    }
    AmbienteJanelas amb_;
};

// Trace: ordered by Descricao, the rows are Alvorada, Filial Canoas and Matriz, below the extra
// row at index 0. The extra row's Value is "-1". Codigo(2) finds the row whose second column is 2,
// and Text("Matriz") finds the row by its first column.
TEST_F(ComboConsulta, CarregaComLinhaExtraEValorNaSegundaColuna) {
    AtualizaCombo c;
    pConfigurar(c, "TABELA_UNIDADE_NEGOCIO ORDER BY Descricao");
    c.pLerPropriedades();
    EXPECT_TRUE(c.Carregado());
    EXPECT_EQ(c.fUltimaConsulta(), "SELECT Descricao, Codigo FROM TABELA_UNIDADE_NEGOCIO ORDER BY Descricao");
    EXPECT_EQ(fLinhas(*c.cboAtualiza), (std::vector<std::string>{" (Todas)", "Alvorada", "Filial Canoas", "Matriz"}));
    EXPECT_EQ(c.ListIndex(), 0);
    EXPECT_EQ(c.Value(), "-1");
    c.Codigo(2);
    EXPECT_EQ(c.Text(), "Filial Canoas");
    EXPECT_EQ(c.Codigo(), 2);
    c.Text("Matriz");
    EXPECT_EQ(c.Value(), "1");
    // Sem linha escolhida, Codigo e Value leem -1.
    c.ListIndex(-1);
    EXPECT_EQ(c.Codigo(), -1);
    EXPECT_EQ(c.Value(), "-1");
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
}

TEST_F(ComboConsulta, AtualizarMantemAEscolhaELevaAsLinhasNovas) {
    AtualizaCombo c;
    pConfigurar(c, "TABELA_UNIDADE_NEGOCIO ORDER BY Descricao", "");
    c.pLerPropriedades();
    // Counting starts before Codigo(2). The expected total of one at the end therefore covers both
    // the choice and the reload.
    auto cliques = fContar(&c, &AtualizaCombo::Click);
    c.Codigo(2);
    amb_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (4, 'Bagé')");
    // Atualizar runs the query again. It brings the new row Bagé into the sorted list and picks
    // the row with code 2 once more.
    c.Atualizar();
    EXPECT_EQ(fLinhas(*c.cboAtualiza), (std::vector<std::string>{"Alvorada", "Bagé", "Filial Canoas", "Matriz"}));
    EXPECT_EQ(c.Codigo(), 2);
    EXPECT_EQ(*cliques, 1);  // a escolha regravada passa pelo Value
    // A linha escolhida sumiu da base: nada fica escolhido.
    amb_.Sql("DELETE FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo = 2");
    // With code 2 deleted, three rows remain (Alvorada, Bagé, Matriz). The old choice cannot be
    // found, so Codigo reads -1.
    c.Atualizar();
    EXPECT_EQ(c.ListCount(), 3);
    EXPECT_EQ(c.Codigo(), -1);
}

TEST_F(ComboConsulta, EspacoOuEnterNoBotaoAtualizamETeclasDoComboSobem) {
    AtualizaCombo c;
    pConfigurar(c, "TABELA_UNIDADE_NEGOCIO", "");
    c.pLerPropriedades();
    int descidas = 0, subidas = 0;
    // Keys that reach the inner combo come out as KeyDown and KeyUp on the control itself. Shift
    // arrives as the number 1.
    QObject::connect(&c, &AtualizaCombo::KeyDown, [&](int k, int shift) {
        EXPECT_EQ(k, Qt::Key_A);
        EXPECT_EQ(shift, 1);
        ++descidas;
    });
    QObject::connect(&c, &AtualizaCombo::KeyUp, [&](int, int) { ++subidas; });
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    QApplication::sendEvent(c.cboAtualiza, &a);
    QKeyEvent soltaA(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier);
    QApplication::sendEvent(c.cboAtualiza, &soltaA);
    EXPECT_EQ(descidas, 1);
    EXPECT_EQ(subidas, 1);
    for (const auto tecla : {Qt::Key_Space, Qt::Key_Return}) {
        // The code ListCount() + 10 differs on each pass: 13 on the first (three rows), 14 on the
        // second (four rows). Each key therefore adds one new row.
        amb_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (" +
                 std::to_string(c.ListCount() + 10) + ", 'Nova')");
        const int antes = c.ListCount();
        QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
        // The event goes to the refresh button, not to the combo. Both Space and Return on it must
        // reload the list.
        QApplication::sendEvent(c.botAtualiza, &k);
        EXPECT_EQ(c.ListCount(), antes + 1);
    }
}

TEST_F(ComboConsulta, ZerarAoAtualizarDeixaSemEscolha) {
    AtualizaCombo c;
    pConfigurar(c, "TABELA_UNIDADE_NEGOCIO", "");
    c.ZerarAoAtualizar = true;
    c.pLerPropriedades();
    c.Codigo(1);
    // DataChanged is cleared just before the reload, so the later assertion proves that Atualizar
    // itself set it.
    c.DataChanged = false;
    c.Atualizar();
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_TRUE(c.DataChanged);
}

TEST_F(ComboConsulta, SemCarregarAoIniciarSoALinhaExtraAteAbrirALista) {
    AtualizaCombo c;
    pConfigurar(c, "TABELA_UNIDADE_NEGOCIO ORDER BY Descricao");
    // The property is spelled CarregarAoInciar in the control, and must be set before
    // pLerPropriedades to have any effect.
    c.CarregarAoInciar = false;
    c.pLerPropriedades();
    EXPECT_FALSE(c.Carregado());
    EXPECT_EQ(fLinhas(*c.cboAtualiza), std::vector<std::string>{" (Todas)"});
    EXPECT_EQ(c.ListIndex(), 0);
    EXPECT_EQ(c.Codigo(), -1);
    // Opening the popup triggers the first load. Afterwards the list holds 4 rows: the extra row
    // plus three units.
    c.cboAtualiza->showPopup();  // abrir a lista carrega
    c.cboAtualiza->hidePopup();
    EXPECT_TRUE(c.Carregado());
    EXPECT_EQ(c.ListCount(), 4);

    AtualizaCombo semParenteses;
    pConfigurar(semParenteses, "TABELA_UNIDADE_NEGOCIO", "Nenhuma");
    semParenteses.CarregarAoInciar = false;
    // With this flag the extra row keeps the given text as is, "Nenhuma" rather than " (Nenhuma)".
    semParenteses.PrimeiraLinhaRecebidaSemParenteses = true;
    semParenteses.pLerPropriedades();
    EXPECT_EQ(fLinhas(*semParenteses.cboAtualiza), std::vector<std::string>{"Nenhuma"});
}

TEST_F(ComboConsulta, OrderByGuardaAOrdemDaBaseMesmoComOComboOrdenado) {
    struct Caso {
        const char* Tabela;
        std::vector<std::string> Esperado;
    };
    const Caso casos[] = {
        {"TABELA_UNIDADE_NEGOCIO ORDER BY Codigo", {"Matriz", "Filial Canoas", "Alvorada"}},
        {"TABELA_UNIDADE_NEGOCIO WHERE Codigo > 0", {"Alvorada", "Filial Canoas", "Matriz"}},
    };
    for (const auto& caso : casos) {
        AtualizaCombo c;
        pConfigurar(c, caso.Tabela, "");
        // Sorted is set before the load, so it is already in place when the rows are added.
        c.cboAtualiza->Sorted = true;
        c.pLerPropriedades();
        EXPECT_EQ(fLinhas(*c.cboAtualiza), caso.Esperado) << caso.Tabela;
    }
}

TEST_F(ComboConsulta, FornecedoresMostramOFantasiaQuandoAConfiguracaoPede) {
    amb_.Sql(
        "INSERT INTO TABELA_FOR (CODIGO, NOME, Fantasia) VALUES (1, 'Distribuidora Sul Ltda', 'Sul Dist'), "
        "(2, 'Atacado Norte SA', ''), (3, 'Casa Leste ME', NULL)");
    for (const bool fantasia : {false, true}) {
        // Both release calls come before row 9198 is rewritten with HABILITADO 0 or 1, so each
        // pass runs with its own value of the setting.
        pLiberarConfigBase();
        pLiberarPermissoes();
        amb_.Sql("DELETE FROM TABELA_HABILITA WHERE CODIGO = 9198");
        amb_.Sql("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9198, 0, " +
                 std::string(fantasia ? "1" : "0") + ")");
        AtualizaCombo c;
        c.Tabela = "TABELA_FOR ORDER BY CODIGO";
        c.Campo1 = "nome";
        c.Campo2 = "CODIGO";
        c.pLerPropriedades();
        if (!fantasia) {
            // With the setting off, the load rewrites Campo1 from "nome" to "Nome as ForNome", and
            // the query uses it.
            EXPECT_EQ(c.Campo1, "Nome as ForNome");
            EXPECT_EQ(c.fUltimaConsulta(), "SELECT Nome as ForNome, CODIGO FROM TABELA_FOR ORDER BY CODIGO");
            EXPECT_EQ(fLinhas(*c.cboAtualiza),
                      (std::vector<std::string>{"Distribuidora Sul Ltda", "Atacado Norte SA", "Casa Leste ME"}));
        } else {
            EXPECT_EQ(fLinhas(*c.cboAtualiza),
                      (std::vector<std::string>{"Sul Dist", "Atacado Norte SA", "Casa Leste ME"}));
            // Uma segunda carga reconhece a coluna já trocada.
            c.Atualizar();
            EXPECT_EQ(c.cboAtualiza->fTextoLinha(0), "Sul Dist");
        }
    }
    // gtest evaluates the text after << only when the assertion fails. front() is therefore
    // reached only when at least one message exists.
    EXPECT_TRUE(amb_.Fake.Mensagens.empty()) << amb_.fTextos().front();
}

TEST_F(ComboConsulta, FalhaDaConsultaAvisaComONomeDaLista) {
    AtualizaCombo c;
    pConfigurar(c, "TABELA_QUE_NAO_EXISTE", "");
    // A query on a table that does not exist makes exactly one critical message. It names the list
    // through Mensagem ("Unidades").
    c.pLerPropriedades();
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    const std::string& m = amb_.Fake.Mensagens[0].Texto;
    EXPECT_EQ(m.rfind("Ocorreu o erro ", 0), 0u) << m;
    EXPECT_NE(m.find(" e a lista de Unidades não foi carregada completamente."), std::string::npos) << m;
    EXPECT_EQ(amb_.Fake.Mensagens[0].Icone_, Icone::Critico);
    // The last pointer set must be Normal, so a failed load does not leave the busy pointer on.
    EXPECT_EQ(amb_.Fake.Ponteiros.back(), Ponteiro::Normal);
}

TEST_F(ComboConsulta, SemArquivoDaBaseNadaAcontece) {
    // With no base file, the load neither fills the list nor shows a message.
    amb_.pApagarBase();
    AtualizaCombo c;
    pConfigurar(c, "TABELA_UNIDADE_NEGOCIO");
    c.pLerPropriedades();
    EXPECT_EQ(c.ListCount(), 0);
    EXPECT_FALSE(c.Carregado());
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
}

TEST_F(ComboConsulta, DesenhoDoBotaoEDica) {
    QWidget janela;
    janela.resize(fPx(4000), fPx(1000));
    janela.show();  // o desenho acompanha os redimensionamentos da janela à mostra
    auto* c = new AtualizaCombo(&janela);
    c->show();
    c->Mensagem = "Unidades";
    // Trace: asking for 600 by 900 twips yields 1000 by 315. The width has a floor of 1000 and the
    // height stays at 315.
    c->resize(fPx(600), fPx(900));
    EXPECT_EQ(c->width(), fPx(1000));
    EXPECT_EQ(c->height(), fPx(315));
    c->resize(fPx(3000), fPx(315));
    // At 3000 twips, the combo takes 3000 − 330, and the button sits 30 twips past the combo's
    // right edge.
    EXPECT_EQ(c->cboAtualiza->geometry(), QRect(0, 0, fPx(3000 - 330), fPx(315)));
    EXPECT_EQ(c->botAtualiza->x(), fPx(3000 - 330) + fPx(30));
    c->pBotaoEsquerda(true);
    EXPECT_EQ(c->botAtualiza->x(), 0);
    EXPECT_EQ(c->cboAtualiza->x(), fPx(330));
    // With the button hidden, the combo fills the whole width.
    c->pMostrarBotao(false);
    EXPECT_EQ(c->cboAtualiza->geometry(), QRect(0, 0, fPx(3000), fPx(315)));

    QMouseEvent mover(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The tooltip is set on mouse movement over the button, as "Atualizar " followed by Mensagem.
    QApplication::sendEvent(c->botAtualiza, &mover);
    EXPECT_EQ(c->botAtualiza->toolTip(), "Atualizar Unidades");
}

TEST_F(ComboConsulta, EdicaoMarcadaPeloInicializadorEOTemaNoBotao) {
    QDialog janela;
    auto* c = new AtualizaCombo(&janela);
    pConfigurar(*c, "TABELA_UNIDADE_NEGOCIO", "");
    c->pLerPropriedades();
    // Before the initializer runs, the control's background image uses the button face colour.
    EXPECT_EQ(c->fBackColorImage(), fCorFaceBotao());
    Global_().FuncionarioLogado.Tema = 2899;
    Objetos_Inicializar ini;
    // The first flag makes the initializer wrap editable controls. The combo and button inside
    // AtualizaCombo must not be wrapped on their own, so only one wrapper appears.
    ini.Inicializar(&janela, true, false, false, false, false);
    // As partes do controle não entram na coleção da janela: um envoltório só, o do controle.
    ASSERT_EQ(ini.fControles().size(), 1u);
    EXPECT_EQ(ini.fControles()[0]->fTipo(), Objetos_Controle::Tipo::AtualizaCombo);
    EXPECT_EQ(c->fBackColorImage(), QColor(Qt::white));  // o fundo da janela no tema 2899
    c->Value("2");                                       // Value gravado dispara Click
    EXPECT_EQ(c->fBackColor(), Objetos_Controle::CorEditado());
    // Tema lives in shared global state, so it is reset to keep later tests off theme 2899. A
    // failing ASSERT above would skip this reset.
    Global_().FuncionarioLogado.Tema = 0;
}

// ------------------------------------------------------------------ ComboCheckUN

class SeletorUnidades : public ::testing::Test {
protected:
    void SetUp() override {
        // Four units. Concentrador is zeroed on all of them, so none is dropped until a test sets
        // it.
        amb_.Sql("INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (3, 'Alvorada'), (4, 'Bagé')");
        amb_.Sql("UPDATE TABELA_UNIDADE_NEGOCIO SET Concentrador = 0");
        amb_.pAbrirBase();
    }
    // Um seletor numa janela, como o inicializador o veria.
    ComboCheckUN* fNovo(QWidget& janela, bool vMultipla = true) {
        auto* u = new ComboCheckUN(&janela);
        // The selection mode is set before pLerPropriedades reads the properties.
        u->pMultiplaSelecao(vMultipla);
        u->pLerPropriedades();
        // Only the width changes, to 3000 twips; the height the control chose is kept.
        u->resize(fPx(3000), u->height());
        u->show();  // só aparece com a janela
        return u;
    }
    static void pClicar(ComboCheckUN& u, int vLinha, bool vMarcar) {
        // The check state is set on the item directly. The control must react to the item change
        // as it would to a click.
        u.lstMarcadas->item(vLinha)->setCheckState(vMarcar ? Qt::Checked : Qt::Unchecked);
    }
    static std::vector<bool> fMarcas(const ComboCheckUN& u) {
        std::vector<bool> v;
        for (int i = 0; i < u.lstMarcadas->count(); ++i)
            v.push_back(u.lstMarcadas->item(i)->checkState() == Qt::Checked);
        return v;
    }
    AmbienteJanelas amb_;
};

TEST_F(SeletorUnidades, CarregaTodasComTodasPrimeiroEMarcaAUnidadePadrao) {
    QWidget janela;
    auto* u = fNovo(janela);
    auto mudancas = fContar(u, &ComboCheckUN::Change);
    // The load lists "Description - code" sorted by description, under "(Todas)". Only the
    // configured default unit (Matriz, 1) is marked, and the legend starts with a space.
    u->pCarregaCboUnidadeNegocio(2, false, false);
    EXPECT_EQ(fLinhas(*u->lstMarcadas),
              (std::vector<std::string>{"(Todas)", "Alvorada - 3", "Bagé - 4", "Filial Canoas - 2", "Matriz - 1"}));
    // A unidade padrão da configuração é a desta máquina (1).
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(u->Text(), " Matriz - 1");
    EXPECT_EQ(u->UNsMarcadas(), "1");
    EXPECT_EQ(u->Value(), 1);
    EXPECT_EQ(u->QuantasMarcadas(), 1);
    // At least one Change is expected, since the load may emit more than once.
    EXPECT_GE(*mudancas, 1);
    EXPECT_TRUE(u->picCombo->isEnabled());
}

TEST_F(SeletorUnidades, TodasMarcaEDesmarcaAsDemais) {
    QWidget janela;
    auto* u = fNovo(janela);
    u->pCarregaCboUnidadeNegocio(2, false, false);
    auto mudancas = fContar(u, &ComboCheckUN::Change);
    // Marking "(Todas)" marks every row with one single Change. UNsMarcadas follows list order
    // ("3,4,2,1"), not code order, and Value is -1.
    pClicar(*u, 0, true);
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(u->Text(), " Todas ");
    EXPECT_EQ(u->UNsMarcadas(), "3,4,2,1");
    EXPECT_EQ(u->Value(), -1);
    EXPECT_TRUE(u->TodasMarcadas());
    EXPECT_EQ(*mudancas, 1);
    // Desmarcar uma unidade desmarca "(Todas)" e a legenda lista as que ficaram.
    pClicar(*u, 2, false);
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(u->Text(), " Alvorada - 3, Filial Canoas - 2, Matriz - 1");
    EXPECT_EQ(u->UNsMarcadas(), "3,2,1");
    EXPECT_EQ(u->Value(), 3);
    EXPECT_FALSE(u->TodasMarcadas());
}

TEST_F(SeletorUnidades, SempreFicaUmaEscolhaETodasNaoSeDesmarcaSozinha) {
    QWidget janela;
    auto* u = fNovo(janela);
    u->pCarregaCboUnidadeNegocio(2, false, false);
    // A última unidade marcada (Matriz) volta a ser marcada.
    pClicar(*u, 4, false);
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(u->Text(), " Matriz - 1");
    // Desmarcar "(Todas)" com todas marcadas não dura: o recálculo a marca de novo.
    u->TodasMarcadas(true);
    EXPECT_EQ(u->Text(), " Todas ");
    // With every unit still marked, the recount marks "(Todas)" again.
    pClicar(*u, 0, false);
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(u->Text(), " Todas ");
}

TEST_F(SeletorUnidades, SemTodasListaCadaUnidadeNaLegenda) {
    // The HABILITA row 9073 makes "all units" the default marking.
    amb_.Sql("INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (9073, 0, 1)");  // padrão: todas
    QWidget janela;
    auto* u = fNovo(janela);
    // With true as the second argument, the legend names every unit even when all are marked. The
    // control loaded with false below shows " Todas ".
    u->pCarregaCboUnidadeNegocio(2, true, false);
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(u->Text(), " Alvorada - 3, Bagé - 4, Filial Canoas - 2, Matriz - 1");
    EXPECT_EQ(u->Value(), -1);

    QWidget outra;
    auto* comTodas = fNovo(outra);
    comTodas->pCarregaCboUnidadeNegocio(2, false, false);
    EXPECT_EQ(comTodas->Text(), " Todas ");
}

TEST_F(SeletorUnidades, UNsMarcadasGravaELeOsCodigos) {
    QWidget janela;
    auto* u = fNovo(janela);
    u->pCarregaCboUnidadeNegocio(2, false, false);
    // Units are marked by code. They are read back in list order, "3,2", not in the order given.
    u->UNsMarcadas("2,3");
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(u->UNsMarcadas(), "3,2");
    u->UNsMarcadas("");  // texto vazio: a marcação inicial
    EXPECT_EQ(u->UNsMarcadas(), "1");
    // With no matching code, nothing is marked. UNsMarcadas reads "-1" and Value reads 0.
    u->UNsMarcadas("99");  // nenhum código da lista
    EXPECT_EQ(u->QuantasMarcadas(), 0);
    EXPECT_EQ(u->UNsMarcadas(), "-1");
    EXPECT_EQ(u->Value(), 0);
    u->Value(4);
    EXPECT_EQ(u->UNsMarcadas(), "4");
    // Value(-1) goes back to the default marking (1) rather than marking all units.
    u->Value(-1);
    EXPECT_EQ(u->UNsMarcadas(), "1");
}

TEST_F(SeletorUnidades, DuasUnidadesEscolhemUmaOuTodas) {
    amb_.Sql("DELETE FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo > 2");
    QWidget janela;
    auto* u = fNovo(janela);
    u->pCarregaCboUnidadeNegocio(2, false, false);
    // With only two units, marking Filial Canoas removes Matriz. "(Todas)" then marks both, giving
    // "2,1".
    pClicar(*u, 1, true);  // Filial Canoas: a Matriz sai
    EXPECT_EQ(fMarcas(*u), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(u->UNsMarcadas(), "2");
    pClicar(*u, 0, true);
    EXPECT_EQ(u->Text(), " Todas ");
    EXPECT_EQ(u->UNsMarcadas(), "2,1");
}

TEST_F(SeletorUnidades, PermissoesRestringemAsUnidades) {
    // Funcionário 2: unidade 2 negada na espécie 3; as demais sem linha valem (e a linha é gravada).
    amb_.Sql(
        "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (7030002, 2, 0), (7040001, 2, 0), "
        "(7040002, 2, 0), (7040003, 2, 0), (7040004, 2, 0)");
    // The permissions are read for the logged-in employee, so the code is set before the control
    // loads.
    Global_().FuncionarioLogado.Codigo = 2;
    QWidget janela;
    auto* u = fNovo(janela);
    u->pCarregaCboUnidadeNegocio(3, false, false);
    // Filial Canoas is missing from this list because its permission row is denied.
    EXPECT_EQ(fLinhas(*u->lstMarcadas),
              (std::vector<std::string>{"(Todas)", "Alvorada - 3", "Bagé - 4", "Matriz - 1"}));
    const std::string gravada =
        amb_.fTexto("SELECT HABILITADO FROM TABELA_HABILITA WHERE CODIGO = 7030004 AND FUNCIONARIO = 2");
    EXPECT_TRUE(gravada != "(sem linha)" && gravada != "0") << gravada;
    // Nenhuma unidade permitida na espécie 4: controle vazio e desabilitado.
    auto* nenhuma = fNovo(janela);
    // Every unit is denied for this kind. The control stays empty, both picCombo and Seta are
    // disabled, and no message appears.
    nenhuma->pCarregaCboUnidadeNegocio(4, false, false);
    EXPECT_EQ(nenhuma->lstMarcadas->count(), 0);
    EXPECT_FALSE(nenhuma->picCombo->isEnabled());
    EXPECT_FALSE(nenhuma->Seta->isEnabled());
    EXPECT_EQ(nenhuma->UNsMarcadas(), "-1");
    EXPECT_TRUE(amb_.Fake.Mensagens.empty());
    // Espécie sem origem: recusada com a mensagem da carga.
    auto* invalida = fNovo(janela);
    // An unknown kind shows exactly one Exclamacao message naming the list of units.
    invalida->pCarregaCboUnidadeNegocio(9, false, false);
    ASSERT_EQ(amb_.Fake.Mensagens.size(), 1u);
    EXPECT_NE(amb_.Fake.Mensagens[0].Texto.find(" e a lista das unidades de negócio não foi carregada completamente."),
              std::string::npos);
    EXPECT_EQ(amb_.Fake.Mensagens[0].Icone_, Icone::Exclamacao);
}

TEST_F(SeletorUnidades, ConcentradoraFicaDeForaQuandoPedido) {
    amb_.Sql("UPDATE TABELA_UNIDADE_NEGOCIO SET Concentrador = 1 WHERE Codigo = 4");
    QWidget janela;
    auto* u = fNovo(janela);
    // The flag is set before the load, so Bagé, now Concentrador 1, is left out.
    u->Nao_Mostrar_Concentradora = true;
    u->pCarregaCboUnidadeNegocio(2, false, false);
    EXPECT_EQ(fLinhas(*u->lstMarcadas),
              (std::vector<std::string>{"(Todas)", "Alvorada - 3", "Filial Canoas - 2", "Matriz - 1"}));
}

TEST_F(SeletorUnidades, MinhaUNEModoSimples) {
    QWidget janela;
    janela.resize(fPx(6000), fPx(4000));
    janela.show();
    // Single selection with the third argument true uses lstSelecionadas, which has no "(Todas)"
    // row.
    auto* u = fNovo(janela, false);
    u->pCarregaCboUnidadeNegocio(2, false, true);
    // Sem "(Todas)" na lista simples; a unidade desta máquina vem escolhida.
    EXPECT_EQ(fLinhas(*u->lstSelecionadas),
              (std::vector<std::string>{"Alvorada - 3", "Bagé - 4", "Filial Canoas - 2", "Matriz - 1"}));
    EXPECT_EQ(u->Value(), 1);
    EXPECT_EQ(u->Text(), " Matriz - 1");
    EXPECT_FALSE(u->fListaAberta());
    // Um clique numa linha escolhe só ela e fecha a lista.
    auto mudancas = fContar(u, &ComboCheckUN::Change);
    // pFecharLista(false) leaves the list open, as the ASSERT confirms.
    u->pFecharLista(false);
    ASSERT_TRUE(u->fListaAberta());
    u->lstSelecionadas->setCurrentRow(1);
    // setCurrentRow alone does not pick the unit, so itemClicked is emitted by hand for row 1
    // (Bagé).
    Q_EMIT u->lstSelecionadas->itemClicked(u->lstSelecionadas->item(1));
    EXPECT_EQ(u->UNsMarcadas(), "4");
    EXPECT_EQ(u->Text(), " Bagé - 4");
    EXPECT_EQ(*mudancas, 1);
    EXPECT_FALSE(u->fListaAberta());
}

TEST_F(SeletorUnidades, ListaAbreParaCimaOuParaBaixo) {
    // ItensNaLista, linhas na lista (com "(Todas)"), para baixo, altura esperada da lista em twips.
    struct Caso {
        int Itens;
        bool Baixo;
        double Altura;
    };
    const Caso casos[] = {
        {8, false, 225 * 4 + 255},  // cinco linhas: cabe toda
        {3, false, 225 * 2 + 255},  // limitada por ItensNaLista
        {8, true, 225 * 4 + 255},
        {2, true, 225 * 1 + 255},
    };
    for (const auto& caso : casos) {
        QWidget janela;
        janela.resize(fPx(6000), fPx(6000));
        auto* u = fNovo(janela);
        u->ItensNaLista = caso.Itens;
        u->pListaParaBaixo(caso.Baixo);
        u->pCarregaCboUnidadeNegocio(2, false, false);
        // The window is shown after the load and the direction are set.
        janela.show();
        // Opening downward puts picCombo at the top. Opening upward puts it lower, so the list
        // ends just above it.
        EXPECT_EQ(u->picCombo->y(), caso.Baixo ? 0 : fPx(1830));
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        // F4 on picCombo opens the list.
        QApplication::sendEvent(u->picCombo, &f4);
        ASSERT_TRUE(u->fListaAberta());
        const QRect l = u->lstMarcadas->geometry();
        EXPECT_EQ(l.height(), fPx(caso.Altura)) << caso.Itens;
        // The list is 15 twips narrower than picCombo.
        EXPECT_EQ(l.width(), u->picCombo->width() - fPx(15));
        if (caso.Baixo) {
            EXPECT_EQ(l.top(), u->picCombo->geometry().bottom() + 1);
            // Opening downward grows the whole control down to the list's bottom edge.
            EXPECT_EQ(u->height(), l.bottom() + 1);
        } else {
            EXPECT_EQ(l.bottom() + 1, u->picCombo->y());
        }
        // Esc na lista fecha; a seta volta a zero.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(u->lstMarcadas, &esc);
        EXPECT_FALSE(u->fListaAberta());
        // A seta (a barra de rolagem) também alterna a lista.
        u->Seta->setValue(1);
        EXPECT_TRUE(u->fListaAberta());
        EXPECT_EQ(u->Seta->value(), 0);
        // The list is closed before the window goes out of scope at the end of each pass.
        u->pFecharLista(true);
    }
}

TEST_F(SeletorUnidades, InicializadorFechaAListaEMarcaAEdicao) {
    QDialog janela;
    janela.resize(fPx(6000), fPx(4000));
    auto* u = fNovo(janela);
    u->pCarregaCboUnidadeNegocio(2, false, false);
    Objetos_Inicializar ini;
    ini.Inicializar(&janela, true, false, false, false, false);
    // The selector gets a single wrapper, as with AtualizaCombo.
    ASSERT_EQ(ini.fControles().size(), 1u);
    EXPECT_EQ(ini.fControles()[0]->fTipo(), Objetos_Controle::Tipo::ComboCheckUN);
    janela.show();
    u->pFecharLista(false);
    ASSERT_TRUE(u->fListaAberta());
    janela.resize(fPx(6100), fPx(4000));  // redimensionar a janela fecha as listas
    // processEvents lets the resize reach the control before fListaAberta is checked.
    QApplication::processEvents();
    EXPECT_FALSE(u->fListaAberta());
    pClicar(*u, 1, true);
    // Marking a unit after the initializer paints the control in the edited colour.
    EXPECT_EQ(u->fBackColor(), Objetos_Controle::CorEditado());
}

}  // namespace
}  // namespace tavix
