// Temas da suíte: tabela dos códigos, tema do funcionário, barras de comando e cores dos controles.
#pragma once
#include <QColor>
#include <QList>
#include <string>

class QWidget;

namespace tavix {

class CommandBars;

// Uma linha da tabela de temas.
struct DadosTema {
    long Codigo = 0;
    std::string Nome;
    std::string ArquivoEstilo;  // relativo à pasta de trabalho ("Dlls\Office2013.dll"); vazio = nenhum
    std::string SecaoEstilo;
    int TemaVisual = 2;
    bool FrameRibbon = false;
};

inline constexpr long TemaPadrao = 2899;
inline constexpr long TemaSemEstilo = 2902;
inline constexpr const char* ArquivoEstilo2013 = "Dlls\\Office2013.dll";

DadosTema fDadosTema(long vTema);
// Fundo das janelas: branco no 2899, senão a cor de face dos botões.
QColor fCorFundoJanela(long vTema);
// Cor das linhas ímpares das grades.
QColor fCorLinhaImparTema(long vTema);
// Número de aparência dos controles com tema.
int fAparenciaTema(long vTema);
// Cor de face dos botões do sistema (o "somente leitura" dos campos).
QColor fCorFaceBotao();
// Cores de cada tema: fundo das janelas e botões, realce da seleção; tema desconhecido = as do sistema.
struct CoresTema {
    QColor Janela, Botao, Realce, TextoRealce;
};
CoresTema fCoresTema(long vTema);
// O arquivo de estilo existe: na pasta de trabalho ("Dlls\...") ou entre os dados instalados do programa.
bool fArquivoEstiloExiste(const std::string& vArquivo);

// Cor das linhas ímpares do tema aplicado por último às barras.
QColor& CorLinhaImpar();

// Tema do funcionário (TemaTavix); sem tema: 2899 com vPadrao, senão 0. Erros do banco sobem.
long fTemaFuncionario(const std::string& vCodigo, bool vPadrao);
// Aplica o tema às barras (0 vira 2899 ou, sem o arquivo de estilo de 2013, 2902; arquivo de estilo
// ausente também leva a 2902). vTema volta com o tema em vigor.
void pAplicarTemaCommandBars(long& vTema, CommandBars& vBarras);
// Cores e aparências do tema corrente (FuncionarioLogado.Tema) nos controles de uma janela.
void pAplicarTemaControles(QWidget* vJanela, bool vNaoTrocarFundoForm, bool vNaoAlterarGrids, bool vSemJanela,
                           bool vNaoMudarFontSize);
// O mesmo para uma coleção de controles, sem janela.
void pAplicarTemaControles(const QList<QWidget*>& vControles, bool vNaoTrocarFundoForm, bool vNaoAlterarGrids,
                           bool vSemJanela, bool vNaoMudarFontSize);

// Tipo do controle como a suíte o reconhece ("SSPanel", "FlatEdit"...): a propriedade "TipoControle".
std::string fTipoControle(const QWidget* vControle);
// Parte interna de um controle de usuário (AtualizaCombo, ComboCheckUN): fora da coleção de controles
// da janela, como na suíte.
bool fParteDeControleUsuario(const QWidget* vControle);

}  // namespace tavix
