// Gerador da base de demonstração: dados determinísticos para uma semente.
#include "GeradorDemo.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "plataforma/Segredos.h"
#include "config/mod_Cust_Modulo.h"
#include "data/EsquemaTavix.h"
#include "data/motor/ArmazenamentoJet.h"

namespace tavix::demo {

namespace {

// Sorteios próprios sobre o gerador bruto: os mesmos números em qualquer biblioteca padrão.
class Sorteio {
public:
    explicit Sorteio(std::uint64_t s) : g_(s) {}
    std::uint64_t fBruto() { return g_(); }
    long fEntre(long a, long b) { return a + static_cast<long>(g_() % static_cast<std::uint64_t>(b - a + 1)); }
    double fReal() { return static_cast<double>(g_() >> 11) * (1.0 / 9007199254740992.0); }
    bool fChance(double p) { return fReal() < p; }
    template <class T>
    const T& fUm(const std::vector<T>& v) {
        return v[g_() % v.size()];
    }

private:
    std::mt19937_64 g_;
};

struct ModeloProduto {
    const char* Nome;
    const char* NCM;
    const char* Unidade;
    double Custo;
    int Categoria;
};

// Produtos-modelo de uma loja de departamentos do sul do país.
const std::vector<ModeloProduto> kModelos = {
    {"ARROZ PARBOILIZADO TIPO 1", "10063021", "PC", 4.80, 1},
    {"FEIJÃO PRETO", "07133319", "PC", 6.90, 1},
    {"AÇÚCAR CRISTAL", "17019900", "PC", 3.70, 1},
    {"CAFÉ TORRADO E MOÍDO", "09012100", "PC", 14.50, 1},
    {"ÓLEO DE SOJA", "15079011", "UN", 6.20, 1},
    {"MACARRÃO ESPAGUETE", "19021900", "PC", 3.10, 1},
    {"ERVA-MATE PARA CHIMARRÃO", "09030090", "PC", 11.40, 1},
    {"LEITE UHT INTEGRAL", "04012010", "LT", 4.20, 2},
    {"QUEIJO COLONIAL", "04069090", "KG", 32.00, 2},
    {"SABÃO EM PÓ", "34022000", "CX", 12.30, 3},
    {"DETERGENTE LÍQUIDO", "34022000", "UN", 1.90, 3},
    {"ÁGUA SANITÁRIA", "28289011", "LT", 2.40, 3},
    {"CAMISETA ALGODÃO", "61091000", "UN", 18.00, 4},
    {"CALÇA JEANS", "62034200", "UN", 55.00, 4},
    {"JAQUETA DE NYLON", "62019300", "UN", 89.00, 4},
    {"TÊNIS ESPORTIVO", "64041100", "PAR", 120.00, 5},
    {"CHINELO DE BORRACHA", "64022000", "PAR", 9.50, 5},
    {"PARAFUSO SEXTAVADO", "73181500", "CX", 22.00, 6},
    {"FURADEIRA DE IMPACTO", "84672100", "UN", 189.00, 6},
    {"TINTA ACRÍLICA", "32091010", "LT", 68.00, 6},
    {"LÂMPADA LED", "85395200", "UN", 8.90, 7},
    {"EXTENSÃO ELÉTRICA", "85444200", "UN", 24.00, 7},
    {"PANELA DE PRESSÃO", "76151000", "UN", 95.00, 8},
    {"JOGO DE COPOS", "70134900", "CX", 29.00, 8},
    {"TAPETE DE SALA", "57033000", "UN", 140.00, 9},
    {"CUIA DE PORONGO", "46029000", "UN", 25.00, 10},
    {"BOMBA DE CHIMARRÃO", "73239900", "UN", 35.00, 10},
    {"CHOCOLATE AO LEITE", "18063210", "UN", 5.60, 1},
    {"BISCOITO RECHEADO", "19053100", "PC", 2.30, 1},
    {"SHAMPOO", "33051000", "UN", 11.00, 11},
    {"CREME DENTAL", "33061000", "UN", 3.90, 11},
};

const std::vector<const char*> kVariantes = {"500G",      "1KG",         "2KG",   "5KG",  "P",
                                             "M",         "G",           "GG",    "AZUL", "PRETO",
                                             "BRANCO",    "VERDE",       "110V",  "220V", "LINHA PREMIUM",
                                             "ECONÔMICO", "TRADICIONAL", "LIGHT", "ZERO", "INFANTIL"};
const std::vector<const char*> kMarcas = {"PAMPA", "SERRANA",     "GAÚCHA",   "SUL",     "MINUANO",
                                          "TCHÊ",  "FARROUPILHA", "CAMPEIRA", "LITORAL", "COXILHA"};

struct Categoria {
    int Codigo;
    const char* Nome;
    const char* Grupo;  // nulo = sem grupo
    int Tipo;
};

const std::vector<Categoria> kCategorias = {
    {1, "Mercearia", "ALIMENTOS", 1},    {2, "Laticínios", "ALIMENTOS", 1}, {3, "Limpeza", "LIMPEZA", 1},
    {4, "Vestuário", "CONFECÇÕES", 1},   {5, "Calçados", "CONFECÇÕES", 1},  {6, "Ferramentas", "FERRAGENS", 1},
    {7, "Elétricos", "FERRAGENS", 1},    {8, "Utilidades", "BAZAR", 1},     {9, "Tapeçaria", nullptr, 1},
    {10, "Artigos gaúchos", "BAZAR", 1}, {11, "Higiene", "PERFUMARIA", 1},  {12, "Serviços", "SERVIÇOS", 2},
    {13, "Embalagens", nullptr, 3},
};

const std::vector<const char*> kUnidades = {"Matriz - Porto Alegre", "Filial Canoas",      "Filial Caxias do Sul",
                                            "Filial Pelotas",        "Filial Santa Maria", "Filial Passo Fundo",
                                            "Filial Gramado",        "Filial Rio Grande"};

const std::vector<const char*> kFornecedores = {"Distribuidora Guaíba Ltda",    "Atacado Serra Gaúcha S.A.",
                                                "Cerealista Vale do Taquari",   "Laticínios Três Coroas Ltda",
                                                "Indústria Química Sinos",      "Confecções Novo Hamburgo Ltda",
                                                "Calçados Vale dos Sinos S.A.", "Ferragens Porto Alegre Ltda",
                                                "Elétrica Canoas Comércio",     "Utilidades Domésticas Farroupilha",
                                                "Tapetes Santa Cruz Ltda",      "Erva-Mate Ilópolis",
                                                "Perfumaria Bento Gonçalves",   "Comercial Pelotense de Alimentos",
                                                "Importadora Rio Grande"};

struct Funcionario {
    int Codigo;
    const char* Nome;
    const char* Apelido;
    const char* Senha;
    bool Gerente, Administrativo, Permissao;
};

void pExec(sqlite3* db, const std::string& sql) {
    char* erro = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string t = erro ? erro : "?";
        sqlite3_free(erro);
        throw std::runtime_error(t + " em: " + sql);
    }
}

// Comando preparado com ligação posicional simples.
class Comando {
public:
    Comando(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " em: " + sql);
    }
    ~Comando() { sqlite3_finalize(st_); }
    Comando& operator()(int i, long long v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Comando& operator()(int i, double v) {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    Comando& operator()(int i, const std::string& v) {
        sqlite3_bind_text(st_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Comando& Nulo(int i) {
        sqlite3_bind_null(st_, i);
        return *this;
    }
    void pRodar() {
        if (sqlite3_step(st_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

double fHojeSerial() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Dias entre 30/12/1899 e 01/01/1970 = 25569.
    long dias = static_cast<long>(std::floor((static_cast<double>(t) + local.tm_gmtoff) / 86400.0));
    return 25569.0 + dias;
}

double fArredondar4(double v) { return std::round(v * 10000.0) / 10000.0; }

std::string fCodigoProduto(long i) {
    std::string s = std::to_string(i);
    return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

// Estado corrente de um produto numa unidade, enquanto os movimentos são gerados.
struct Saldo {
    double Quantidade = 0;
    double Custo = 0;
};

}  // namespace

ResumoDemo fGerarDemo(const OpcoesDemo& o) {
    namespace fs = std::filesystem;
    const double ate = o.Ate > 0 ? std::floor(o.Ate) : fHojeSerial();
    const double inicio = ate - 365.0 * std::max(1L, o.Anos);
    // Datas antes de 1900 não são datas de movimento: recusado antes de tocar na pasta.
    constexpr double Dia01011900 = 2;
    if (inicio < Dia01011900)
        throw std::invalid_argument("--anos " + std::to_string(o.Anos) +
                                    ": o histórico começaria antes de 01/01/1900 (no máximo " +
                                    std::to_string(static_cast<long>((ate - Dia01011900) / 365.0)) + " anos).");
    fs::create_directories(o.Pasta);
    fs::path arquivo = fs::path(o.Pasta) / "Tavix.mdb";
    if (fs::exists(arquivo)) fs::remove(arquivo);

    Sorteio r(o.Semente);
    ResumoDemo resumo;
    const long nUn = std::max(0L, o.Unidades);
    const bool usaUN = nUn > 0;

    sqlite3* db = nullptr;
    if (sqlite3_open(arquivo.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("não foi possível criar " + arquivo.string());
    struct Fechar {
        sqlite3* db;
        ~Fechar() { sqlite3_close(db); }
    } fechar{db};
    pExec(db,
          "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-262144;");
    pCriarEsquema(db, true);
    pGravarSenhaJet(db, fSenhaBancoDados().substr(5));  // sem o ";pwd="
    pExec(db, "BEGIN");

    // Configuração, unidades, empresa, funcionários e permissões.
    pExec(db, "INSERT INTO TABELA_CONFIG (MINHA_UN, Versao, UF, Tamanho_codigo, MargemLucro) VALUES (1, '" +
                  std::to_string(TAVIX_VERSAO_PRINCIPAL) + ".00.000', 'RS', 6, 60)");
    {
        Comando un(db, "INSERT INTO TABELA_UNIDADE_NEGOCIO (Codigo, Descricao) VALUES (?1, ?2)");
        for (long u = 1; u <= std::max(1L, nUn); ++u)
            un(1, static_cast<long long>(u))(2, std::string(kUnidades[(u - 1) % kUnidades.size()]) +
                                                    (u > static_cast<long>(kUnidades.size()) ? " " + std::to_string(u)
                                                                                             : ""))
                .pRodar();
        Comando emp(db,
                    "INSERT INTO TABELA_EMPRESA (NOME, ENDERECO, CIDADE, IE, CNPJ, UNIDADE_NEGOCIO) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        emp(1, std::string("Comercial Gaúcha de Utilidades Ltda"))(2, std::string("Av. Borges de Medeiros, 1500"))(
            3, std::string("Porto Alegre"))(4, std::string("096/1234567"))(5, std::string("12.345.678/0001-90"))
            .Nulo(6)
            .pRodar();
        if (usaUN && nUn >= 2)
            emp(1, std::string("Comercial Gaúcha de Utilidades Ltda - Filial Canoas"))(
                2, std::string("Rua Guilherme Schell, 340"))(3, std::string("Canoas"))(4, std::string("023/7654321"))(
                5, std::string("12.345.678/0002-70"))(6, 2LL)
                .pRodar();
    }
    const std::vector<Funcionario> funcionarios = {
        {1, "Carlos Alberto Souza", "Carlão", o.SenhaGerente.c_str(), true, false, true},
        {2, "Maria Aparecida Lima", "", "MARIA2024", false, true, true},
        {3, "João Pedro dos Santos", "Joca", "JOAO", false, false, false},
        {4, "Ana Paula Ferreira", "", "ANA", true, false, false},
        {5, "Luiz Fernando Becker", "Alemão", "BECKER", false, false, false},
        {6, "Fernanda Rodrigues", "Nanda", "FER123", false, true, false},
    };
    {
        Comando fun(db,
                    "INSERT INTO TABELA_FUN (Codigo, Nome, Apelido, SENHA, SENHA_AUXILIAR, GERENTE, ADMINISTRATIVO, "
                    "TemaTavix) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        Comando hab(db, "INSERT INTO TABELA_HABILITA (CODIGO, FUNCIONARIO, HABILITADO) VALUES (?1, ?2, ?3)");
        for (const auto& f : funcionarios) {
            fun(1, static_cast<long long>(
                       f.Codigo))(2, std::string(f.Nome))(3, std::string(f.Apelido))(4, fCodificarSenha(f.Senha, true))
                .Nulo(5)(6, f.Gerente ? 1LL : 0LL)(7, f.Administrativo ? 1LL : 0LL)(8, 0LL)
                .pRodar();
            if (f.Gerente || f.Administrativo)
                hab(1, 3110584LL)(2, static_cast<long long>(f.Codigo))(3, f.Permissao ? 1LL : 0LL).pRodar();
        }
        hab(1, 9025LL)(2, 0LL)(3, usaUN ? 1LL : 0LL).pRodar();
    }
    {
        Comando cat(db, "INSERT INTO TABELA_CATEG (CODIGO, NOME, GRUPO, TIPO) VALUES (?1, ?2, ?3, ?4)");
        for (const auto& c : kCategorias) {
            cat(1, static_cast<long long>(c.Codigo))(2, std::string(c.Nome));
            if (c.Grupo)
                cat(3, std::string(c.Grupo));
            else
                cat.Nulo(3);
            cat(4, static_cast<long long>(c.Tipo)).pRodar();
        }
        Comando forn(db, "INSERT INTO TABELA_FOR (CODIGO, NOME) VALUES (?1, ?2)");
        for (size_t i = 0; i < kFornecedores.size(); ++i)
            forn(1, static_cast<long long>(i + 1))(2, std::string(kFornecedores[i])).pRodar();
    }

    Comando pro(
        db,
        "INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO, UNIDADE, CUSTO_MEDIO, QT_ESTOQUE, ALIQUOTA_ICM_SAIDA_NE, "
        "SITUACAO_TRIBUTARIA_ICM_SAIDA_NE, BASE_ICM_SAIDA_NE, PRECO_VENDA, SITUACAO, DATA_CADASTRO, TIPO_DO_PRODUTO, "
        "CATEGORIA, CODIGO_FORN, DATA_COMPRA, GRADE, SERIE, TAPETES) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
    Comando est(db, "INSERT INTO TABELA_ESTOQUE_UN (CODIGO, UNIDADE_NEGOCIO, UN_ESTOQUE) VALUES (?1, ?2, ?3)");
    Comando mov(db,
                "INSERT INTO TABELA_MOV (CODIGO, UNIDADE_NEGOCIO, DIA, CONTADOR, TIPO, MOVIMENTACAO, QUANTIDADE, "
                "SALDO_QUANTIDADE, CUSTO_MEDIO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    Comando n1(db,
               "INSERT INTO Tabela_Nota1 (Link, Tipo, StatusPDO, Dia, Unidade_Negocio, FORNECEDOR) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    Comando n2(db,
               "INSERT INTO Tabela_Nota2 (Link, Codigo, Quantidade, situacao, NUMERO, VALOR, DIA, TIPO) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");

    const double dataReparo = 41202;  // 20/10/2012: as contagens a partir daí entram no reparo
    long long contador = 0;
    long long link = 0;
    long long numeroNota = 1000;
    std::vector<double> dias;
    for (long p = 1; p <= o.Produtos; ++p) {
        const ModeloProduto& m = kModelos[r.fBruto() % kModelos.size()];
        const std::string codigo = fCodigoProduto(p);
        const std::string descricao = std::string(m.Nome) + " " + r.fUm(kMarcas) + " " + r.fUm(kVariantes);
        const double custoBase = fArredondar4(m.Custo * (0.7 + 0.6 * r.fReal()));

        // Movimentos em ordem cronológica, por unidade.
        const long nUnProd = usaUN ? nUn : 1;
        std::vector<Saldo> saldos(nUnProd);
        for (auto& s : saldos) s.Custo = custoBase;
        const long nMov = std::max(1L, o.MovimentosPorProduto);
        dias.clear();
        for (long k = 0; k < nMov; ++k) dias.push_back(inicio + r.fReal() * (ate - inicio + 0.999));
        std::sort(dias.begin(), dias.end());
        double ultimaCompra = 0;
        std::vector<std::pair<double, double>> compras;  // (dia, quantidade) das últimas entradas de compra
        for (long k = 0; k < nMov; ++k) {
            double dia = dias[k];
            if (k > 0 && r.fChance(0.05)) dia = dias[k - 1];  // mesmo DIA, CONTADOR maior
            dia = std::round(dia * 86400.0) / 86400.0;
            dias[k] = dia;
            const long u = usaUN ? r.fEntre(1, nUn) : 1;
            Saldo& s = saldos[u - 1];
            long tipo, movimentacao;
            double quantidade, saldoGravado;
            const double sorteio = r.fReal();
            if (s.Quantidade <= 0 || sorteio < 0.40) {  // entrada de compra
                tipo = 1;
                movimentacao = 1;
                quantidade = static_cast<double>(r.fEntre(5, 120));
                const double preco = fArredondar4(custoBase * (0.9 + 0.25 * r.fReal()));
                s.Custo = fArredondar4((s.Quantidade * s.Custo + quantidade * preco) / (s.Quantidade + quantidade));
                s.Quantidade += quantidade;
                saldoGravado = s.Quantidade;
                compras.emplace_back(std::floor(dia), quantidade);
                ultimaCompra = std::floor(dia);
            } else if (sorteio < 0.85) {  // saída (venda)
                tipo = 2;
                movimentacao = 0;
                quantidade = static_cast<double>(r.fEntre(1, static_cast<long>(std::max(1.0, s.Quantidade))));
                if (m.Unidade == std::string("KG") && r.fChance(0.5)) quantidade -= 0.25 * r.fEntre(0, 3);
                s.Quantidade -= quantidade;
                saldoGravado = s.Quantidade;
            } else if (sorteio < 0.93) {  // contagem de inventário
                tipo = 9;
                movimentacao = 1;
                quantidade = std::max(0.0, s.Quantidade + r.fEntre(-3, 2));
                saldoGravado = quantidade;
                if (dia >= dataReparo && r.fChance(0.15)) saldoGravado = s.Quantidade;  // saldo errado gravado
                s.Quantidade = quantidade;
            } else if (sorteio < 0.96) {  // ajuste de custo: o saldo é também o anterior
                tipo = 10;
                movimentacao = 1;
                quantidade = 0;
                s.Custo = fArredondar4(s.Custo * (0.95 + 0.1 * r.fReal()));
                saldoGravado = s.Quantidade;
            } else {  // devolução de cliente
                tipo = 5;
                movimentacao = 1;
                quantidade = static_cast<double>(r.fEntre(1, 3));
                s.Quantidade += quantidade;
                saldoGravado = s.Quantidade;
            }
            mov(1, codigo)(2, static_cast<long long>(u))(3, dia)(4, ++contador)(5, static_cast<long long>(tipo))(
                6, static_cast<long long>(movimentacao))(7, quantidade);
            if (r.fChance(0.01))
                mov.Nulo(8);
            else
                mov(8, saldoGravado);
            if (r.fChance(0.01))
                mov.Nulo(9);
            else
                mov(9, s.Custo);
            mov.pRodar();
            ++resumo.Movimentos;
        }

        // Produto e estoque atual.
        double total = 0;
        double custoAtual = 0;
        for (long u = 1; u <= nUnProd; ++u) {
            total += saldos[u - 1].Quantidade;
            custoAtual = std::max(custoAtual, saldos[u - 1].Custo);
            if (usaUN) est(1, codigo)(2, static_cast<long long>(u))(3, saldos[u - 1].Quantidade).pRodar();
        }
        const long tipoProduto = r.fChance(0.92) ? 0 : r.fEntre(1, 3);
        pro(1, codigo)(2, std::string(m.NCM))(3, descricao)(4, std::string(m.Unidade));
        pro(5, r.fChance(0.02) ? 0.0 : custoAtual)(6, total);
        static const std::vector<double> aliquotas = {17, 17, 12, 25, 7};
        if (r.fChance(0.05))
            pro.Nulo(7);
        else
            pro(7, r.fUm(aliquotas));
        static const std::vector<long long> csts = {0, 0, 10, 20, 40, 60};
        pro(8, r.fUm(csts))(9, 100.0)(10, fArredondar4(custoAtual * 1.6))(11, r.fChance(0.95) ? 1LL : 0LL);
        const double s = r.fReal();
        if (s < 0.10)
            pro.Nulo(12);
        else if (s < 0.15)
            pro(12, ate - r.fEntre(0, 60));
        else
            pro(12, inicio - r.fEntre(1, 700));
        pro(13, static_cast<long long>(tipoProduto))(14, static_cast<long long>(m.Categoria));
        pro(15, "F" + std::to_string(10000 + r.fEntre(0, 89999)));
        if (ultimaCompra > 0 && r.fChance(0.97))
            pro(16, ultimaCompra);
        else
            pro.Nulo(16);
        pro(17, r.fChance(0.03) ? 1LL : 0LL)(18, r.fChance(0.03) ? 1LL : 0LL)(19, r.fChance(0.02) ? 1LL : 0LL);
        pro.pRodar();
        ++resumo.Produtos;

        // Notas de compra das três últimas entradas (uma nota por item).
        const size_t desde = compras.size() > 3 ? compras.size() - 3 : 0;
        for (size_t c = desde; c < compras.size(); ++c) {
            const long long tipoNota = r.fChance(0.8) ? 5 : 6;
            const double valor = fArredondar4(compras[c].second * custoBase * (0.9 + 0.2 * r.fReal()));
            n1(1, ++link)(2, tipoNota)(3, 0LL)(4, compras[c].first)(5, static_cast<long long>(usaUN ? r.fEntre(1, nUn)
                                                                                                    : 1))(
                6, static_cast<long long>(r.fEntre(1, static_cast<long>(kFornecedores.size()))))
                .pRodar();
            n2(1, link)(2, codigo)(3, compras[c].second)(4, 0LL)(5, ++numeroNota)(6, valor)(7,
                                                                                            compras[c].first)(8,
                                                                                                              tipoNota)
                .pRodar();
            ++resumo.Documentos;
            ++resumo.Itens;
        }
        // PDO em aberto para uns poucos produtos.
        if (r.fChance(0.03)) {
            static const std::vector<long long> status = {2, 2, 2, 1, 3};
            n1(1, ++link)(2, 23LL)(3, r.fUm(status))(4, ate - r.fEntre(0, 400) + 0.5);
            if (!usaUN || r.fChance(0.25))
                n1.Nulo(5);
            else
                n1(5, static_cast<long long>(r.fEntre(1, nUn)));
            n1.Nulo(6).pRodar();
            n2(1, link)(2, codigo)(3, static_cast<double>(r.fEntre(1, 10)))(4, r.fChance(0.9) ? 0LL : 1LL)(
                5, ++numeroNota)(6, 0.0)(7, ate - 1)(8, 23LL)
                .pRodar();
            ++resumo.Documentos;
            ++resumo.Itens;
        }
    }
    pExec(db, "COMMIT");
    pCriarIndices(db);
    pExec(db, "PRAGMA analysis_limit=1000; ANALYZE");
    return resumo;
}

}  // namespace tavix::demo
