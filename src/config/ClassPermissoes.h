// Permissões e chaves por funcionário na TABELA_HABILITA, com cache do funcionário corrente.
#pragma once

namespace tavix {

// Entrada única da tabela de permissões: lê (vGravar falso; sem linha grava o padrão vValor) ou grava.
bool fTemPermissao(long vCodigo, long vFuncionario, bool vGravar, bool vValor);

} // namespace tavix
