// Busca da identificação da empresa: o registro da unidade, senão o registro sem unidade.
#include "book/DadosEmpresa.h"

#include "comum/Erro.h"
#include "data/Camada_BaseDados.h"
#include "plataforma/Plataforma.h"

namespace tavix {

std::optional<TipoDadosEmpresa> fBuscarDadosEmpresa(long vUnidade, bool* vDaUnidade) {
    auto& bd = BaseDados();
    std::string sql = "SELECT NOME, ENDERECO, CIDADE, IE, CNPJ, UNIDADE_NEGOCIO FROM TABELA_EMPRESA WHERE " +
                      bd.Con_IsNull("UNIDADE_NEGOCIO");
    if (vUnidade > 0) sql += " OR UNIDADE_NEGOCIO = " + std::to_string(vUnidade);
    auto rs = bd.CONSULTA_Carregar(sql, false, true, 270);
    std::optional<TipoDadosEmpresa> daUnidade, semUnidade;
    for (; rs && !rs->EOF_(); rs->MoveNext()) {
        TipoDadosEmpresa d;
        d.Nome = rs->fValor("NOME").fTextoOuVazio();
        d.Endereco = rs->fValor("ENDERECO").fTextoOuVazio();
        d.Cidade = rs->fValor("CIDADE").fTextoOuVazio();
        d.IE = rs->fValor("IE").fTextoOuVazio();
        d.CNPJ = rs->fValor("CNPJ").fTextoOuVazio();
        if (rs->fValor("UNIDADE_NEGOCIO").IsNull()) {
            if (!semUnidade) semUnidade = d;
        } else if (!daUnidade) {
            daUnidade = d;
        }
    }
    if (rs) rs->Close();
    if (vDaUnidade) *vDaUnidade = daUnidade.has_value();
    return daUnidade ? daUnidade : semUnidade;
}

std::string fMensagemSemDadosEmpresa(long vUnidade) {
    std::string onde = vUnidade > 0 ? "nenhum registro da unidade de negócio " + std::to_string(vUnidade) +
                                          " nem registro sem unidade de negócio"
                                    : "nenhum registro sem unidade de negócio";
    return "Dados da empresa não encontrados: a tabela TABELA_EMPRESA não tem " + onde + "." +
           "\r\nCadastre o nome, o endereço, a cidade, a inscrição estadual e o CNPJ da empresa para imprimir.";
}

std::string fMensagemEmpresaDeOutroRegistro(long vUnidade, const TipoDadosEmpresa& vUsada) {
    // Cada estabelecimento escritura o seu livro com o seu CNPJ e a sua inscrição: quem imprime precisa saber.
    return "A unidade de negócio " + std::to_string(vUnidade) +
           " não tem registro próprio na TABELA_EMPRESA: foram usados os dados do registro sem unidade de negócio (" +
           vUsada.Nome + ", CNPJ " + vUsada.CNPJ + ", IE " + vUsada.IE + ").";
}

std::optional<TipoDadosEmpresa> fCarregarDadosEmpresa(long vUnidade, bool vAvisarUnidade) {
    std::optional<TipoDadosEmpresa> d;
    bool daUnidade = false;
    try {
        d = fBuscarDadosEmpresa(vUnidade, &daUnidade);
    } catch (const ErroTavix& e) {
        plataforma().fMensagem(fTextoOcorreuErro(e) + "\r\nDadosEmpresa.fCarregarDadosEmpresa\r\n" +
                                   fMensagemSemDadosEmpresa(vUnidade),
                               Botoes::OK, Icone::Critico);
        return std::nullopt;
    }
    if (!d) {
        plataforma().fMensagem(fMensagemSemDadosEmpresa(vUnidade), Botoes::OK, Icone::Exclamacao);
        return std::nullopt;
    }
    if (vAvisarUnidade && vUnidade > 0 && !daUnidade)
        plataforma().fMensagem(fMensagemEmpresaDeOutroRegistro(vUnidade, *d), Botoes::OK, Icone::Exclamacao);
    return d;
}

}  // namespace tavix
