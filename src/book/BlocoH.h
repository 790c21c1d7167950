// Inventário para a EFD ICMS/IPI: as unidades (0190), os itens (0200) e o Bloco H do livro calculado.
#pragma once
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "book/Impressao.h"
#include "comum/Moeda.h"

namespace tavix {

// Campos do cadastro do produto que o Bloco H usa além da linha do livro.
struct ProdutoEFD {
    Valor CST, Base, Aliquota;
};

class BlocoH {
public:
    using Resultado = Impressao::Resultado;
    virtual ~BlocoH() = default;

    // "01" a "05" (MOT_INV). De "03" a "05" cada H010 leva o seu H020; no "02", só os itens da lista.
    // O "06" não é gravado: o H030 pede valores de ICMS-ST que a suíte não guarda.
    std::string Motivo = "01";
    std::string NomeArquivo;
    // Motivo 02: arquivo com os códigos de produto ou NCMs dos itens cuja tributação mudou, um por linha.
    std::string ArquivoItensH020;
    // A mesma lista já lida (o arquivo, quando dado, a substitui).
    std::vector<std::string> ItensH020;
    // COD_CTA de cada H010: a conta contábil do estoque; vazia, o campo fica vazio com um aviso.
    std::string ContaContabil;
    // O que o importador pode recusar ou o que foi mudado para caber no leiaute, pelo nome do produto.
    std::vector<std::string> Avisos;
    // O que impede o arquivo (códigos que colidem, descrição vazia, CST inválido...): nada é gravado.
    std::vector<std::string> Impedimentos;
    // Quantos avisos a mensagem final lista pelo nome (0 = todos); a janela não cresce sem fim.
    size_t AvisosNaMensagem = 30;

    static constexpr const char* MensagemSemListaH020 =
        "O motivo 02 pede a lista dos itens cuja tributação mudou (um arquivo com códigos de produto ou NCMs, um "
        "por linha): só eles levam o H020.";

    // Motivos que o arquivo grava: "01" a "05".
    static bool fMotivoValido(const std::string& vMotivo);
    // Por que o motivo não serve (vazio quando serve).
    static std::string fMotivoRecusado(const std::string& vMotivo);
    // Lê a lista do motivo 02 (linhas vazias ignoradas; UTF-8 ou Windows-1252). Falso com vErro.
    static bool fLerListaItens(const std::string& vArquivo, std::vector<std::string>& vItens, std::string& vErro);

    // Calcula o livro com vLivro (data, unidade, painel e cancelamento vêm dele) e grava o arquivo.
    // Os avisos são mostrados no fim, depois de o arquivo estar no lugar; um impedimento não grava nada.
    Resultado fGerar(Impressao& vLivro);

    // As linhas do arquivo (sem o fim de linha) para um livro já calculado; vazias quando há impedimentos.
    std::vector<std::string> fLinhas(const CalculoLivro& vCalculo, const std::string& vDataApuracao,
                                     const std::map<std::string, ProdutoEFD>& vProdutos);

    // Número com vírgula decimal, sem separador de milhar, com vCasas decimais (metade longe do zero).
    static std::string fNumero(Moeda vValor, int vCasas);
    // Texto de um campo: sem "|", sem caracteres de controle, com as aspas, travessões e espaços tipográficos
    // trocados pelos do Latin-1, aparado. vExato fica falso quando sobrou um caractere sem equivalente, que
    // vira a sua forma decomposta sem acento ou "?".
    static std::string fCampo(const std::string& vTexto, bool* vExato = nullptr);
    // Descrição da unidade de medida para o 0190 (a sigla quando não é conhecida).
    static std::string fDescricaoUnidade(const std::string& vUnidade);

protected:
    // O arquivo: vNomeArquivo, gravado num temporário e posto no lugar no fim.
    virtual std::unique_ptr<SaidaTexto> fNovaSaida(const std::string& vNomeArquivo) const;
};

}  // namespace tavix
