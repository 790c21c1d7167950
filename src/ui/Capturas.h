// Fotografias das janelas para conferência visual (TAVIX_CAPTURAS=pasta): cada janela ao aparecer.
#pragma once
#include <QObject>
#include <map>
#include <string>

class QWidget;

namespace tavix {

class Capturas : public QObject {
    Q_OBJECT
public:
    // Instala o filtro na aplicação quando TAVIX_CAPTURAS está definida.
    static void pInstalarSePedido();
    // Salva a imagem da janela agora (nada sem TAVIX_CAPTURAS). Nome repetido ganha "_2", "_3"...
    static void pCapturar(QWidget* vJanela, const std::string& vNome = {});
    static bool fAtivas();

protected:
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;
};

} // namespace tavix
