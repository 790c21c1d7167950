// Modo lote: um comando do livro sem janelas (texto, PDF, totais por grupo ou CSV), depois do login.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavix {

struct ArgumentosLote {
    enum class Comando { Nenhum, Texto, Pdf, Grupos, Csv, Efd };
    Comando Comando_ = Comando::Nenhum;
    bool Ajuda = false;
    std::optional<long> Usuario;
    std::string Data;
    std::optional<long> Unidade;
    bool ICMS = false;
    bool CodigoNoArquivo = false;
    bool TermosNaDataApuracao = false;
    bool Resumido = false;
    bool SemCabecalho = false;
    bool PermitirDataFutura = false;
    std::string Arquivo;                       // --texto, --pdf (livro), --csv ou --efd
    std::string Motivo = "01";                 // --motivo do inventário na EFD
    std::string ItensH020;                     // --itens-h020: lista dos itens do motivo 02
    std::optional<std::string> ContaContabil;  // --conta-contabil (COD_CTA); sem ela, a do tavix.ini
    std::string PdfGrupos;                     // --grupos --pdf
};

class ModoLote {
public:
    // Lê a linha de comando; texto de erro em vErro quando ela não serve.
    static std::optional<ArgumentosLote> fLerArgumentos(const std::vector<std::string>& vArgs, std::string& vErro);
    static std::string fAjuda();
    // Verdadeiro quando os argumentos pedem o modo lote (ou a ajuda).
    static bool fPedeLote(const std::vector<std::string>& vArgs);

    // Roda na pasta corrente; devolve o código de saída (0 = sucesso). As linhas da totalização
    // vão para vSaida; as mensagens, pela plataforma (erro padrão no lote).
    static int fExecutar(const std::vector<std::string>& vArgs, std::ostream& vSaida);

private:
    static int fRodar(const ArgumentosLote& vArgs, std::ostream& vSaida);
};

}  // namespace tavix
