// The band engine: group breaks, sums, page breaks, stretching bands and hooks,
// read back from the produced pages.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/print/Report.h"
#include "platform/rtl/DateUtils.h"
#include "tests/print/DataSets.h"

namespace {

// Rows (NF, REC, PESO, OBS).
std::unique_ptr<TClientDataSet> boxes(const std::vector<std::tuple<int, int, double, QString>>& data) {
  // An empty remark is stored as null and not as an empty text. The tests rely on this where a
  // Count over OBS leaves rows out and where a hook asks whether the field is null.
  std::vector<std::vector<Variant>> rows;
  for (const auto& [nf, rec, peso, obs] : data)
    rows.push_back({Variant(nf), Variant(rec), Variant(peso), obs.isEmpty() ? Variant::Null() : Variant(obs)});
  return fixture::MakeDataSet({{"NF", TFieldType::ftInteger, {}},
                               {"REC", TFieldType::ftInteger, {}},
                               {"PESO", TFieldType::ftFloat, {}},
                               {"OBS", TFieldType::ftString, {}}},
                              rows);
}

// A two-level report whose every band prints one line of text.
void twoLevel(TReport& r, TDataSet* rows) {
  // Margins and boxes are in millimetres. The group added first is the outer one, so REC breaks
  // inside NF. Each text box is 4 mm high in a 5 mm band and gives one item, which keeps the page
  // text to one line per band.
  r.Page.Margins = {10, 10, 10, 10};
  auto& nf = r.AddGroup("NF");
  nf.Header(5).AddExpr({0, 0, 100, 4}, [](const TReportContext& c) { return "NF " + c.Text("NF"); });
  auto& nff = nf.Footer(5);
  nff.AddExpr({0, 0, 40, 4}, [](const TReportContext& c) { return "fim NF " + c.Text("NF"); });
  // The same sum stands in both group footers and in the summary, each over its own range of rows.
  // A Count without a field counts rows; with a field it counts those where the field is not null.
  nff.AddCalc({40, 0, 30, 4}, TCalcKind::Sum, "PESO", "#,0.000");
  nff.AddCalc({70, 0, 20, 4}, TCalcKind::Count, {});
  auto& rec = r.AddGroup("REC");
  rec.Header(5).AddExpr({5, 0, 100, 4}, [](const TReportContext& c) { return "REC " + c.Text("REC"); });
  auto& recf = rec.Footer(5);
  recf.AddExpr({5, 0, 35, 4}, [](const TReportContext& c) { return "fim REC " + c.Text("REC"); });
  recf.AddCalc({40, 0, 30, 4}, TCalcKind::Sum, "PESO", "#,0.000");
  recf.AddCalc({70, 0, 20, 4}, TCalcKind::Average, "PESO", "#,0.00");
  recf.AddCalc({90, 0, 20, 4}, TCalcKind::Max, "PESO", "0.0");
  r.Detail(5).AddField({40, 0, 30, 4}, "PESO", "#,0.000");
  auto& s = r.Summary(5);
  s.AddLabel({0, 0, 40, 4}, "Total Geral");
  s.AddCalc({40, 0, 30, 4}, TCalcKind::Sum, "PESO", "#,0.000");
  s.AddCalc({70, 0, 20, 4}, TCalcKind::Count, "OBS");  // counts the rows with a remark
  // The report gets a plain pointer while the caller keeps ownership, so the dataset must outlive
  // the Prepare call.
  r.SetDataSet(rows);
}

// Reception 10 adds 1000.5 and 2000.25 to 3000.75; the average 1500.375 prints as 1.500,38 and the
// largest, 2000.25, as 2000,3, halves being rounded up. Reception 11 occurs under both invoices,
// and the outer break must close it although its own key does not change; otherwise 3.125 and 4
// would fall into one group.
TEST(ReportEngine, GroupsBreakOnTheirKeysWithSumsCountsAndAverages) {
  auto rows = boxes({{1, 10, 1000.5, {}},
                     {1, 10, 2000.25, "x"},
                     {1, 11, 3.125, {}},
                     {2, 11, 4, "y"},  // same reception number under another invoice: a new group
                     {2, 12, 1, {}},
                     {2, 12, 2, {}}});
  TReport r;
  twoLevel(r, rows.get());
  // The dataset is moved before the scroll counter is attached, so that this move is not counted.
  // Row 4 is neither the first nor the last, which shows that the position is really restored and
  // not just left at one end.
  rows->SetRecNo(4);
  int scrolls = 0;
  rows->AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
  const TReportDocument doc = r.Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  EXPECT_EQ(doc.PageText(0).toStdString(),
            "NF 1\n"
            "REC 10\n"
            "1.000,500\n"
            "2.000,250\n"
            "fim REC 10 3.000,750 1.500,38 2000,3\n"
            "REC 11\n"
            "3,125\n"
            "fim REC 11 3,125 3,13 3,1\n"
            "fim NF 1 3.003,875 3\n"
            "NF 2\n"
            "REC 11\n"
            "4,000\n"
            "fim REC 11 4,000 4,00 4,0\n"
            "REC 12\n"
            "1,000\n"
            "2,000\n"
            "fim REC 12 3,000 1,50 2,0\n"
            "fim NF 2 7,000 3\n"
            "Total Geral 3.010,875 2");
  // The report walked the dataset itself and put it back where it was.
  EXPECT_GT(scrolls, 6);
  EXPECT_EQ(rows->RecNo(), 4);
  EXPECT_FALSE(rows->ControlsDisabled());
}

TEST(ReportEngine, EmptyRowsPrintTheSummaryWithZerosAndNoGroups) {
  // A dataset without rows prints no detail and no group bands, while sums and counts in the
  // summary come out as zero. That differs from having no dataset, where the detail band is laid
  // out once.
  auto rows = boxes({});
  TReport r;
  twoLevel(r, rows.get());
  EXPECT_EQ(r.Prepare().PageText(0).toStdString(), "Total Geral 0,000 0");

  TReport noRows;  // no dataset at all: the detail band prints once
  noRows.Detail(5).AddLabel({0, 0, 50, 4}, "Sem dados");
  EXPECT_EQ(noRows.Prepare().PageText(0).toStdString(), "Sem dados");
}

// A long report over several pages: headers and footers on every page, the
// body never runs into the footer, page numbers know the count.
TEST(ReportEngine, PagesBreakBetweenBandsWithHeadersFootersAndPageCount) {
  std::vector<std::tuple<int, int, double, QString>> data;
  // Whole-number division forms the groups: the invoice changes after 50 rows and the reception
  // after 25, giving 3 invoices and 5 receptions. The weights run from 1 to 120, so a row lost or
  // counted twice at a page break changes the total.
  for (int i = 0; i < 120; ++i) data.emplace_back(1 + i / 50, 100 + i / 25, i + 1, QString());
  auto rows = boxes(data);
  TReport r;
  twoLevel(r, rows.get());
  r.Groups()[0]->ReprintHeaderOnNewPage = true;
  r.PageHeader(8).AddLabel({0, 0, 100, 5}, "Cabeçalho");
  auto& footer = r.PageFooter(6);
  footer.AddSystem({0, 1, 60, 4}, TSysField::PageNofM, "Página %1 de %2");
  // A sum in the page footer starts anew on each page. Its format has no thousands separator, so
  // the test can turn the last word of the page back into a number.
  footer.AddCalc({100, 1, 40, 4}, TCalcKind::Sum, "PESO", "0");  // this page's rows

  const TReportDocument doc = r.Prepare();
  // The body is 297 - 20 - 8 - 6 = 263 mm high. The bands need at least 120 * 5 for the rows, 30
  // for the invoices, 50 for the receptions and 5 for the summary, 685 mm in all, which does not
  // fit on two pages.
  ASSERT_GE(doc.PageCount(), 3);
  double all = 0;
  for (int p = 0; p < doc.PageCount(); ++p) {
    const QStringList lines = doc.PageText(p).split('\n');
    EXPECT_EQ(lines.first(), "Cabeçalho");
    const QStringList last = lines.last().split(' ');
    EXPECT_EQ(last.mid(0, 4).join(' '), QStringLiteral("Página %1 de %2").arg(p + 1).arg(doc.PageCount()));
    all += last.last().toDouble();
    // The invoice's header is shown again on a page that continues it.
    if (p > 0) {
      EXPECT_TRUE(lines[1].startsWith("NF")) << "page " << p + 1 << ": " << lines[1].toStdString();
    }
    // Body items end above the footer.
    const double footerTop = 297 - 10 - 6;
    for (const auto& it : doc.Pages[size_t(p)].items)
      if (it.text != "Cabeçalho" && !it.text.startsWith("Página") && it.rect.top() < footerTop - 0.01) {
        EXPECT_LE(it.rect.bottom(), footerTop + 1e-6) << it.text.toStdString();
      }
  }
  EXPECT_EQ(all, 120 * 121 / 2);  // the page sums add up to the whole
}

TEST(ReportEngine, StretchingTextGrowsItsBandAndPushesTheNextOnesDown) {
  const QString longText =
      "Conferir a pesagem da balança de recepção e emitir a nota fiscal complementar da diferença apurada "
      "no recebimento físico das caixas.";
  // A long remark and a short one, so that the growth of the first row must not carry over to the
  // second. Each row gives three items in the order they were added: weight, remark, frame.
  auto rows = boxes({{1, 1, 1, longText}, {1, 1, 2, "curto"}});
  TReport r;
  auto& d = r.Detail(5);
  d.AddField({0, 0, 20, 4}, "PESO", "0");
  d.AddField({30, 0, 40, 4}, "OBS").SetStretch();
  auto& box = d.AddBox({0, 0, 80, 5}, 0.1);
  box.StretchWithBand = true;
  r.SetDataSet(rows.get());
  const TReportDocument doc = r.Prepare();
  const auto& items = doc.Pages[0].items;
  ASSERT_EQ(items.size(), 6u);
  const TPageItem& obs1 = items[1];
  const TPageItem& box1 = items[2];
  const TPageItem& peso2 = items[3];
  // The box was 4 mm high, so more than 12 mm means the text wrapped onto further lines. A
  // stretched text wraps and is not clipped, since its box has grown to hold it.
  EXPECT_GT(obs1.rect.height(), 3 * 4.0);  // several lines
  EXPECT_TRUE(obs1.flags & Qt::TextWordWrap);
  EXPECT_FALSE(obs1.clip);
  // The band keeps the 1 mm it had below the text; its frame grows with it.
  EXPECT_NEAR(box1.rect.bottom(), obs1.rect.bottom() + 1, 1e-6);
  EXPECT_NEAR(peso2.rect.top(), box1.rect.bottom(), 1e-6);  // the next row starts below
  EXPECT_NEAR(items[4].rect.height(), 4.0, 1e-6);             // a short text keeps its height
}

TEST(ReportEngine, HooksSetTextsHideBandsAndSeeTheDevice) {
  auto rows = boxes({{1, 1, 5, "ABC1234"}, {1, 1, 6, {}}});
  TReport r;
  TRLabel& company = r.TitleBand(6).AddLabel({0, 0, 100, 5}, "?");
  // The caption is changed when the run starts, before the title band is laid out, so the question
  // mark does not reach the page.
  r.BeforePrint = [&company](TReport&) { company.Caption = "(01) FRIGORÍFICO"; };
  TReportBand& d = r.Detail(5);
  d.AddField({0, 0, 20, 4}, "PESO", "0");
  // These references are used by the hook long after more items were added, so a band must not
  // move its items in memory when it grows.
  TRLabel& plateLabel = d.AddLabel({30, 0, 30, 4}, "Placa Veículo :");
  TRDBText& plate = d.AddField({60, 0, 30, 4}, "OBS");
  // The dataset stands on the row being laid out.
  d.BeforePrint = [&](TReportBand&, const TReportContext&) {
    // Visible stays as it was last set, so the hook writes it for both outcomes. If it only hid
    // the items, a row with a plate after one without would lose its plate.
    const bool hasPlate = !rows->FieldByName("OBS")->IsNull();
    plateLabel.Visible = hasPlate;
    plate.Visible = hasPlate;
  };
  TReportBand& hidden = r.Summary(5);
  hidden.AddLabel({0, 0, 20, 4}, "oculto");
  hidden.BeforePrint = [](TReportBand& b, const TReportContext&) { b.Visible = false; };
  std::vector<TReportDevice> devices;
  r.AfterPrint = [&devices](TReport&, TReportDevice d) { devices.push_back(d); };
  r.SetDataSet(rows.get());

  const TReportDocument doc = r.Prepare();
  EXPECT_EQ(doc.PageText(0).toStdString(), "(01) FRIGORÍFICO\n5 Placa Veículo : ABC1234\n6");
  EXPECT_TRUE(devices.empty());  // laying out is not printing
  // The device becomes known here, when the finished document is reported as printed. The document
  // passes it on to the report's AfterPrint hook, so the report must still exist at this point.
  doc.Printed(TReportDevice::PdfFile);
  EXPECT_EQ(devices, std::vector<TReportDevice>{TReportDevice::PdfFile});
}

TEST(ReportEngine, AFailingHookEndsTheRunAndReleasesTheDataSet) {
  auto rows = boxes({{1, 1, 5, {}}, {1, 1, 6, {}}, {1, 1, 7, {}}});
  // The dataset starts on row 3 and the hook throws on row 2. Ending on row 3 with the controls
  // enabled proves that the cleanup also runs when the exception leaves Prepare.
  rows->Last();
  TReport r;
  r.Detail(5).BeforePrint = [](TReportBand&, const TReportContext& ctx) {
    if (ctx.Value("PESO").AsInteger() == 6) throw Exception("falhou");
  };
  r.SetDataSet(rows.get());
  EXPECT_THROW(r.Prepare(), Exception);
  EXPECT_FALSE(rows->ControlsDisabled());
  EXPECT_EQ(rows->RecNo(), 3);
}

TEST(ReportEngine, AClosedDataSetIsOpenedForTheRunAndClosedAgain) {
  TClientDataSet ds;
  ds.FieldDefs.Add("PESO", TFieldType::ftFloat);
  ds.CreateDataSet();
  ds.AppendRecord({Variant(2.5)});
  ds.AppendRecord({Variant(3.0)});
  ds.Close();  // an in-memory dataset keeps its rows only while open
  TReport r;
  r.Summary(5).AddCalc({0, 0, 30, 4}, TCalcKind::Count, {});
  r.SetDataSet(&ds);
  // Closing dropped both rows, so the count is 0 and not 2. The check is about the state: the run
  // may open a closed dataset but must leave it closed.
  EXPECT_EQ(r.Prepare().PageText(0).toStdString(), "0");
  EXPECT_FALSE(ds.Active());
}

TEST(ReportEngine, GroupsCanStartNewPages) {
  auto rows = boxes({{1, 1, 1, {}}, {1, 1, 2, {}}, {2, 1, 3, {}}, {3, 1, 4, {}}});
  TReport r;
  auto& g = r.AddGroup("NF");
  // The break comes between groups and not before the first one, so three invoices give three
  // pages with no blank page in front. Each page starts with its invoice's header.
  g.NewPage = true;
  g.Header(5).AddField({0, 0, 20, 4}, "NF");
  r.Detail(5).AddField({20, 0, 20, 4}, "PESO", "0");
  r.SetDataSet(rows.get());
  const TReportDocument doc = r.Prepare();
  ASSERT_EQ(doc.PageCount(), 3);
  EXPECT_EQ(doc.PageText(0).toStdString(), "1\n1\n2");
  EXPECT_EQ(doc.PageText(2).toStdString(), "3\n4");
}

TEST(ReportEngine, PicturesKeepTheirProportionsAndBadBlobsChangeNothing) {
  // The picture is four times as wide as high. In a box of 40 by 20 mm the width limits it, so it
  // is placed at 40 by 10 mm, with 5 mm left free above and below.
  QImage wide(200, 50, QImage::Format_RGB32);
  wide.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  wide.save(&buf, "PNG");

  TReport r;
  TRImage& logo = r.PageHeader(20).AddImage({0, 0, 40, 20});
  ASSERT_TRUE(logo.LoadFromBlob(png));
  // A blob that cannot be read returns false and leaves the earlier picture in place. An empty
  // blob is a valid answer for no picture: it returns true and clears the image, so the band then
  // prints nothing.
  EXPECT_FALSE(logo.LoadFromBlob("not a picture"));
  EXPECT_EQ(logo.Picture.width(), 200);  // still the logo
  const TReportDocument doc = r.Prepare();
  ASSERT_EQ(doc.Pages[0].items.size(), 1u);
  const QRectF placed = doc.Pages[0].items[0].rect;
  EXPECT_NEAR(placed.width(), 40, 1e-6);
  EXPECT_NEAR(placed.height(), 10, 1e-6);
  EXPECT_NEAR(placed.top(), 10 + 5, 1e-6);  // centred in its box below the margin

  EXPECT_TRUE(logo.LoadFromBlob({}));  // no logo: nothing printed
  EXPECT_TRUE(r.Prepare().Pages[0].items.empty());
}

TEST(ReportEngine, SystemFieldsUseTheWorkstationClockAndFormats) {
  // Fixing the clock makes the printed date and time predictable. It is shared by the whole
  // process and must be reset at the end; the check before the reset is an EXPECT, which lets the
  // test go on to it after a mismatch.
  Clock::Set(EncodeDateTime(2024, 3, 7, 14, 5, 9, 0));
  TReport r;
  auto& t = r.TitleBand(5);
  t.AddSystem({0, 0, 30, 4}, TSysField::Date);
  t.AddSystem({40, 0, 30, 4}, TSysField::Time);
  // Quoted text in a date format is printed as it stands, and nn are the minutes, mm being the
  // month. In the page field %2 stands for the page count, here 1.
  t.AddSystem({80, 0, 60, 4}, TSysField::DateTime, "'Emissão: 'dd/mm/yy hh:nn");
  t.AddSystem({150, 0, 30, 4}, TSysField::PageCount, "de %2");
  EXPECT_EQ(r.Prepare().PageText(0).toStdString(), "07/03/2024 14:05:09 Emissão: 07/03/24 14:05 de 1");
  Clock::Reset();
}

TEST(ReportEngine, TextWiderThanItsBoxIsClippedNotSpilled) {
  TReport r;
  // Without SetStretch a text keeps its box, here 10 mm wide, and is marked to be clipped at its
  // edge so that it cannot run into the column beside it. The short text fits and needs no
  // clipping.
  r.TitleBand(5).AddLabel({0, 0, 10, 4}, "Uma descrição longa demais para a coluna");
  r.TitleBand().AddLabel({20, 0, 60, 4}, "curta");
  const TReportDocument doc = r.Prepare();
  const auto& items = doc.Pages[0].items;
  EXPECT_TRUE(items[0].clip);
  EXPECT_FALSE(items[1].clip);
}

}  // namespace
