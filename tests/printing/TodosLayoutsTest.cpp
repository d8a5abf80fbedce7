// Every layout of the certificate form on the same documents: the demo's
// shipping list 5003 (two customers in two cities, the first order of ten
// lines), one of its orders alone, a list whose second order is another
// customer of the first one's city, and item counts around every window.
// Each run fails on a text placed over another (the test form checks every
// run's placement log), so a footer over an item or a value over its
// neighbour shows in any of them.

#include <gtest/gtest.h>

#include <set>

#include "hostsim/PageProfiles.h"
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

// A text of exactly `n` characters that starts with `inicio`.
QString Longo(const QString& inicio, int n = 100) {
  QString t = inicio;
  while (t.size() < n) t += QStringLiteral(" ") + inicio;
  return t.left(n);
}

// The lines of the page grids and of the raw job longer than the page's
// columns (the columns each page's geometry gives in the log).
QStringList AlemDaBorda(const testsupport::CertificateRun& run) {
  QStringList out;
  std::vector<int> colunas;
  for (const QString& line : run.log.split(u'\n'))
    if (line.startsWith(QLatin1String("geom "))) colunas.push_back(line.section(QStringLiteral("cols="), 1).section(u' ', 0, 0).toInt());
  for (std::size_t p = 0; p < run.pages.size(); ++p)
    for (const QString& linha : run.pages[p])
      if (linha.size() > colunas.at(p)) out << QStringLiteral("page %1: %2").arg(p + 1).arg(linha.trimmed());
  // The raw job: its lines between the page's pitch command and its form feed.
  const QList<QByteArray> paginas = run.escp.split('\f');
  for (qsizetype p = 0; p + 1 < paginas.size(); ++p) {
    const QByteArray& pagina = paginas[p];
    const qsizetype inicio = pagina.lastIndexOf("\x1bW") + 3;
    for (QByteArray linha : pagina.mid(inicio).split('\n')) {
      for (const char* modo : {"\x1b" "E", "\x1b" "F", "\x1b" "G", "\x1b" "H", "\r"}) linha.replace(modo, "");
      if (linha.size() > colunas.at(std::size_t(p))) out << QStringLiteral("raw page %1: %2").arg(p + 1).arg(QString::fromLatin1(linha.trimmed()));
    }
  }
  return out;
}

// Texts at one place on two pages of a document where one is the other cut
// short: a value that reads differently from page to page.
QStringList LeiturasDiferentes(const std::vector<printtest::Placement>& log) {
  QStringList out;
  for (const auto& a : log)
    for (const auto& b : log) {
      if (a.page >= b.page || a.line != b.line || a.column != b.column) continue;
      const QString x = a.text.trimmed(), y = b.text.trimmed();
      if (x.isEmpty() || y.isEmpty() || x == y) continue;
      if ((y.startsWith(x) || x.startsWith(y)) && x.size() >= 4 && y.size() >= 4 && !x.startsWith(QLatin1String("ITEM ")))
        out << QStringLiteral("l%1 c%2: p%3 \"%4\" / p%5 \"%6\"").arg(a.line).arg(a.column).arg(a.page).arg(x).arg(b.page).arg(y);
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

// Names of up to 100 characters (what the schema holds) in the consignee,
// destination, sender, shipper, transport and observation, on documents of
// two pages, on every entry point: no line of a page or of the raw job runs
// past the page's last column (the test form also fails on a text the
// component had to cut at the edge), and a value that one page prints cut
// beside its neighbour reads the same on the other.
TEST_F(TodosLayouts, HundredCharacterValuesStayOnThePaperOfEveryEntryPoint) {
  const QString consignatario = Longo(QStringLiteral("CONSIGNATARIO")), destino = Longo(QStringLiteral("DESTINO")),
                remetente = Longo(QStringLiteral("REMETENTE")), embarcador = Longo(QStringLiteral("TRANSPORTADORA")),
                observacao = Longo(QStringLiteral("OBSERVACAO")),
                transporte = Longo(QStringLiteral("CAMINHAO"), 85) + QStringLiteral(" PLACA: VEI5678");
  ReportRows rows = ComTodasAsColunas(ReportRows().Items(24));
  for (int r = 0; r < 24; ++r)
    rows.Set(r, QStringLiteral("CONSIGNATARIO"), consignatario)
        .Set(r, QStringLiteral("DESTINO"), destino)
        .Set(r, QStringLiteral("REMETENTE"), remetente)
        .Set(r, QStringLiteral("EMBARCADOR"), embarcador)
        .Set(r, QStringLiteral("MEIO_TRANSPORTE"), transporte)
        .Set(r, QStringLiteral("OBSERVACAO_CERTIFICADO"), observacao);
  // The layouts that read their own query read these from the demo's list.
  const auto run = [&](const char* sql, std::initializer_list<Variant> values) {
    engine::Binds binds;
    int i = 0;
    for (const Variant& v : values) binds.push_back({QString::number(++i), v});
    erp.session->Execute(QString::fromLatin1(sql), binds);
  };
  run("UPDATE KESTO_FIN.CLIENTE SET RAZAO_SOCIAL = :1, CIDADE = :2", {consignatario, Longo(QStringLiteral("CIDADE"), 60)});
  run("UPDATE KESTO_FRO.EQUIPAMENTO SET DESCRICAO = :1", {Longo(QStringLiteral("CAMINHAO"))});
  run("UPDATE KESTO_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = :1", {observacao});
  const auto longos = [&](TF_CertificadoInspecao& f) {
    f.Memo1->SetText(observacao);
    f.edGrau1->SetText(QStringLiteral("-12"));
    f.edGrau2->SetText(QStringLiteral("GRAUS CELSIUS"));
  };
  for (const Layout& l : Layouts()) {
    SCOPED_TRACE(l.exportName);
    testsupport::CertificateRun r;
    if (l.standAlone) {
      testsupport::CertificateForm cf(erp, QLatin1String(l.exportName));
      std::vector<std::vector<Variant>> itens;
      for (int i = 1; i <= 24; ++i) itens.push_back({QStringLiteral("ITEM %1").arg(i), 10.0 * i, double(i), QStringLiteral("CAIXA")});
      cf.FromItems(itens, 3);
      auto& f = cf.StandAloneForm();
      for (TEdit* e : {f.EditConsignatario, f.EditDestino, f.EditRemetente, f.EditEmbarcador, f.EditPontoEmbarque,
                       f.EditEstabelecimentoOrigem})
        e->SetText(Longo(e->objectName()));
      f.EditMeioTransporte->SetText(transporte);
      f.Memo1->SetText(observacao);
      r = cf.Run(l.routine);
    } else if (l.ownQuery) {
      testsupport::CertificateForm cf(erp, QLatin1String(l.exportName));
      cf.FromHost(5003, {7004, 7005});
      longos(cf.Form());
      r = cf.Run(l.routine);
    } else {
      r = RunRoutine(QLatin1String(l.exportName), l.routine, rows, {7005}, longos);
    }
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_GE(r.pages.size(), 2u);
    EXPECT_FALSE(r.escp.isEmpty()) << r.paper.toStdString();
    EXPECT_EQ(AlemDaBorda(r), QStringList());
    EXPECT_EQ(LeiturasDiferentes(Placements(r.log)), QStringList());
  }
}

// The layouts that date the document by the emission date, typed or the
// first row's DATA_EMISSAO, and by nothing else: with neither, the day, month
// and year print empty where the dated document prints them (never today,
// never the calendar's epoch).
TEST_F(TodosLayouts, WithoutAnEmissionDateTheDateFieldsStayEmpty) {
  for (const char* name : {"ex_impressao_certificado_sanitario_dunvik", "ex_impressao_certificado_sanitario_dunvik_para",
                           "ex_impressao_guia_transito_dunvik", "ex_impressao_guia_transito_dunvik_para",
                           "ex_impressao_guia_transito_velmorad"}) {
    SCOPED_TRACE(name);
    const Layout* l = nullptr;
    for (const Layout& c : Layouts())
      if (std::string(c.exportName) == name) l = &c;
    ASSERT_NE(l, nullptr);
    ReportRows rows = ComTodasAsColunas(ReportRows().Items(3));
    const auto datada = RunRoutine(QLatin1String(name), l->routine, rows, {7005});
    ASSERT_TRUE(datada.error.isEmpty()) << datada.error.toStdString();
    std::vector<Placement> partes;
    for (const Placement& p : Placements(datada.log))
      if (p.text == QLatin1String("17") || p.text == QStringLiteral("Março") || p.text == QLatin1String("2024") ||
          p.text == QLatin1String("24"))
        partes.push_back(p);
    ASSERT_EQ(partes.size(), 3u) << datada.log.toStdString();  // day, month and year of 17/03/2024
    for (int r = 0; r < 3; ++r) rows.Set(r, QStringLiteral("DATA_EMISSAO"), Variant::Null());
    const auto semData = RunRoutine(QLatin1String(name), l->routine, rows, {7005});
    ASSERT_TRUE(semData.error.isEmpty()) << semData.error.toStdString();
    const auto log = Placements(semData.log);
    for (const Placement& p : partes) {
      const QString texto = At(log, p.page, p.line, p.column);
      EXPECT_TRUE(texto == QLatin1String("<none>") || texto.trimmed().isEmpty()) << p.line << ":" << p.column << " " << texto.toStdString();
    }
    for (const QString& hoje : {QStringLiteral("\"18\""), QStringLiteral("\"1899\""), QStringLiteral("\"Dezembro\"")})
      EXPECT_FALSE(semData.log.contains(hoje)) << semData.log.toStdString();
  }
}

}  // namespace printtest
