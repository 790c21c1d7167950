// Termos de abertura e de encerramento do livro: páginas com a contagem de folhas por extenso.
#pragma once
#include <string>
#include <vector>

#include "comum/Globais.h"

namespace tavix {

class Impressora;

class TermosLivro {
public:
    // A frase do termo para N folhas ("O presente livro contém 5 (CINCO) folhas ...").
    static std::string fFrase(long vFolhas);
    // A frase em até três linhas, quebrada depois de espaços pela largura impressa (L = largura útil).
    static std::vector<std::string> fQuebrarFrase(Impressora& vImpressora, const std::string& vFrase);
    // Local e data: cidade + ", DD de Mês de AAAA".
    static std::string fLocalData(const std::string& vCidade, double vData);
    // UF da primeira linha da tabela de configuração; "RS" sem linha ou vazia. Erros chegam ao chamador.
    static std::string fUF();
    // Os dois termos, cada um numa página nova: abertura (folha 1) e encerramento (folha N).
    static void pImprimir(Impressora& vImpressora, long vFolhas, const TipoDadosEmpresa& vEmpresa,
                          const std::string& vUF, double vDataTermo);
    // Um termo só (o livro em arquivo põe a abertura na frente). vNovaPagina falso: o termo ocupa a página corrente (a primeira de um arquivo).
    static void pImprimirTermo(Impressora& vImpressora, bool vAbertura, long vFolhas, const TipoDadosEmpresa& vEmpresa,
                               const std::string& vUF, double vDataTermo, bool vNovaPagina = true);
};

}  // namespace tavix
