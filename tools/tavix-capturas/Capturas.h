// Fotografias das janelas para conferência visual: cada janela ao aparecer. Só o programa das capturas as liga.
#pragma once
#include <QObject>
#include <map>
#include <string>

class QWidget;

namespace tavix {

class Capturas : public QObject {
    Q_OBJECT
public:
    // Instala o filtro na aplicação; as imagens vão para vPasta.
    static void pInstalar(const std::string& vPasta);
    // Salva a imagem da janela agora (nada sem pInstalar). Nome repetido ganha "_2", "_3"...
    static void pCapturar(QWidget* vJanela, const std::string& vNome = {});
    static bool fAtivas();

protected:
    bool eventFilter(QObject* vObjeto, QEvent* vEvento) override;
};

}  // namespace tavix
