// Estado do programa todo que vários subsistemas leem e escrevem.
#pragma once
#include <string>

namespace tavix {

// O código deste módulo nas permissões da suíte.
inline constexpr long CodigoModulo = 3110584;

struct TipoFuncionarioLogado {
    long Codigo = 0;  // 0 até o login; -1 = usuário mestre
    long Tema = 0;    // 0 = nenhum ainda
};

struct TipoDadosEmpresa {
    std::string Nome, Endereco, Cidade, IE, CNPJ;
};

struct EstadoGlobal {
    TipoFuncionarioLogado FuncionarioLogado;
    long CodigoCustomizacao = CodigoModulo;
    std::string PastaBase;
    long ContadorProgresso = 0;
};

EstadoGlobal& Global_();

}  // namespace tavix
