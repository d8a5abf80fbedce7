/*
 * Asks for a path and a format and passes the export to a hidden helper, the print form in
 * FormImpressao. That form is created in FormCreate and released in FormDestroy, so saving works
 * only between the two. Q_Registro feeds the Excel export and ppRelatorio the PDF one; both start
 * null and are not assigned in this class, so the opener has to supply them.
 */
#include "framework/U_RelatorioExportar.h"

#include "platform/print/Report.h"

// Extensions are compared without regard to case, and the 5 characters removed are ".xlsx":
// "Lista.XLSX" gives "Lista.pdf". Any other ending is kept, so "lista.xls" gives "lista.xls.pdf".
QString CaminhoPdf(const QString& caminho) {
  if (caminho.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return caminho;
  if (caminho.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
    return caminho.left(caminho.size() - 5) + QStringLiteral(".pdf");
  return caminho + QStringLiteral(".pdf");
}

TF_RelatorioExportar::TF_RelatorioExportar(QObject* owner) : TF_Consult_Form5(owner) {
  setObjectName(QStringLiteral("F_RelatorioExportar"));
  SetCaption(QStringLiteral("Exportar"));
  SetClientSize(470, 150);
  B_Localiza->SetCaption(QStringLiteral("&Salvar"));
  B_Localiza->SetHint(QStringLiteral("Salvar"));
  // The consult form's other buttons have no work here.
  b_detalhe->Hide();
  b_imprime->Hide();

  Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Caminho"));
  Label1->SetBounds(12, 52, 80, 16);
  caminho = new TEdit(this, QStringLiteral("caminho"));
  caminho->SetBounds(12, 70, 410, 22);
  b_arquivo = new TSpeedButton(this, QStringLiteral("b_arquivo"), QStringLiteral("..."));
  b_arquivo->SetBounds(426, 70, 30, 22);
  b_arquivo->SetHint(QStringLiteral("Escolher o arquivo"));
  Label2 = new TLabel(this, QStringLiteral("Label2"), QStringLiteral("Formato"));
  Label2->SetBounds(12, 100, 80, 16);
  cxComboFormaExportar = new TComboBox(this, QStringLiteral("cxComboFormaExportar"));
  cxComboFormaExportar->SetStyle(TComboBoxStyle::csDropDownList);
  cxComboFormaExportar->SetItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
  cxComboFormaExportar->SetBounds(12, 118, 150, 22);

  SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));
  SaveDialog1->DefaultExt = QStringLiteral("xlsx");
  SaveDialog1->Filter = QStringLiteral("Excel (*.xlsx)|*.xlsx|PDF (*.pdf)|*.pdf");

  b_arquivo->OnClick = Bind(this, &TF_RelatorioExportar::b_arquivoClick);
  B_Localiza->OnClick = Bind(this, &TF_RelatorioExportar::B_LocalizaClick);
  OnShow = Bind(this, &TF_RelatorioExportar::FormShow);
  OnDestroy = Bind(this, &TF_RelatorioExportar::FormDestroy);
}

// FormDestroy normally has cleared the pointer by now, and QPointer also turns null if the
// application deleted the form first, so it is not freed twice.
TF_RelatorioExportar::~TF_RelatorioExportar() {
  if (FormImpressao) FormImpressao->Free();
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
  TF_Consult_Form5::FormCreate(Sender);
  FormImpressao = Application().CreateForm<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormDestroy(TObject*) {
  if (FormImpressao) FormImpressao->Free();
  FormImpressao = nullptr;
}

void TF_RelatorioExportar::FormShow(TObject*) { cxComboFormaExportar->SetItemIndex(0); }

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
  if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
  TF_Consult_Form5::B_LocalizaClick(Sender);
  // Trimming makes a path of blanks count as empty, which is refused with a message and the focus
  // back on the field.
  const QString destino = caminho->Text().trimmed();
  if (destino.isEmpty()) {
    MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
               TMsgDlgType::mtInformation, mbOK);
    FocusControl(caminho);
    return;
  }
  // The format is recognised by its text, so these words must match the items given to the combo
  // box in the constructor. Only the PDF path goes through CaminhoPdf.
  if (cxComboFormaExportar->Text() == QStringLiteral("PDF"))
    FormImpressao->exportar_pdf(ppRelatorio, CaminhoPdf(destino));
  else if (cxComboFormaExportar->Text() == QStringLiteral("Excel"))
    FormImpressao->exportar_excel2(Q_Registro, destino);
}
