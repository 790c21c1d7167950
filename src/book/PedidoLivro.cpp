// Montagem do pedido de uma execução: o único lugar que lê a configuração para ela e grava MinhaUN.
#include "book/PedidoLivro.h"

#include "book/DadosEmpresa.h"
#include "comum/Data.h"
#include "comum/Erro.h"
#include "comum/Formato.h"
#include "comum/Texto.h"
#include "comum/Valor.h"
#include "config/configBASE.h"
#include "data/Camada_BaseDados.h"

namespace tavix {

std::string PedidoLivro::fFimDoDia() const { return Data + " 23:59:59"; }

PedidoLivro fMontarPedido(const EntradaPedido& vEntrada, Execucao vExecucao, configBASE& vConfig,
                          const Camada_BaseDados& vBase, double vHoje) {
    const std::optional<double> dia = fLerData(vEntrada.Data);
    if (!dia) pErroRunTime(erros::TipoIncompativel, "PedidoLivro.fMontarPedido");
    PedidoLivro p;
    p.Dia = *dia;
    p.Data = Format(Valor::fData(*dia), "dd/mm/yyyy");
    p.UsaUN = vConfig.UsaUN;
    p.Unidade = vConfig.UsaUN ? vEntrada.Unidade : std::nullopt;
    // O livro, o saldo final e a EFD levam a escolha do combo para a configuração, como sempre fizeram.
    if (vExecucao != Execucao::Grupos && vConfig.UsaUN) vConfig.MinhaUN = p.Unidade.value_or(vConfig.MinhaUN);
    p.UnidadeConfig = vConfig.MinhaUN;
    p.UnidadeBase = vBase.MinhaUN;
    p.MostrarICMS = vEntrada.MostrarICMS;
    p.ComCabecalho = vEntrada.ComCabecalho;
    p.Opcoes = vEntrada.Opcoes;
    p.Hoje = vHoje;
    p.DiaTermos = p.Opcoes.TermosNaDataApuracao ? p.Dia : vHoje;
    return p;
}

long fUnidadeEmpresa(const PedidoLivro& vPedido, Execucao vExecucao) {
    // A página dos totais é da unidade escolhida; com "Todas" (ou sem unidades), da unidade da base.
    if (vExecucao == Execucao::Grupos)
        return vPedido.Unidade && *vPedido.Unidade > 0 ? *vPedido.Unidade : vPedido.UnidadeBase;
    return vPedido.fUnidadeLivro();
}

std::string fNomeUnidadeApuracao(const PedidoLivro& vPedido) {
    if (!vPedido.UsaUN) return {};
    if (!vPedido.Unidade || *vPedido.Unidade == -1) return "Todas as unidades";
    const std::string codigo = std::to_string(*vPedido.Unidade);
    std::string nome;
    try {
        auto rs = BaseDados().CONSULTA_Carregar("SELECT Descricao FROM TABELA_UNIDADE_NEGOCIO WHERE Codigo = " + codigo,
                                                false, true, TempoLimiteConsulta);
        if (rs && !rs->EOF_()) nome = Trim(rs->fValor("Descricao").fTexto());
        if (rs) rs->Close();
    } catch (const ErroTavix&) {
        // Sem o nome, a página diz o código: nunca sai sem dizer de que unidade é.
    }
    return nome.empty() ? "Unidade " + codigo : codigo + " - " + nome;
}

bool fCarregarEmpresa(PedidoLivro& vPedido, Execucao vExecucao) {
    if (vPedido.NomeUnidade.empty()) vPedido.NomeUnidade = fNomeUnidadeApuracao(vPedido);
    // Uma unidade escolhida sem registro próprio na TABELA_EMPRESA sai com os dados do registro sem unidade:
    // avisado. Os totais de "Todas" são da empresa toda (sem aviso).
    const bool todas = vExecucao == Execucao::Grupos && !(vPedido.Unidade && *vPedido.Unidade > 0);
    vPedido.Empresa = fCarregarDadosEmpresa(fUnidadeEmpresa(vPedido, vExecucao), vPedido.UsaUN && !todas);
    return vPedido.Empresa.has_value();
}

}  // namespace tavix
