// Motor que manda consultas de passagem ao servidor sem guardá-las no arquivo (a QueryDef temporária do DAO).
#pragma once
#include <memory>

#include "data/motor/Motor.h"

namespace tavix {

class MotorPassagem {
public:
    virtual ~MotorPassagem() = default;
    // O SQL vai ao servidor do Connect como está, com o ODBCTimeout da consulta; nada é gravado no arquivo.
    // As falhas saem como as de fAbrirRecordset (a coleção de erros do motor é a do servidor).
    virtual std::unique_ptr<Recordset> fAbrirPassagem(const ConsultaDef& vConsulta) = 0;
};

}  // namespace tavix
