#include "support/PlantGenerator.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/rtl/Exceptions.h"
#include "support/PgRoleTurn.h"

namespace testsupport {

namespace {

// Bump when the generated rows change, so cached files are built anew.
constexpr int kGeneratorVersion = 1;

// Three years of work: 2022-01-01 to 2024-12-31.
constexpr int kDias = 1096;
constexpr int kPrimeiroDia = -30;  // production dates before the first reception
constexpr int kCaixasPorRecepcao = 50;  // 49 expected and received, 1 unexpected
constexpr int kItensPorPedido = 4;
constexpr int kLotesPorItem = 5;
constexpr int kPedidosPorRomaneio = 5;
constexpr int kCaixasPorPallet = 40;

std::int64_t scaled(double full, double scale, std::int64_t floor) {
  return std::max<std::int64_t>(floor, std::llround(full * scale));
}

// Master data is full size from a tenth of the plant up and shrinks below it.
std::int64_t master(double full, double scale, std::int64_t floor) { return scaled(full, std::min(1.0, scale * 10), floor); }

bool isCompra(std::int64_t r) { return r % 4 == 3; }
bool isFaturado(std::int64_t o) { return o % 10 != 9; }

// Deterministic pseudo-random numbers (splitmix64), so every build of a scale
// holds the same rows.
struct Random {
  std::uint64_t s;
  explicit Random(std::uint64_t seed) : s(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::int64_t upTo(std::int64_t n) { return std::int64_t(next() % std::uint64_t(n)); }
};

// Dates as the engine stores them: "YYYY-MM-DD HH:MM:SS", from a day of the
// plant's calendar (0 = 2022-01-01) and seconds into that day.
struct Data {
  char text[32];
  Data(std::int64_t dia, int segundos = 0) {
    // Days since 1970-01-01 to the civil date (H. Hinnant's algorithm).
    std::int64_t z = 18993 + dia + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = std::int64_t(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(y), m, d, segundos / 3600, segundos / 60 % 60,
                  segundos % 60);
  }
};

// Where the rows go: the file's tables through SQLite's prepared statements,
// or a server's through COPY (libpq), each table's rows gathered and sent in
// chunks. A chunk sent as an Insert goes cannot raise: the first failure is
// kept here and raised by the builder after each part.
struct Destino {
  sqlite3* db = nullptr;
  PGconn* pg = nullptr;
  QString falha;
};

// One table's INSERT, bound column by column in the order given.
class Insert {
 public:
  Insert(Destino& destino, const char* table, std::vector<const char*> columns)
      : destino_(destino), table_(table), columns_(int(columns.size())), texts_(columns.size()) {
    if (destino_.pg) {
      const std::string t(table);
      const size_t dot = t.find('.');
      copy_ = "COPY \"" + t.substr(0, dot) + "\".\"" + t.substr(dot + 1) + "\" (";
      for (size_t i = 0; i < columns.size(); ++i) copy_ += std::string(i ? ", " : "") + '"' + columns[i] + '"';
      copy_ += ") FROM STDIN";
      return;
    }
    std::string sql = std::string("INSERT INTO \"") + table + "\" (";
    for (size_t i = 0; i < columns.size(); ++i) sql += std::string(i ? ", " : "") + '"' + columns[i] + '"';
    sql += ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ')';
    if (sqlite3_prepare_v2(destino_.db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) fail();
  }
  ~Insert() {
    if (destino_.pg) Envia();
    sqlite3_finalize(st_);
  }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  Insert& i(std::int64_t v) {
    if (!campo()) sqlite3_bind_int64(st_, at_, v);
    else linhas_ += std::to_string(v);
    return *this;
  }
  Insert& null() {
    if (!campo()) sqlite3_bind_null(st_, at_);
    else linhas_ += "\\N";
    return *this;
  }
  // Text; the engine keeps '' as NULL. Each column keeps its own buffer, so
  // binding copies no more than the text and allocates nothing once warm.
  Insert& t(const char* v) {
    if (!v || !*v) return null();
    if (campo()) {
      // COPY's text form: backslash, tab and line ends escaped.
      for (const char* c = v; *c; ++c) {
        switch (*c) {
          case '\\': linhas_ += "\\\\"; break;
          case '\t': linhas_ += "\\t"; break;
          case '\n': linhas_ += "\\n"; break;
          case '\r': linhas_ += "\\r"; break;
          default: linhas_ += *c;
        }
      }
      return *this;
    }
    std::string& b = texts_[size_t(at_ - 1)];
    b.assign(v);
    sqlite3_bind_text(st_, at_, b.data(), int(b.size()), SQLITE_STATIC);
    return *this;
  }
  Insert& t(const std::string& v) { return t(v.c_str()); }
  Insert& d(const Data& v) { return t(v.text); }
  // A day at midnight, the most frequent date, from a table made once.
  Insert& dia(std::int64_t v) {
    static const std::vector<std::string> dias = [] {
      std::vector<std::string> out;
      for (std::int64_t d = kPrimeiroDia; d < kDias + 400; ++d) out.push_back(Data(d).text);
      return out;
    }();
    if (v < kPrimeiroDia || v - kPrimeiroDia >= std::int64_t(dias.size())) return d(Data(v));
    return t(dias[size_t(v - kPrimeiroDia)].c_str());
  }
  // A decimal given in thousandths (grams for kilograms) or hundredths: an
  // integral value is stored as an integer, as the engine stores NUMBER(p,s)
  // on the file; a server's numeric takes the exact digits.
  Insert& mil(std::int64_t v) { return decimal(v, 1000, 3); }
  Insert& cent(std::int64_t v) { return decimal(v, 100, 2); }
  void row() {
    if (at_ != columns_) throw Exception(QStringLiteral("plant generator: %1 bound %2 of %3 columns").arg(table_).arg(at_).arg(columns_));
    at_ = 0;
    if (destino_.pg) {
      linhas_ += '\n';
      if (linhas_.size() >= (8u << 20)) Envia();
      return;
    }
    if (sqlite3_step(st_) != SQLITE_DONE) fail();
    sqlite3_reset(st_);
  }

 private:
  // The next column: false on the file (its value is bound at at_), true on a
  // server (its text goes at the end of the row).
  bool campo() {
    ++at_;
    if (!destino_.pg) return false;
    if (at_ > 1) linhas_ += '\t';
    return true;
  }
  Insert& decimal(std::int64_t v, std::int64_t unidade, int casas) {
    if (v % unidade == 0) return i(v / unidade);
    if (!campo()) {
      sqlite3_bind_double(st_, at_, double(v) / double(unidade));
      return *this;
    }
    const std::int64_t a = v < 0 ? -v : v;
    char b[48];
    std::snprintf(b, sizeof b, "%s%lld.%0*lld", v < 0 ? "-" : "", (long long)(a / unidade), casas, (long long)(a % unidade));
    linhas_ += b;
    return *this;
  }
  // The rows gathered so far, as one COPY.
  void Envia() {
    if (linhas_.empty() || !destino_.falha.isEmpty()) return;
    PGconn* c = destino_.pg;
    PGresult* r = PQexec(c, copy_.c_str());
    const bool aberto = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (aberto) {
      const bool enviado = PQputCopyData(c, linhas_.data(), int(linhas_.size())) == 1;
      PQputCopyEnd(c, enviado ? nullptr : "plant generator: rows not sent");
    }
    bool ok = aberto;
    QString mensagem;
    while (PGresult* fim = PQgetResult(c)) {
      if (PQresultStatus(fim) != PGRES_COMMAND_OK) {
        ok = false;
        mensagem = QString::fromUtf8(PQresultErrorMessage(fim)).trimmed();
      }
      PQclear(fim);
    }
    if (!ok)
      destino_.falha = QStringLiteral("plant generator: %1: %2")
                           .arg(QString::fromLatin1(table_), mensagem.isEmpty() ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : mensagem);
    linhas_.clear();
  }
  [[noreturn]] void fail() {
    throw Exception(QStringLiteral("plant generator: %1: %2").arg(QString::fromLatin1(table_), QString::fromUtf8(sqlite3_errmsg(destino_.db))));
  }
  Destino& destino_;
  const char* table_;
  sqlite3_stmt* st_ = nullptr;
  int columns_;
  int at_ = 0;
  std::vector<std::string> texts_;
  std::string copy_, linhas_;
};

void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    QString msg = QString::fromUtf8(err ? err : "?");
    sqlite3_free(err);
    throw Exception(QStringLiteral("plant generator: %1").arg(msg));
  }
}

std::string fmt(const char* f, std::int64_t v) {
  char b[64];
  std::snprintf(b, sizeof b, f, (long long)v);
  return b;
}

std::string box(std::int64_t n, int planta) {
  char b[32];
  std::snprintf(b, sizeof b, "%08lld%03d", (long long)(n + 1), planta);
  return b;
}

// What a product is like, derived from its number.
struct Produto {
  std::int64_t seq;
  std::int64_t pesoBase;  // grams
  std::int64_t tara;      // grams
  int diasValidade;
  bool comestivel;
};
Produto produto(std::int64_t p) {
  Produto x;
  x.seq = p + 1;
  x.pesoBase = 12000 + (p * 37) % 14000;
  x.tara = 800 + (p * 13) % 700;
  x.diasValidade = p % 3 == 0 ? 365 : (p % 3 == 1 ? 30 : 90);
  x.comestivel = p % 20 != 19;
  return x;
}

class Builder {
 public:
  Builder(Destino& db, const PlantCounts& c) : db_(db), c_(c), rnd_(0x51A7C0DEull) {}

  void Run() {
    for (void (Builder::*parte)() : {&Builder::Mestres, &Builder::Recepcoes, &Builder::Pedidos}) {
      (this->*parte)();
      if (!db_.falha.isEmpty()) throw Exception(db_.falha);
    }
    Sequencias();
  }

 private:
  std::int64_t romaneiosPlanta() const { return (c_.pedidos + kPedidosPorRomaneio - 1) / kPedidosPorRomaneio; }

  void Mestres() {
    {
      Insert empresa(db_, "KESTO_FIS.EMPRESA",
                     {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "ENDERECO", "NUMERO", "CIDADE", "UF", "SIF",
                      "ESTABELECIMENTO_ORIGEM"});
      empresa.i(1).t("FRIGORIFICO PLANTA CARGA LTDA").t("PLANTA CARGA").t("11.222.333/0001-81").t("RODOVIA MT-130, KM 5").t("S/N")
          .t("Primavera").t("MT").i(4512).t("FRIGORIFICO PLANTA CARGA - UNIDADE PRIMAVERA").row();
      empresa.i(2).t("FRIGORIFICO PLANTA CARGA LTDA - FILIAL").t("PLANTA FILIAL").t("11.222.333/0002-62").t("AVENIDA CENTRAL").t("900")
          .t("Rondonopolis").t("MT").i(4630).t("FRIGORIFICO PLANTA CARGA - UNIDADE RONDONOPOLIS").row();
      Insert config(db_, "KESTO.CONFIG_KESTO",
                    {"ID_CONFIG_KESTO", "CALCULO_FATURAMENTO", "VERSAO_CONTROLE_ESTOQUE", "DEVOLUCAO_SAIDA_BOLETIM", "CODIGO_PAIS_EMPRESA",
                     "TIPO_DOCUMENTO_RECEPCAO"});
      config.i(1).t("METODO_A").i(2).i(0).i(1058).t("R").row();
      Insert parametros(db_, "KESTO_VEN.PARAMETROS", {"CODIGO_EMPRESA", "ID_LAYOUT_TESTEIRA_RECEPCAO", "TARA_RECEPCAO"});
      for (int e = 1; e <= 2; ++e) parametros.i(e).i(1).t("P").row();
      Insert layout(db_, "KESTO_VEN.LAYOUT_EXP", {"ID_LAYOUT_EXP", "DESCRICAO"});
      layout.i(1).t("ETIQUETA CAIXA 100X150 - 203 DPI").row();
      Insert almoxarifado(db_, "KESTO_MAT.ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "NOME", "ATIVO"});
      static const char* const kCamaras[] = {"CAMARA DE RESFRIADOS", "CAMARA DE CONGELADOS", "EXPEDICAO",
                                             "FILIAL - RESFRIADOS", "FILIAL - CONGELADOS", "FILIAL - EXPEDICAO"};
      for (int k = 0; k < 6; ++k) almoxarifado.i(k < 3 ? k + 1 : k + 8).i(k < 3 ? 1 : 2).t(kCamaras[k]).i(1).row();
      Insert destino(db_, "KESTO_VEN.DESTINO_RECEPCAO_PRODUTO", {"ID_DESTINO_RECEPCAO_PRODUTO", "CODIGO_DESTINO", "DESCRICAO", "ATIVO"});
      static const char* const kDestinos[] = {"ESTOQUE PARA VENDA", "REPROCESSO", "DESOSSA", "DESCARTE"};
      for (int k = 0; k < 4; ++k) destino.i(k + 1).i(k + 1).t(kDestinos[k]).i(k < 3 ? 1 : 0).row();
    }

    Insert entidade(db_, "KESTO_VEN.ENTIDADE", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "NOME_FANTASIA", "CPF_CNPJ", "ATIVA"});
    Insert cliente(db_, "KESTO_FIN.CLIENTE", {"CODIGO_CLIENTE", "ID_ENTIDADE", "RAZAO_SOCIAL", "ENDERECO", "NUMERO", "CIDADE", "UF"});
    static const char* const kCidades[][2] = {{"Cuiaba", "MT"}, {"Goiania", "GO"}, {"Sao Paulo", "SP"}, {"Curitiba", "PR"},
                                              {"Campo Grande", "MS"}, {"Belo Horizonte", "MG"}, {"Porto Velho", "RO"}};
    entidade.i(1).i(1).t("FRIGORIFICO PLANTA CARGA LTDA").t("PLANTA CARGA").t("11.222.333/0001-81").i(1).row();
    entidade.i(2).i(2).t("FRIGORIFICO PLANTA CARGA LTDA - FILIAL").t("PLANTA FILIAL").t("11.222.333/0002-62").i(1).row();
    for (std::int64_t k = 0; k < c_.clientes; ++k) {
      std::int64_t id = 1000 + k + 1;
      std::string nome = fmt("CLIENTE %05lld COMERCIO DE CARNES LTDA", k + 1);
      entidade.i(id).i(id).t(nome).t(fmt("CLIENTE %05lld", k + 1)).t(fmt("20.%06lld/0001-00", k + 1)).i(k % 25 == 24 ? 0 : 1).row();
      const auto* cidade = kCidades[k % 7];
      cliente.i(id).i(id).t(nome).t(fmt("RUA DO COMERCIO, QUADRA %lld", k % 90 + 1)).t(fmt("%lld", 10 + k % 900)).t(cidade[0]).t(cidade[1]).row();
    }
    Insert fornecedor(db_, "KESTO_MAT.FORNECEDOR", {"CODIGO_FORNECEDOR", "ID_ENTIDADE", "RAZAO_SOCIAL", "SIF"});
    for (std::int64_t k = 0; k < c_.fornecedores; ++k) {
      std::int64_t id = 5000 + k + 1;
      std::string nome = fmt("FORNECEDOR %04lld ALIMENTOS S.A.", k + 1);
      entidade.i(id).i(id).t(nome).t(fmt("FORNECEDOR %04lld", k + 1)).t(fmt("30.%06lld/0001-00", k + 1)).i(1).row();
      fornecedor.i(id).i(id).t(nome).i(1000 + k).row();
    }
    Insert transportadora(db_, "KESTO_VEN.TRANSPORTADORA", {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "ID_ENTIDADE"});
    Insert equipamento(db_, "KESTO_FRO.EQUIPAMENTO", {"CODIGO_EQUIPAMENTO", "DESCRICAO", "PLACA", "ATIVO"});
    for (std::int64_t k = 0; k < 20; ++k) {
      std::int64_t id = 9000 + k + 1;
      std::string nome = fmt("TRANSPORTES %02lld LTDA", k + 1);
      entidade.i(id).i(id).t(nome).t(nome).t(fmt("40.%06lld/0001-00", k + 1)).i(1).row();
      transportadora.i(k + 1).t(nome).i(id).row();
      equipamento.i(k + 1).t(fmt("CAMINHAO FRIGORIFICO %02lld", k + 1)).t(placa(k)).i(1).row();
    }

    Insert prod(db_, "KESTO_VEN.PRODUTO",
                {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "DESCRICAO_FATURAMENTO", "DESCRICAO_CERTIFICADO", "ESPECIE_VOLUME",
                 "COMESTIVEL", "SIF", "UNIDADE_MEDIDA", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "DIAS_VALIDADE", "PESO_LIQUIDO",
                 "PESO_BRUTO", "TARA_PRODUCAO", "QUANTIDADE_CAIXA_PALLET", "TIPO_CLASSIFICACAO"});
    Insert ean(db_, "KESTO_VEN.PRODUTO_EAN", {"SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "CODIGO_EAN"});
    Insert composicao(db_, "KESTO_VEN.COMPOSICAO_CERTIFICADO", {"SEQUENCIAL_PRODUTO", "DESCRICAO", "QUANTIDADE", "PERCENTUAL"});
    for (std::int64_t p = 0; p < c_.produtos; ++p) {
      Produto x = produto(p);
      std::string codigo = fmt("%05lld", 10000 + p + 1);
      std::string descricao = fmt(x.comestivel ? "CORTE BOVINO %05lld" : "SUBPRODUTO BOVINO %05lld", p + 1);
      prod.i(x.seq)
          .t(codigo)
          .t(descricao)
          .t(descricao)
          .t(fmt(x.comestivel ? "CARNE BOVINA - CORTE %05lld" : "SUBPRODUTO NAO COMESTIVEL %05lld", p + 1))
          .t(x.comestivel ? "CAIXA" : "BAG")
          .i(x.comestivel ? 1 : 0)
          .i(4512)
          .t("KG")
          .t(codigo)
          .i(x.diasValidade == 365 ? 2 : 1)
          .i(x.diasValidade)
          .mil(x.pesoBase)
          .mil(x.pesoBase + x.tara)
          .mil(x.tara)
          .i(40)
          .t("CRT")
          .row();
      ean.i(x.seq).i(1).t(fmt("789%010lld", 1000000 + p)).row();
      if (p % 20 == 7) composicao.i(x.seq).t(fmt("CORTES BOVINOS %05lld", p + 1)).null().cent(5000).row();
    }
    // The sister plant's own codes for the first products.
    for (std::int64_t p = 0; p < c_.eans - c_.produtos; ++p) ean.i(p + 1).i(2).t(fmt("789%010lld", 5000000 + p)).row();
  }

  static std::string placa(std::int64_t k) {
    char b[32];
    std::snprintf(b, sizeof b, "QPL%d%c%02d", int(k % 10), char('A' + k % 26), int(k % 100));
    return b;
  }

  // Receptions: three of four are transfers from the sister plant on its
  // shipping lists, the fourth a purchase on an entry invoice. Each expects 50
  // boxes and receives 49 of them and one it did not expect.
  void Recepcoes() {
    Insert romaneio(db_, "KESTO_VEN.ROMANEIO",
                    {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA_SAIDA", "CODIGO_VEICULO", "PLACA_VEICULO", "NUMERO_LACRE"});
    Insert nota(db_, "KESTO_MAT.NOTA_ENTRADA",
                {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "NOTA_ENTRADA", "SERIE", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_ENTRADA",
                 "VALOR_TOTAL", "SITUACAO"});
    Insert item(db_, "KESTO_MAT.ITEM_ENTRADA",
                {"SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "QUANTIDADE", "PESO",
                 "VALOR_TOTAL"});
    Insert recepcao(db_, "KESTO_VEN.RECEPCAO_PRODUTO",
                    {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE", "SERIE", "DATA_RECEPCAO", "TIPO_RECEPCAO", "FORMA_ENTRADA",
                     "NUMERO_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "DATA_ENCERRAMENTO", "USUARIO_ENCERRAMENTO", "HORA_INICIO",
                     "USUARIO_INICIO", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO", "NUMERO_ROMANEIO", "TIPO_DOCUMENTO", "IMPRESSO",
                     "CODIGO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO", "ORIGEM"});
    Insert caixa(db_, "KESTO_VEN.ITEM_RECEPCAO_PRODUTO",
                 {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "NUMERO_CAIXA", "CODIGO_ALMOXARIFADO",
                  "QUANTIDADE", "PESO", "FORMA_ENTRADA", "USUARIO", "DATA_PRODUCAO", "ID_DESTINO_RECEPCAO_PRODUTO", "TARA_TOTAL",
                  "DATA_VALIDADE", "SIF", "ID_PALLET", "NUMERO_NOTA_ENTRADA", "NOME_TERMINAL", "INCOMPLETA"});
    Insert esperada(db_, "KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO",
                    {"ID_CONSISTENCIA_ITEM_RECEPCAO", "CODIGO_EMPRESA", "CODIGO_EMPRESA_DESTINO", "NUMERO_CAIXA", "SEQUENCIAL_PRODUTO",
                     "PESO", "QUANTIDADE", "DATA_PRODUCAO", "SEQUENCIAL_ROMANEIO", "NUMERO_DOCUMENTO", "NUMERO_NOTA_SAIDA", "SERIE",
                     "ID_PALLET", "ID_ITEM_RECEPCAO_PRODUTO"});
    Insert lote(db_, "KESTO_PCP.LOTE_ENTRADA",
                {"ID_LOTE_ENTRADA", "NUMERO_CAIXA", "SEQUENCIAL_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "PESO", "QUANTIDADE",
                 "TARA_TOTAL", "CODIGO_SIF", "ID_PALLET", "NOME_TERMINAL", "ID_ITEM_RECEPCAO_PRODUTO", "LIBERADO"});

    std::int64_t romaneioId = romaneiosPlanta(), notaId = 0, itemNotaId = 0, esperadaId = 0;
    const std::int64_t abertas = std::max<std::int64_t>(1, c_.recepcoes / 100);
    for (std::int64_t r = 0; r < c_.recepcoes; ++r) {
      const std::int64_t dia = r * kDias / c_.recepcoes;
      const int hora = 6 * 3600 + int(r % 12) * 3600 + int(r % 7) * 300;
      const bool compra = isCompra(r);
      const bool aberta = r >= c_.recepcoes - abertas;
      const std::int64_t fornecedorCod = 5000 + (r / 4) % c_.fornecedores + 1;
      const std::int64_t produtos[2] = {(r * 7) % c_.produtos, (r * 7 + 3) % c_.produtos};
      const std::int64_t almox = produto(produtos[0]).diasValidade == 365 ? 2 : 1;
      std::int64_t documento;
      std::string numeroRomaneio;
      if (compra) {
        ++notaId;
        documento = 50000 + notaId;
        std::int64_t total = 0, peso[2] = {0, 0};
        for (int k = 0; k < kCaixasPorRecepcao; ++k) peso[k * 2 / kCaixasPorRecepcao] += produto(produtos[k * 2 / kCaixasPorRecepcao]).pesoBase;
        for (int k = 0; k < 2; ++k) total += peso[k] * 18 / 1000 * 100;
        nota.i(notaId).i(1).i(documento).t("1").i(fornecedorCod).dia(dia - 1).dia(dia).cent(total).t(aberta ? "A" : "F").row();
        for (int k = 0; k < 2; ++k)
          item.i(++itemNotaId).i(notaId).t(fmt("%05lld", 10000 + produtos[k] + 1)).i(almox).mil(kCaixasPorRecepcao / 2 * 1000)
              .mil(peso[k]).cent(peso[k] * 18 / 1000 * 100).row();
      } else {
        ++romaneioId;
        documento = 200000 + r + 1;
        numeroRomaneio = fmt("%lld", romaneioId);
        romaneio.i(romaneioId).i(2).d(Data(dia - 1, 22 * 3600)).i(r % 20 + 1).t(placa(r % 20)).t(fmt("L-4630-%06lld", r + 1)).row();
      }
      const std::int64_t id = r + 1;
      recepcao.i(id).i(1).i(compra ? fornecedorCod : 2).t("1").dia(dia).t(compra ? "C" : "E").t(compra ? "B" : "L");
      if (compra) recepcao.i(documento).i(notaId);
      else recepcao.null().null();
      if (aberta) recepcao.null().null();
      else recepcao.d(Data(dia, hora + 2 * 3600)).t("RECEBEDOR");
      recepcao.d(Data(dia, hora)).t("RECEBEDOR").i(r % 20 + 1).t(placa(r % 20)).t(numeroRomaneio).t(compra ? "N" : "R").i(aberta ? 0 : 1)
          .i(almox).i(1).t("M").row();

      for (int k = 0; k < kCaixasPorRecepcao; ++k) {
        const std::int64_t n = r * kCaixasPorRecepcao + k;
        const Produto x = produto(produtos[k * 2 / kCaixasPorRecepcao]);
        const std::int64_t peso = x.pesoBase - 1500 + rnd_.upTo(3000);
        const std::int64_t producao = dia - 1 - rnd_.upTo(3);
        const std::string numero = box(n, 2);
        const std::int64_t pallet = 100000 + n / kCaixasPorPallet;
        caixa.i(n + 1).i(id).i(x.seq).t(numero).i(almox).i(1).mil(peso).t(compra ? "B" : "L").t("RECEBEDOR").dia(producao)
            .i(1).mil(x.tara).dia(producao + x.diasValidade);
        if (compra) caixa.i(1000 + (r / 4) % c_.fornecedores).null();  // the supplier's SIF, no pallet yet
        else caixa.null().i(pallet);                                      // the sender's pallet
        caixa.null().t(fmt("RECEPCAO%02lld", r % 4 + 1)).i(0).row();
        lote.i(n + 1).t(numero).i(x.seq).dia(producao).dia(producao + x.diasValidade).mil(peso).i(1).mil(x.tara)
            .t(compra ? fmt("%lld", 1000 + (r / 4) % c_.fornecedores) : std::string("4630"));
        if (compra) lote.null();
        else lote.i(pallet);
        lote.t(fmt("RECEPCAO%02lld", r % 4 + 1)).i(n + 1).i(1).row();
        // The last box was not on the document; in its place the document
        // lists one that never arrived.
        const bool esperadaRecebida = k < kCaixasPorRecepcao - 1;
        esperada.i(++esperadaId);
        if (compra) esperada.null();  // a purchase's boxes come from no company of the group
        else esperada.i(2);
        esperada.i(1).t(esperadaRecebida ? numero : box(r, 99)).i(x.seq).mil(peso).i(1).dia(producao);
        if (compra) esperada.null();
        else esperada.i(romaneioId);
        esperada.i(documento).i(documento).t("1");
        if (compra) esperada.null();
        else esperada.i(pallet);
        if (esperadaRecebida) esperada.i(n + 1);
        else esperada.null();
        esperada.row();
      }
    }
  }

  // Orders of the plant, five to a shipping list, four products each, five
  // produced boxes per product; nine of ten are invoiced, and their boxes are
  // marked with the transit guide that covered them.
  void Pedidos() {
    Insert romaneio(db_, "KESTO_VEN.ROMANEIO",
                    {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA_SAIDA", "CODIGO_VEICULO", "PLACA_VEICULO", "NUMERO_LACRE"});
    Insert pedido(db_, "KESTO_VEN.PEDIDO",
                  {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "NUMERO_PEDIDO", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "SITUACAO",
                   "DATA_EMISSAO", "DATA_FATURAMENTO", "SEQUENCIAL_ROMANEIO", "OBSERVACAO_CERTIFICADO"});
    Insert item(db_, "KESTO_VEN.ITEM_PEDIDO", {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO"});
    Insert itemLote(db_, "KESTO_VEN.ITEM_PEDIDO_LOTE", {"ID_ITEM_PEDIDO_LOTE", "SEQUENCIAL_ITEM_PEDIDO", "NUMERO_CAIXA", "QUANTIDADE", "PESO"});
    Insert nota(db_, "KESTO_MAT.NOTA_SAIDA",
                {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NOTA_SAIDA", "SERIE", "ESPECIE", "CODIGO_CLIENTE", "SEQUENCIAL_PEDIDO",
                 "SEQUENCIAL_ROMANEIO", "DATA_EMISSAO", "DATA_SAIDA", "SITUACAO", "MARCA"});
    Insert itemNota(db_, "KESTO_VEN.ITEM_SAIDA_PRODUTO",
                    {"SEQUENCIAL_ITEM_SAIDA_PRODUTO", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO"});
    Insert lote(db_, "KESTO_PCP.LOTE_ENTRADA",
                {"ID_LOTE_ENTRADA", "NUMERO_CAIXA", "SEQUENCIAL_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "DATA_IMPRESSA", "PESO",
                 "PESO_EXPEDIDO", "QUANTIDADE", "TARA_TOTAL", "TARA_EMBALAGEM", "TARA_CAIXA", "PRODUCAO", "CODIGO_SIF",
                 "ID_LINHA_PRODUCAO", "NOME_TERMINAL", "ID_ITEM_PEDIDO_LOTE", "EXPEDIDO", "LIBERADO", "TIPO_DOCUMENTO",
                 "NUMERO_DOCUMENTO"});

    for (std::int64_t l = 0; l < romaneiosPlanta(); ++l) {
      const std::int64_t dia = std::min<std::int64_t>(kDias - 1, (l * kPedidosPorRomaneio) * kDias / c_.pedidos + 1);
      romaneio.i(l + 1).i(1).d(Data(dia, 5 * 3600 + int(l % 8) * 900)).i(l % 20 + 1).t(placa(l % 20)).t(fmt("L-4512-%06lld", l + 1)).row();
    }
    std::int64_t notas = 0, itemId = 0, loteId = 0;
    for (std::int64_t o = 0; o < c_.pedidos; ++o) {
      const std::int64_t dia = o * kDias / c_.pedidos;
      const std::int64_t seq = o + 1, lista = o / kPedidosPorRomaneio + 1;
      const std::int64_t cliente = 1000 + (o * 7) % c_.clientes + 1;
      const bool faturado = isFaturado(o);
      const std::int64_t guia = faturado ? 300000 + lista : 0;
      pedido.i(seq).i(1).i(seq).i(cliente).i(10 + o % 15).t(faturado ? "F" : "A").dia(dia);
      if (faturado) pedido.dia(dia + 1).i(lista);
      else pedido.null().null();
      pedido.t(o % 3 == 0 ? "PRODUTO MANTIDO SOB REFRIGERACAO DE 0 A 4 GRAUS." : "").row();
      if (faturado) {
        ++notas;
        nota.i(seq).i(1).i(100000 + notas).t("1").t("NFe").i(cliente).i(seq).i(lista).dia(dia + 1).d(Data(dia + 1, 5 * 3600))
            .t(o % 50 == 49 ? "C" : "I").t(o % 4 == 0 ? "MARCA PROPRIA" : "").row();
      }
      for (int k = 0; k < kItensPorPedido; ++k) {
        const Produto x = produto((o * 13 + k * 5) % c_.produtos);
        const std::int64_t itemSeq = ++itemId;
        std::int64_t total = 0;
        for (int j = 0; j < kLotesPorItem; ++j) {
          const std::int64_t m = loteId++;
          const std::int64_t peso = x.pesoBase - 1000 + rnd_.upTo(2000);
          const std::int64_t producao = dia - 2 - rnd_.upTo(5);
          const std::string numero = box(m, 1);
          total += peso;
          itemLote.i(m + 1).i(itemSeq).t(numero).i(1).mil(peso).row();
          lote.i(c_.caixas + m + 1).t(numero).i(x.seq).dia(producao).dia(producao + x.diasValidade).dia(producao).mil(peso);
          if (faturado) lote.mil(peso);
          else lote.null();
          lote.i(1).mil(x.tara).mil(x.tara - 500).mil(500).i(1).t("4512").i(m % 3 + 1).t(fmt("DESOSSA%02lld", m % 6 + 1)).i(m + 1)
              .i(faturado ? 1 : 0).i(1);
          if (faturado) lote.t("G").i(guia);
          else lote.null().null();
          lote.row();
        }
        item.i(itemSeq).i(seq).i(x.seq).i(kLotesPorItem).mil(total).row();
        if (faturado) itemNota.i(itemSeq).i(seq).i(x.seq).i(kLotesPorItem).mil(total).row();
      }
    }
  }

  // Identifiers drawn later go on after the generated ones.
  void Sequencias() {
    const std::pair<const char*, std::int64_t> seqs[] = {{"KESTO_VEN.SQ_RECEPCAO_PRODUTO", c_.recepcoes},
                                                         {"KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO", c_.caixas},
                                                         {"KESTO_PCP.SQ_LOTE_ENTRADA", c_.lotes}};
    for (const auto& [name, last] : seqs) {
      if (db_.pg) {
        const std::string n(name);
        const size_t dot = n.find('.');
        const std::string sql = "SELECT setval('\"" + n.substr(0, dot) + "\".\"" + n.substr(dot + 1) + "\"', " + std::to_string(last) + ")";
        PGresult* r = PQexec(db_.pg, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        if (!ok) throw Exception(QStringLiteral("plant generator: sequence %1 not set: %2").arg(QString::fromLatin1(name), QString::fromUtf8(PQerrorMessage(db_.pg)).trimmed()));
        continue;
      }
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db_.db, "UPDATE \"SYS.SEQUENCES\" SET LAST_VALUE = ?1 WHERE NAME = ?2", -1, &st, nullptr);
      sqlite3_bind_int64(st, 1, last);
      sqlite3_bind_text(st, 2, name, -1, SQLITE_STATIC);
      int rc = sqlite3_step(st);
      sqlite3_finalize(st);
      if (rc != SQLITE_DONE || sqlite3_changes(db_.db) != 1)
        throw Exception(QStringLiteral("plant generator: sequence %1 not found").arg(QString::fromLatin1(name)));
    }
  }

  Destino& db_;
  const PlantCounts& c_;
  Random rnd_;
};

QString scaleTag(double scale) { return QString::number(scale, 'g', 6).replace(u'.', u'_'); }

QByteArray schemaHash(double scale) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  QDir dir(QStringLiteral(":/erpdb/schema"));
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("plant generator: schema %1 cannot be read").arg(name));
    h.addData(name.toUtf8());
    h.addData(f.readAll());
  }
  h.addData(QByteArray::number(kGeneratorVersion));
  h.addData(scaleTag(scale).toUtf8());
  return h.result().toHex().left(16);
}

void removeDatabaseFiles(const QString& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
}

void build(const QString& file, const PlantCounts& counts) {
  {
    auto db = engine::Database::Open(file, true);
    engine::Database::Initialize(db);
  }
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(raw);
    throw Exception(QStringLiteral("plant generator: %1 cannot be opened").arg(file));
  }
  struct Close {
    sqlite3* c;
    ~Close() { sqlite3_close_v2(c); }
  } closer{raw};
  // One writer on a file nobody else sees yet: no journal, no syncs. The
  // length checks of the text columns are left out while loading (they cost a
  // third of the time); the generator's own texts fit, which its test checks
  // column by column.
  exec(raw, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; PRAGMA ignore_check_constraints=ON; PRAGMA temp_store=MEMORY;");
  exec(raw, "BEGIN");
  // The schema's indexes are built after the rows are in: one sorted pass
  // per index costs less than keeping them up to date row by row.
  std::vector<std::string> indexes;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &st, nullptr);
    std::vector<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW) {
      names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      indexes.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    for (const auto& name : names) exec(raw, ("DROP INDEX \"" + name + "\"").c_str());
  }
  Destino destino;
  destino.db = raw;
  Builder(destino, counts).Run();
  for (const auto& sql : indexes) exec(raw, sql.c_str());
  exec(raw, "COMMIT");
  exec(raw, "PRAGMA journal_mode=WAL;");
}

// A simple query of the builder's on the server; raises its failure.
void pgExec(engine::pg::PgConnection& c, const QString& sql) {
  engine::pg::PgResult r = c.Exec(sql);
  if (!r.Ok()) throw Exception(QStringLiteral("plant generator: %1").arg(r.Message().isEmpty() ? c.ErrorMessage() : r.Message()));
}

// The statements run on `connections` connections of their own at once, each
// taking the next; raises the first failure once all have ended.
void pgParallel(const QString& conninfo, const QStringList& statements, int connections) {
  std::atomic<int> next{0};
  std::mutex mu;
  QString failure;
  auto work = [&] {
    QString error;
    auto c = engine::pg::PgConnection::Connect(conninfo, QString(), QString(), &error);
    if (c) {
      c->Exec(QStringLiteral("SET maintenance_work_mem = '256MB'"));
      for (int i = next++; i < statements.size() && error.isEmpty(); i = next++) {
        engine::pg::PgResult r = c->Exec(statements[i]);
        if (!r.Ok()) error = statements[i] + QStringLiteral(": ") + r.Message();
      }
    }
    if (!error.isEmpty()) {
      std::lock_guard<std::mutex> lock(mu);
      if (failure.isEmpty()) failure = error;
      next = int(statements.size());
    }
  };
  std::vector<std::thread> threads;
  for (int k = 1; k < connections; ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (!failure.isEmpty()) throw Exception(QStringLiteral("plant generator: %1").arg(failure));
}

// The plant into the empty database `conninfo` names: the engine's schema,
// then the rows by COPY with the row hooks (the server's triggers) left out
// as the file's bulk load leaves them out, the indexes built after the rows.
void buildOnServer(engine::pg::PgConnection& admin, const QString& conninfo, const PlantCounts& counts) {
  {
    // Making the schema makes the cluster's role KESTO_USER: in turn with
    // the other programs that make it.
    pgExec(admin, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kPgRoleTurnLock));
    struct Unlock {
      engine::pg::PgConnection& c;
      ~Unlock() { c.Exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kPgRoleTurnLock)); }
    } unlock{admin};
    auto db = engine::Database::Open(conninfo, true);
    try {
      engine::Database::Initialize(db);
    } catch (const engine::OracleError& e) {
      // KESTO_USER belongs to the whole cluster: an earlier database made
      // it, and making it is what Initialize does last.
      if (e.Code() != 1921) throw;
    }
  }
  QString error;
  auto c = engine::pg::PgConnection::Connect(conninfo, QString(), QString(), &error);
  if (!c) throw Exception(QStringLiteral("plant generator: %1").arg(error));
  pgExec(*c, QStringLiteral("SET session_replication_role = replica; SET synchronous_commit = off"));
  // The keys and indexes are dropped and made again after the rows: one
  // sorted pass each, several at once, costs less than keeping them up to
  // date row by row. Nobody sees this database before it is renamed, so the
  // steps need no transaction around them (a failure drops it whole).
  engine::pg::PgResult keys = c->Exec(QStringLiteral(
      "SELECT 'ALTER TABLE ' || k.conrelid::regclass || ' DROP CONSTRAINT ' || quote_ident(k.conname),"
      "       'ALTER TABLE ' || k.conrelid::regclass || ' ADD CONSTRAINT ' || quote_ident(k.conname) || ' ' || pg_get_constraintdef(k.oid)"
      "  FROM pg_constraint k JOIN pg_namespace n ON n.oid = k.connamespace"
      " WHERE n.nspname LIKE 'KESTO%' AND k.contype IN ('p', 'u')"
      " UNION ALL "
      "SELECT 'DROP INDEX ' || x.indexrelid::regclass, pg_get_indexdef(x.indexrelid)"
      "  FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_namespace n ON n.oid = i.relnamespace"
      " WHERE n.nspname LIKE 'KESTO%' AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid)"));
  if (!keys.Ok()) throw Exception(QStringLiteral("plant generator: %1").arg(keys.Message()));
  QStringList drop, make;
  for (int r = 0; r < keys.Rows(); ++r) {
    drop << keys.Text(r, 0);
    make << keys.Text(r, 1);
  }
  if (!drop.isEmpty()) pgExec(*c, drop.join(QStringLiteral(";\n")));
  Destino destino;
  destino.pg = c->Raw();
  Builder(destino, counts).Run();
  c.reset();
  pgParallel(conninfo, make, 4);
  pgParallel(conninfo, {QStringLiteral("ANALYZE")}, 1);
}

QString serverTemplateName(double scale) {
  return QStringLiteral("qv_plant_%1_s%2").arg(QString::fromLatin1(schemaHash(scale)), scaleTag(scale));
}

}  // namespace

PlantCounts PlantCountsFor(double scale) {
  PlantCounts c;
  c.produtos = master(2000, scale, 20);
  c.eans = c.produtos + c.produtos / 4;
  c.clientes = master(300, scale, 10);
  c.fornecedores = master(50, scale, 4);
  c.recepcoes = scaled(20000, scale, 4);
  c.caixas = c.recepcoes * kCaixasPorRecepcao;
  c.esperadas = c.caixas;
  c.compras = 0;
  for (std::int64_t r = 0; r < c.recepcoes; ++r) c.compras += isCompra(r) ? 1 : 0;
  c.itensEntrada = c.compras * 2;
  c.pedidos = scaled(50000, scale, 10);
  c.itensPedido = c.pedidos * kItensPorPedido;
  c.lotesPedido = c.itensPedido * kLotesPorItem;
  c.notasSaida = 0;
  for (std::int64_t o = 0; o < c.pedidos; ++o) c.notasSaida += isFaturado(o) ? 1 : 0;
  c.itensSaida = c.notasSaida * kItensPorPedido;
  c.romaneios = (c.pedidos + kPedidosPorRomaneio - 1) / kPedidosPorRomaneio + (c.recepcoes - c.compras);
  c.lotes = c.caixas + c.lotesPedido;
  return c;
}

QString PlantDatabaseName(const PlantOptions& options) {
  return QStringLiteral("plant-%1-s%2.db").arg(QString::fromLatin1(schemaHash(options.scale)), scaleTag(options.scale));
}

QString PlantReceivedBox(std::int64_t n) { return QString::fromLatin1(box(n, 2).c_str()); }
QString PlantProducedBox(std::int64_t n) { return QString::fromLatin1(box(n, 1).c_str()); }

QString PlantCacheDir() {
  const QString set = qEnvironmentVariable("QV_PLANT_CACHE_DIR");
  if (!set.isEmpty()) return QDir(set).absolutePath();
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) throw Exception(QStringLiteral("plant generator: no cache folder for the plant: set QV_PLANT_CACHE_DIR"));
  return cache + QStringLiteral("/quorvane/plant");
}

PlantDatabase PlantDatabaseFile(const PlantOptions& options) {
  if (!(options.scale > 0) || options.scale > 1) throw Exception(QStringLiteral("plant generator: scale must be above 0 and at most 1"));
  const QString dir = options.cacheDir.isEmpty() ? PlantCacheDir() : options.cacheDir;
  // Readers open the cached file beside its write-ahead log, so a folder that
  // cannot be written is refused here, with its name, whether or not the plant
  // is in it already.
  const QString fix = options.cacheDir.isEmpty() ? QStringLiteral(" (QV_PLANT_CACHE_DIR names another)") : QString();
  if (!QDir().mkpath(dir)) throw Exception(QStringLiteral("plant generator: the cache folder %1 cannot be made%2").arg(dir, fix));
  QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-test-XXXXXX")));
  if (!probe.open())
    throw Exception(QStringLiteral("plant generator: the cache folder %1 cannot be written: %2%3").arg(dir, probe.errorString(), fix));
  probe.close();
  PlantDatabase out;
  out.counts = PlantCountsFor(options.scale);
  const QString name = PlantDatabaseName(options);
  out.file = QDir(dir).filePath(name);
  if (QFileInfo::exists(out.file)) return out;

  // Built aside and moved into place, so a reader never sees half a plant and
  // two builders at once each finish their own file.
  const QString part = out.file + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
  QElapsedTimer timer;
  timer.start();
  try {
    build(part, out.counts);
  } catch (...) {
    removeDatabaseFiles(part);
    throw;
  }
  for (const char* suffix : {"-wal", "-shm"}) QFile::remove(part + QLatin1String(suffix));
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(out.file).constData()) != 0) {
    removeDatabaseFiles(part);
    throw Exception(QStringLiteral("plant generator: %1 cannot be moved into place").arg(out.file));
  }
  out.built = true;
  out.seconds = double(timer.nsecsElapsed()) / 1e9;
  // Files of earlier schemas at this scale are of no use any more.
  const QString tag = QStringLiteral("-s") + scaleTag(options.scale) + QStringLiteral(".db");
  for (const QString& old : QDir(dir).entryList({QStringLiteral("plant-*") + tag}, QDir::Files))
    if (old != name) removeDatabaseFiles(QDir(dir).filePath(old));
  return out;
}

PlantServerDatabase PlantServerTemplate(const PlantOptions& options, const QString& server) {
  if (!(options.scale > 0) || options.scale > 1) throw Exception(QStringLiteral("plant generator: scale must be above 0 and at most 1"));
  PlantServerDatabase out;
  out.counts = PlantCountsFor(options.scale);
  out.name = serverTemplateName(options.scale);
  QString error;
  auto admin = engine::pg::PgConnection::Connect(server, QString(), QString(), &error);
  if (!admin) throw Exception(QStringLiteral("plant generator: %1").arg(error));
  auto exists = [&](const QString& name) {
    engine::pg::PgResult r = admin->ExecParams(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"),
                                               {engine::pg::PgParam{engine::pg::oid::Text, false, false, name.toUtf8()}});
    if (!r.Ok()) throw Exception(QStringLiteral("plant generator: %1").arg(r.Message()));
    return r.Rows() > 0;
  };
  // The plants of earlier schemas at this scale are of no use any more. (A
  // template is dropped only once it is one no longer; DROP DATABASE runs on
  // its own, outside any transaction.)
  engine::pg::PgResult old = admin->ExecParams(
      QStringLiteral("SELECT datname FROM pg_database WHERE datname ~ ('^qv_plant_[0-9a-f]{16}_s' || $1 || '$') AND datname <> $2"),
      {engine::pg::PgParam{engine::pg::oid::Text, false, false, scaleTag(options.scale).toUtf8()},
       engine::pg::PgParam{engine::pg::oid::Text, false, false, out.name.toUtf8()}});
  for (int r = 0; r < old.Rows(); ++r) {
    pgExec(*admin, QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(old.Text(r, 0)));
    pgExec(*admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(old.Text(r, 0)));
  }
  if (exists(out.name)) return out;

  // Built aside under a name of its own and renamed into place, so a copy
  // never takes half a plant and two builders at once each finish their own.
  const QString part = out.name + QStringLiteral("_part_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  QElapsedTimer timer;
  timer.start();
  pgExec(*admin, QStringLiteral("CREATE DATABASE ") + part);
  try {
    buildOnServer(*admin, server + QStringLiteral(" dbname=") + part, out.counts);
    engine::pg::PgResult r = admin->Exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(part, out.name));
    if (!r.Ok()) {
      // Another builder finished first: its plant is the same.
      if (r.SqlState() == u"42P04") {
        admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(part));
        return out;
      }
      throw Exception(QStringLiteral("plant generator: %1").arg(r.Message()));
    }
  } catch (...) {
    admin->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(part));
    throw;
  }
  pgExec(*admin, QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(out.name));
  out.built = true;
  out.seconds = double(timer.nsecsElapsed()) / 1e9;
  return out;
}

}  // namespace testsupport
