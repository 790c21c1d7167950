// Carga do registro de configuração: TABELA_CONFIG, chaves do funcionário 0, cfgValores e valores calculados.
#include "config/configBASE.h"

#include <exception>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "config/ClassPermissoes.h"
#include "config/mod_Cust_Modulo.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Recordset.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

// The function-local static is created on first call, so every caller shares the same pointer,
// which pLiberarConfigBase can reset.
std::unique_ptr<configBASE>& fInstancia() {
    static std::unique_ptr<configBASE> instancia;
    return instancia;
}

// Um passo da carga: a falha é engolida e a carga segue (o fim do programa passa).
template <typename F>
void pPasso(F&& vPasso) {
    // Only std::exception is swallowed: FimPrograma is rethrown first so an exit request still
    // ends the load, and exceptions not derived from std::exception propagate.
    try {
        vPasso();
    } catch (const FimPrograma&) {
        throw;
    } catch (const std::exception&) {}
}

// O conjunto da TABELA_CONFIG; sem ele, o erro de objeto não definido (o passo é pulado).
Recordset& fRs(const std::unique_ptr<Recordset>& vRs) {
    if (!vRs) throw ErroTavix(91, "Object variable or With block variable not set", "configBASE");
    return *vRs;
}

std::int16_t fInteiro16(std::int64_t v) {
    // The range is checked before narrowing; for example 40000 raises the overflow error instead
    // of wrapping to -25536.
    if (v < -32768 || v > 32767) pErroRunTime(erros::Estouro);
    return static_cast<std::int16_t>(v);
}

// Valor do nulo (ou da regra) no tipo do membro.
template <typename T>
T fPadrao(const char* vTexto);
template <>
std::int16_t fPadrao(const char* v) {
    // std::stol throws on non-numeric text, which the enclosing pPasso swallows, so the member
    // keeps its previous value.
    return fInteiro16(std::stol(v));
}
template <>
long fPadrao(const char* v) {
    return std::stol(v);
}
template <>
Moeda fPadrao(const char* v) {
    return Moeda::fDeTextoBR(v);
}
template <>
std::string fPadrao(const char* v) {
    return v;
}

template <typename T>
T fConverter(const Valor& v);
template <>
std::int16_t fConverter(const Valor& v) {
    return fInteiro16(v.fLong());
}
template <>
long fConverter(const Valor& v) {
    return static_cast<long>(v.fLong());
}
template <>
Moeda fConverter(const Valor& v) {
    return v.fMoeda();
}
template <>
std::string fConverter(const Valor& v) {
    return v.fTexto();
}

bool fEhPadrao(const std::string& v, cfg::RegraNulo r) {
    // SeBranco trims first, while SeVazio does not: "  " is replaced by the default under SeBranco
    // but kept under SeVazio. Every other rule keeps the text.
    if (r == cfg::RegraNulo::SeBranco) return Trim(v).empty();
    if (r == cfg::RegraNulo::SeVazio) return v.empty();
    return false;
}
template <typename T>
bool fEhPadrao(const T& v, cfg::RegraNulo r) {
    // For non-text types only SeZero applies, comparing against the value-initialized T. Text
    // values go to the non-template overload above, which overload resolution prefers.
    return r == cfg::RegraNulo::SeZero && v == T{};
}

}  // namespace

configBASE& ConfigBase() {
    auto& i = fInstancia();
    // The first call runs the whole database load inside the constructor.
    if (!i) i = std::make_unique<configBASE>();
    return *i;
}

void pLiberarConfigBase() { fInstancia().reset(); }

configBASE::configBASE() {
    // Each step is independent: if the table cannot be opened, later steps that need rsConfig_
    // fail inside their own pPasso and are skipped.
    pPasso([&] { AbrirTabelaConfig(); });
    pPasso([&] {
        // EOF and BOF both true means the table has no rows, so the single configuration row is
        // created first.
        if (rsConfig_ && rsConfig_->EOF_() && rsConfig_->BOF_()) pCriarLinha();
    });
    pPasso([&] {
        if (fRs(rsConfig_).fValor("Senha").IsNull())
            BaseDados().COMANDO_Executar("UPDATE TABELA_CONFIG SET SENHA = " +
                                             BaseDados().Con_Texto(fSenhaMestrePadraoCodificada()),
                                         true, false, true, 270);
    });
    // Keys load before columns. pLerChaves is not wrapped in pPasso because it isolates each key
    // itself, and the same holds for pLerColunas.
    pLerChaves();
    pLerColunas();
    // The recordset is closed once the columns are read; pCalcularFinais only runs its own
    // queries.
    pPasso([&] { fRs(rsConfig_).Close(); });
    pCalcularFinais();
}

configBASE::~configBASE() {
    try {
        // The destructor swallows every exception because a throwing destructor would terminate
        // the program during unwinding.
        if (rsConfig_ && !rsConfig_->fFechado()) rsConfig_->Close();
    } catch (...) {}
}

void configBASE::AbrirTabelaConfig() {
    // The previous recordset is released before the new one is opened, and stays null if the
    // reload throws.
    rsConfig_.reset();
    rsConfig_ = BaseDados().CONSULTA_Carregar("TABELA_CONFIG", true, true, 270);
}

void configBASE::pCriarLinha() {
    Recordset& rs = fRs(rsConfig_);
    rs.AddNew();
    for (auto& [coluna, valor] : fValoresLinhaNovaConfig()) rs.Fields(coluna).Value(valor);
    rs.Update();
    // MoveLast leaves the cursor on the new row, so the column reads that follow see its values.
    rs.MoveLast();
}

void configBASE::pLerChaves() {
    // O funcionário 0 é lido uma vez só pelo cache das permissões; cada chave sem linha é gravada com o padrão.
    // Numa base nova são 226 inclusões: uma transação só evita uma gravação em disco por chave.
    bool emTransacao = false;
    pPasso([&] {
        BaseDados().BeginTrans();
        emTransacao = true;
    });
    pLerChavesUmaAUma();
    // If BeginTrans failed, each key was written on its own and there is nothing to commit.
    if (!emTransacao) return;
    try {
        BaseDados().CommitTrans();
    } catch (const std::exception&) {
        // Nada foi gravado: o cache das permissões não pode guardar as linhas que não ficaram.
        pPasso([&] { BaseDados().Rollback(); });
        pLiberarPermissoes();
    }
}

void configBASE::pLerChavesUmaAUma() {
    for (const auto& c : fChavesConfig()) {
        pPasso([&] {
            bool padrao = false;
            switch (c.Regra) {
            case cfg::RegraChave::Falso:
                padrao = false;
                break;
            case cfg::RegraChave::Verdadeiro:
                padrao = true;
                break;
            case cfg::RegraChave::De:
                // De and NaoDe copy another key member. If that key comes later in the list, its
                // initializer value false is used.
                padrao = this->*c.Origem;
                break;
            case cfg::RegraChave::NaoDe:
                padrao = !(this->*c.Origem);
                break;
            }
            // Funcionário 0 holds the installation-wide keys.
            this->*c.Membro = fTemPermissao(c.Codigo, 0, false, padrao);
        });
        // Sub_Ajusta_CRT runs right after key 9072 is read, even if reading it failed.
        if (c.Codigo == 9072) pPasso([&] { Sub_Ajusta_CRT(); });
        // This runs right after key 9242 and outside pPasso. With TrabalharPreco4Casas set, the
        // mask gets four decimals: "###,###,##0.0000".
        if (c.Codigo == 9242) Mascara_Preco = std::string("###,###,##0.00") + (TrabalharPreco4Casas ? "00" : "");
    }
}

void configBASE::pLerColunas() {
    for (const auto& c : fColunasConfig()) {
        pPasso([&] {
            // The password column was already handled in the constructor and is not loaded into a
            // member.
            if (c.Regra == cfg::RegraNulo::SenhaMestre) return;
            const Valor& v = fRs(rsConfig_).fValor(c.Coluna);
            if (c.Regra == cfg::RegraNulo::Privada) {
                // cfgValores keeps its raw text plus a trailing CRLF; a null value gives just the
                // CRLF.
                cfgValoresTexto = v.fTextoOuVazio() + "\r\n";
                return;
            }
            std::visit(
                [&](auto membro) {
                    if constexpr (!std::is_same_v<decltype(membro), std::monostate>) {
                        using T = std::remove_reference_t<decltype(this->*membro)>;
                        if (v.IsNull()) {
                            // Under Manter a null leaves the member at its current value; every
                            // other rule writes the parsed ValorNulo. Entries with no member
                            // (monostate) are skipped entirely.
                            if (c.Regra != cfg::RegraNulo::Manter) this->*membro = fPadrao<T>(c.ValorNulo);
                            return;
                        }
                        T lido = fConverter<T>(v);
                        // A value read that matches its rule's default is replaced; for example, a
                        // SeZero long column holding 0 with ValorNulo "1" loads as 1.
                        this->*membro = fEhPadrao(lido, c.Regra) ? fPadrao<T>(c.ValorNulo) : lido;
                    }
                },
                c.Membro);
        });
        // Called outside pPasso, so each column's follow-up runs even when reading that column
        // failed.
        pDepoisDaColuna(c.Coluna);
    }
}

void configBASE::pDepoisDaColuna(const std::string& vColuna) {
    // The hooks are keyed by column name and run in list order, so each one sees every column
    // listed before it.
    if (vColuna == "Legenda_Agrupamento") {
        pPasso([&] { bAplicacao_Familia = SemAcentos(DescricaoAplicacao) == "FAMILIA"; });
    } else if (vColuna == "MINHA_UN") {
        // Também quando a coluna não pôde ser lida: sem unidade de negócio o programa não segue.
        if (MinhaUN == 0) {
            plataforma().fMensagem("A unidade de negócio está com valor zero, não é possível prosseguir!", Botoes::OK,
                                   Icone::Critico);
            plataforma().pEncerrarPrograma();
        }
        // UNPadraoTodas turns the default unit into -1; otherwise it is MinhaUN itself.
        MinhaUNPadrao = UNPadraoTodas ? -1 : MinhaUN;
    } else if (vColuna == "Coletor_Quantidade") {
        // The separator is always ",", whatever the column held.
        COLETOR_Separador = ",";
    } else if (vColuna == "Token") {
        UtilizaCFE = !Trim(IDToken).empty() && !Trim(Token).empty();
    } else if (vColuna == "TAMANHO_DataAviso") {
        // When the warning is off, it is forced on with a maximum of 1640.
        if (!TAMANHO_Avisar) {
            TAMANHO_Avisar = true;
            TAMANHO_Maximo = 1640;
        }
    } else if (vColuna == "Hvfinal") {
        pPasso([&] { Estou_em_HV = Func_Estou_Agora_Em_Horario_Verao(); });
    }
}

void configBASE::pCalcularFinais() {
    LegendaTicket = PermiteTickets ? "Ticket" : "Depósito";
    pPasso([&] {
        // Any row in TABELA_GRADE sets TemProduto_Grade.
        auto rs = BaseDados().CONSULTA_Carregar("SELECT COUNT(CODIGO) FROM TABELA_GRADE", false, true, 270);
        TemProduto_Grade = rs->Fields(0).Value().fLong() > 0;
        rs->Close();
    });
    pPasso([&] { UtilizaSPED = BaseDados().Existe_Tabela("TABELA_SPED_CONTABILISTA"); });
    pPasso([&] { TemBaseOS = BaseDados().Existe_Campo("TABELA_OS", "NUMERONF"); });

    // These flags are reset to false after every load, whatever was read before.
    Novidades_v11 = Pode_Usar_BOX_v11 = Relatorio_Promocoes_v11 = Reajuste_Individual_v11 = false;
    Mostrar_Aplicacao_v11 = Margem_Promocao_v11 = AbrirGaveta_v11 = NotaEmEspera_v11 = false;
    Mostrar_Todos_Vendedores_v11 = PreVisualizar_NFe_v11 = Bloquear_PDO_no_PDV_v11 = false;
    Copiar_Imagem_PDO_v11 = View_Imp_Tela_CFe_v11 = PDO_Comprovante_Clipboard_v11 = false;
    PDO_Desmembra_pelo_Estoque_v11 = Prod_Ven_Cat_Cli_v11 = Margem_CadPro_v11 = false;
    ObrigarInfEnderecoCadCli_v11 = API_Consulta_CEP_v11 = false;
    SoClientesDaMinhaUN = false;
    AbreGavetaSomenteDin = false;

    pPasso([&] { Sub_Carregar_Data_Ultima_Nota(); });
}

Valor configBASE::fPropriedade(const std::string& vNome) const {
    // Keys are searched before columns, so a name found in both resolves to the key.
    for (const auto& c : fChavesConfig())
        if (vNome == c.Propriedade) return Valor(this->*c.Membro);
    for (const auto& c : fColunasConfig()) {
        // Columns with a null Propriedade cannot be looked up by name.
        if (!c.Propriedade || vNome != c.Propriedade) continue;
        return std::visit(
            [&](auto membro) -> Valor {
                if constexpr (std::is_same_v<decltype(membro), std::monostate>) {
                    return Valor();
                } else if constexpr (std::is_same_v<decltype(membro), std::int16_t configBASE::*>) {
                    // Int16 members are widened to int before being wrapped in a Valor.
                    return Valor(static_cast<int>(this->*membro));
                } else {
                    return Valor(this->*membro);
                }
            },
            c.Membro);
    }
    return Valor();
}

}  // namespace tavix
