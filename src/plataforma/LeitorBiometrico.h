// Leitor biométrico: a costura com o dispositivo (libfprint no Linux; um simulado para os testes).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tavix {

// Identificadores do fim de uma captura, como o diálogo de login os trata.
namespace evento_leitor {
inline constexpr long Sucesso = 0;
inline constexpr long Falha = 1;            // o dispositivo falhou
inline constexpr long Repetir = 2;          // leitura ruim: o dedo deve ser posto de novo
inline constexpr long TempoEsgotado = 515;  // nenhum dedo no tempo dado (sem aviso de senha)
inline constexpr long Cancelada = 516;      // captura cancelada (sem aviso de senha)
}  // namespace evento_leitor

// Eventos de uma captura, na ordem: a qualidade (quando há) e então o identificador do fim.
struct EventosCaptura {
    std::function<void(long vQualidade)> OnCaptureEvent;
    std::function<void(long vEvento)> OnEnrollEvent;
    // Chamado enquanto a captura espera: deixa os eventos da janela correrem.
    std::function<void()> AoEsperar;
};

class LeitorBiometrico {
public:
    virtual ~LeitorBiometrico() = default;

    // Abre e fecha o dispositivo; erro em fErroCodigo/fErroDescricao.
    virtual bool fAbrir() = 0;
    virtual void pFechar() = 0;
    // Captura um dedo em até vTempoLimiteMs; o modelo em texto (vazio = nada capturado).
    virtual std::string fCapturar(int vTempoLimiteMs, EventosCaptura& vEventos) = 0;
    // Verdadeiro quando os dois modelos são do mesmo dedo. Um modelo guardado que este leitor não
    // sabe ler não confere e não é erro; um erro da conferência fica em fErroCodigo.
    virtual bool fConferir(const std::string& vCapturado, const std::string& vGuardado) = 0;
    // Cadastro de um dedo (as leituras que o dispositivo pedir); o modelo em texto, vazio = falhou.
    virtual std::string fCadastrar(int vTempoLimiteMs, EventosCaptura& vEventos) = 0;
    virtual long fErroCodigo() const = 0;
    virtual std::string fErroDescricao() const = 0;
};

// O leitor do sistema (libfprint), ou o instalado pela fábrica dos testes; nulo = não há leitor.
std::unique_ptr<LeitorBiometrico> fCriarLeitorBiometrico();
using FabricaLeitorBiometrico = std::function<std::unique_ptr<LeitorBiometrico>()>;
// Troca a fábrica (vazia volta ao leitor do sistema).
void pDefinirFabricaLeitorBiometrico(FabricaLeitorBiometrico vFabrica);

}  // namespace tavix
