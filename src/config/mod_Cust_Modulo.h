// Módulo de customização: regras de senha da suíte e pequenas operações em volta das janelas.
#pragma once
#include <string>
#include <vector>

#include "comum/Valor.h"

namespace tavix {

class Camada_BaseDados;

// ---- senhas ----

// Deslocamentos do embaralhamento (página Windows-1252): posições ímpares e pares, a partir de 1.
// Os mesmos em todo lugar que embaralha, desembaralha ou confere senha.
inline constexpr int kSenhaDeslocamentoImpar = 7;
inline constexpr int kSenhaDeslocamentoPar = 3;

// Embaralha (vCodificar verdadeiro: maiúsculas primeiro) ou desembaralha (mantém a caixa) uma senha.
std::string fCodificarSenha(const std::string& vTexto, bool vCodificar);

struct TipoResultadoSenha {
    bool Encontrado = false;
    long Codigo = 0;  // -1 = usuário mestre
};

// O último resultado de fValidarSenha (fica até a próxima conferência).
TipoResultadoSenha& ResultadoSenha();

// Confere a senha de um funcionário (-1 = mestre, 0 = qualquer gerente/administrativo, >0 = só ele).
// Sem achar, tira um "-" do fim de vSenha e tenta de novo (por isso vSenha pode encolher).
// Erros do banco sobem para quem chamou.
TipoResultadoSenha fValidarSenha(long vCodigo, std::string& vSenha);
// Senha mestre: o código de serviço do dia (quando aceito) ou a senha gravada na TABELA_CONFIG.
bool fSenhaMestreConfere(const std::string& vTexto);
// A senha mestre gravada (codificada); sem linha de configuração avisa e devolve vazio.
std::string fSenhaMestreGravada();

// Código de serviço do dia: o número de dia de hoje, em decimal.
std::string fCodigoServicoDiario();

// ---- ajustes (antes fixos no programa; o ambiente pode trocá-los) ----

// Senha mestre codificada gravada numa configuração nova: TAVIX_SENHA_MESTRE (padrão "Xo[Lp").
std::string fSenhaMestrePadraoCodificada();
// O código de serviço do dia vale como senha mestre: TAVIX_CODIGO_SERVICO ("0" desliga; padrão aceito).
bool fCodigoServicoDiarioAceito();

// ---- operações de apoio das janelas ----

// Expressão SQL do apelido do funcionário, ou do nome quando não há apelido; com vAlternativa, ela
// entra quando a expressão dá texto vazio. vBase nulo = a base do programa; tabela vazia = "Tabela_Fun".
std::string Func_Nome_Apelido_Func(Camada_BaseDados* vBase, const std::string& vTabela,
                                   const std::string& vAlternativa);
// A promoção vale hoje pela máscara de dias (posição 1 = domingo); completa a máscara com "1" até 7.
bool fDiaSemanaPromoValido(Valor& vMascara);
// Bytes UTF-8 das letras portuguesas de um texto (o resto na página Windows-1252), sem CR/LF.
std::string fTextoUTF8(const std::string& vTexto, bool vComBOM);

// Uma linha de combo: o texto mostrado e o valor (segunda coluna; vazio sem segunda coluna).
struct LinhaCombo {
    std::string Texto;
    std::string Valor;
};

struct CargaCombo {
    std::vector<LinhaCombo> Linhas;
    int IndiceSelecionado = -1;  // 0 quando há linha extra
    bool Completa = true;        // falso = houve erro (mensagem já mostrada); as linhas lidas ficam
};

// SQL da carga do combo: "SELECT " + coluna 1 [+ ", " + coluna 2] + " FROM " + origem.
std::string fSqlComboTabela(const std::string& vOrigem, const std::string& vColuna1, const std::string& vColuna2);
// Linhas do combo a partir da tabela, com a linha extra " (texto)" de valor -1 primeiro quando pedida.
// Ampulheta durante a carga; erro = mensagem com o nome da lista e as linhas lidas até ali.
CargaCombo fCarregarLinhasCombo(const std::string& vOrigem, const std::string& vColuna1, const std::string& vColuna2,
                                const std::string& vNomeLista, const std::string& vLinhaExtra);

}  // namespace tavix

namespace tavix {

// Unidades de negócio que o funcionário logado pode usar na espécie dada (permissão
// 7000000 + 10000 × espécie + unidade, lida com padrão verdadeiro): códigos separados por vírgula.
void pUNsPermitidas(long vTipoPermissao, std::string& vLista, long& vQuantidade);

}  // namespace tavix
