// Costuras com o sistema operacional e a tela: tudo o que o código de negócio pede de fora.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tavix {

class Impressora;

enum class Botoes { OK, OKCancelar, SimNao, SimNaoCancelar, RepetirCancelar };
enum class Icone { Nenhum, Critico, Pergunta, Exclamacao, Informacao };
// Valores das respostas das caixas de mensagem da suíte.
enum class Resposta { OK = 1, Cancelar = 2, Abortar = 3, Repetir = 4, Ignorar = 5, Sim = 6, Nao = 7 };
enum class Ponteiro { Normal, Ampulheta };

struct PedidoSalvar {
    std::string Titulo;
    std::string PastaInicial;
    std::string NomeArquivo;
    std::string Extensao;  // padrão, sem ponto
    std::string Filtro;    // "Texto (*.txt)|*.txt"
    bool Abrir = false;    // escolher um arquivo existente para ler, em vez de salvar
};

class Plataforma {
public:
    virtual ~Plataforma() = default;

    // Caixa de mensagem; título vazio = nome do programa.
    virtual Resposta fMensagem(const std::string& vTexto, Botoes vBotoes, Icone vIcone,
                               const std::string& vTitulo = {}) = 0;
    // DoEvents: deixa os eventos pendentes da janela correrem.
    virtual void pProcessarEventos() = 0;
    virtual void pPonteiro(Ponteiro vPonteiro) = 0;
    // Agora, como número de dia (data e hora local).
    virtual double fAgora() = 0;
    virtual std::optional<std::string> fAmbiente(const std::string& vNome) = 0;
    virtual std::string fPastaAtual() = 0;
    // Nome do executável sem extensão ("livro-inventario").
    virtual std::string fNomeExecutavel() = 0;
    // Inicia outro programa com vetor de argumentos (sem shell), sem esperar.
    virtual bool fIniciarPrograma(const std::string& vCaminho, const std::vector<std::string>& vArgumentos) = 0;
    // Encerra o programa: lança FimPrograma.
    [[noreturn]] virtual void pEncerrarPrograma(int vCodigo = 0) = 0;
    // Diálogo de salvar; nulo = cancelado.
    virtual std::optional<std::string> fDialogoSalvar(const PedidoSalvar& vPedido) = 0;
    // Impressora padrão do sistema (pode não haver: nullptr).
    virtual Impressora* fImpressora() = 0;
    // Pausa curta entre tentativas, sem ocupar o processador.
    virtual void pEsperar(int vMilissegundos) = 0;
    // Relógio monotônico em milissegundos, para prazos (não é a hora do dia).
    virtual long long fMilissegundos();
    // Rnd do run time: número uniforme em [0, 1).
    virtual double fAleatorio();

    // Atalhos do run time.
    double fHoje();
};

// Plataforma do programa (instalada por main() ou pelos testes). Sem nenhuma instalada,
// vale a de lote (PlataformaPosix). Nulo volta a ela.
Plataforma& plataforma();
void pDefinirPlataforma(Plataforma* vPlataforma);
// Na thread que chama, plataforma() passa a ser vPlataforma (nulo volta à instalada): uma thread de trabalho
// não abre caixas nem roda eventos por conta própria.
void pDefinirPlataformaDaThread(Plataforma* vPlataforma);
// A instalada por pDefinirPlataforma (nulo = nenhuma).
Plataforma* fPlataformaInstalada();

// Resposta padrão de uma caixa de mensagem: a do primeiro botão.
Resposta fRespostaPadrao(Botoes vBotoes);

}  // namespace tavix
