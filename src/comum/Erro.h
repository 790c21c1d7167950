// Erros numerados do sistema e o pedido de fim do programa, ambos como exceções.
#pragma once
#include <stdexcept>
#include <string>

namespace tavix {

// Erro com número, descrição e origem, como os do run time da suíte.
class ErroTavix : public std::runtime_error {
public:
    ErroTavix(long vNumero, std::string vDescricao, std::string vOrigem = {});
    long Numero() const noexcept { return numero_; }
    const std::string& Descricao() const noexcept { return descricao_; }
    const std::string& Origem() const noexcept { return origem_; }

private:
    long numero_;
    std::string descricao_;
    std::string origem_;
};

// Erro que quem o tratou já mostrou ao operador: quem o recebe só desiste do que fazia, sem repetir a mensagem.
class ErroJaInformado : public ErroTavix {
public:
    explicit ErroJaInformado(const ErroTavix& vOriginal) : ErroTavix(vOriginal) {}
};

// "Encerrar o programa": sobe até main(), que sai com o código dado.
class FimPrograma {
public:
    explicit FimPrograma(int vCodigo = 0) : codigo_(vCodigo) {}
    int Codigo() const noexcept { return codigo_; }

private:
    int codigo_;
};

// Números de erro do run time usados pelo sistema.
namespace erros {
inline constexpr long ChamadaInvalida = 5;        // Invalid procedure call or argument
inline constexpr long Estouro = 6;                // Overflow
inline constexpr long TipoIncompativel = 13;      // Type mismatch
inline constexpr long ArquivoNaoEncontrado = 53;  // File not found
inline constexpr long ArquivoJaAberto = 55;
inline constexpr long DiscoCheio = 61;
inline constexpr long PermissaoNegada = 70;
inline constexpr long CaminhoNaoEncontrado = 76;
inline constexpr long CaminhoArquivoInvalido = 75;
inline constexpr long UsoInvalidoNull = 94;
inline constexpr long DivisaoPorZero = 11;
inline constexpr long NomeOuNumeroArquivoInvalido = 52;  // Bad file name or number
inline constexpr long ErroES = 57;                       // Device I/O error
inline constexpr long ArquivoJaExiste = 58;
inline constexpr long FimDeArquivo = 62;  // Input past end of file
}  // namespace erros

// "Ocorreu o erro N - descrição", o começo das mensagens de erro da suíte; uma exceção que não é
// ErroTavix conta como o erro 5 com o seu texto.
std::string fTextoOcorreuErro(const std::exception& vErro);

// Lança o erro do run time com a descrição padrão do número.
[[noreturn]] void pErroRunTime(long vNumero, const std::string& vOrigem = {});
// Descrição padrão (em inglês, como o run time) de um número de erro.
std::string fDescricaoErroRunTime(long vNumero);

}  // namespace tavix
