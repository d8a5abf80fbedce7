/*
 * Lists the accounting inconsistencies in a read-only grid and prints them. The constructor builds
 * the query, the grid and the report, with grid and report reading the same query. FormCreate
 * later works out the company and period texts, and they reach the report's labels only when a
 * print starts. The report must therefore be printed after FormCreate has run, or its header stays
 * blank.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/U_KESTO.h"

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QObject* owner)
    : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  SetCaption(QStringLiteral("Inconsistências Contábeis"));
  SetClientSize(780, 420);

  Q_Inconsistencia = new TQuery(this);
  Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
  // DESCRICAO holds the first 250 characters of the error for the grid, while the report prints
  // DESCRICAO_ERRO in full.
  Q_Inconsistencia->SQL.SetText(QStringLiteral(
      "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO,\n"
      "       SUBSTR(DESCRICAO_ERRO, 1, 250) DESCRICAO\n"
      "  FROM KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO\n"
      " ORDER BY DATA, ESPECIE"));
  DS_Inconsistencia = new TDataSource(this);
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

  B_Imprime = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprimir as inconsistências"));
  B_Imprime->OnClick = Bind(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

  cxGrid1 = new TDBGrid(this, QStringLiteral("cxGrid1"));
  cxGrid1->SetAlign(TAlign::alClient);
  cxGrid1->SetOptions(cxGrid1->Options() & ~dgEditing);
  cxGrid1->ReadOnly = true;
  cxGrid1->SetDataSource(DS_Inconsistencia);
  cxGrid1->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60);
  cxGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 120);
  cxGrid1->AddColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 90);
  cxGrid1->AddColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 80);
  cxGrid1->AddColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 90);
  cxGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
  cxGrid1->SetShowFooter(true);
  const int total = cxGrid1->AddSummary(QStringLiteral("CODIGO_EMPRESA"), TSummaryKind::skCount);
  // The handler receives the count already formatted and puts the prefix before it: 12 rows show
  // as "Total: 12".
  cxGrid1->Summaries(total).OnGetText = [](TGridSummary&, QString& text) { text = QStringLiteral("Total: ") + text; };

  // Must come after Q_Inconsistencia is created, since the report is bound to it there.
  CriarRelatorio();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresaAtual().AsDouble());
  // The server's date is read once, so both ends of the period are the same day.
  const QString hoje = DateToStr(RetornaDataServidor());
  sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject*) {
  TPrintOptions options = PrintOptions;
  // The dialog is forced only when neither an output file nor a printer is named. With either one
  // set, ShowDialog keeps the value it has in PrintOptions. The change is made on a copy, so the
  // next click decides afresh.
  if (options.OutputFile.isEmpty() && options.PrinterName.isEmpty()) options.ShowDialog = true;
  options.Parent = this;
  Relatorio->Print(options);
}

// Both labels are created empty because their texts do not exist yet when the constructor builds
// the report. The pointers lead into Relatorio's header band, so a rebuilt report must set them
// again.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TReport&) {
  lblEmpresa_->Caption = sEmpresaContabil;
  lblPeriodo_->Caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::CriarRelatorio() {
  Relatorio = std::make_unique<TReport>();
  TReport& r = *Relatorio;
  r.Title = QStringLiteral("Relação Inconsistências Contabilização");
  r.BeforePrint = [this](TReport& rep) { RelatorioBeforePrint(rep); };
  r.SetDataSet(Q_Inconsistencia);

  // Columns in millimetres across the 190 mm of an A4 page.
  struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    const char* formato;
  };
  // This one table places both headings and fields, so they stay aligned. Each column starts 1 mm
  // after the previous one ends: Empresa covers 0 to 14 and Espécie starts at 15. Chave, at 167
  // with width 23, ends exactly at 190. A change of width must shift the columns to its right.
  static const Coluna colunas[] = {
      {"Empresa", "CODIGO_EMPRESA", 0, 14, ""}, {"Espécie", "ESPECIE", 15, 22, ""},
      {"Documento", "DOCUMENTO", 38, 26, ""},    {"Descrição", "DESCRICAO_ERRO", 65, 82, ""},
      {"Data", "DATA", 148, 18, "dd/mm/yyyy"},   {"Chave", "CHAVE", 167, 23, ""},
  };

  TReportBand& header = r.PageHeader(30);
  header.AddLabel({0, 0, 190, 7}, r.Title).SetBold().SetPointSize(12).AlignCenter();
  header.AddLabel({0, 10, 18, 5}, QStringLiteral("Empresa:")).SetBold();
  lblEmpresa_ = &header.AddLabel({19, 10, 120, 5}, QString());
  header.AddLabel({0, 16, 18, 5}, QStringLiteral("Período:")).SetBold();
  lblPeriodo_ = &header.AddLabel({19, 16, 120, 5}, QString());
  header.AddRule(23);
  // Titles hold accented letters and are decoded as UTF-8; the headings take 24 to 29 mm, between
  // the rules at 23 and 29.5.
  for (const Coluna& c : colunas) header.AddLabel({c.x, 24, c.w, 5}, QString::fromUtf8(c.titulo)).SetBold();
  header.AddRule(29.5);

  TReportBand& detail = r.Detail(5);
  for (const Coluna& c : colunas) {
    TRDBText& t = detail.AddField({c.x, 0.5, c.w, 4.5}, QLatin1String(c.campo), QString::fromLatin1(c.formato));
    // The full error text can exceed one line of its 82 mm column, so this field alone may
    // stretch.
    if (QLatin1String(c.campo) == QLatin1String("DESCRICAO_ERRO")) t.SetStretch();
  }

  TReportBand& footer = r.PageFooter(8);
  footer.AddRule(1);
  footer.AddLabel({0, 2, 90, 5}, QStringLiteral("Kesto - Sistemas Corporativos - RB"));
  footer.AddLabel({110, 2, 16, 5}, QStringLiteral("Emissão:"));
  footer.AddSystem({126, 2, 30, 5}, TSysField::Date, QStringLiteral("dd/mm/yyyy"));
  footer.AddLabel({165, 2, 10, 5}, QStringLiteral("Pag.:"));
  footer.AddSystem({175, 2, 15, 5}, TSysField::PageNumber).AlignRight();
}
