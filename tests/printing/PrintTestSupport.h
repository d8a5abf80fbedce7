#pragma once
// What the print-routine tests share: the placement log read back as rows,
// report rows written as data, orders with invoices and lots made for a
// case, and the statements a connection was sent.

#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "support/CertificateForm.h"
#include "support/ErpTestDatabase.h"

namespace printtest {

// One call in the placement log.
struct Placement {
  int page = 0, line = 0, column = 0, font = 0;
  bool placed = false;
  QString status = {};  // "ok", "rej#09", ...
  QString text;
};

inline std::vector<Placement> Placements(const QString& log) {
  static const QRegularExpression row(
      QStringLiteral(R"re(^p(\d+) l(-?\d+) c(-?\d+) f(\d+) (ok|rej#\d+)(?: overlap)?(?: cut)?(?: cor=\S+)? "(.*)"$)re"));
  std::vector<Placement> out;
  for (const QString& line : log.split(u'\n')) {
    const auto m = row.match(line);
    if (!m.hasMatch()) continue;
    out.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                   m.captured(5) == QLatin1String("ok"), m.captured(5), m.captured(6)});
  }
  return out;
}

// The placements whose text starts with `start`, in order.
inline std::vector<Placement> Starting(const std::vector<Placement>& all, const QString& start) {
  std::vector<Placement> out;
  for (const Placement& p : all)
    if (p.text.startsWith(start)) out.push_back(p);
  return out;
}

// The text placed last at page, line and column ("<none>" when nothing).
inline QString At(const std::vector<Placement>& all, int page, int line, int column) {
  QString text = QStringLiteral("<none>");
  for (const Placement& p : all)
    if (p.page == page && p.line == line && p.column == column) text = p.text;
  return text;
}

// The lines of a page on which texts start with `start`.
inline std::vector<int> LinesOf(const std::vector<Placement>& all, int page, const QString& start) {
  std::vector<int> lines;
  for (const Placement& p : all)
    if (p.page == page && p.text.startsWith(start)) lines.push_back(p.line);
  return lines;
}

inline std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) r.push_back(i);
  return r;
}

// Report rows as the host's query gives them: every column the routines read.
struct ReportRows {
  QStringList columns{"DESCRICAO",     "PESO",          "QUANTIDADE",      "NATUREZA_VOLUME",
                      "NOTAS",         "CONSIGNATARIO", "DESTINO",         "REMETENTE",
                      "EMBARCADOR",    "PONTO_EMBARQUE", "MARCA",          "ESTABELECIMENTO_ORIGEM",
                      "SIF",           "PLACAS",        "PLACA_VEICULO",   "MEIO_TRANSPORTE",
                      "NUMERO_LACRE",  "CIDADE",        "DATA_EMISSAO",    "OBSERVACAO_CERTIFICADO",
                      "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA"};
  std::vector<std::vector<Variant>> rows;

  // n rows "ITEM 1" .. "ITEM n" of order `order` (weights 10, 20, ..., quantities 1, 2, ...).
  ReportRows& Items(int n, int order = 7005, const QString& observation = {}, int product = 101) {
    for (int i = 1; i <= n; ++i)
      rows.push_back({QStringLiteral("ITEM %1").arg(rows.size() + 1), double(10 * i), double(i),
                      QStringLiteral("CAIXA"), QStringLiteral("13002"), QStringLiteral("CLIENTE A"),
                      QStringLiteral("CIDADE A - GO"), QStringLiteral("REMETENTE R"), QStringLiteral("EMBARCADOR E"),
                      QStringLiteral("PONTO P"), QStringLiteral("MARCA M"), QString(), 2207, QStringLiteral("PLC1234"),
                      QStringLiteral("VEI5678"), QStringLiteral("CAMINHAO PLACA: VEI5678"), QStringLiteral("L-77"),
                      QStringLiteral("CIDADE DA LINHA - MT"), Variant::FromDate(EncodeDate(2024, 3, 17)),
                      observation.isNull() ? Variant::Null() : Variant(observation), order, product, 3});
    return *this;
  }
  ReportRows& Set(int row, const QString& column, const Variant& value) {
    rows.at(std::size_t(row)).at(std::size_t(columns.indexOf(column))) = value;
    return *this;
  }
  ReportRows& Without(const QString& column) {
    const int c = int(columns.indexOf(column));
    columns.removeAt(c);
    for (auto& r : rows) r.erase(r.begin() + c);
    return *this;
  }
};

// An order of company `company` with one invoice ("G") of the products and,
// for each product, one order item with one lot under `sif`.
inline void MakeOrder(engine::Session& s, int order, const std::vector<int>& products, int company = 3,
                      const QString& sif = QStringLiteral("2207")) {
  auto run = [&](const char* sql, std::initializer_list<Variant> values) {
    engine::Binds binds;
    int i = 0;
    for (const Variant& v : values) binds.push_back({QString::number(++i), v});
    s.Execute(QString::fromLatin1(sql), binds);
  };
  run("INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (:1, :2, :1, 'F')",
      {order, company});
  run("INSERT INTO KESTO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) "
      "VALUES (:1, :2, :1, :1, 'G')",
      {order, company});
  int k = 0;
  for (int product : products) {
    const int item = order * 100 + ++k;
    run("INSERT INTO KESTO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (:1, :2, :3, 1, 10)",
        {item, order, product});
    run("INSERT INTO KESTO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, "
        "PESO) VALUES (:1, :2, :3, 1, 10)",
        {item, order, product});
    run("INSERT INTO KESTO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA) "
        "VALUES (:1, :1, :2)",
        {item, QStringLiteral("CX%1").arg(item)});
    run("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_SIF, "
        "ID_ITEM_PEDIDO_LOTE) VALUES (:1, :2, :3, :4, :1)",
        {item, QStringLiteral("CX%1").arg(item), product, sif});
  }
}

// Orders of one shipping list with their invoices and invoice lines, as the
// report queries the layouts install read them. Line k of an invoice is
// product "P0k" ("PRODUTO 0k", S.I.F. 2207) of 10 k kg in k boxes; the truck is
// the demo's (9), the customers the demo's.
class Remessa {
 public:
  explicit Remessa(engine::Session& s, int romaneio = 5090, int empresa = 3) : s_(s), romaneio_(romaneio), empresa_(empresa) {
    Run("INSERT INTO KESTO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_SAIDA, CODIGO_VEICULO, PLACA_VEICULO, "
        "NUMERO_LACRE) VALUES (:1, :2, TO_DATE('15/01/2026 06:45', 'DD/MM/YYYY HH24:MI'), 9, 'CRV3C45', 'L-90')",
        {romaneio, empresa});
  }
  // Invoice `nota` (its number and key) of order `pedido` for `cliente`, with
  // `itens` lines; the order is made with its first invoice.
  Remessa& Nota(int pedido, int nota, int itens, const QString& situacao = QStringLiteral("G"), int cliente = 1002) {
    if (s_.Execute(QStringLiteral("SELECT 1 FROM KESTO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1"), {{QStringLiteral("1"), pedido}})
            .rows.empty())
      Run("INSERT INTO KESTO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, CODIGO_CLIENTE, SITUACAO, "
          "SEQUENCIAL_ROMANEIO) VALUES (:1, :2, :1, :3, 'F', :4)",
          {pedido, empresa_, cliente, romaneio_});
    Run("INSERT INTO KESTO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO, MARCA) "
        "VALUES (:1, :2, :1, '1', :3, :4, :5, DATE '2026-01-14', :6, 'MARCA M')",
        {nota, empresa_, cliente, pedido, romaneio_, situacao});
    for (int k = 1; k <= itens; ++k) {
      Produto(k);
      Run("INSERT INTO KESTO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, "
          "QUANTIDADE, PESO) VALUES (:1, :2, :3, :4, :5)",
          {nota * 100 + k, nota, 900 + k, k, 10.0 * k});
    }
    return *this;
  }
  Remessa& Observacao(int pedido, const QString& texto) {
    Run("UPDATE KESTO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :1 WHERE SEQUENCIAL_PEDIDO = :2", {texto, pedido});
    return *this;
  }
  int romaneio() const { return romaneio_; }

 private:
  void Produto(int k) {
    if (k <= produtos_) return;
    produtos_ = k;
    if (!s_.Execute(QStringLiteral("SELECT 1 FROM KESTO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1"), {{QStringLiteral("1"), 900 + k}})
             .rows.empty())
      return;  // another list of the test made it
    Run("INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
        "DESCRICAO_CERTIFICADO, ESPECIE_VOLUME, COMESTIVEL, SIF) VALUES (:1, :2, :3, :3, :3, 'CAIXA', 1, 2207)",
        {900 + k, QStringLiteral("P%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(k, 2, 10, QLatin1Char('0'))});
  }
  void Run(const char* sql, std::initializer_list<Variant> values) {
    engine::Binds binds;
    int i = 0;
    for (const Variant& v : values) binds.push_back({QString::number(++i), v});
    s_.Execute(QString::fromLatin1(sql), binds);
  }
  engine::Session& s_;
  int romaneio_, empresa_;
  int produtos_ = 0;
};

// The statements a connection is sent while it lives, with their binds.
class StatementLog {
 public:
  struct Statement {
    QString sql;
    engine::Binds binds;
  };
  explicit StatementLog(engine::Session& s) : s_(s) {
    s_.OnStatement = [this](const QString& sql, const engine::Binds& binds) { all.push_back({sql, binds}); };
  }
  ~StatementLog() { s_.OnStatement = nullptr; }
  // The statements whose text contains `part`.
  std::vector<Statement> Containing(const QString& part) const {
    std::vector<Statement> out;
    for (const Statement& st : all)
      if (st.sql.contains(part)) out.push_back(st);
    return out;
  }
  std::vector<Statement> all;

 private:
  engine::Session& s_;
};

// "name=value" for each bind, in order.
inline QStringList BindList(const engine::Binds& binds) {
  QStringList out;
  for (const engine::Bind& b : binds) out << b.name + u'=' + b.value.AsString();
  return out;
}

}  // namespace printtest

namespace printtest {

using testsupport::ExpectGolden;

}  // namespace printtest

#include "printing/PrintingFixture.h"

namespace printtest {

// A print routine run on report rows written as data, the workstation's day
// fixed at 18/03/2024.
class RoutineTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    Clock::Set(EncodeDateTime(2024, 3, 18, 8, 0, 0, 0));
  }
  // The form of the entry point on the rows (key list 0 := orders; company 3),
  // `prepare` run on it, then the routine.
  testsupport::CertificateRun RunRoutine(const QString& exportName, const std::function<void(void*)>& routine,
                                         const ReportRows& rows, const std::vector<int>& orders,
                                         const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    testsupport::CertificateForm cf(erp, exportName);
    cf.FromRows(rows.columns, rows.rows, orders, 3);
    if (prepare) prepare(cf.Form());
    return cf.Run(routine);
  }
  // The orders of the rows, in order.
  static std::vector<int> OrdersOf(const ReportRows& rows) {
    std::vector<int> orders;
    for (const auto& r : rows.rows) orders.push_back(r.at(std::size_t(rows.columns.indexOf(QStringLiteral("SEQUENCIAL_PEDIDO")))).AsInteger());
    return orders;
  }
};

}  // namespace printtest
