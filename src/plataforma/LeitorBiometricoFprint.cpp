// Leitor biométrico pela libfprint: o primeiro dispositivo que ela encontrar.
//
// Modelo em texto: a impressão serializada pela libfprint (fp_print_serialize), em base64.
// Qualidade dos eventos: a libfprint não dá um número de qualidade; uma leitura aceita por ela
// (que já passou pelo crivo do driver) vale 100, e um pedido de nova leitura (dedo curto, fora do
// centro, retirado cedo) vale 40, abaixo do mínimo de 70. Sem leitura (tempo esgotado, cancelada,
// falha) não há evento de qualidade.
// Conferência de dois modelos: fp_print_equal. Para leitores que guardam um identificador da
// digital (o virtual e os que casam no próprio sensor) é a conferência exata; para leitores de
// imagem ela só reconhece modelos idênticos.
#include <memory>
#include <mutex>

#include "plataforma/LeitorBiometrico.h"

#ifdef TAVIX_COM_FPRINT
#include <fprint.h>
#include <glib.h>

#include <chrono>
#include <cstring>
#include <thread>
#endif

namespace tavix {

namespace {
std::mutex& MutexFabrica() {
    static std::mutex m;
    return m;
}
FabricaLeitorBiometrico& Fabrica() {
    static FabricaLeitorBiometrico f;
    return f;
}
}  // namespace

void pDefinirFabricaLeitorBiometrico(FabricaLeitorBiometrico vFabrica) {
    std::lock_guard<std::mutex> trava(MutexFabrica());
    Fabrica() = std::move(vFabrica);
}

#ifdef TAVIX_COM_FPRINT

namespace {

// Texto de um modelo: base64 da impressão serializada.
std::string fModeloTexto(FpPrint* vImpressao) {
    guchar* dados = nullptr;
    gsize tamanho = 0;
    GError* erro = nullptr;
    if (!fp_print_serialize(vImpressao, &dados, &tamanho, &erro)) {
        g_clear_error(&erro);
        return {};
    }
    gchar* b64 = g_base64_encode(dados, tamanho);
    std::string texto(b64);
    g_free(b64);
    g_free(dados);
    return texto;
}

// Impressão de um modelo em texto; nula quando o texto não é uma impressão da libfprint.
FpPrint* fImpressao(const std::string& vTexto) {
    if (vTexto.empty()) return nullptr;
    // Só o alfabeto do base64: os modelos de outros leitores ficam de fora sem erro.
    for (unsigned char c : vTexto)
        if (!(g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=' || c == '\r' || c == '\n')) return nullptr;
    gsize tamanho = 0;
    guchar* dados = g_base64_decode(vTexto.c_str(), &tamanho);
    if (!dados || tamanho == 0) {
        g_free(dados);
        return nullptr;
    }
    GError* erro = nullptr;
    FpPrint* p = fp_print_deserialize(dados, tamanho, &erro);
    g_free(dados);
    g_clear_error(&erro);
    return p;
}

class LeitorFprint : public LeitorBiometrico {
public:
    LeitorFprint() {
        contexto_ = fp_context_new();
        GPtrArray* dispositivos = fp_context_get_devices(contexto_);
        if (dispositivos && dispositivos->len > 0)
            dispositivo_ = static_cast<FpDevice*>(g_object_ref(g_ptr_array_index(dispositivos, 0)));
    }
    ~LeitorFprint() override {
        if (dispositivo_) {
            if (fp_device_is_open(dispositivo_)) fp_device_close_sync(dispositivo_, nullptr, nullptr);
            g_object_unref(dispositivo_);
        }
        if (contexto_) g_object_unref(contexto_);
    }
    bool fTemDispositivo() const { return dispositivo_ != nullptr; }

    bool fAbrir() override {
        pLimparErro();
        if (!dispositivo_) return pErro(1, "Nenhum leitor biométrico encontrado");
        if (fp_device_is_open(dispositivo_)) return true;
        GError* erro = nullptr;
        if (!fp_device_open_sync(dispositivo_, nullptr, &erro)) return pErroG(erro);
        return true;
    }

    void pFechar() override {
        if (!dispositivo_ || !fp_device_is_open(dispositivo_)) return;
        GError* erro = nullptr;
        if (!fp_device_close_sync(dispositivo_, nullptr, &erro)) pErroG(erro);
    }

    std::string fCapturar(int vTempoLimiteMs, EventosCaptura& vEventos) override {
        pLimparErro();
        if (!dispositivo_ || !fp_device_is_open(dispositivo_)) {
            pErro(1, "Leitor biométrico fechado");
            pEventos(vEventos, 0, evento_leitor::Falha);
            return {};
        }
        Espera espera;
        GCancellable* cancelar = g_cancellable_new();
        FpPrint* lida = nullptr;
        GError* erro = nullptr;
        if (fp_device_has_feature(dispositivo_, FP_DEVICE_FEATURE_IDENTIFY) &&
            !fp_device_has_feature(dispositivo_, FP_DEVICE_FEATURE_STORAGE)) {
            // Leitores de imagem: uma identificação contra uma galeria vazia devolve a leitura.
            GPtrArray* galeria = g_ptr_array_new();
            fp_device_identify(dispositivo_, galeria, cancelar, nullptr, nullptr, nullptr, &Espera::Pronto, &espera);
            pEsperar(espera, cancelar, vTempoLimiteMs, vEventos);
            fp_device_identify_finish(dispositivo_, espera.Resultado, nullptr, &lida, &erro);
            g_ptr_array_unref(galeria);
        } else {
            // Os demais conferem contra um modelo em branco, que nunca confere, e devolvem a leitura.
            FpPrint* branco = fp_print_new(dispositivo_);
            g_object_ref_sink(branco);
            gboolean confere = FALSE;
            // O driver compara a leitura com o modelo em branco (fp_print_equal), que reclama do tipo
            // indefinido e responde "não confere" — justamente o que se quer; a reclamação é calada.
            const guint calar =
                g_log_set_handler("libfprint-print", G_LOG_LEVEL_CRITICAL, &LeitorFprint::pCalarBranco, nullptr);
            fp_device_verify(dispositivo_, branco, cancelar, nullptr, nullptr, nullptr, &Espera::Pronto, &espera);
            pEsperar(espera, cancelar, vTempoLimiteMs, vEventos);
            g_log_remove_handler("libfprint-print", calar);
            fp_device_verify_finish(dispositivo_, espera.Resultado, &confere, &lida, &erro);
            g_object_unref(branco);
        }
        g_object_unref(cancelar);
        g_clear_object(&espera.Resultado);

        std::string modelo;
        if (lida) {
            modelo = fModeloTexto(lida);
            g_object_unref(lida);
            g_clear_error(&erro);
        }
        long evento = evento_leitor::Sucesso;
        long qualidade = 100;
        if (modelo.empty()) {
            qualidade = 0;
            evento = fEventoDoErro(erro, espera.Esgotado);
            if (evento == evento_leitor::Repetir) qualidade = 40;
            if (erro)
                pErroG(erro);
            else if (!espera.Esgotado)
                pErro(1, "Leitura sem digital");
        }
        pEventos(vEventos, qualidade, evento);
        return modelo;
    }

    bool fConferir(const std::string& vCapturado, const std::string& vGuardado) override {
        pLimparErro();
        FpPrint* a = fImpressao(vCapturado);
        if (!a) {
            pErro(2, "Digital capturada ilegível");
            return false;
        }
        FpPrint* b = fImpressao(vGuardado);
        const bool igual = b && fp_print_equal(a, b);
        if (b) g_object_unref(b);
        g_object_unref(a);
        return igual;
    }

    std::string fCadastrar(int vTempoLimiteMs, EventosCaptura& vEventos) override {
        pLimparErro();
        if (!dispositivo_ || !fp_device_is_open(dispositivo_)) {
            pErro(1, "Leitor biométrico fechado");
            return {};
        }
        Espera espera;
        GCancellable* cancelar = g_cancellable_new();
        FpPrint* modelo = fp_print_new(dispositivo_);
        fp_print_set_finger(modelo, FP_FINGER_UNKNOWN);
        fp_device_enroll(dispositivo_, modelo, cancelar, &LeitorFprint::Progresso, &vEventos, nullptr, &Espera::Pronto,
                         &espera);
        pEsperar(espera, cancelar, vTempoLimiteMs, vEventos);
        GError* erro = nullptr;
        FpPrint* cadastrada = fp_device_enroll_finish(dispositivo_, espera.Resultado, &erro);
        g_object_unref(cancelar);
        g_clear_object(&espera.Resultado);
        std::string texto;
        if (cadastrada) {
            texto = fModeloTexto(cadastrada);
            g_object_unref(cadastrada);
        } else if (erro) {
            pErroG(erro);
        }
        return texto;
    }

    long fErroCodigo() const override { return erroCodigo_; }
    std::string fErroDescricao() const override { return erroDescricao_; }

private:
    struct Espera {
        GAsyncResult* Resultado = nullptr;
        bool Esgotado = false;
        static void Pronto(GObject*, GAsyncResult* r, gpointer dados) {
            static_cast<Espera*>(dados)->Resultado = G_ASYNC_RESULT(g_object_ref(r));
        }
    };

    static void pCalarBranco(const gchar* vDominio, GLogLevelFlags vNivel, const gchar* vTexto, gpointer) {
        if (vTexto && std::strstr(vTexto, "FPI_PRINT_UNDEFINED")) return;
        g_log_default_handler(vDominio, vNivel, vTexto, nullptr);
    }

    static void Progresso(FpDevice*, gint, FpPrint*, gpointer dados, GError* erro) {
        // Cada leitura do cadastro: aceita (100) ou a pedir de novo (40).
        auto* ev = static_cast<EventosCaptura*>(dados);
        if (ev && ev->OnCaptureEvent) ev->OnCaptureEvent(erro ? 40 : 100);
    }

    // Roda o laço da GLib (e os eventos da janela) até o fim da operação; passado o tempo, cancela.
    static void pEsperar(Espera& vEspera, GCancellable* vCancelar, int vTempoLimiteMs, EventosCaptura& vEventos) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(vTempoLimiteMs);
        while (!vEspera.Resultado) {
            while (g_main_context_iteration(nullptr, FALSE)) {}
            if (vEventos.AoEsperar) vEventos.AoEsperar();
            if (vEspera.Resultado) break;
            if (!vEspera.Esgotado && std::chrono::steady_clock::now() >= limite) {
                vEspera.Esgotado = true;
                g_cancellable_cancel(vCancelar);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static long fEventoDoErro(const GError* vErro, bool vEsgotado) {
        if (vEsgotado) return evento_leitor::TempoEsgotado;
        if (!vErro) return evento_leitor::Falha;
        if (vErro->domain == FP_DEVICE_RETRY) return evento_leitor::Repetir;
        if (g_error_matches(vErro, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return evento_leitor::Cancelada;
        if (g_error_matches(vErro, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return evento_leitor::TempoEsgotado;
        return evento_leitor::Falha;
    }

    static void pEventos(EventosCaptura& vEventos, long vQualidade, long vEvento) {
        if (vQualidade != 0 && vEventos.OnCaptureEvent) vEventos.OnCaptureEvent(vQualidade);
        if (vEventos.OnEnrollEvent) vEventos.OnEnrollEvent(vEvento);
    }

    void pLimparErro() {
        erroCodigo_ = 0;
        erroDescricao_.clear();
    }
    bool pErro(long vCodigo, const std::string& vDescricao) {
        erroCodigo_ = vCodigo;
        erroDescricao_ = vDescricao;
        return false;
    }
    bool pErroG(GError* vErro) {
        // Códigos da libfprint e da GLib somados a 1000, para não se confundirem com os nossos.
        pErro(1000 + (vErro ? vErro->code : 0), vErro ? vErro->message : "Falha do leitor");
        g_clear_error(&vErro);
        return false;
    }

    FpContext* contexto_ = nullptr;
    FpDevice* dispositivo_ = nullptr;
    long erroCodigo_ = 0;
    std::string erroDescricao_;
};

}  // namespace

std::unique_ptr<LeitorBiometrico> fCriarLeitorBiometrico() {
    {
        std::lock_guard<std::mutex> trava(MutexFabrica());
        if (Fabrica()) return Fabrica()();
    }
    auto leitor = std::make_unique<LeitorFprint>();
    if (!leitor->fTemDispositivo()) return nullptr;
    return leitor;
}

#else

std::unique_ptr<LeitorBiometrico> fCriarLeitorBiometrico() {
    std::lock_guard<std::mutex> trava(MutexFabrica());
    if (Fabrica()) return Fabrica()();
    // Compilado sem a libfprint: não há leitor.
    return nullptr;
}

#endif

}  // namespace tavix
