// Modo lote: a mesma abertura, o mesmo login e as mesmas condições da janela principal, sem janelas.
#include "app/ModoLote.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/InicioBase.h"
#include "app/ProgressoTerminal.h"
#include "book/BlocoH.h"
#include "book/DadosEmpresa.h"
#include "book/Impressao.h"
#include "book/Livro.h"
#include "book/OpcoesLivro.h"
#include "book/PedidoLivro.h"
#include "book/TotalizacaoGrupos.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Globais.h"
#include "config/Login.h"
#include "config/configBASE.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "fileops/ArquivoSaida.h"
#include "fileops/ImpressoraPdf.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

// Códigos de funcionário e de unidade são de 32 bits: fora disso (ou estourando) é inválido, nunca outro número.
bool fLerInteiro(const std::string& vTexto, long& vValor) {
    if (vTexto.empty()) return false;
    char* fim = nullptr;
    errno = 0;
    const long long v = std::strtoll(vTexto.c_str(), &fim, 10);
    if (!fim || *fim != '\0' || errno == ERANGE) return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    vValor = static_cast<long>(v);
    return true;
}

// Aplicação Qt sem tela para as fontes e o PDF.
void pGarantirAplicacaoQt() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sem sessão gráfica (cron, ssh) falta a pasta de execução do usuário e o Qt avisaria a cada execução:
    // a mesma pasta que ele usaria, criada só para o usuário, vai para o ambiente.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string pasta = "/tmp/runtime-" + std::to_string(::getuid());
        struct stat st {};
        if (::mkdir(pasta.c_str(), 0700) == 0 || (::lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                                                  st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700))
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(pasta));
    }
    static int argc = 1;
    static char nome[] = "livro-inventario";
    static char* argv[] = {nome, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

int fFalha(const std::string& vMensagem, Icone vIcone = Icone::Critico) {
    plataforma().fMensagem(vMensagem, Botoes::OK, vIcone);
    return 1;
}

}  // namespace

bool ModoLote::fPedeLote(const std::vector<std::string>& vArgs) {
    // Toda opção "--..." é do modo lote: uma opção mal digitada ("--LOTE") dá erro de uso em vez de abrir
    // a janela e esperar por alguém. As palavras da janela ("LOGIN:...", "BIOMETRIA") não começam por "-".
    for (const auto& a : vArgs)
        if (a.rfind("--", 0) == 0 || a == "-h") return true;
    return false;
}

std::string ModoLote::fAjuda() {
    return "Uso: TAVIX_SENHA=S livro-inventario --lote --usuario N --data DD/MM/AAAA [opções] COMANDO\n"
           "\n"
           "Roda um comando do Livro de Inventário sem janelas, na pasta corrente (a que tem o Tavix.mdb),\n"
           "depois da mesma abertura e do mesmo login da janela principal.\n"
           "\n"
           "Login:\n"
           "  --usuario N                código do funcionário (gerente ou administrativo; -1 = usuário mestre)\n"
           "  (a senha vem da variável de ambiente TAVIX_SENHA; na linha de comando os outros a veriam)\n"
           "\n"
           "Apuração:\n"
           "  --data DD/MM/AAAA          data da apuração (obrigatória)\n"
           "  --unidade N                unidade de negócio (instalações com unidades; padrão: a da\n"
           "                             configuração; -1 = \"Todas\", só para os totais e o CSV)\n"
           "  --icms                     coluna da alíquota de ICMS no livro\n"
           "  --codigo-no-arquivo        coluna do código do produto no livro em texto\n"
           "  --termos-na-data-apuracao  termos datados com a data da apuração em vez de hoje\n"
           "  --resumido                 CSV no layout resumido (código, data, quantidade, valor, custo)\n"
           "  --permitir-data-futura     aceita data depois de hoje (o estoque sai o de hoje; sem ela: saída 2)\n"
           "  Sem as três últimas, valem as chaves da seção \"LivroInventario\" do tavix.ini\n"
           "  (CodigoNoArquivo, TermosNaDataApuracao, SaldoFinalResumido; \"1\" liga).\n"
           "\n"
           "Comando (um só):\n"
           "  --texto ARQ [--sem-cabecalho]  livro em arquivo texto (com cabeçalho em cada página, ou\n"
           "                                 só com a linha de títulos)\n"
           "  --pdf ARQ                      livro impresso em PDF, com os termos de abertura e encerramento\n"
           "  --grupos [--pdf ARQ]           totalização por grupos na saída padrão; com --pdf, a página\n"
           "                                 impressa em PDF\n"
           "  --csv ARQ                      arquivo de saldo final (CSV separado por \";\")\n"
           "  --efd ARQ [--motivo MM]        inventário para a EFD ICMS/IPI (registros 0190, 0200 e Bloco H,\n"
           "                                 Latin-1); MM = motivo do inventário, 01 a 05 (padrão 01; o 06\n"
           "                                 pede o H030, que a suíte não tem como preencher)\n"
           "    --itens-h020 LISTA           motivo 02 (obrigatória): arquivo com os códigos de produto ou\n"
           "                                 NCMs dos itens cuja tributação mudou, um por linha; só eles levam\n"
           "                                 o H020\n"
           "    --conta-contabil CONTA       conta contábil do estoque (COD_CTA); padrão: a chave\n"
           "                                 ContaContabilEFD da seção \"LivroInventario\" do tavix.ini\n"
           "\n"
           "  --help                         esta ajuda\n"
           "\n"
           "Saída: 0 = sucesso; 1 = falha (a mensagem vai para o erro padrão); 2 = linha de comando inválida\n"
           "(ou data futura sem --permitir-data-futura);\n"
           "3 = concluído com erros (o CSV foi gravado, mas buscas da última compra falharam: veja o log).\n";
}

std::optional<ArgumentosLote> ModoLote::fLerArgumentos(const std::vector<std::string>& vArgs, std::string& vErro) {
    // Opções com valor e sem valor; "-h" é a única curta.
    const QStringList comValor = {"usuario", "senha", "data",   "unidade",    "texto",         "pdf",
                                  "csv",     "efd",   "motivo", "itens-h020", "conta-contabil"};
    const QStringList semValor = {
        "help",     "lote",          "icms",   "codigo-no-arquivo",   "termos-na-data-apuracao",
        "resumido", "sem-cabecalho", "grupos", "permitir-data-futura"};
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const auto& o : comValor) parser.addOption(QCommandLineOption(o, QString(), o));
    for (const auto& o : semValor)
        parser.addOption(QCommandLineOption(o == "help" ? QStringList{"help", "h"} : QStringList{o}));

    QStringList args{"livro-inventario"};
    for (const auto& x : vArgs) args << QString::fromStdString(x);
    if (!parser.parse(args)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString nome = parser.unknownOptionNames().first();
            vErro = "Opção desconhecida: " + std::string(nome.size() == 1 ? "-" : "--") + nome.toStdString() +
                    " (veja --help).";
        } else {
            // O único outro erro é uma opção com valor no fim da linha.
            vErro = "Falta o valor de " + (vArgs.empty() ? std::string() : vArgs.back()) + ".";
        }
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        vErro = "Opção desconhecida: " + parser.positionalArguments().first().toStdString() + " (veja --help).";
        return std::nullopt;
    }
    auto valor = [&](const char* o) -> std::optional<std::string> {
        if (!parser.isSet(o)) return std::nullopt;
        return parser.value(o).toStdString();
    };

    ArgumentosLote a;
    a.Ajuda = parser.isSet("help");
    const bool lote = parser.isSet("lote");
    if (auto v = valor("usuario")) {
        long n = 0;
        if (!fLerInteiro(*v, n)) {
            vErro = "Código de funcionário inválido: " + *v + ".";
            return std::nullopt;
        }
        a.Usuario = n;
    }
    // A senha na linha de comando fica à vista de todos no ps: só pelo ambiente.
    if (parser.isSet("senha")) {
        vErro =
            "A senha não é aceita na linha de comando (outros usuários a veem): use a variável de ambiente "
            "TAVIX_SENHA.";
        return std::nullopt;
    }
    a.Data = valor("data").value_or("");
    if (auto v = valor("unidade")) {
        long n = 0;
        if (!fLerInteiro(*v, n)) {
            vErro = "Unidade de negócio inválida: " + *v + ".";
            return std::nullopt;
        }
        a.Unidade = n;
    }
    a.ICMS = parser.isSet("icms");
    a.CodigoNoArquivo = parser.isSet("codigo-no-arquivo");
    a.TermosNaDataApuracao = parser.isSet("termos-na-data-apuracao");
    a.Resumido = parser.isSet("resumido");
    a.SemCabecalho = parser.isSet("sem-cabecalho");
    a.PermitirDataFutura = parser.isSet("permitir-data-futura");
    const bool grupos = parser.isSet("grupos");
    const auto texto = valor("texto"), pdf = valor("pdf"), csv = valor("csv"), efd = valor("efd"),
               motivo = valor("motivo");
    if (a.Ajuda) return a;
    if (!lote) {
        vErro = "Use --lote para rodar um comando sem janelas (veja --help).";
        return std::nullopt;
    }
    const int comandos = (texto ? 1 : 0) + (csv ? 1 : 0) + (grupos ? 1 : 0) + (pdf && !grupos ? 1 : 0) + (efd ? 1 : 0);
    if (comandos != 1) {
        vErro = "Escolha um comando: --texto, --pdf, --grupos, --csv ou --efd (veja --help).";
        return std::nullopt;
    }
    if (motivo && !efd) {
        vErro = "--motivo só vale com --efd.";
        return std::nullopt;
    }
    if (motivo) {
        if (!BlocoH::fMotivoValido(*motivo)) {
            vErro = BlocoH::fMotivoRecusado(*motivo);
            return std::nullopt;
        }
        a.Motivo = *motivo;
    }
    const auto itens = valor("itens-h020"), conta = valor("conta-contabil");
    if (conta && !efd) {
        vErro = "--conta-contabil só vale com --efd.";
        return std::nullopt;
    }
    a.ContaContabil = conta;
    if (itens && a.Motivo != "02") {
        vErro = "--itens-h020 só vale com --efd e --motivo 02.";
        return std::nullopt;
    }
    if (efd && a.Motivo == "02" && (!itens || itens->empty())) {
        vErro =
            "O motivo 02 pede --itens-h020 LISTA: um arquivo com os códigos de produto ou NCMs dos itens cuja "
            "tributação mudou, um por linha (só eles levam o H020).";
        return std::nullopt;
    }
    if (itens) a.ItensH020 = *itens;
    if (efd) {
        a.Comando_ = ArgumentosLote::Comando::Efd;
        a.Arquivo = *efd;
    } else if (texto) {
        a.Comando_ = ArgumentosLote::Comando::Texto;
        a.Arquivo = *texto;
    } else if (csv) {
        a.Comando_ = ArgumentosLote::Comando::Csv;
        a.Arquivo = *csv;
    } else if (grupos) {
        a.Comando_ = ArgumentosLote::Comando::Grupos;
        if (pdf) a.PdfGrupos = *pdf;
    } else {
        a.Comando_ = ArgumentosLote::Comando::Pdf;
        a.Arquivo = *pdf;
    }
    if (a.SemCabecalho && a.Comando_ != ArgumentosLote::Comando::Texto) {
        vErro = "--sem-cabecalho só vale com --texto.";
        return std::nullopt;
    }
    if ((a.Comando_ == ArgumentosLote::Comando::Texto || a.Comando_ == ArgumentosLote::Comando::Csv ||
         a.Comando_ == ArgumentosLote::Comando::Pdf || a.Comando_ == ArgumentosLote::Comando::Efd) &&
        a.Arquivo.empty()) {
        vErro = "Nome de arquivo inválido!";
        return std::nullopt;
    }
    if (!a.Usuario) {
        vErro = "Selecione o Funcionário! (--usuario N)";
        return std::nullopt;
    }
    return a;
}

int ModoLote::fExecutar(const std::vector<std::string>& vArgs, std::ostream& vSaida) {
    std::string erro;
    auto a = fLerArgumentos(vArgs, erro);
    if (!a) {
        plataforma().fMensagem(erro, Botoes::OK, Icone::Critico);
        return 2;
    }
    if (a->Ajuda) {
        vSaida << fAjuda();
        vSaida.flush();
        if (!vSaida) return fFalha("Não foi possível escrever na saída padrão (disco cheio ou saída fechada).");
        return 0;
    }
    try {
        return fRodar(*a, vSaida);
    } catch (const FimPrograma& fim) {
        // No lote, o fim pedido por uma falha da abertura nunca é sucesso.
        return fim.Codigo() != 0 ? fim.Codigo() : 1;
    } catch (const ErroTavix& e) {
        return fFalha(fTextoOcorreuErro(e));
    }
}

int ModoLote::fRodar(const ArgumentosLote& a, std::ostream& vSaida) {
    pGarantirAplicacaoQt();

    // A base, o seu bloqueio e o PDO nunca são destino de uma saída: recusados antes de abrir ou gravar.
    for (const std::string* destino : {&a.Arquivo, &a.PdfGrupos}) {
        if (destino->empty()) continue;
        if (auto motivo = fMotivoDestinoRecusado(*destino)) return fFalha(*motivo);
    }

    // Abertura e login, os mesmos da janela principal.
    pAbrirBaseDoPrograma();
    auto& cfg = ConfigBase();
    std::string senha;
    if (auto s = plataforma().fAmbiente("TAVIX_SENHA")) senha = *s;
    if (senha.empty()) return fFalha("Informe a Senha!", Icone::Exclamacao);
    Global_().CodigoCustomizacao = CodigoModulo;
    if (const DecisaoLogin d = fDecidirLogin(*a.Usuario, senha); d != DecisaoLogin::Aceito)
        return fFalha(fMensagemLogin(d));

    // A janela principal ativa roda o reparo único dos saldos; sem ele as posições não são confiáveis.
    if (!fArrumarSaldoQuantidadeErrados()) return 1;

    // Opções: o INI, e as opções da linha de comando por cima.
    EntradaPedido entrada;
    entrada.Opcoes = fLerOpcoesLivro();
    if (a.CodigoNoArquivo) entrada.Opcoes.CodigoNoArquivo = true;
    if (a.TermosNaDataApuracao) entrada.Opcoes.TermosNaDataApuracao = true;
    if (a.Resumido) entrada.Opcoes.SaldoFinalResumido = true;
    entrada.MostrarICMS = a.ICMS;
    entrada.ComCabecalho = !a.SemCabecalho;

    // fDataOK.
    if (!fLerData(a.Data)) return fFalha("Data de apuração inválida.", Icone::Informacao);
    entrada.Data = a.Data;
    // Depois de hoje as posições são as de hoje: sem a opção explícita, nada sai com a data futura no cabeçalho.
    if (const double dia = fSoData(*fLerData(a.Data)), hoje = fSoData(plataforma().fHoje());
        dia > hoje && !a.PermitirDataFutura) {
        fFalha("A data de apuração " + Format(Valor::fData(dia), "dd/mm/yyyy") + " é posterior a hoje (" +
                   Format(Valor::fData(hoje), "dd/mm/yyyy") + "): o estoque seria o de hoje. " +
                   "Use --permitir-data-futura para emitir assim mesmo.",
               Icone::Exclamacao);
        return 2;
    }

    // Unidade: o combo começa em MinhaUN; sem linha com esse código fica em "Todas" (-1).
    if (cfg.UsaUN) {
        long u = a.Unidade.value_or(cfg.MinhaUN);
        if (u != -1 && !fUnidadeCadastrada(u)) {
            if (a.Unidade) return fFalha("Unidade de negócio " + std::to_string(u) + " não encontrada.");
            u = -1;
        }
        entrada.Unidade = u;
    } else if (a.Unidade) {
        return fFalha("Esta instalação não trabalha com unidades de negócio: --unidade não se aplica.");
    }

    using C = ArgumentosLote::Comando;
    const bool livro = a.Comando_ == C::Texto || a.Comando_ == C::Pdf;
    if (livro && entrada.Unidade == -1)
        return fFalha("Escolha uma unidade de negócio com --unidade: o livro é emitido para uma unidade de cada vez.");
    if (a.Comando_ == C::Efd && entrada.Unidade == -1)
        return fFalha(
            "Escolha uma unidade de negócio com --unidade: o inventário da EFD é de uma unidade de cada vez.");

    const Execucao execucao = a.Comando_ == C::Grupos ? Execucao::Grupos
                              : a.Comando_ == C::Csv  ? Execucao::SaldoFinal
                              : a.Comando_ == C::Efd  ? Execucao::EFD
                                                      : Execucao::Livro;
    const PedidoLivro pedido = fMontarPedido(entrada, execucao, cfg, BaseDados(), plataforma().fHoje());
    // Num terminal, o andamento dos produtos; redirecionado, nada a mais no erro padrão.
    ProgressoTerminal progresso(std::cerr, ProgressoTerminal::fErroPadraoETerminal());

    switch (a.Comando_) {
    case C::Texto:
    case C::Csv:
    case C::Pdf: {
        Impressao imp;
        imp.Pedido = pedido;
        imp.bSaldoFinal = a.Comando_ == C::Csv;
        imp.ParaArquivo = a.Comando_ != C::Pdf;
        imp.Painel = &progresso;
        std::unique_ptr<ImpressoraPdf> pdf;
        if (a.Comando_ == C::Pdf) {
            pdf = std::make_unique<ImpressoraPdf>(a.Arquivo);
            imp.ImpressoraLivro = pdf.get();
        } else {
            imp.NomeArquivo = a.Arquivo;
        }
        const bool ok = imp.fExecutar() == Impressao::Resultado::Concluido;
        // Um livro que não terminou não deixa PDF para trás (o temporário some com a impressora).
        if (!ok) return 1;
        // Erros mostrados que não pararam o CSV: o script não confunde com uma execução limpa.
        return imp.ErrosInformados > 0 ? 3 : 0;
    }
    case C::Grupos: {
        TotalizacaoGrupos t;
        t.Pedido = pedido;
        if (t.fTotalizar() != TotalizacaoGrupos::Resultado::Concluido) return 1;
        for (const auto& l : TotalizacaoGrupos::fLinhasLista(t.Totais)) vSaida << l << "\n";
        vSaida.flush();
        if (!vSaida)
            return fFalha("Não foi possível escrever a totalização na saída padrão (disco cheio ou saída fechada).");
        if (!a.PdfGrupos.empty()) {
            ImpressoraPdf pdf(a.PdfGrupos, "Totalização de Grupos");
            if (TotalizacaoGrupos::pImprimir(pdf, t.Totais, pedido) != TotalizacaoGrupos::Resultado::Concluido)
                return 1;
        }
        return 0;
    }
    case C::Efd: {
        // As mesmas linhas do livro, calculadas pelo livro.
        Impressao calculo;
        calculo.Pedido = pedido;
        calculo.ParaArquivo = true;
        calculo.Painel = &progresso;
        BlocoH efd;
        efd.Motivo = a.Motivo;
        efd.NomeArquivo = a.Arquivo;
        efd.ArquivoItensH020 = a.ItensH020;
        efd.ContaContabil = a.ContaContabil.value_or(fLerContaContabilEFD());
        // No erro padrão do lote cabem todos.
        efd.AvisosNaMensagem = 0;
        return efd.fGerar(calculo) == Impressao::Resultado::Concluido ? 0 : 1;
    }
    case C::Nenhum:
        break;
    }
    return 2;
}

}  // namespace tavix
