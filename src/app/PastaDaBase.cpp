// Partida com janelas fora da pasta da loja: a pasta do Tavix.mdb lembrada ou escolhida num diálogo de pastas.
#include "app/PastaDaBase.h"

#include <QFileDialog>
#include <QSettings>
#include <filesystem>
#include <memory>
#include <system_error>

#include "fileops/Global.h"
#include "plataforma/Plataforma.h"
#include "ui/Conducao.h"
#include "ui/PlataformaQt.h"
#include "ui/TraducoesQt.h"

namespace tavix {

namespace {

constexpr const char* ChavePasta = "PastaBase";

// As configurações do usuário (~/.config/Tavix/livro-inventario.ini).
std::unique_ptr<QSettings> fConfiguracoes() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Tavix", "livro-inventario");
}

// Entra na pasta quando ela tem o Tavix.mdb; senão a corrente não muda.
bool fEntrarSeTemBase(const std::string& vPasta) {
    std::error_code erro;
    const auto antes = std::filesystem::current_path(erro);
    if (vPasta.empty() || !std::filesystem::is_directory(vPasta, erro)) return false;
    std::filesystem::current_path(vPasta, erro);
    if (erro) return false;
    if (fArquivoExiste("Tavix.mdb")) return true;
    std::filesystem::current_path(antes, erro);
    return false;
}

}  // namespace

std::string fPastaLembrada() { return fConfiguracoes()->value(ChavePasta).toString().toStdString(); }

void pLembrarPasta(const std::string& vPasta) {
    auto conf = fConfiguracoes();
    conf->setValue(ChavePasta, QString::fromStdString(vPasta));
    conf->sync();
}

bool fLocalizarPastaDaBase(const EscolhaPasta& vEscolher) {
    if (fArquivoExiste("Tavix.mdb")) return true;
    std::error_code erro;
    const std::string procurada = std::filesystem::current_path(erro).string();
    const std::string lembrada = fPastaLembrada();
    if (fEntrarSeTemBase(lembrada)) return true;
    std::string inicial = lembrada.empty() ? procurada : lembrada;
    for (;;) {
        const auto escolhida = vEscolher ? vEscolher(inicial) : std::nullopt;
        if (!escolhida) break;
        if (fEntrarSeTemBase(*escolhida)) {
            pLembrarPasta(std::filesystem::current_path(erro).string());
            return true;
        }
        plataforma().fMensagem("A pasta " + *escolhida + " não tem o arquivo Tavix.mdb." + "\n" +
                                   "Escolha a pasta da loja, onde está a base de dados.",
                               Botoes::OK, Icone::Exclamacao);
        inicial = *escolhida;
    }
    plataforma().fMensagem(std::string("Não foi possível localizar a base de dados!") + "\n" +
                               "Certifique-se de que estejam no mesmo diretório!" + "\n" +
                               "Pasta procurada: " + procurada,
                           Botoes::OK, Icone::Exclamacao);
    return false;
}

std::optional<std::string> fDialogoPastaDaBase(const std::string& vInicial) {
    QFileDialog dialogo(fJanelaDasCaixas(), "Escolha a pasta da loja (a que tem o Tavix.mdb)",
                        QString::fromStdString(vInicial));
    dialogo.setObjectName("EscolherPastaBase");
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly, true);
    // O diálogo do próprio Qt: os rótulos abaixo valem em qualquer área de trabalho.
    dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
    pColunasEmPortugues(dialogo);
    dialogo.setLabelText(QFileDialog::LookIn, "Procurar em:");
    dialogo.setLabelText(QFileDialog::FileName, "Pasta:");
    dialogo.setLabelText(QFileDialog::FileType, "Tipo:");
    dialogo.setLabelText(QFileDialog::Accept, "&Escolher");
    dialogo.setLabelText(QFileDialog::Reject, "Cancelar");
    if (Conducao* c = fConducao())
        if (auto pasta = c->fPastaBase(dialogo)) return *pasta;
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return std::nullopt;
    return dialogo.selectedFiles().front().toStdString();
}

}  // namespace tavix
