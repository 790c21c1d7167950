// Escrita dos arquivos texto do programa: Windows-1252, linhas terminadas em CR LF, sobre um std::ostream.
#pragma once
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace tavix {

class SaidaTexto {
public:
    // Escreve no fluxo dado (não é dono dele).
    explicit SaidaTexto(std::ostream& vFluxo) : fluxo_(&vFluxo) {}
    // Abre o arquivo para saída, substituindo-o; falha = erro do run time (caminho ou permissão).
    explicit SaidaTexto(const std::string& vCaminho);
    ~SaidaTexto();
    SaidaTexto(const SaidaTexto&) = delete;
    SaidaTexto& operator=(const SaidaTexto&) = delete;

    // Texto em UTF-8 convertido para Windows-1252, seguido de CR LF.
    void pLinha(const std::string& vTexto);
    // Sem fim de linha (o salto de página do livro).
    void pTexto(const std::string& vTexto);
    // Fecha o arquivo (nada a fazer para um fluxo de fora); erro de gravação pendente = erro 61.
    void pFechar();
    long long fBytesEscritos() const { return escritos_; }

private:
    void pEscrever(const std::string& vBytes);

    std::unique_ptr<std::ofstream> arquivo_;
    std::ostream* fluxo_ = nullptr;
    long long escritos_ = 0;
    bool fechado_ = false;
};

} // namespace tavix
