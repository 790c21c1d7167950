// Estado do programa todo que vários subsistemas leem e escrevem.
#pragma once
#include <string>

namespace tavix {

struct TipoFuncionarioLogado {
    long Codigo = 0;  // 0 até o login; -1 = usuário mestre
    long Tema = 0;    // 0 = nenhum ainda
};

struct TipoDadosEmpresa {
    std::string Nome, Endereco, Cidade, IE, CNPJ;
};

struct EstadoGlobal {
    TipoFuncionarioLogado FuncionarioLogado;
    long CodigoCustomizacao = 3110584;
    std::string PastaBase;
    long ContadorProgresso = 0;
    TipoDadosEmpresa DadosEmpresa;
    bool bCodigoNoArquivo = false;
    bool bTermosNaDataApuracao = false;
    bool bSaldoFinalResumido = false;
};

EstadoGlobal& Global_();

} // namespace tavix
