// Os comandos SQL que as janelas e os controles da suíte rodam, montados aqui (abaixo das janelas).
#pragma once
#include <string>

namespace tavix {

class Camada_BaseDados;

// Gerentes e administrativos, por nome (a árvore das permissões).
std::string fSQLFuncionariosGerentes(const Camada_BaseDados& vBase);
// Origem do combo de funcionários do login: gerentes e administrativos.
std::string fOrigemFuncionariosLogin(const Camada_BaseDados& vBase);
// A consulta de um combo que se carrega sozinho: campos e tabela (com filtro e ordem) como vieram.
std::string fSQLCombo(const std::string& vCampo1, const std::string& vCampo2, const std::string& vTabela);
// Verdadeiro quando a consulta traz a sua própria ordem.
bool fConsultaOrdenada(const std::string& vSQL);
// As unidades de um seletor: todas (vTipo 2) ou só as da lista de permitidas (3 a 5; lista vazia = nenhuma),
// sem as concentradoras quando pedido.
std::string fSQLUnidadesSeletor(const Camada_BaseDados& vBase, long vTipo, const std::string& vLista,
                                bool vSemConcentradora);
// O funcionário existe?
std::string fSQLFuncionarioExiste(long vCodigo);
// O tema de um funcionário (vCodigo já só dígitos).
std::string fSQLTemaFuncionario(const std::string& vCodigo);

}  // namespace tavix
