/*
 * Builds the preview window in code and drives one TReportViewer from it. Both Execute overloads
 * lead to the one that takes a document, which keeps it, hands it to the viewer and runs the form
 * modally. The page buttons and the page box send commands to the viewer, and its PageChanged and
 * StatusChanged signals write the outcome back to the page box and the status line. Printing uses
 * the same stored document, so it needs no second pass over the report's data.
 */
#include "framework/U_Preview.h"

#include <QVBoxLayout>

#include "framework/FormularioTemporario.h"
#include "platform/print/Report.h"

namespace {

// The left edge counts from the group box. With a width of 28, the pairs at 8 and 38 and at 156
// and 186 leave 2 pixels between their buttons and a gap from 66 to 156 for the page box.
TSpeedButton* BotaoPagina(QWidget* parent, const QString& name, const QString& caption, const QString& hint, int left) {
  auto* b = new TSpeedButton(parent, name, caption);
  b->SetBounds(left, 16, 28, 24);
  b->SetHint(hint);
  b->SetFlat(true);
  b->Font().SetBold(true);
  return b;
}

}  // namespace

TF_Preview::TF_Preview(QObject* owner) : TF_Global_Form5(owner) {
  setObjectName(QStringLiteral("F_Preview"));
  SetCaption(QStringLiteral("Visualização"));
  SetBorderStyle(TBorderStyle::bsSizeable);
  SetWindowState(TWindowState::wsMaximized);
  SetClientSize(900, 640);

  B_Sair = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  B_Imprime = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprimir o relatório"));

  Panel_Navegacao = new TPanel(this, QStringLiteral("Panel_Navegacao"));
  Panel_Navegacao->SetBevelOuter(TBevelCut::bvNone);
  Panel_Navegacao->SetHeight(50);
  Panel_Navegacao->SetAlign(TAlign::alTop);

  GroupBox_Paginacao = new TGroupBox(Panel_Navegacao, QStringLiteral("GroupBox_Paginacao"), QStringLiteral("Paginação"));
  GroupBox_Paginacao->SetBounds(6, 2, 222, 46);
  SpeedButton3 = BotaoPagina(GroupBox_Paginacao, QStringLiteral("SpeedButton3"), QStringLiteral("|<"),
                             QStringLiteral("Primeira página"), 8);
  SpeedButton4 = BotaoPagina(GroupBox_Paginacao, QStringLiteral("SpeedButton4"), QStringLiteral("<"),
                             QStringLiteral("Página anterior"), 38);
  // The page box is a child of the form itself, placed over its group: the
  // form's focus and keys then reach the edit, not the group around it.
  NumEdit1 = new TNumEdit(this);
  NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
  NumEdit1->SetDecimals(0);
  NumEdit1->resize(80, 22);
  NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
  SpeedButton5 = BotaoPagina(GroupBox_Paginacao, QStringLiteral("SpeedButton5"), QStringLiteral(">"),
                             QStringLiteral("Próxima página"), 156);
  SpeedButton6 = BotaoPagina(GroupBox_Paginacao, QStringLiteral("SpeedButton6"), QStringLiteral(">|"),
                             QStringLiteral("Última página"), 186);

  GroupBox_Zoom = new TGroupBox(Panel_Navegacao, QStringLiteral("GroupBox_Zoom"), QStringLiteral("Zoom"));
  GroupBox_Zoom->SetBounds(234, 2, 180, 46);
  AdrockComboBox1 = new TComboBox(GroupBox_Zoom, QStringLiteral("AdrockComboBox1"));
  AdrockComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  // ApplyZoomChoice receives only the index of the chosen item, so the items must stay in the
  // order PreviewZoomChoices gives them.
  AdrockComboBox1->SetItems(PreviewZoomChoices());
  AdrockComboBox1->SetBounds(8, 17, 164, 22);

  Panel_Status = new TPanel(this, QStringLiteral("Panel_Status"));
  Panel_Status->SetBevelOuter(TBevelCut::bvLowered);
  Panel_Status->SetHeight(22);
  Panel_Status->SetAlign(TAlign::alBottom);
  L_Status = new TLabel(Panel_Status, QStringLiteral("L_Status"));
  L_Status->SetBounds(8, 3, 400, 16);

  Panel_Visualizador = new TPanel(this, QStringLiteral("Panel_Visualizador"));
  Panel_Visualizador->SetBevelOuter(TBevelCut::bvNone);
  Panel_Visualizador->SetAlign(TAlign::alClient);
  ppViewer1 = new TReportViewer(Panel_Visualizador);
  ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
  // The layout without margins makes the viewer fill its panel and follow its size.
  auto* layout = new QVBoxLayout(Panel_Visualizador);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ppViewer1);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Imprime1 = PopupMenu1->Add(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), TextToShortCut(QStringLiteral("Ctrl+P")));
  Irparapgina1 = PopupMenu1->Add(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                 TextToShortCut(QStringLiteral("Ctrl+G")));
  Zoom1 = PopupMenu1->Add(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), TextToShortCut(QStringLiteral("Ctrl+Z")));
  Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("Sair"), TextToShortCut(QStringLiteral("Esc")));
  PopupMenu = PopupMenu1;

  OpcoesImpressao.ShowDialog = true;

  B_Sair->OnClick = Bind(this, &TF_Preview::B_SairClick);
  B_Imprime->OnClick = Bind(this, &TF_Preview::B_ImprimeClick);
  SpeedButton3->OnClick = Bind(this, &TF_Preview::SpeedButton3Click);
  SpeedButton4->OnClick = Bind(this, &TF_Preview::SpeedButton4Click);
  SpeedButton5->OnClick = Bind(this, &TF_Preview::SpeedButton5Click);
  SpeedButton6->OnClick = Bind(this, &TF_Preview::SpeedButton6Click);
  AdrockComboBox1->OnChange = Bind(this, &TF_Preview::AdrockComboBox1Change);
  Imprime1->OnClick = Bind(this, &TF_Preview::Imprime1Click);
  Irparapgina1->OnClick = Bind(this, &TF_Preview::Irparapgina1Click);
  Zoom1->OnClick = Bind(this, &TF_Preview::Zoom1Click);
  Sair1->OnClick = Bind(this, &TF_Preview::Sair1Click);
  NumEdit1->OnEnter = [this](QObject*) { NumEdit1Enter(); };
  NumEdit1->OnExit = [this](QObject*) { NumEdit1Exit(); };
  NumEdit1->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) { NumEdit1KeyDown(Key, Shift); };
  connect(ppViewer1, &TReportViewer::PageChanged, this, [this](int page) { ppViewer1PageChange(page); });
  connect(ppViewer1, &TReportViewer::StatusChanged, this, [this](const QString& s) { ppViewer1StatusChange(s); });
  OnShow = Bind(this, &TF_Preview::FormShow);
}

void TF_Preview::Execute(TReport* Report) {
  if (!Report) throw Exception(QStringLiteral("Não há relatório para visualizar."));
  // The report is turned into pages once, here. The form keeps only the resulting document, not
  // the report, so Report is not used again after this call.
  auto documento = std::make_shared<const TReportDocument>(Report->Prepare());
  documento->Printed(TReportDevice::Screen);
  Execute(std::move(documento));
}

void TF_Preview::Execute(std::shared_ptr<const TReportDocument> Documento) {
  // The form shares ownership of the pages, which keeps them alive for B_ImprimeClick even when
  // the caller drops its own reference.
  documento_ = std::move(Documento);
  ppViewer1->SetDocument(documento_);
  // The page box and the status line are filled directly, so they are right at opening even if
  // binding the document raised no signal.
  ppViewer1PageChange(ppViewer1->CurrentPage());
  ppViewer1StatusChange(ppViewer1->StatusText());
  ShowModal();
}

// NumEdit1 belongs to the form while its slot lies in the group box, so the slot's corner is
// translated to form coordinates. With the group at (6, 2) in the navigation panel, the point (70,
// 17) lies at (76, 19) in that panel. The box then spans 70 to 150 in the group, between the
// buttons ending at 66 and starting at 156. Raising it keeps the panel, its sibling, from covering
// it.
void TF_Preview::ColocaCaixaPagina() {
  NumEdit1->move(GroupBox_Paginacao->mapTo(this, QPoint(70, 17)));
  NumEdit1->raise();
}

void TF_Preview::resizeEvent(QResizeEvent* e) {
  TF_Global_Form5::resizeEvent(e);
  // A new size can move the navigation panel, and no layout carries the page box along, so it is
  // placed again.
  ColocaCaixaPagina();
}

void TF_Preview::FormShow(TObject*) {
  ColocaCaixaPagina();
  Executed = false;
  AdrockComboBox1->SetItemIndex(0);
  // Applied explicitly, so that viewer and list agree at each showing without relying on
  // SetItemIndex to raise OnChange.
  ApplyZoomChoice(*ppViewer1, 0);
}

void TF_Preview::NumEdit1Enter() {
  // The pages are produced before the preview shows; the first visit of the
  // page box in a showing marks them as produced for it.
  if (!Executed) Executed = true;
}

// Leaving the box and pressing Enter both end here. The value has 0 decimals, so the cast to int
// drops nothing the user sees.
void TF_Preview::NumEdit1Exit() { ppViewer1->GotoPage(int(NumEdit1->Value())); }

void TF_Preview::NumEdit1KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    // Setting Key to 0 marks it as consumed. Enter thus jumps to the page while the focus stays in
    // the box.
    Key = 0;
    NumEdit1Exit();
    return;
  }
  // The remaining keys are offered to the viewer first, so pages can be turned from inside the
  // box. A key the viewer declines keeps its value and goes on to the edit.
  if (ppViewer1->HandleNavigationKey(Key, Shift)) Key = 0;
}

// Only enter, exit and key events of the box are wired, so writing the value here does not send
// the viewer to a page again.
void TF_Preview::ppViewer1PageChange(int Page) { NumEdit1->SetValue(Page); }

void TF_Preview::ppViewer1StatusChange(const QString& Status) { L_Status->SetCaption(Status); }

void TF_Preview::AdrockComboBox1Change(TObject*) {
  ApplyZoomChoice(*ppViewer1, AdrockComboBox1->ItemIndex());
  // Focus goes back to the page box because its key handler is what passes navigation keys to the
  // viewer.
  FocusControl(NumEdit1);
}

void TF_Preview::SpeedButton3Click(TObject*) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(TObject*) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(TObject*) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(TObject*) { ppViewer1->LastPage(); }

void TF_Preview::B_ImprimeClick(TObject*) {
  // Before the first Execute there is no document, and the button does nothing.
  if (!documento_) return;
  // Parent is set on a copy, so OpcoesImpressao stays as its owner configured it.
  TPrintOptions opcoes = OpcoesImpressao;
  opcoes.Parent = this;
  PrintReportDocument(*documento_, opcoes);
}

void TF_Preview::B_SairClick(TObject*) { Close(); }
// The menu item presses the toolbar button, so both take the same path.
void TF_Preview::Imprime1Click(TObject*) { B_Imprime->Click(); }
void TF_Preview::Irparapgina1Click(TObject*) { FocusControl(NumEdit1); }
void TF_Preview::Zoom1Click(TObject*) { FocusControl(AdrockComboBox1); }
void TF_Preview::Sair1Click(TObject*) { B_Sair->Click(); }

void UsaTF_PreviewNaVisualizacao() {
  SetPreviewPresenter([](std::shared_ptr<const TReportDocument> documento, QWidget*) {
    // Each preview gets its own form. Execute returns only when the window closes, so the
    // temporary holder outlives the showing.
    FormularioTemporario<TF_Preview> f(Application().CreateForm<TF_Preview>());
    f->Execute(std::move(documento));
  });
}
