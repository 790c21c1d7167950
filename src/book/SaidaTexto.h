// Escrita dos arquivos texto do programa: Windows-1252, linhas terminadas em CR LF, sobre um std::ostream.
#pragma once
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace tavix {

class ArquivoSaida;

class SaidaTexto {
public:
    // Página de código dos bytes gravados; o programa usa Windows-1252, o arquivo da EFD usa Latin-1.
    enum class Codificacao { Windows1252, Latin1 };

    // Escreve no fluxo dado (não é dono dele).
    explicit SaidaTexto(std::ostream& vFluxo);
    // Grava num temporário ao lado do arquivo; só pFechar o põe no lugar do arquivo pedido.
    // Destino recusado ou inacessível = erro do run time (75, 76, 70).
    explicit SaidaTexto(const std::string& vCaminho);
    // Sem pFechar, o arquivo pedido fica como estava (o temporário é apagado).
    ~SaidaTexto();
    SaidaTexto(const SaidaTexto&) = delete;
    SaidaTexto& operator=(const SaidaTexto&) = delete;

    // Texto em UTF-8 convertido para Windows-1252, seguido de CR LF.
    void pLinha(const std::string& vTexto);
    // Sem fim de linha (o salto de página do livro).
    void pTexto(const std::string& vTexto);
    // Termina a gravação e põe o arquivo no lugar; erro de gravação = erro 61 com o nome do arquivo.
    void pFechar();
    // Desiste: nada do que foi escrito chega ao arquivo pedido.
    void pAbandonar();
    void pCodificacao(Codificacao vCodificacao) { codificacao_ = vCodificacao; }
    long long fBytesEscritos() const { return escritos_; }
    // Verdadeiro quando grava um arquivo (o temporário que pFechar põe no lugar), não um fluxo dado.
    bool fNoArquivo() const { return static_cast<bool>(destino_); }

private:
    void pEscrever(const std::string& vBytes);
    [[noreturn]] void pFalhaGravacao();

    std::string fConverter(const std::string& vTexto) const;

    Codificacao codificacao_ = Codificacao::Windows1252;
    std::unique_ptr<ArquivoSaida> destino_;
    std::unique_ptr<std::ofstream> arquivo_;
    std::ostream* fluxo_ = nullptr;
    long long escritos_ = 0;
    bool fechado_ = false;
};

}  // namespace tavix
