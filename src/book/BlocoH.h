// Inventário para a EFD ICMS/IPI: as unidades (0190), os itens (0200) e o Bloco H do livro calculado.
#pragma once
#include <map>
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

    // "01" a "06" (MOT_INV); de "02" a "05" cada H010 leva o seu H020.
    std::string Motivo = "01";
    std::string NomeArquivo;
    // Testes: o arquivo neste fluxo em vez do disco.
    std::ostream* FluxoSaida = nullptr;
    // Itens que o importador pode recusar (código longo, NCM sem 8 dígitos, sem unidade), pelo nome.
    std::vector<std::string> Avisos;
    // Quantos avisos a mensagem final lista pelo nome (0 = todos); a janela não cresce sem fim.
    size_t AvisosNaMensagem = 30;

    static bool fMotivoValido(const std::string& vMotivo);

    // Calcula o livro com vLivro (data, unidade, painel e cancelamento vêm dele) e grava o arquivo.
    // Os avisos são mostrados no fim, depois de o arquivo estar no lugar.
    Resultado fGerar(Impressao& vLivro);

    // As linhas do arquivo (sem o fim de linha) para um livro já calculado.
    std::vector<std::string> fLinhas(const CalculoLivro& vCalculo, const std::string& vDataApuracao,
                                     const std::map<std::string, ProdutoEFD>& vProdutos);

    // Número com vírgula decimal, sem separador de milhar, com vCasas decimais (metade longe do zero).
    static std::string fNumero(Moeda vValor, int vCasas);
    // Texto de um campo: sem "|" e sem quebras de linha, aparado.
    static std::string fCampo(const std::string& vTexto);
    // Descrição da unidade de medida para o 0190 (a sigla quando não é conhecida).
    static std::string fDescricaoUnidade(const std::string& vUnidade);
};

}  // namespace tavix
