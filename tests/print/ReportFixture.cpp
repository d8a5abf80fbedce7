/*
 * Generates repeatable reception data, lays a grouped weight report over it and sums the same data
 * separately, so that printed totals can be checked against figures computed outside the report.
 * DivergenceRows derives each row from its index and delivers the rows already ordered by invoice
 * and reception, the order in which the report nests its two groups. BuildDivergenceReport binds
 * such a dataset to the caller's report, while TotalsOf reads the dataset directly. Field names
 * link the three: a column renamed in the data must also be renamed in the bands and the sums.
 */
#include "tests/print/ReportFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace fixture {

namespace {

// Code and description in UTF-8, hence the fromUtf8 calls where they are read. The row generator
// cycles through them with a literal modulus of 6, so adding or removing a product means changing
// that number too.
const char* const kProducts[][2] = {
    {"10234", "Coxão mole bovino congelado"},
    {"10512", "Lombo suíno resfriado"},
    {"11020", "Picanha maturada à vácuo"},
    {"12007", "Fígado bovino congelado"},
    {"13150", "Costela suína em tiras"},
    {"14003", "Acém bovino sem osso"},
};

}  // namespace

// Both group sizes are divisors and must not be zero. Receptions nest cleanly only when
// rowsPerInvoice is a multiple of rowsPerReception; with 20 and 15, reception 881 would cover rows
// 15 to 29 and straddle two invoices. A rowCount of 0 gives a dataset with columns and no rows.
std::unique_ptr<TClientDataSet> DivergenceRows(int rowCount, int rowsPerInvoice, int rowsPerReception) {
  const std::vector<Column> columns{
      {"NOTA_ENTRADA", TFieldType::ftInteger, "Nota Fiscal"},
      {"SERIE", TFieldType::ftString, "Série"},
      {"ID_RECEPCAO_PRODUTO", TFieldType::ftInteger, "Recepção"},
      {"CODIGO_PRODUTO", TFieldType::ftString, "Produto"},
      {"DESCRICAO_MATERIAL", TFieldType::ftString, "Descrição"},
      {"TOLERANCIA", TFieldType::ftFloat, "Tolerância"},
      {"QTDE_NOTA", TFieldType::ftInteger, "Qtde Nota"},
      {"PESO_NOTA", TFieldType::ftFloat, "Peso Nota"},
      {"PESO_RECEPCAO", TFieldType::ftFloat, "Peso Recepção"},
      {"DIFERENCA_PESO", TFieldType::ftFloat, "Diferença"},
      {"COMO_RESOLVER", TFieldType::ftString, "Resolução"},
  };
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < rowCount; ++i) {
    // Integer division makes the numbers step in blocks: with the default sizes, row 25 belongs to
    // invoice 45101 and reception 882.
    const int invoice = 45100 + i / rowsPerInvoice;
    const int reception = 880 + i / rowsPerReception;
    const auto& product = kProducts[i % 6];
    // All the weights are multiples of 0.125, which a double holds exactly, so sums do not depend
    // on the order of addition. Row 8 gives 1000 + 196 + 0.125 = 1196.125.
    const double pesoNota = 1000.0 + (i * 137 % 900) + (i % 7) * 0.125;
    // The received weight lies between 4.5 below and 2.25 above the invoiced one. Row 8 gives
    // 1196.125 + 1.875 = 1198, row 10 gives no difference at all.
    const double pesoRecepcao = pesoNota - ((i * 31 % 19) - 6) * 0.375;
    const double tolerancia = 0.5 + (i % 4) * 0.25;
    QString resolver;
    // Tested before the weights, because row 4 is also short and would otherwise get the brief
    // text. Rows 4, 13, 22 and so on carry the long one; row 0, received overweight, ends up with
    // Null.
    if (i % 9 == 4)
      resolver = QStringLiteral("Emitir nota fiscal complementar da diferença de peso e conferir a pesagem "
                                "da balança de recepção antes do encerramento.");
    else if (pesoRecepcao < pesoNota)
      resolver = QStringLiteral("Devolução ao fornecedor");
    // The values must stand in the order of the columns above. The difference is received minus
    // invoiced, so a shortage is negative.
    rows.push_back({Variant(invoice), Variant(QStringLiteral("1")), Variant(reception),
               Variant(QString::fromUtf8(product[0])), Variant(QString::fromUtf8(product[1])), Variant(tolerancia),
               Variant(10 + i % 5), Variant(pesoNota), Variant(pesoRecepcao), Variant(pesoRecepcao - pesoNota),
               resolver.isEmpty() ? Variant::Null() : Variant(resolver)});
  }
  return MakeDataSet(columns, rows);
}

Totals TotalsOf(TDataSet& rows, const QString& field, const Variant& value) {
  Totals t;
  // An index of -1 switches the filter off, which is how an empty field name comes to mean all
  // rows.
  const int fieldIndex = field.isEmpty() ? -1 : rows.FieldByName(field)->Index();
  auto at = [&rows](int row, const char* name) { return rows.ValueAt(row, rows.FieldByName(name)->Index()); };
  for (int r = 0; r < rows.RecordCount(); ++r) {
    if (fieldIndex >= 0 && !(rows.ValueAt(r, fieldIndex) == value)) continue;
    t.pesoNota += at(r, "PESO_NOTA").AsDouble();
    t.pesoRecepcao += at(r, "PESO_RECEPCAO").AsDouble();
    t.diferenca += at(r, "DIFERENCA_PESO").AsDouble();
    ++t.rows;
  }
  return t;
}

QByteArray LogoPng() {
  QImage logo(240, 96, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so the background must be filled before drawing.
  logo.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is encoded below.
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(150, 20, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(8, 8, 80, 80));
    p.setBrush(QColor(30, 60, 120));
    p.drawRect(QRectF(104, 28, 128, 40));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  return bytes;
}

void BuildDivergenceReport(TReport& r, TDataSet* rows) {
  r.Title = QStringLiteral("Relatório de Divergências da Recepção Física");
  r.Page.Orientation = TReportOrientation::Landscape;
  r.Page.Margins = {8, 8, 8, 8};
  // Read after orientation and margins are set, since it follows from them: 297 - 8 - 8.
  const double width = r.Page.PrintableWidth();  // 281 mm

  // Columns: left edge and width (mm).
  struct Col {
    double x, w;
  };
  // Shared by titles, detail fields and sums, which keeps them aligned when a column moves. The
  // last column takes what is left, 281 - 192 = 89 mm, and starts 3 mm after the right-aligned
  // numbers instead of the usual 1 mm.
  const Col produto{0, 16}, descricao{17, 62}, tolerancia{80, 20}, pesoNota{101, 30}, pesoRec{132, 30},
      diferenca{163, 26}, resolucao{192, width - 192};

  TReportBand& header = r.PageHeader(21.5);
  // The 30 x 12 mm box has the 2.5 to 1 proportions of the 240 x 96 picture.
  header.AddImage({0, 0, 30, 12}).LoadFromBlob(LogoPng());
  header.AddLabel({34, 0, 200, 7}, r.Title).SetPointSize(13).SetBold();
  header.AddLabel({width - 20, 0, 20, 5}, QStringLiteral("EST11")).AlignRight();
  header.AddLabel({34, 7.5, 20, 4.5}, QStringLiteral("Período:")).SetBold();
  header.AddLabel({54, 7.5, 80, 4.5}, QStringLiteral("01/03/2024 à 31/03/2024"));
  header.AddLabel({140, 7.5, 20, 4.5}, QStringLiteral("Empresa:")).SetBold();
  header.AddLabel({160, 7.5, 100, 4.5}, QStringLiteral("01 - FRIGORÍFICO SÃO JOSÉ LTDA"));
  header.AddRule(14, 0.3);
  auto title = [&header](const Col& c, const QString& text, bool right) {
    auto& l = header.AddLabel({c.x, 15.5, c.w, 5}, text);
    l.SetBold();
    if (right) l.AlignRight();
  };
  title(produto, QStringLiteral("Produto"), false);
  title(descricao, QStringLiteral("Descrição"), false);
  title(tolerancia, QStringLiteral("Tolerância"), true);
  title(pesoNota, QStringLiteral("Nota Fiscal Kg"), true);
  title(pesoRec, QStringLiteral("Recepção Kg"), true);
  title(diferenca, QStringLiteral("Diferença Kg"), true);
  title(resolucao, QStringLiteral("Resolução"), false);
  header.AddRule(21, 0.3);

  TReportGroup& invoice = r.AddGroup(QStringLiteral("NOTA_ENTRADA"));
  invoice.ReprintHeaderOnNewPage = true;
  TReportBand& ih = invoice.Header(6);
  ih.AddLabel({0, 1, 22, 4.5}, QStringLiteral("Nota Fiscal:")).SetBold();
  ih.AddField({22, 1, 25, 4.5}, QStringLiteral("NOTA_ENTRADA")).SetBold();
  ih.AddLabel({50, 1, 12, 4.5}, QStringLiteral("Série:")).SetBold();
  ih.AddField({62, 1, 10, 4.5}, QStringLiteral("SERIE"));
  TReportBand& ifoot = invoice.Footer(7);
  ifoot.AddRule(0.5, 0.2);
  // An expression rather than a label, because the invoice number is known only while the report
  // runs.
  ifoot.AddExpr({0, 1.5, 80, 4.5}, [](const TReportContext& ctx) {
         return QStringLiteral("Total da Nota Fiscal %1:").arg(ctx.Text(QStringLiteral("NOTA_ENTRADA")));
       }).SetBold();

  TReportGroup& reception = r.AddGroup(QStringLiteral("ID_RECEPCAO_PRODUTO"));
  TReportBand& rh = reception.Header(5.5);
  rh.AddLabel({6, 0.8, 28, 4.5}, QStringLiteral("Recepção Física:"));
  rh.AddField({34, 0.8, 20, 4.5}, QStringLiteral("ID_RECEPCAO_PRODUTO"));
  rh.AddLabel({60, 0.8, 26, 4.5}, QStringLiteral("Divergências:"));
  rh.AddExpr({86, 0.8, 100, 4.5}, [](const TReportContext&) { return QStringLiteral("Peso divergente"); });
  TReportBand& rf = reception.Footer(6);
  rf.AddLine({pesoNota.x, 0.4}, {diferenca.x + diferenca.w, 0.4}, 0.15);
  rf.AddLabel({descricao.x, 1, 60, 4.5}, QStringLiteral("Total da Recepção:"));

  TReportBand& d = r.Detail(4.6);
  d.AddField({produto.x, 0.5, produto.w, 4}, QStringLiteral("CODIGO_PRODUTO"));
  d.AddField({descricao.x, 0.5, descricao.w, 4}, QStringLiteral("DESCRICAO_MATERIAL"));
  d.AddField({tolerancia.x, 0.5, tolerancia.w, 4}, QStringLiteral("TOLERANCIA"), QStringLiteral("#,0.00%"))
      .AlignRight();
  d.AddField({pesoNota.x, 0.5, pesoNota.w, 4}, QStringLiteral("PESO_NOTA"), QStringLiteral("#,0.0000")).AlignRight();
  d.AddField({pesoRec.x, 0.5, pesoRec.w, 4}, QStringLiteral("PESO_RECEPCAO"), QStringLiteral("#,0.000"))
      .AlignRight();
  d.AddField({diferenca.x, 0.5, diferenca.w, 4}, QStringLiteral("DIFERENCA_PESO"), QStringLiteral("#,0.000"))
      .AlignRight();
  // This column receives the long resolution text, so it is the one detail field set to stretch.
  d.AddField({resolucao.x, 0.5, resolucao.w, 4}, QStringLiteral("COMO_RESOLVER")).SetStretch();

  // The same sums under the weight columns of each footer and the summary.
  auto sums = [&](TReportBand& band, double top, bool bold) {
    // The formats repeat those of the detail fields, including the fourth decimal of the invoice
    // weight.
    for (const auto& [col, field, fmt] :
         {std::tuple{pesoNota, "PESO_NOTA", "#,0.0000"}, std::tuple{pesoRec, "PESO_RECEPCAO", "#,0.000"},
          std::tuple{diferenca, "DIFERENCA_PESO", "#,0.000"}}) {
      auto& c = band.AddCalc({col.x, top, col.w, 4.5}, TCalcKind::Sum, QString::fromLatin1(field),
                             QString::fromLatin1(fmt));
      c.AlignRight();
      if (bold) c.SetBold();
    }
  };
  // Each top equals that of the label in the same band (1, 1.5 and 2.5). The PDF test looks for
  // label and sums on one text line, so they must move together.
  sums(rf, 1, false);
  sums(ifoot, 1.5, true);
  TReportBand& summary = r.Summary(9);
  summary.AddRule(1, 0.4);
  summary.AddLabel({0, 2.5, 38, 5}, QStringLiteral("Total Geral")).SetBold();
  // Counts rows, hence no field name; 40 rows print as "40 itens".
  summary.AddCalc({40, 2.5, 38, 5}, TCalcKind::Count, {}, QStringLiteral("0 'itens'"));
  sums(summary, 2.5, true);

  TReportBand& footer = r.PageFooter(6);
  footer.AddRule(0.5, 0.3);
  footer.AddLabel({0, 1.5, 90, 4}, QStringLiteral("QUORVANE - Sistemas Corporativos"));
  footer.AddLabel({110, 1.5, 60, 4}, QStringLiteral("Usuário: EXPEDICAO"));
  // In this mask mm is the month and nn the minutes; quoted text is printed as it stands.
  footer.AddSystem({width - 90, 1.5, 50, 4}, TSysField::DateTime, QStringLiteral("'Emissão: 'dd/mm/yyyy hh:nn"));
  footer.AddSystem({width - 35, 1.5, 35, 4}, TSysField::PageNofM, QStringLiteral("Página %1 de %2")).AlignRight();

  r.SetDataSet(rows);
}

}  // namespace fixture
