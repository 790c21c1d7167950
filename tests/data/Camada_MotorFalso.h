// Motor falso para os testes da camada: catálogo e respostas programados, chamadas registradas.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comum/Erro.h"
#include "comum/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/motor/Motor.h"
#include "data/motor/MotorPassagem.h"

namespace tavix::teste {

// Estado de um motor falso: fica com o teste mesmo depois que a camada destrói o motor.
struct EstadoMotorFalso {
    struct Abertura {
        std::string Caminho;
        bool Exclusivo = false;
        std::string Connect;
    };

    // ---- roteiro ----
    std::map<std::string, TabelaDef> Tabelas;      // chave em maiúsculas
    // Keyed by the name exactly as given, so query lookups, creation and deletion are
    // case-sensitive, unlike Tabelas, which goes through UCase.
    std::map<std::string, ConsultaDef> Consultas;  // chave como criada
    // Returned by reference from fErros; the fake never adds to it, so a test fills it to script
    // what the layer reads back.
    std::vector<ErroMotor> Erros;
    // When set, pAbrir throws a copy after logging the attempt, so Aberto and Caminho keep
    // whatever they held before.
    std::optional<ErroTavix> ErroAoAbrir;
    // The default returns 1 for any SQL; a test replaces it to choose the return value of
    // fExecutar or to throw.
    std::function<long(const std::string&)> AoExecutar = [](const std::string&) { return 1L; };
    // Left empty by default, which makes both fAbrirRecordset and fAbrirPassagem throw; when set,
    // it gets the SQL text (or the query name for pass-through) and the type.
    std::function<std::unique_ptr<Recordset>(const std::string&, int)> AoAbrirRecordset;

    // ---- registro ----
    std::vector<Abertura> Aberturas;
    // Every SQL passed to fExecutar, in call order, including calls whose AoExecutar throws.
    std::vector<std::string> Executados;
    std::vector<std::pair<std::string, int>> RecordsetsAbertos;
    std::vector<std::pair<std::string, std::string>> SenhasTrocadas;
    std::vector<ConsultaDef> Passagens;  // consultas de passagem temporárias abertas
    // Only grows on successful pCriarConsulta and pAlterarConsulta; a duplicate or missing name
    // throws before the increment.
    int ConsultasAlteradas = 0;          // gravações de consultas guardadas (criação ou alteração)
    bool Aberto = false;
    std::string Caminho;

    // TABELA_CONFIG vinculada ao SQL Server (sem campos: a leitura da configuração fica de fora).
    void pVincularConfig(const std::string& vConnect) {
        TabelaDef t;
        t.Nome = "TABELA_CONFIG";
        t.Connect = vConnect;
        Tabelas["TABELA_CONFIG"] = t;
    }
};

class MotorFalso : public Motor, public MotorPassagem {
public:
    // The default argument gives the motor a private state nobody else holds; a test passes its
    // own shared state when it needs to inspect it afterwards.
    explicit MotorFalso(std::shared_ptr<EstadoMotorFalso> vEstado = std::make_shared<EstadoMotorFalso>())
        : e(std::move(vEstado)) {}
    std::shared_ptr<EstadoMotorFalso> e;

    // The attempt is recorded before the ErroAoAbrir check, so failed openings also appear in
    // Aberturas; the unnamed bool is ignored.
    void pAbrir(const std::string& vCaminho, bool vExclusivo, bool, const std::string& vConnect) override {
        e->Aberturas.push_back({vCaminho, vExclusivo, vConnect});
        if (e->ErroAoAbrir) throw *e->ErroAoAbrir;
        e->Aberto = true;
        e->Caminho = vCaminho;
    }
    // Only clears Aberto; Caminho keeps the last opened path.
    void pFechar() override { e->Aberto = false; }
    bool fAberto() const override { return e->Aberto; }
    std::string fCaminho() const override { return e->Caminho; }

    long fExecutar(const std::string& vSQL) override {
        e->Executados.push_back(vSQL);
        return e->AoExecutar(vSQL);
    }
    // Records SQL and type but ignores the third argument.
    std::unique_ptr<Recordset> fAbrirRecordset(const std::string& vSQL, int vTipo, int) override {
        e->RecordsetsAbertos.emplace_back(vSQL, vTipo);
        if (e->AoAbrirRecordset) return e->AoAbrirRecordset(vSQL, vTipo);
        // Without a script, every recordset request fails with 3078 and a message that quotes the
        // SQL.
        throw ErroTavix(3078, "The Microsoft Jet database engine cannot find the input table or query '" + vSQL + "'.");
    }

    // Names come from TabelaDef::Nome, not from the uppercase key, in the map's key order.
    std::vector<std::string> fTabelas() override {
        std::vector<std::string> r;
        for (auto& [k, t] : e->Tabelas) r.push_back(t.Nome);
        return r;
    }
    // Case-insensitive: "tabela_config" and "TABELA_CONFIG" find the same entry.
    std::optional<TabelaDef> fTabela(const std::string& vNome) override {
        auto it = e->Tabelas.find(UCase(vNome));
        if (it == e->Tabelas.end()) return std::nullopt;
        return it->second;
    }
    // Replaces any existing definition whose name differs only in case.
    void pCriarTabelaVinculada(const TabelaDef& vDef) override { e->Tabelas[UCase(vDef.Nome)] = vDef; }
    // operator[] creates a default TabelaDef when the table is missing, so changing the connect of
    // an unknown table adds an entry with only Connect set.
    void pAlterarConnect(const std::string& vTabela, const std::string& vConnect) override {
        e->Tabelas[UCase(vTabela)].Connect = vConnect;
    }
    // Renaming changes nothing in the catalogue.
    void pRenomearTabela(const std::string&, const std::string&) override {}
    void pExcluirTabela(const std::string& vNome) override { e->Tabelas.erase(UCase(vNome)); }

    std::vector<std::string> fConsultas() override {
        std::vector<std::string> r;
        for (auto& [k, q] : e->Consultas) r.push_back(k);
        return r;
    }
    std::optional<ConsultaDef> fConsulta(const std::string& vNome) override {
        auto it = e->Consultas.find(vNome);
        if (it == e->Consultas.end()) return std::nullopt;
        return it->second;
    }
    // A second creation under the same name throws 3012 and leaves the stored definition and the
    // counter unchanged.
    void pCriarConsulta(const ConsultaDef& vDef) override {
        if (e->Consultas.count(vDef.Nome)) throw ErroTavix(3012, "Object '" + vDef.Nome + "' already exists.");
        e->Consultas[vDef.Nome] = vDef;
        ++e->ConsultasAlteradas;
    }
    // Altering a query that doesn't exist throws 3265 instead of creating it.
    void pAlterarConsulta(const ConsultaDef& vDef) override {
        if (!e->Consultas.count(vDef.Nome)) throw ErroTavix(3265, "Item not found in this collection.");
        e->Consultas[vDef.Nome] = vDef;
        ++e->ConsultasAlteradas;
    }
    // A resposta programada é a de AoAbrirRecordset pelo nome da consulta.
    std::unique_ptr<Recordset> fAbrirPassagem(const ConsultaDef& vConsulta) override {
        e->Passagens.push_back(vConsulta);
        // Calls the same script as fAbrirRecordset, with the query name as the text, so one script
        // can answer both paths.
        if (e->AoAbrirRecordset) return e->AoAbrirRecordset(vConsulta.Nome, 4);
        throw ErroTavix(3146, "ODBC--call failed.");
    }
    void pExcluirConsulta(const std::string& vNome) override { e->Consultas.erase(vNome); }
    void pNovaSenha(const std::string& vAntiga, const std::string& vNova) override {
        e->SenhasTrocadas.emplace_back(vAntiga, vNova);
    }
    void pIniciarTransacao() override {}
    void pConfirmarTransacao() override {}
    void pDesfazerTransacao() override {}
    // Returns a reference into the shared state, so errors a test adds later are seen through
    // earlier references.
    const std::vector<ErroMotor>& fErros() const override { return e->Erros; }
};

// Fila de motores que a fábrica da camada entrega, na ordem (para BASE_Definir com motor falso).
inline std::deque<std::shared_ptr<EstadoMotorFalso>>& fFilaMotores() {
    static std::deque<std::shared_ptr<EstadoMotorFalso>> fila;
    return fila;
}
// With an empty queue a fresh motor with a private state is returned, so the opening still
// succeeds but the test cannot observe it.
inline std::unique_ptr<Motor> fProximoMotorFalso() {
    auto& fila = fFilaMotores();
    if (fila.empty()) return std::make_unique<MotorFalso>();
    // Takes the front and then pops, so states are handed out in the order fProximo queued them.
    auto m = std::make_unique<MotorFalso>(fila.front());
    fila.pop_front();
    return m;
}

// Enquanto vive, BASE_Definir abre motores falsos.
class UsoMotorFalso {
public:
    // Installs the factory for the lifetime of this object.
    UsoMotorFalso() { Camada_BaseDados::pDefinirFabricaMotor(&fProximoMotorFalso); }
    ~UsoMotorFalso() {
        // Removes the factory before clearing the queue, so nothing built after this point can
        // take a leftover state.
        Camada_BaseDados::pDefinirFabricaMotor(nullptr);
        fFilaMotores().clear();
    }
    // Põe na fila o estado do próximo motor que a camada abrir.
    std::shared_ptr<EstadoMotorFalso> fProximo() {
        // The test keeps the returned pointer and, through the shared state, sees what the layer
        // did after the motor is destroyed.
        fFilaMotores().push_back(std::make_shared<EstadoMotorFalso>());
        return fFilaMotores().back();
    }
};

}  // namespace tavix::teste
