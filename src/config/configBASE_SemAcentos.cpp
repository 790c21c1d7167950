// Texto em maiúsculas sem os acentos do português (comparações do registro de configuração).
#include <QString>

#include <array>

#include "comum/Texto.h"
#include "config/configBASE.h"

namespace tavix {

std::string configBASE::SemAcentos(const std::string& vTexto) {
    QString s = QString::fromUtf8(UCase(vTexto));
    struct Troca {
        const char* De;
        char Para;
    };
    static const std::array<Troca, 10> trocas = {{{"ÁÃÂÀ", 'A'},
                                                  {"ÉÊÈ", 'E'},
                                                  {"ÍÌÎ", 'I'},
                                                  {"ÓÔÕÒ", 'O'},
                                                  {"ÚÙÛ", 'U'},
                                                  {"Ç", 'C'},
                                                  {"º", 'o'},
                                                  {"ª", 'a'},
                                                  {"§", 'P'},
                                                  {"´", '\''}}};
    for (auto& ch : s) {
        for (const auto& t : trocas) {
            if (QString::fromUtf8(t.De).contains(ch)) {
                ch = QChar(t.Para);
                break;
            }
        }
    }
    return s.toUtf8().toStdString();
}

}  // namespace tavix
