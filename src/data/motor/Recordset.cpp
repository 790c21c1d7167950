// Conjunto de registros em memória com a navegação, a edição e o Seek do DAO.
#include "data/motor/Recordset.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "data/motor/ArmazenamentoJet.h"
#include "data/motor/ColacaoJet.h"
#include "data/motor/ErrosJet.h"
#include "data/motor/MotorJetTipos.h"

namespace tavix {

namespace {

const char* OrigemRs = "DAO.Recordset";

bool fIguaisSemCaixa(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool fNumero(const Valor& v, double& d) {
    const auto& b = v.fBruto();
    switch (v.fTipo()) {
    case Valor::Tipo::Booleano:
        d = std::get<bool>(b) ? -1 : 0;
        return true;
    case Valor::Tipo::Inteiro:
        d = static_cast<double>(std::get<std::int64_t>(b));
        return true;
    case Valor::Tipo::Double:
        d = std::get<double>(b);
        return true;
    case Valor::Tipo::Moeda:
        d = std::get<Moeda>(b).fParaDouble();
        return true;
    case Valor::Tipo::Data:
        d = std::get<DataHora>(b).Serial;
        return true;
    default:
        return false;
    }
}

// Compara como o índice do Jet: Null antes de tudo, números pelo valor, textos pela ordem geral.
int fCompararChave(const Valor& a, const Valor& b) {
    bool na = a.IsNull() || a.IsEmpty(), nb = b.IsNull() || b.IsEmpty();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    double x, y;
    bool ta = fNumero(a, x), tb = fNumero(b, y);
    if (ta && tb) return x < y ? -1 : (x > y ? 1 : 0);
    if (!ta && !tb) return fCompararJet(a.fTexto(), b.fTexto());
    // Texto contra número: converte o texto quando possível.
    try {
        if (ta)
            y = b.fDouble();
        else
            x = a.fDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    } catch (const ErroTavix&) {
        return fCompararJet(a.fTexto(), b.fTexto());
    }
}

}  // namespace

const Valor& Campo::Value() const {
    Recordset* r = dono_;
    if (r->fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (indice_ < 0 || indice_ >= static_cast<int>(r->campos_.size())) ErrosJet::pLancar(3265, {}, {}, OrigemRs);
    if (r->modo_ != Recordset::Modo::Nenhum) return r->buffer_[indice_];
    if (r->EOF_() || r->BOF_()) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    return r->linhas_[r->pos_][indice_];
}

void Campo::Value(const Valor& v) {
    Recordset* r = dono_;
    if (r->fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (indice_ < 0 || indice_ >= static_cast<int>(r->campos_.size())) ErrosJet::pLancar(3265, {}, {}, OrigemRs);
    if (r->modo_ == Recordset::Modo::Nenhum) ErrosJet::pLancar(3020, {}, {}, OrigemRs);
    const CampoDef& c = r->campos_[indice_];
    if (c.AutoIncremento) ErrosJet::pLancar(3164, {}, {}, OrigemRs);
    r->buffer_[indice_] = MotorJetTipos::fParaCampo(v, c);
    r->alterados_[indice_] = true;
}

const std::string& Campo::Name() const { return dono_->campos_.at(indice_).Nome; }
int Campo::Type() const { return dono_->campos_.at(indice_).Tipo; }
long Campo::Size() const { return dono_->campos_.at(indice_).Tamanho; }

Recordset::Recordset(std::vector<CampoDef> vCampos, std::vector<std::vector<Valor>> vLinhas,
                     std::vector<long long> vChaves, std::shared_ptr<GravadorRecordset> vGravador, int vTipo)
    : campos_(std::move(vCampos)),
      linhas_(std::move(vLinhas)),
      chaves_(std::move(vChaves)),
      gravador_(std::move(vGravador)),
      tipo_(vTipo) {
    if (chaves_.size() < linhas_.size()) chaves_.resize(linhas_.size(), 0);
}

void Recordset::MoveNext() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (EOF_()) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    modo_ = Modo::Nenhum;
    ++pos_;
}

void Recordset::MovePrevious() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (linhas_.empty() || pos_ < 0) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    modo_ = Modo::Nenhum;
    --pos_;
}

void Recordset::MoveFirst() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (linhas_.empty()) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    modo_ = Modo::Nenhum;
    pos_ = 0;
}

void Recordset::MoveLast() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (linhas_.empty()) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    modo_ = Modo::Nenhum;
    pos_ = static_cast<long>(linhas_.size()) - 1;
}

void Recordset::Close() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    fechado_ = true;
    modo_ = Modo::Nenhum;
    linhas_.clear();
    chaves_.clear();
    gravador_.reset();
}

std::vector<size_t> fOrdemComoJet(size_t n, const std::function<const std::string*(size_t)>& vTexto) {
    struct Chave {
        std::string_view Texto;
        size_t Linha;
        bool Nulo;
    };
    std::vector<Chave> chaves(n);
    // As chaves de comparação juntas num texto só: ordenar compara memória vizinha, sem decodificar. Um texto
    // com byte nulo não tem chave: aí a comparação é a do motor, texto a texto.
    size_t total = 0;
    for (size_t i = 0; i < n; ++i)
        if (const std::string* s = vTexto(i)) total += s->size();
    std::string textos;
    textos.reserve(2 * total + n);  // o bastante para as chaves dos textos sem acento, e quase sempre para todas
    std::vector<size_t> fim(n, 0);
    bool porChave = true;
    for (size_t i = 0; i < n && porChave; ++i) {
        if (const std::string* s = vTexto(i)) porChave = fAcrescentarChaveJet(*s, textos);
        fim[i] = textos.size();
    }
    for (size_t i = 0; i < n; ++i) {
        const std::string* s = vTexto(i);
        chaves[i] = {std::string_view(), i, !s};
        if (!s) continue;
        const size_t inicio = i ? fim[i - 1] : 0;
        chaves[i].Texto = porChave ? std::string_view(textos).substr(inicio, fim[i] - inicio) : std::string_view(*s);
    }
    if (porChave) {
        std::stable_sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
            if (a.Nulo || b.Nulo) return a.Nulo && !b.Nulo;
            return a.Texto < b.Texto;
        });
    } else {
        std::stable_sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
            if (a.Nulo || b.Nulo) return a.Nulo && !b.Nulo;
            return fCompararJet(a.Texto, b.Texto) < 0;
        });
    }
    std::vector<size_t> ordem(n);
    for (size_t i = 0; i < n; ++i) ordem[i] = chaves[i].Linha;
    return ordem;
}

bool Recordset::fOrdenarComoJet(const std::string& vCampo) {
    const int k = fIndiceCampo(vCampo);
    if (k < 0 || fechado_ || gravador_) return false;
    const size_t n = linhas_.size();
    const size_t campo = static_cast<size_t>(k);
    for (const auto& l : linhas_)
        if (!l[campo].IsNull() && !std::holds_alternative<std::string>(l[campo].fBruto())) return false;
    const std::vector<size_t> ordem = fOrdemComoJet(n, [&](size_t i) -> const std::string* {
        return std::get_if<std::string>(&linhas_[i][campo].fBruto());
    });
    std::vector<std::vector<Valor>> linhas(n);
    std::vector<long long> ordemChaves(n);
    for (size_t i = 0; i < n; ++i) {
        linhas[i] = std::move(linhas_[ordem[i]]);
        ordemChaves[i] = chaves_[ordem[i]];
    }
    linhas_ = std::move(linhas);
    chaves_ = std::move(ordemChaves);
    modo_ = Modo::Nenhum;
    pos_ = 0;
    return true;
}

int Recordset::fIndiceCampo(const std::string& vNome) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (fIguaisSemCaixa(campos_[i].Nome, vNome)) return static_cast<int>(i);
    return -1;
}

Campo Recordset::Fields(const std::string& vNome) {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    int i = fIndiceCampo(vNome);
    if (i < 0) ErrosJet::pLancar(3265, {}, {}, OrigemRs);
    return Campo(this, i);
}

Campo Recordset::Fields(int vIndice) {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (vIndice < 0 || vIndice >= static_cast<int>(campos_.size())) ErrosJet::pLancar(3265, {}, {}, OrigemRs);
    return Campo(this, vIndice);
}

const Valor& Recordset::fValor(const std::string& vNome) { return Fields(vNome).Value(); }

void Recordset::AddNew() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (!gravador_) ErrosJet::pLancar(3027, {}, {}, OrigemRs);
    modo_ = Modo::Novo;
    // Empty = campo não atribuído: o valor padrão da coluna vale.
    buffer_.assign(campos_.size(), Valor());
    alterados_.assign(campos_.size(), false);
}

void Recordset::Edit() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (!gravador_) ErrosJet::pLancar(3027, {}, {}, OrigemRs);
    if (EOF_() || BOF_()) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    modo_ = Modo::Edicao;
    buffer_ = linhas_[pos_];
    alterados_.assign(campos_.size(), false);
}

void Recordset::Update() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (modo_ == Modo::Nenhum) ErrosJet::pLancar(3020, {}, {}, OrigemRs);
    if (modo_ == Modo::Novo) {
        std::vector<Valor> linha = buffer_;
        long long chave = gravador_->fInserir(campos_, linha);
        bool noFim = pos_ >= static_cast<long>(linhas_.size());
        linhas_.push_back(std::move(linha));
        chaves_.push_back(chave);
        // O registro atual continua o de antes do AddNew.
        if (noFim) pos_ = static_cast<long>(linhas_.size());
    } else {
        if (std::any_of(alterados_.begin(), alterados_.end(), [](bool b) { return b; }))
            gravador_->pAtualizar(chaves_[pos_], campos_, buffer_, alterados_);
        linhas_[pos_] = buffer_;
    }
    modo_ = Modo::Nenhum;
}

void Recordset::CancelUpdate() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (modo_ == Modo::Nenhum) ErrosJet::pLancar(3020, {}, {}, OrigemRs);
    modo_ = Modo::Nenhum;
}

void Recordset::Delete() {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (!gravador_) ErrosJet::pLancar(3027, {}, {}, OrigemRs);
    if (EOF_() || BOF_()) ErrosJet::pLancar(3021, {}, {}, OrigemRs);
    modo_ = Modo::Nenhum;
    gravador_->pExcluir(chaves_[pos_]);
    linhas_.erase(linhas_.begin() + pos_);
    chaves_.erase(chaves_.begin() + pos_);
    // O próximo MoveNext chega ao registro que seguia o excluído.
    --pos_;
}

void Recordset::Seek(const std::string& vComparacao, const std::vector<Valor>& vValores) {
    if (fechado_) ErrosJet::pLancar(3420, {}, {}, OrigemRs);
    if (tipo_ != dao::dbOpenTable || !gravador_) ErrosJet::pLancar(3251, {}, {}, OrigemRs);
    if (indice_.empty()) ErrosJet::pLancar(3019, {}, {}, OrigemRs);
    std::vector<IndiceDef> indices = gravador_->fIndices();
    auto it = std::find_if(indices.begin(), indices.end(),
                           [&](const IndiceDef& i) { return fIguaisSemCaixa(i.Nome, indice_); });
    if (it == indices.end()) ErrosJet::pLancar(3800, indice_, {}, OrigemRs);
    if (vValores.empty() || vValores.size() > 5 || vValores.size() > it->Campos.size())
        ErrosJet::pLancar(3001, {}, {}, OrigemRs);
    std::vector<int> cols;
    for (const auto& nome : it->Campos) {
        int c = fIndiceCampo(nome);
        if (c < 0) ErrosJet::pLancar(3265, {}, {}, OrigemRs);
        cols.push_back(c);
    }
    modo_ = Modo::Nenhum;

    // A tabela aberta com um índice corrente fica na ordem dele.
    std::vector<size_t> ordem(linhas_.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        for (int c : cols) {
            int r = fCompararChave(linhas_[a][c], linhas_[b][c]);
            if (r) return r < 0;
        }
        return false;
    });
    std::vector<std::vector<Valor>> linhas;
    std::vector<long long> chaves;
    linhas.reserve(linhas_.size());
    chaves.reserve(linhas_.size());
    for (size_t i : ordem) {
        linhas.push_back(std::move(linhas_[i]));
        chaves.push_back(chaves_[i]);
    }
    linhas_ = std::move(linhas);
    chaves_ = std::move(chaves);

    auto fComparaLinha = [&](size_t i) {
        for (size_t k = 0; k < vValores.size(); ++k) {
            int r = fCompararChave(linhas_[i][cols[k]], vValores[k]);
            if (r) return r;
        }
        return 0;
    };
    std::string op = vComparacao;
    op.erase(std::remove(op.begin(), op.end(), ' '), op.end());
    long achado = -1;
    long n = static_cast<long>(linhas_.size());
    if (op == "=" || op == ">=" || op == ">") {
        for (long i = 0; i < n && achado < 0; ++i) {
            int r = fComparaLinha(i);
            if ((op == "=" && r == 0) || (op == ">=" && r >= 0) || (op == ">" && r > 0)) achado = i;
        }
    } else if (op == "<=" || op == "<") {
        for (long i = n - 1; i >= 0 && achado < 0; --i) {
            int r = fComparaLinha(i);
            if ((op == "<=" && r <= 0) || (op == "<" && r < 0)) achado = i;
        }
    } else {
        ErrosJet::pLancar(3001, {}, {}, OrigemRs);
    }
    noMatch_ = achado < 0;
    pos_ = noMatch_ ? n : achado;
}

}  // namespace tavix
