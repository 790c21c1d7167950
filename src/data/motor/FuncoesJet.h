// Funções do Jet registradas em cada conexão do SQLite, com o sentido e o tratamento de Null do Jet.
#pragma once
#include <string>
#include <vector>

struct sqlite3;

namespace tavix {

// Nomes registrados (sem distinguir caixa). Além das funções do Jet com o próprio nome:
//   JETMAIS(a, b)      o "+" do Jet: soma números, concatena textos, Null se um lado é Null
//   JETCONCAT(a, ...)  o "&" do Jet: Null vira "" (Null só se todos forem Null), números como CStr
//   JETLIKE(s, p)      o LIKE do Jet (* ? # [a-z] [!x]), sem distinguir caixa
//   JETDIV(a, b)       o "/" do Jet (sempre fracionário); JETDIVINT o "\"; JETMOD o MOD; JETPOT o "^"
//   JETLEFT / JETRIGHT (LEFT e RIGHT são palavras reservadas no SQLite; entre aspas também funcionam)
//   JETFIRST / JETLAST as agregadas FIRST e LAST do Jet
// A lista que o tradutor usa é fFuncoesJetSQLite() (TradutorJet.h); um teste confere que todas estão aqui.
// Booleanos devolvidos valem -1/0, como o Jet (e como o arquivo guarda YESNO). Datas são números de dia (REAL).
class FuncoesJet {
public:
    static void pRegistrar(sqlite3* vBanco);
    static const std::vector<std::string>& fNomes();
};

}  // namespace tavix
