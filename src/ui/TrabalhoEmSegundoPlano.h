// Uma execução do relatório numa thread de trabalho: conexão própria à base, caixas e ponteiro na thread da
// janela, andamento por sinais. O laço de eventos da janela segue girando enquanto ela roda.
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "book/PainelProgresso.h"

namespace tavix {

class TrabalhoEmSegundoPlano : public QObject, public PainelProgresso {
    Q_OBJECT
public:
    // O andamento chega a vPainel na thread da janela.
    explicit TrabalhoEmSegundoPlano(PainelProgresso& vPainel);
    ~TrabalhoEmSegundoPlano() override;

    // Roda vTrabalho numa thread de trabalho e volta quando ela termina. Lá, BaseDados() é uma conexão nova à
    // mesma base e plataforma() leva as caixas à thread da janela. Uma exceção do trabalho (um erro, o fim do
    // programa) sobe daqui, na thread da janela.
    void pRodar(const std::function<void()>& vTrabalho);
    bool fRodando() const { return rodando_; }

    // PainelProgresso, chamados pela execução na thread de trabalho: viram sinais.
    void pLegenda(const std::string& vTexto) override;
    void pRepintar() override;
    void pMaximo(long vMaximo) override;
    void pValor(long vValor) override;

Q_SIGNALS:
    void Legenda(const QString& vTexto);
    void Repintar();
    void Maximo(qint64 vMaximo);
    void Valor(qint64 vValor);
    void Terminou();

private:
    bool rodando_ = false;
};

}  // namespace tavix
