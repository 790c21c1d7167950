// Ciclo de vida da camada de dados e a instância do programa.
#include "data/Camada_BaseDados.h"

namespace tavix {

namespace {

std::unique_ptr<Camada_BaseDados> gInstancia;
// A conexão própria de uma thread de trabalho: nela, BaseDados() é esta e não a do programa.
thread_local Camada_BaseDados* tDaThread = nullptr;

}  // namespace

Camada_BaseDados::Camada_BaseDados() {
    // Class_Initialize: as opções de travas e de buffer do DBEngine não têm equivalente no motor
    // embutido; as quatro coleções nascem vazias.
}

Camada_BaseDados::~Camada_BaseDados() {
    // Class_Terminate: cada passo ignora erros.
    EstruturaTabela.clear();
    EstruturaCampo.clear();
    EstruturaIndice.clear();
    pFecharBanco();
}

void Camada_BaseDados::pFecharBanco() {
    if (!motor_) return;
    auto m = std::move(motor_);
    try {
        if (m->fAberto()) m->pFechar();
    } catch (...) {}
}

bool Camada_BaseDados::fSouInstanciaDoPrograma() const { return gInstancia.get() == this; }

std::unique_ptr<Camada_BaseDados> Camada_BaseDados::fNovaConexao() const {
    auto b = std::make_unique<Camada_BaseDados>();
    // A base já definida (no SQL Server, a mesma cópia local, sem copiar de novo), com quem chama tratando as
    // falhas: uma thread de trabalho não encerra o programa.
    std::string local = BancoDados_Local;
    b->BASE_Definir(local, BancoDados_Senha, true, false, false, false, false, false);
    // A unidade escolhida na janela já foi para esta instância; a nova segue com a mesma.
    b->MinhaUN = MinhaUN;
    return b;
}

Camada_BaseDados& BaseDados() {
    if (tDaThread) return *tDaThread;
    if (!gInstancia) gInstancia = std::make_unique<Camada_BaseDados>();
    return *gInstancia;
}

void pLiberarBaseDados() { gInstancia.reset(); }

void pDefinirBaseDaThread(Camada_BaseDados* vBase) { tDaThread = vBase; }

}  // namespace tavix
