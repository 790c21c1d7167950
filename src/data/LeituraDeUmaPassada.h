// Leitura de uma passada: enquanto o objeto vive, o motor da base guarda menos páginas (o que não será relido).
#pragma once
#include <memory>

namespace tavix {

class Camada_BaseDados;

// O livro, os totais e o saldo final leem cada página uma vez: pedem isto à camada em vez de mexer no motor.
// Sem base aberta, ou num motor que não precisa, nada muda.
class LeituraDeUmaPassada {
public:
    explicit LeituraDeUmaPassada(Camada_BaseDados& vBase);
    ~LeituraDeUmaPassada();
    LeituraDeUmaPassada(const LeituraDeUmaPassada&) = delete;
    LeituraDeUmaPassada& operator=(const LeituraDeUmaPassada&) = delete;

    // Volta ao normal antes do fim do escopo (a gravação que vem depois da leitura).
    void pTerminar();

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

}  // namespace tavix
