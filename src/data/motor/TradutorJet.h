// Tradução do SQL do Jet para o SQL do SQLite, com os literais levantados como parâmetros.
//
// Chave (FormaJet::Chave): os tokens do comando separados por um espaço, com cada literal levantado
// trocado por um marcador "?t" (texto), "?n" (número) ou "?d" (data); Literais traz os valores na
// ordem dos marcadores. Ficam na chave, por mudarem o sentido do comando: o n de TOP n, os números
// de posição do ORDER BY, a unidade de DATEADD/DATEDIFF/DATEPART ('D', 'M', 'YYYY', ...), o padrão de
// FORMAT, TRUE/FALSE/NULL e todo literal de DDL. CDBL(CVDATE('dd/mm/aaaa[ hh:mm:ss]')) com data
// válida vira um só "?n" com o número de dia (assim DIA <= ... usa o índice); CVDATE('...') sozinho
// vira "?d". Os valores: Valor texto, Valor inteiro (long long) ou double, Valor data (DataHora).
// O motor liga "?d" (DataHora) como REAL com o número de dia.
//
// Texto traduzido: marcadores ?1, ?2, ... com o número do literal (1 = Literais[0]).
//
// Funções que o texto traduzido chama e que o motor registra na conexão com o sentido do Jet
// (nome SQLite, aridades). Null em qualquer argumento dá Null, salvo onde dito. Verdadeiro/falso
// saem como -1/0 (o verdadeiro do Jet, como os YESNO são gravados). As funções do Jet guardam o nome (as do SQLite com
// o mesmo nome, como TRIM, INSTR, ROUND, FORMAT, DATE, são substituídas pelo registro):
//   CDBL 1, CLNG 1, CINT 1, CBYTE 1, CCUR 1, CSNG 1, CSTR 1, CBOOL 1,
//   CVDATE 1, CDATE 1 (número de dia; texto lido como dd/mm/aaaa[ hh:mm[:ss]]),
//   NOW 0, DATE 0, TIME 0 (relógio da plataforma; não determinísticas),
//   UCASE 1, LCASE 1, MID 2/3, JETLEFT 2, JETRIGHT 2 (LEFT e RIGHT são palavras do SQLite), LEN 1,
//   TRIM 1, LTRIM 1, RTRIM 1, SPACE 1, INSTR 2/3/4 (([início,] texto, procurado[, comparação])),
//   FORMAT 1/2, STR 1, VAL 1, INT 1, FIX 1, ROUND 1/2, SGN 1, ASC 1, CHR 1,
//   DATEVALUE 1, TIMEVALUE 1, DATESERIAL 3, DATEADD 3, DATEDIFF 3/4, DATEPART 2,
//   YEAR 1, MONTH 1, DAY 1, HOUR 1, MINUTE 1, SECOND 1, WEEKDAY 1/2,
//   ISDATE 1, ISNUMERIC 1 (Null dá 0, não Null), CHOOSE variádica (>= 2),
//   operadores: JETMAIS 2 ("+" do Jet: soma números, concatena textos, Null propaga), JETSOMA variádica (>= 2;
//   "+" entre números e "-", como soma do oposto: a + b - c é JETSOMA(a, b, -(c))), JETVEZES variádica (>= 2;
//   "*") — da esquerda para a direita, com valores de até quatro casas (a moeda) em inteiros escalados, exatos
//   como SUM e AVG,
//   JETCONCAT 2 ("&": Null vale "", mas Null & Null = Null), JETDIV 2 ("/", sempre em ponto
//   flutuante), JETDIVINT 2 ("\"), JETMOD 2 (MOD), JETPOT 2 ("^"),
//   JETLIKE 2 (Like com * ? # [lista] [!lista], comparação do Jet; Null dá Null),
//   JETNUM 1 (texto comparado ou somado a número: o número que ele escreve, senão erro 3464),
//   JETUMREGISTRO 1 (quantas linhas deu a subconsulta usada como valor: mais de uma é o erro 3354; senão -1),
//   agregadas: JETFIRST 1, JETLAST 1 (FIRST e LAST do Jet).
// Ficam as embutidas do SQLite: SUM, COUNT, AVG, MAX, MIN, ABS, COALESCE. IIF e SWITCH viram CASE,
// ISNULL(x) vira (x IS NULL), NZ vira COALESCE, TRUE/FALSE viram -1/0.
// Onde uma condição vale como valor (lista do SELECT, VALUES, SET, argumentos, operandos) ela sai como
// -(condição), AND/OR/NOT como &/|/~ (bit a bit, como no Jet), para o verdadeiro valer -1. A lista exata está em
// fFuncoesJetSQLite(). Comparações de texto entre expressões que não são coluna levam COLLATE JET;
// texto comparado ou somado com número passa por JETNUM (o Jet converte o texto que é número).
// Expressão sem nome na lista do SELECT recebe o nome Expr1000, Expr1001, ... como no Jet.
// TOP n com ORDER BY devolve, como o Jet, também as linhas empatadas com a n-ésima: RANK() sobre as chaves
// numa consulta por dentro (colunas JetC1, JetC2, ... renomeadas por fora para os nomes de sempre) e
// JetPosicao <= n por fora; com * de uma tabela só, as linhas são escolhidas pelo rowid. TOP sem ORDER BY
// continua LIMIT n. Subconsulta usada como valor lê até a segunda linha e passa a contagem a JETUMREGISTRO
// (3354 com mais de uma; nenhuma dá Null); a agregada sem GROUP BY, que dá uma linha só, fica como está.
//
// DDL (Natureza::Definicao): Definicao sempre preenchida. Texto não vazio = o comando SQLite que
// a executa direto (CREATE TABLE, DROP TABLE, ADD COLUMN simples); o motor roda esse texto e
// atualiza os metadados que lhe cabem. Texto vazio = o motor a executa (ALTER COLUMN, DROP COLUMN,
// índices e restrições — o nome do índice no SQLite é do motor —, ADD COLUMN de COUNTER ou NOT NULL
// sem DEFAULT). TipoJet e Definicoes levam o tipo normalizado do contrato de armazenamento
// ("TEXT(50)", "LONGTEXT", "BYTE", "SHORT", "LONG", "SINGLE", "DOUBLE", "CURRENCY", "DATETIME",
// "YESNO", "COUNTER"); fDeclaracaoSQLite dá a declaração SQLite de cada um.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/Valor.h"

namespace tavix {

// Comando com os literais levantáveis trocados por marcadores: a chave do cache do motor.
struct FormaJet {
    std::string Chave;
    std::vector<Valor> Literais;  // na ordem dos marcadores
};

// DDL que o SQLite não faz direto: o motor a executa reconstruindo a tabela quando preciso.
struct DefinicaoJet {
    enum class Operacao {
        CriarTabela,
        ExcluirTabela,
        AdicionarColuna,
        ExcluirColuna,
        AlterarColuna,
        CriarIndice,
        ExcluirIndice,
        AdicionarRestricao
    } Op = Operacao::CriarTabela;
    std::string Tabela;
    std::string Coluna;                // nome da coluna (ou do índice/restrição)
    std::string TipoJet;               // tipo Jet declarado ("TEXT(50)", "LONG", "COUNTER", ...)
    std::vector<std::string> Colunas;  // colunas do índice ("NOME" ou "NOME DESC")
    // CREATE TABLE: (nome, tipo Jet normalizado seguido das restrições da coluna: " NOT NULL",
    // " DEFAULT <literal SQLite>", " PRIMARY KEY" em cada coluna da chave primária, " UNIQUE").
    std::vector<std::pair<std::string, std::string>> Definicoes;
    bool Unico = false, Primario = false, IgnorarNulos = false, NaoNulo = false;
    std::string ValorPadrao;  // literal do DEFAULT já escrito para o SQLite, quando houver
    // CREATE TABLE: a restrição PRIMARY KEY da tabela (ou a única UNIQUE), quando houver, vem também
    // em Coluna (nome), Colunas, Primario e Unico.
};

struct SqlTraduzido {
    enum class Natureza { Consulta, Comando, Definicao } Tipo = Natureza::Consulta;
    std::string Texto;                      // SQLite; marcadores ?1, ?2, ... para os literais
    std::optional<DefinicaoJet> Definicao;  // quando Tipo == Definicao
    // Tabela do comando: o nome da tabela quando o comando é só o nome dela, a tabela alvo de
    // INSERT/UPDATE/DELETE, a única tabela do FROM de um SELECT sem junção; vazio nos demais.
    std::string Tabela;
    bool SoNomeTabela = false;  // o comando era só o nome de uma tabela
    // Outras bases citadas como prefixo de tabela ([MS ACCESS;DATABASE=caminho].TABELA): o texto
    // traduzido usa o conteúdo dos colchetes como nome de esquema; o motor anexa (ATTACH) o arquivo
    // de DATABASE= com esse mesmo nome antes de preparar.
    std::vector<std::string> BasesExternas;
    // Colunas comparadas com um número ("APELIDO.COLUNA" ou "COLUNA") e as tabelas do comando (apelido ou
    // vazio, nome): coluna de texto comparada com número o Jet recusa (3464); o motor confere no catálogo.
    std::vector<std::string> ColunasComNumero;
    std::vector<std::pair<std::string, std::string>> Fontes;
    // Colunas comparadas com um literal de texto: (coluna como acima, número do marcador). O motor converte
    // o literal para o tipo da coluna antes de ligar (o Jet converte; o que não converte é 3464).
    std::vector<std::pair<std::string, int>> ColunasComTexto;
    // Colunas do resultado que são datas: (nome no resultado, "" quando a expressão é data — literal de data,
    // CVDATE, DATEADD, ... — ou a coluna agregada por MAX/MIN/FIRST/LAST, que é data se a coluna for).
    std::vector<std::pair<std::string, std::string>> ColunasData;
};

// Tokeniza e levanta os literais que podem virar parâmetros sem mudar o sentido.
FormaJet fFormaJet(std::string_view vJet);
// Se a coluna (tabela, coluna) nunca repete nem é nula numa tabela — a chave inteira que é a própria linha.
// Quem traduz com o catálogo à mão a informa; sem ela, nenhuma coluna conta como tal.
using ColunaSemEmpates = std::function<bool(const std::string& vTabela, const std::string& vColuna)>;

// Traduz uma forma (resultado cacheável pela chave enquanto o catálogo não muda). Erro de sintaxe: ErroTavix
// 3075/3131/3134/... com o texto do Jet na descrição.
SqlTraduzido fTraduzirForma(const std::string& vChave, const ColunaSemEmpates& vSemEmpates = {});
// Conveniência: as duas etapas juntas (devolve também os literais).
SqlTraduzido fTraduzirJet(std::string_view vJet, std::vector<Valor>* vParametros = nullptr);

// Uma função que o texto traduzido pode chamar e o motor registra.
struct FuncaoJetSQLite {
    const char* Nome;  // nome no SQLite
    int AridadeMinima;
    int AridadeMaxima;  // -1 = sem limite
    bool Agregada;
};
const std::vector<FuncaoJetSQLite>& fFuncoesJetSQLite();

// Tipo Jet normalizado ("TEXT(50)", "COUNTER", ...) -> declaração da coluna no SQLite.
std::string fDeclaracaoSQLite(const std::string& vTipoJet);

}  // namespace tavix
