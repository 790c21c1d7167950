// Importação: leitura pelo mdbtools e gravação pelo catálogo do motor num arquivo temporário, num processo filho
// com tempo e memória limitados; o pai só põe o arquivo no lugar quando o filho termina bem.
#include "ImportadorJet.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <set>

#include "GravadorTavix.h"
#include "comum/Erro.h"
#include "data/motor/MotorJet.h"
#include "data/motor/MotorJetCatalogo.h"
#include "LeitorAccess.h"

namespace tavix::importar {

namespace {

namespace fs = std::filesystem;

// Temporário com as permissões de um arquivo novo (conforme a umask).
std::string fCriarTemporario(const fs::path& vPasta) {
    std::string modelo = (vPasta / ".Tavix.mdb.importando-XXXXXX").string();
    int fd = mkstemp(modelo.data());
    if (fd < 0)
        throw ErroImportacao("Não foi possível criar um arquivo em " + vPasta.string() + ": " + std::strerror(errno));
    mode_t mascara = umask(0);
    umask(mascara);
    fchmod(fd, 0666 & ~mascara);
    close(fd);
    return modelo;
}

// Grava no disco e põe o temporário no lugar do destino.
void pPorNoLugar(const std::string& vTemp, const fs::path& vDestino, bool vSubstituir) {
    int fd = open(vTemp.c_str(), O_RDONLY);
    if (fd < 0 || fsync(fd) != 0) {
        if (fd >= 0) close(fd);
        throw ErroImportacao("Falha ao gravar o arquivo no disco: " + std::string(std::strerror(errno)));
    }
    close(fd);
    if (vSubstituir) {
        if (rename(vTemp.c_str(), vDestino.c_str()) != 0)
            throw ErroImportacao("Não foi possível pôr o arquivo em " + vDestino.string() + ": " +
                                 std::strerror(errno));
    } else if (link(vTemp.c_str(), vDestino.c_str()) == 0) {
        // link não troca um arquivo que tenha aparecido no meio tempo.
        unlink(vTemp.c_str());
    } else if (errno == EEXIST) {
        throw ErroImportacao(vDestino.string() + " já existe; use --substituir para trocá-lo.");
    } else {
        std::error_code ec;
        if (fs::exists(vDestino, ec))
            throw ErroImportacao(vDestino.string() + " já existe; use --substituir para trocá-lo.");
        if (rename(vTemp.c_str(), vDestino.c_str()) != 0)
            throw ErroImportacao("Não foi possível pôr o arquivo em " + vDestino.string() + ": " +
                                 std::strerror(errno));
    }
    int dir = open(vDestino.parent_path().empty() ? "." : vDestino.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// Mensagens do filho para o pai: registros "letra, tamanho:texto" (o texto pode ter qualquer byte).
void pCampo(std::string& b, const std::string& s) { b += std::to_string(s.size()) + ":" + s; }

bool fCampo(const std::string& b, size_t& i, std::string& s) {
    size_t d = b.find(':', i);
    if (d == std::string::npos || d == i) return false;
    size_t n = 0;
    for (size_t k = i; k < d; ++k) {
        if (b[k] < '0' || b[k] > '9') return false;
        n = n * 10 + static_cast<size_t>(b[k] - '0');
        if (n > b.size()) return false;
    }
    if (d + 1 + n > b.size()) return false;
    s = b.substr(d + 1, n);
    i = d + 1 + n;
    return true;
}

void pLista(std::string& b, const std::vector<std::string>& v) {
    pCampo(b, std::to_string(v.size()));
    for (const auto& s : v) pCampo(b, s);
}

bool fLista(const std::string& b, size_t& i, std::vector<std::string>& v) {
    std::string n;
    if (!fCampo(b, i, n)) return false;
    for (long k = std::atol(n.c_str()); k > 0; --k) {
        std::string s;
        if (!fCampo(b, i, s)) return false;
        v.push_back(std::move(s));
    }
    return true;
}

std::string fResumoTexto(const ResumoImportacao& r) {
    std::string b;
    pCampo(b, r.Versao);
    for (long long n : {static_cast<long long>(r.Tabelas), static_cast<long long>(r.Indices),
                        static_cast<long long>(r.Vinculos), static_cast<long long>(r.Consultas), r.Linhas})
        pCampo(b, std::to_string(n));
    pLista(b, r.Omitidos);
    pLista(b, r.Calculadas);
    pLista(b, r.Perdidas);
    pLista(b, r.Reapontar);
    return b;
}

bool fResumoDeTexto(const std::string& b, size_t i, ResumoImportacao& r) {
    std::string n[5];
    if (!fCampo(b, i, r.Versao)) return false;
    for (auto& x : n)
        if (!fCampo(b, i, x)) return false;
    r.Tabelas = std::atol(n[0].c_str());
    r.Indices = std::atol(n[1].c_str());
    r.Vinculos = std::atol(n[2].c_str());
    r.Consultas = std::atol(n[3].c_str());
    r.Linhas = std::atoll(n[4].c_str());
    return fLista(b, i, r.Omitidos) && fLista(b, i, r.Calculadas) && fLista(b, i, r.Perdidas) &&
           fLista(b, i, r.Reapontar);
}

void pEnviar(int fd, const std::string& s) {
    for (size_t feito = 0; feito < s.size();) {
        ssize_t n = write(fd, s.data() + feito, s.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        feito += static_cast<size_t>(n);
    }
}

// O trabalho do filho: lê a origem e grava o temporário (cujo nome vai ao pai assim que existe).
ResumoImportacao fLerEGravar(const OpcoesImportacao& o, int vCanal) {
    fs::path pasta(o.Pasta);
    std::error_code ec;
    // A origem é conferida antes de qualquer escrita.
    LeitorAccess leitor(o.Origem);
    fs::create_directories(pasta, ec);
    if (!fs::is_directory(pasta, ec)) throw ErroImportacao("A pasta " + o.Pasta + " não existe e não pôde ser criada.");
    std::string temp = fCriarTemporario(pasta);
    std::string aviso = "T";
    pCampo(aviso, temp);
    pEnviar(vCanal, aviso);
    ResumoImportacao resumo;
    resumo.Versao = leitor.fVersao();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw ErroImportacao("Não foi possível abrir o arquivo temporário " + temp);
    }
    struct Fechar {
        sqlite3* db;
        ~Fechar() { sqlite3_close(db); }
    } fechar{db};
    GravadorTavix gravador(db);
    auto fProgresso = [&](const std::string& s) {
        if (o.Progresso) *o.Progresso << s << std::endl;
    };
    // Nomes (em caixa alta) do que veio: tabelas e vínculos; as do arquivo, vindas ou não.
    std::set<std::string> disponiveis, tabelasDoArquivo;
    for (const auto& nome : leitor.fTabelas()) {
        tabelasDoArquivo.insert(fChaveNome(nome));
        gravador.pIniciarTabela();
        try {
            TabelaAccess t = leitor.fTabela(nome);
            std::vector<std::string> omitidos;
            if (!gravador.fCriarTabela(t, omitidos))
                throw ErroImportacao("A tabela " + nome +
                                     " não tem nenhuma coluna que este formato guarde: " + omitidos.back());
            long linhas = leitor.pLerLinhas(t.Nome, [&](const std::vector<ValorLido>& v) { gravador.pInserir(v); });
            long indices = gravador.fCriarIndices(omitidos);
            gravador.pConfirmarTabela();
            resumo.Omitidos.insert(resumo.Omitidos.end(), omitidos.begin(), omitidos.end());
            for (const auto& i : t.IndicesRecusados) resumo.Omitidos.push_back(i);
            for (const auto& c : t.Colunas)
                if (!c.Expressao.empty() && !c.Declarado.empty())
                    resumo.Calculadas.push_back("coluna " + c.Nome + " da tabela " + t.Nome + " = " + c.Expressao);
            ++resumo.Tabelas;
            disponiveis.insert(fChaveNome(t.Nome));
            resumo.Linhas += linhas;
            resumo.Indices += indices;
            fProgresso("Tabela " + t.Nome + ": " + std::to_string(linhas) + " linhas, " + std::to_string(indices) +
                       " índices");
        } catch (const ErroImportacao& e) {
            // Tabela que existia e não pôde ser lida: para tudo, ou (aceitando perdas) fica registrada como perdida.
            if (!o.AceitarPerdas) throw;
            gravador.pDescartarTabela();
            resumo.Perdidas.push_back("tabela " + nome + ": " + e.what());
            fProgresso("Tabela " + nome + ": PERDIDA");
        }
    }
    for (const auto& v : leitor.fVinculos()) {
        std::string motivo;
        if (gravador.fCriarVinculo(v, motivo)) {
            disponiveis.insert(fChaveNome(v.Nome));
            std::string mai = v.Connect;
            for (auto& ch : mai) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // Vínculo a outro arquivo do Access: o caminho é do Windows e não serve aqui até ser re-apontado.
            if (mai.rfind("ODBC;", 0) != 0) {
                size_t d = mai.find("DATABASE=");
                std::string arquivo = d == std::string::npos ? v.Connect : v.Connect.substr(d + 9);
                arquivo = arquivo.substr(0, arquivo.find(';'));
                resumo.Reapontar.push_back("tabela vinculada " + v.Nome + " (tabela " + v.TabelaOrigem + " de " +
                                           arquivo +
                                           "): o caminho é do Windows e a tabela não abre (erro 3024, arquivo não "
                                           "encontrado) até o vínculo ser trocado; importe esse arquivo também e "
                                           "aponte o vínculo para a cópia importada (;DATABASE=PASTA/Tavix.mdb;PWD=a "
                                           "senha da base)");
            } else {
                ++resumo.Vinculos;
            }
            fProgresso("Tabela vinculada " + v.Nome);
        } else {
            resumo.Omitidos.push_back("tabela vinculada " + v.Nome + ": " + motivo);
        }
    }
    // Consultas: as que citam outras são criadas depois delas (ordem topológica pelos nomes citados); ciclo ou
    // nome que não veio deixa a consulta de fora com o motivo.
    std::vector<ConsultaAccess> consultas = leitor.fConsultas();
    std::set<std::string> consultasDoArquivo;
    for (const auto& c : consultas) consultasDoArquivo.insert(fChaveNome(c.Nome));
    std::vector<ConsultaLida> lidas;
    for (const auto& c : consultas) {
        if (c.Nome.rfind("~", 0) == 0) {
            resumo.Omitidos.push_back("consulta " + c.Nome + ": interna de formulário ou relatório do Access");
            continue;
        }
        auto r = fReconstruirConsulta(c);
        if (!r.Ok) {
            resumo.Omitidos.push_back("consulta " + c.Nome + ": " + r.Motivo);
            continue;
        }
        lidas.push_back({c.Nome, r.SQL, fNomesCitados(c)});
    }
    OrdemConsultas ordem = fOrdenarConsultas(lidas, disponiveis, tabelasDoArquivo, consultasDoArquivo);
    std::vector<std::string> criadas;
    std::map<std::string, std::vector<std::string>> citadas;  // consulta (caixa alta) -> nomes que ela cita
    for (size_t k : ordem.Ordem) {
        const auto& c = lidas[k];
        std::string motivo;
        if (gravador.fCriarConsulta(c.Nome, c.SQL, motivo)) {
            criadas.push_back(c.Nome);
            citadas[fChaveNome(c.Nome)] = c.Citados;
        } else {
            resumo.Omitidos.push_back("consulta " + c.Nome + ": " + motivo);
        }
    }
    for (const auto& m : ordem.Fora) resumo.Omitidos.push_back(m);
    for (const auto& i : leitor.fIgnoradas()) resumo.Omitidos.push_back(i);
    gravador.pConcluir(o.Senha);
    if (sqlite3_close(db) != SQLITE_OK) throw ErroImportacao("Falha ao fechar o arquivo temporário.");
    fechar.db = nullptr;
    // Só conta como importada a consulta que roda neste programa; a que pede parâmetros (3061) roda ao recebê-los.
    std::vector<std::pair<std::string, std::string>> falhas;
    if (!criadas.empty()) {
        MotorJet motor;
        motor.pAbrir(temp, true, true, ";pwd=" + o.Senha);
        // Na ordem em que foram criadas: a que cita uma que não roda sai com o nome dela, sem rodar.
        for (const auto& nome : criadas) {
            std::string falhou;
            for (const auto& citada : citadas[fChaveNome(nome)])
                for (const auto& f : falhas)
                    if (falhou.empty() && fChaveNome(f.first) == fChaveNome(citada)) falhou = f.first;
            if (!falhou.empty()) {
                falhas.emplace_back(nome, "cita a consulta " + falhou + ", que ficou de fora");
                continue;
            }
            try {
                motor.fAbrirRecordset("[" + nome + "]", dao::dbOpenSnapshot);
            } catch (const ErroTavix& e) {
                if (e.Numero() != 3061)
                    falhas.emplace_back(nome, "não roda neste programa: " + e.Descricao() + " (erro " +
                                                  std::to_string(e.Numero()) + ")");
            }
        }
        motor.pFechar();
    }
    if (!falhas.empty()) {
        if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw ErroImportacao("Não foi possível abrir o arquivo temporário " + temp);
        fechar.db = db;
        for (const auto& [nome, motivo] : falhas) {
            MotorJetCatalogo(db).pExcluirConsulta(nome);
            resumo.Omitidos.push_back("consulta " + nome + ": " + motivo);
        }
        if (sqlite3_close(db) != SQLITE_OK) throw ErroImportacao("Falha ao fechar o arquivo temporário.");
        fechar.db = nullptr;
    }
    for (const auto& nome : criadas)
        if (std::none_of(falhas.begin(), falhas.end(), [&](const auto& f) { return f.first == nome; })) {
            ++resumo.Consultas;
            fProgresso("Consulta " + nome);
        }
    return resumo;
}

[[noreturn]] void pFilho(const OpcoesImportacao& o, int vCanal, long vMegabytes, long vSegundos) {
    rlimit mem{static_cast<rlim_t>(vMegabytes) << 20, static_cast<rlim_t>(vMegabytes) << 20};
    setrlimit(RLIMIT_AS, &mem);
    rlimit cpu{static_cast<rlim_t>(vSegundos), static_cast<rlim_t>(vSegundos) + 5};
    setrlimit(RLIMIT_CPU, &cpu);
    std::string b;
    int codigo = 0;
    try {
        ResumoImportacao r = fLerEGravar(o, vCanal);
        b = "R" + fResumoTexto(r);
    } catch (const ErroImportacao& e) {
        b = "E";
        pCampo(b, e.what());
        codigo = 1;
    } catch (const std::bad_alloc&) {
        b = "E";
        pCampo(b, "Não foi possível ler " + o.Origem + ": arquivo danificado (a leitura pediu mais de " +
                      std::to_string(vMegabytes) + " MB de memória).");
        codigo = 1;
    } catch (const std::exception& e) {
        b = "E";
        pCampo(b, e.what());
        codigo = 1;
    }
    pEnviar(vCanal, b);
    close(vCanal);
    std::cerr.flush();
    _exit(codigo);
}

}  // namespace

ResumoImportacao fImportar(const OpcoesImportacao& o) {
    fs::path pasta(o.Pasta);
    std::error_code ec;
    fs::path destino = pasta / "Tavix.mdb";
    if (!o.Substituir && fs::exists(destino, ec))
        throw ErroImportacao(destino.string() + " já existe; use --substituir para trocá-lo.");
    // O programa acha o Tavix.mdb sem olhar maiúsculas: outro "TAVIX.MDB" na pasta deixaria dois candidatos.
    for (const auto& e : fs::directory_iterator(pasta, ec)) {
        std::string n = e.path().filename().string();
        std::string m = n;
        for (auto& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (m == "tavix.mdb" && n != "Tavix.mdb")
            throw ErroImportacao("A pasta " + o.Pasta + " já tem " + n +
                                 ", que o programa confundiria com o Tavix.mdb importado: mova-o para outra pasta.");
    }
    const bool pastaExistia = fs::exists(pasta, ec);
    // Limites da leitura: folgados para um arquivo são (minutos por gigabyte), curtos para um que gire em falso.
    const auto tamanho = static_cast<long>(std::min<std::uintmax_t>(fs::file_size(o.Origem, ec) >> 20, 1 << 20));
    const long segundos = o.LimiteSegundos > 0 ? o.LimiteSegundos : 300 + 10 * (ec ? 0 : tamanho);
    const long megabytes = o.LimiteMegabytes > 0 ? o.LimiteMegabytes : 2048 + 16 * (ec ? 0 : tamanho);
    int canal[2];
    if (pipe2(canal, O_CLOEXEC) != 0)
        throw ErroImportacao("Não foi possível iniciar a leitura: " + std::string(std::strerror(errno)));
    std::cout.flush();
    std::cerr.flush();
    pid_t filho = fork();
    if (filho < 0) {
        close(canal[0]);
        close(canal[1]);
        throw ErroImportacao("Não foi possível iniciar a leitura: " + std::string(std::strerror(errno)));
    }
    if (filho == 0) {
        close(canal[0]);
        pFilho(o, canal[1], megabytes, segundos);
    }
    close(canal[1]);
    // Tudo o que o filho manda; o prazo conta do começo.
    std::string b;
    bool estourou = false;
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    for (;;) {
        auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
        if (resta.count() <= 0) {
            estourou = true;
            break;
        }
        pollfd p{canal[0], POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(std::min<long long>(resta.count(), 1000)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        char buf[65536];
        ssize_t n = read(canal[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        b.append(buf, static_cast<size_t>(n));
    }
    close(canal[0]);
    if (estourou) kill(filho, SIGKILL);
    int estado = 0;
    while (waitpid(filho, &estado, 0) < 0 && errno == EINTR) {}
    // O temporário, se o filho chegou a criá-lo, e o resultado.
    std::string temp, erro;
    ResumoImportacao resumo;
    bool ok = false;
    size_t i = 0;
    if (i < b.size() && b[i] == 'T' && fCampo(b, ++i, temp)) {}
    if (i < b.size() && b[i] == 'R' && !estourou && WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
        ok = fResumoDeTexto(b, i + 1, resumo);
    else if (i < b.size() && b[i] == 'E')
        fCampo(b, ++i, erro);
    struct Limpeza {
        std::string temp;
        fs::path pasta;
        bool remover;
        ~Limpeza() {
            std::error_code e;
            if (!temp.empty()) fs::remove(temp, e);
            if (remover && fs::is_empty(pasta, e)) fs::remove(pasta, e);
        }
    } limpeza{temp, pasta, !pastaExistia};
    if (!ok) {
        if (!erro.empty()) throw ErroImportacao(erro);
        std::string causa;
        if (estourou)
            causa = "a leitura não terminou em " + std::to_string(segundos) + " s";
        else if (WIFSIGNALED(estado) && WTERMSIG(estado) == SIGXCPU)
            causa = "a leitura passou de " + std::to_string(segundos) + " s de processador";
        else if (WIFSIGNALED(estado))
            causa = "a leitura parou com o sinal " + std::to_string(WTERMSIG(estado)) + ", " +
                    sigdescr_np(WTERMSIG(estado)) + ", ou passou de " + std::to_string(megabytes) + " MB de memória";
        else
            causa = "a leitura terminou sem resultado";
        throw ErroImportacao("Não foi possível ler " + o.Origem + ": arquivo danificado (" + causa +
                             "). Compacte e repare o arquivo no Access e tente de novo.");
    }
    pPorNoLugar(temp, destino, o.Substituir);
    limpeza.temp.clear();
    return resumo;
}

}  // namespace tavix::importar
