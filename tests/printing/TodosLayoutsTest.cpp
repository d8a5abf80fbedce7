// Every layout of the certificate form on the same documents: the demo's
// shipping list 5003 (two customers in two cities, the first order of ten
// lines), one of its orders alone, a list whose second order is another
// customer of the first one's city, and item counts around every window.
// Each run fails on a text placed over another (the test form checks every
// run's placement log), so a footer over an item or a value over its
// neighbour shows in any of them.

#include <gtest/gtest.h>

#include <set>

#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"

namespace {

struct Layout {
  const char* exportName;
  void (*routine)(void*);
  bool standAlone;  // the stand-alone form: no shipping list
  bool porNota;     // one document per invoice, each with its own consignee
  bool ownQuery;    // installs its own report query (rows written as data do not reach it)
};

bool In(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::string(n) == name) return true;
  return false;
}

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> all = [] {
    const std::initializer_list<const char*> porNota{"ex_impressao_certificado_sanitario_tuvenlarnorte",
                                                     "ex_impressao_certificado_sanitario_kravenholt",
                                                     "ex_impressao_guia_transito_kravenholtbeef"};
#define QV_LAYOUT(exportName, routine, kind, customer)                                                          \
  Layout{#exportName, &routine, std::string(#exportName).find("avulso") != std::string::npos, In(#exportName, porNota), \
         In(#exportName, porNota) || std::string(#exportName) == "ex_impressao_guia_transito_tuvenlar"},
    return std::vector<Layout>{QV_PRINT_ENTRY_POINTS(QV_LAYOUT)};
#undef QV_LAYOUT
  }();
  return all;
}

// The columns some layouts read besides the common ones, on every row.
printtest::ReportRows ComTodasAsColunas(printtest::ReportRows rows) {
  const std::pair<const char*, Variant> mais[] = {{"HORA_LACRE", QStringLiteral("06:45")},
                                                   {"SIF_EMPRESA", 2207},
                                                   {"NUMERO_VOLUMES", 3},
                                                   {"EMBALAGEM", QStringLiteral("CAIXA")},
                                                   {"NOME_FANTASIA", QStringLiteral("FANTASIA F")}};
  for (const auto& [coluna, valor] : mais) {
    rows.columns << QLatin1String(coluna);
    for (auto& r : rows.rows) r.push_back(valor);
  }
  return rows;
}

// The texts placed on a line that holds an item ("ITEM n" and the prints of
// its line that follow it) besides the item's own and the continuation or
// end-of-items text beside it: what a footer printed over an item.
QStringList SobreItens(const std::vector<printtest::Placement>& log) {
  std::set<std::pair<int, int>> linhas;
  std::set<std::size_t> doItem;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (!log[i].text.startsWith(QStringLiteral("ITEM "))) continue;
    linhas.insert({log[i].page, log[i].line});
    for (std::size_t k = i; k < log.size() && k < i + 4 && log[k].line == log[i].line; ++k) doItem.insert(k);
  }
  QStringList out;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto& p = log[i];
    if (doItem.count(i) || !linhas.count({p.page, p.line}) || p.text.trimmed().isEmpty() ||
        p.text.startsWith(QStringLiteral("CONTINUA")) || p.text.startsWith(QStringLiteral("FINALIZADO")))
      continue;
    out << QStringLiteral("p%1 l%2 c%3 \"%4\"").arg(p.page).arg(p.line).arg(p.column).arg(p.text);
  }
  return out;
}

const QString kSerraAzul = QStringLiteral("Distribuidora Serra Azul S.A.");
const QString kBomPreco = QStringLiteral("Supermercados Bom Preço Ltda");

}  // namespace

namespace printtest {

class TodosLayouts : public RoutineTest {
 protected:
  testsupport::CertificateRun Host(const Layout& l, const std::vector<int>& orders) {
    testsupport::CertificateForm cf(erp, QLatin1String(l.exportName));
    cf.FromHost(5003, orders);
    return cf.Run(l.routine);
  }
};

// Two customers in two cities: "DIVERSOS" on every document that is one for
// both orders; one document per invoice names each invoice's own customer.
// One order: its consignee beside its destination, no "DIVERSOS".
TEST_F(TodosLayouts, TheDemoListPrintsDiversosForBothOrdersAndTheOrdersOwnPairForOne) {
  for (const Layout& l : Layouts()) {
    if (l.standAlone) continue;
    SCOPED_TRACE(l.exportName);
    const auto both = Host(l, {7004, 7005});
    ASSERT_TRUE(both.error.isEmpty()) << both.error.toStdString();
    if (l.porNota) {
      EXPECT_FALSE(both.log.contains(QStringLiteral("\"DIVERSOS\"")));
      EXPECT_TRUE(both.log.contains(kSerraAzul));
      EXPECT_TRUE(both.log.contains(kBomPreco));
    } else {
      EXPECT_TRUE(both.log.contains(QStringLiteral("\"DIVERSOS\"")));
      EXPECT_FALSE(both.log.contains(kBomPreco));
    }
    // The transport text, cut to its room where it is long, keeps the plate whole.
    for (const Placement& p : Placements(both.log))
      if (p.text.contains(QStringLiteral("PLACA"))) {
        EXPECT_TRUE(p.text.endsWith(QStringLiteral(" PLACA: CRV3C45"))) << p.text.toStdString();
      }
    const auto one = Host(l, {7004});
    ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
    EXPECT_FALSE(one.imprimeDiversos);
    EXPECT_FALSE(one.log.contains(QStringLiteral("\"DIVERSOS\"")));
    EXPECT_FALSE(one.log.contains(kBomPreco));
    EXPECT_FALSE(one.log.contains(QStringLiteral("Goiânia")));
    EXPECT_TRUE(one.log.contains(QStringLiteral("Cuiabá")));
  }
}

// The edits win over "DIVERSOS" where the layout reads them.
TEST_F(TodosLayouts, TypedConsigneeAndDestinationWinOverDiversos) {
  for (const Layout& l : Layouts()) {
    if (l.standAlone || l.porNota) continue;
    SCOPED_TRACE(l.exportName);
    testsupport::CertificateForm cf(erp, QLatin1String(l.exportName));
    cf.FromHost(5003, {7004, 7005});
    cf.Form().edit_consignatario->SetText(QStringLiteral("CONSIGNATARIO DIGITADO"));
    cf.Form().edit_destino->SetText(QStringLiteral("DESTINO DIGITADO"));
    const auto run = cf.Run(l.routine);
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const bool consignee = run.log.contains(QStringLiteral("CONSIGNATARIO DIGITADO"));
    const bool destination = run.log.contains(QStringLiteral("DESTINO DIGITADO"));
    // Where an edit is not read the field prints "DIVERSOS", never another customer's name.
    EXPECT_TRUE(consignee || run.log.contains(QStringLiteral("\"DIVERSOS\"")));
    EXPECT_TRUE(destination || run.log.contains(QStringLiteral("\"DIVERSOS\"")));
    EXPECT_FALSE(run.log.contains(kBomPreco));
  }
}

// The first order of ten lines, then another customer of the same city: one
// destination, so no "DIVERSOS" (the two customers differ, the cities not).
TEST_F(TodosLayouts, AnotherCustomerInTheSameCityIsNoDiversos) {
  ReportRows rows;
  rows.Items(10, 7005).Items(1, 7006);
  rows.Set(10, QStringLiteral("CONSIGNATARIO"), QStringLiteral("CLIENTE B"));
  for (const Layout& l : Layouts()) {
    if (l.standAlone || l.ownQuery) continue;
    SCOPED_TRACE(l.exportName);
    const auto run = RunRoutine(QLatin1String(l.exportName), l.routine, ComTodasAsColunas(rows), {7005, 7006});
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_FALSE(run.imprimeDiversos);
    EXPECT_FALSE(run.log.contains(QStringLiteral("\"DIVERSOS\"")));
    EXPECT_TRUE(run.log.contains(QStringLiteral("CIDADE A - GO")));
  }
}

// Item counts around every layout's window (nine to nineteen lines a page),
// a memo after the items: no print lands on a line that holds an item but
// the item's own and the continuation beside it, and no text over another
// (the test form fails on any).
TEST_F(TodosLayouts, NoLayoutPlacesATextOverAnotherAroundItsWindow) {
  for (const Layout& l : Layouts()) {
    if (l.standAlone || l.ownQuery) continue;
    for (int items : {9, 10, 11, 12, 13, 16, 20}) {
      SCOPED_TRACE(testing::Message() << l.exportName << " " << items);
      const auto run = RunRoutine(QLatin1String(l.exportName), l.routine, ComTodasAsColunas(ReportRows().Items(items)), {7005},
                                  [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QStringLiteral("CARGA LACRADA")); });
      EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
      const auto log = Placements(run.log);
      EXPECT_EQ(Starting(log, QStringLiteral("ITEM ")).size(), std::size_t(items));
      EXPECT_EQ(SobreItens(log), QStringList()) << "a footer over an item";
    }
  }
}

}  // namespace printtest
