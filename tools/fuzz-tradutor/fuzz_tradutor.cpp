// Alvo de fuzzing do tradutor Jet -> SQLite: qualquer texto traduz ou dá um erro do Jet, sem queda.
// Com clang é um alvo do libFuzzer (com ASan e UBSan); sem ele, roda os arquivos dados na linha de comando.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "comum/Erro.h"
#include "data/motor/TradutorJet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* vDados, size_t vTamanho) {
    std::string_view texto(reinterpret_cast<const char*>(vDados), vTamanho);
    try {
        std::vector<tavix::Valor> literais;
        tavix::SqlTraduzido t = tavix::fTraduzirJet(texto, &literais);
        (void)t;
    } catch (const tavix::ErroTavix&) {
        // Erro do Jet: a resposta certa para um comando inválido.
    }
    return 0;
}

#ifdef TAVIX_FUZZ_AVULSO
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream f(argv[i], std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    std::cout << (argc - 1) << " entradas sem queda\n";
    return 0;
}
#endif
