// Pastas da suíte que o programa cria ao partir: a do INI (C:\Temp) e a dos logs.
#include "app/PastasSuite.h"

#include <iostream>
#include <vector>

#include "comum/Erro.h"
#include "comum/Globais.h"
#include "comum/Texto.h"
#include "fileops/Global.h"
#include "ini/ClassINI.h"
#include "log/mod_TratamentoErro.h"
#include "plataforma/Caminhos.h"
#include "plataforma/Plataforma.h"

namespace tavix {

namespace {

// Cria a pasta real e as que faltam acima dela, uma a uma (pCriarPasta só cria o último nível).
void pCriarComAsDeCima(const std::string& vReal) {
    std::vector<std::string> niveis;
    std::string atual = vReal;
    while (atual.size() > 1 && atual.back() == '/') atual.pop_back();
    while (!atual.empty() && atual != "/" && !fPastaExiste(atual)) {
        niveis.push_back(atual);
        const auto barra = atual.find_last_of('/');
        if (barra == std::string::npos) break;
        atual = barra == 0 ? "/" : atual.substr(0, barra);
    }
    for (auto it = niveis.rbegin(); it != niveis.rend(); ++it) pCriarPasta(*it);
}

std::string fErro(const ErroTavix& e, const std::string& vPasta, const std::string& vReal) {
    return fTextoOcorreuErro(e) + "! Pasta " + vPasta + " (" + vReal + ") (" + plataforma().fNomeExecutavel() +
           ":PastasSuite.pCriarPastasDaSuite)";
}

}  // namespace

std::string fPastaDoArquivo(const std::string& vCaminhoSuite) {
    const auto barra = vCaminhoSuite.find_last_of("\\/");
    return barra == std::string::npos ? std::string() : vCaminhoSuite.substr(0, barra + 1);
}

void pCriarPastasDaSuite() {
    // Primeiro os logs: a falha da pasta do INI é gravada neles.
    std::string base = Global_().PastaBase;
    if (Trim(base).empty()) base = plataforma().fPastaAtual();
    std::string logs = base;
    if (Right(logs, 1) != "\\" && Right(logs, 1) != "/") logs += "\\";
    logs += "LOGs\\";
    bool logsExistem = true;
    try {
        pCriarComAsDeCima(fCaminhoReal(logs));
    } catch (const ErroTavix& e) {
        logsExistem = false;
        std::cerr << fErro(e, logs, fCaminhoReal(logs)) << "\n";
    }

    const std::string ini = fPastaDoArquivo(INI().GetIniFileName("tavix.ini"));
    try {
        pCriarComAsDeCima(fCaminhoReal(ini));
    } catch (const ErroTavix& e) {
        const std::string texto = fErro(e, ini, fCaminhoReal(ini));
        if (logsExistem)
            sub_Grava_Log("Err", texto, true, true);
        else
            std::cerr << texto << "\n";
    }
}

}  // namespace tavix
