/*
 * Builds the browse window's tool bar, pop-up menu and main query, and keeps the commands in step
 * with the data. Showing the form creates an empty criteria set, reads the permissions and opens
 * the query; opening, posting and deleting each lead to Ativa_Desativa_Botoes, which works out the
 * enabled state from the NO_ flags and from whether there is a row. The filter command carries
 * criteria between Q_Criterio_Filtro2 and a dialog that lives for one click and rewrites
 * MainTable's SQL itself. The insert, edit and delete handlers are empty here, so a descendant has
 * to supply them.
 */
#include "framework/C_EntryGrid5.h"

#include <QScopeGuard>

#include "framework/C_DetailGrid5.h"
#include "framework/ClausulasSQL.h"
#include "framework/U_Listagem5.h"

TF_EntryGrid5::TF_EntryGrid5(QObject* owner) : TF_Global_Form5(owner) {
  SetBorderStyle(TBorderStyle::bsSizeable);
  SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  SetClientSize(760, 460);

  Template_Panel1 = new TPanel(this, QStringLiteral("Template_Panel1"));
  Template_Panel1->SetBevelOuter(TBevelCut::bvNone);
  // The height is taken from Panel_ToolBar before that panel moves inside and fills this one.
  Template_Panel1->SetHeight(Panel_ToolBar->Height());
  Template_Panel1->SetAlign(TAlign::alTop);
  Panel_ToolBar->SetParent(Template_Panel1);
  Panel_ToolBar->SetAlign(TAlign::alClient);

  B_Novo = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
  B_Altera = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                            QStringLiteral("Altera o registro corrente"));
  B_Exclui = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                            QStringLiteral("Exclui o registro corrente"));
  B_Localiza = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                              QStringLiteral("Localiza um registro"));
  B_Pesquisa_Principal = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                                        QStringLiteral("Localiza um registro"));
  B_Pesquisa_Principal->Hide();
  B_Filtro = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
  B_Print = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprime relatório de conferência"));
  B_Sair = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  // The handlers are bound as pointers to virtual members, so a descendant's override runs without
  // being bound again.
  B_Novo->OnClick = Bind(this, &TF_EntryGrid5::B_NovoClick);
  B_Altera->OnClick = Bind(this, &TF_EntryGrid5::B_AlteraClick);
  B_Exclui->OnClick = Bind(this, &TF_EntryGrid5::B_ExcluiClick);
  B_Localiza->OnClick = Bind(this, &TF_EntryGrid5::B_LocalizaClick);
  B_Filtro->OnClick = Bind(this, &TF_EntryGrid5::B_FiltroClick);
  B_Print->OnClick = Bind(this, &TF_EntryGrid5::B_PrintClick);
  B_Sair->OnClick = Bind(this, &TF_EntryGrid5::B_SairClick);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  auto item = [this](const char* name, const char* caption, const char* shortCut, TToolButton* button) {
    TMenuItem* it = PopupMenu1->Add(QLatin1String(name), QString::fromUtf8(caption), TextToShortCut(QLatin1String(shortCut)));
    // A menu item clicks its button instead of calling the handler, so both ways in run whatever
    // the button's OnClick holds.
    it->OnClick = [button](TObject*) { button->Click(); };
    return it;
  };
  Novo1 = item("Novo1", "&Novo", "Ins", B_Novo);
  Altera1 = item("Altera1", "&Altera", "Alt+Enter", B_Altera);
  Exclui1 = item("Exclui1", "&Exclui", "Ctrl+Del", B_Exclui);
  Filtro1 = item("Filtro1", "&Filtro", "Ctrl+F", B_Filtro);
  Imprime1 = item("Imprime1", "&Imprime", "Ctrl+P", B_Print);
  Sair1 = item("Sair1", "&Sair", "Alt+F4", B_Sair);
  PopupMenu = PopupMenu1;

  MainTable = new TQuery(this);
  MainTable->setObjectName(QStringLiteral("MainTable"));
  // With cached updates a posted change stays in the query's cache until it is applied, which the
  // record form does inside its transaction through UPD_MainTable.
  MainTable->CachedUpdates = true;
  UPD_MainTable = new TUpdateSQL(this);
  UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
  MainTable->SetUpdateObject(UPD_MainTable);
  MainTable->AfterOpen = Bind(this, &TF_EntryGrid5::MainTableAfterOpen);
  MainTable->AfterPost = Bind(this, &TF_EntryGrid5::MainTableAfterPost);
  MainTable->AfterDelete = Bind(this, &TF_EntryGrid5::MainTableAfterDelete);
  DS_MainTable = new TDataSource(this);
  DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
  DS_MainTable->SetDataSet(MainTable);
  Q_Criterio_Filtro2 = new TClientDataSet(this);
  Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));

  siLang_F_EntryGrid5 = new TLangTable(this, QStringLiteral("siLang_F_EntryGrid5"));
  siLang_F_EntryGrid5->AddString(QStringLiteral("IDS_0"), QStringLiteral("Listagem "), QStringLiteral("Listado"),
                                 QStringLiteral("Report"));

  OnShow = Bind(this, &TF_EntryGrid5::FormShow);
  OnClose = Bind(this, &TF_EntryGrid5::FormClose);
  OnDestroy = Bind(this, &TF_EntryGrid5::FormDestroy);
  OnKeyPress = Bind(this, &TF_EntryGrid5::FormKeyPress);
}

TF_EntryGrid5::~TF_EntryGrid5() {
  // The datasets' handlers point at this form: none may run once it is being
  // taken apart.
  MainTable->AfterOpen = MainTable->AfterPost = MainTable->AfterDelete = nullptr;
}

void TF_EntryGrid5::FormShow(TObject*) {
  CriaCriterios(*Q_Criterio_Filtro2);
  // Lets waiting messages, such as painting, run before the database calls below hold up the
  // window.
  Application().ProcessMessages();
  // The permissions must be known before Open, because AfterOpen already enables the buttons from
  // them.
  const TPermissoes p = LePermissoes();
  NO_Insert = p.NO_Insert;
  NO_Update = p.NO_Update;
  NO_Delete = p.NO_Delete;
  MainTable->Open();
  // Repeats the update for a show in which AfterOpen did not run.
  Ativa_Desativa_Botoes();
}

// Only the criteria go here; MainTable stays open until FormDestroy. The next FormShow creates the
// criteria set again, empty.
void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(TObject*) { MainTable->Close(); }

void TF_EntryGrid5::FormKeyPress(TObject*, QChar& Key) { EnterAsTab(Key, kEnterNavegacao); }

void TF_EntryGrid5::MainTableAfterOpen(TDataSet&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(TDataSet&) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(TDataSet&) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::B_NovoClick(TObject*) {}
void TF_EntryGrid5::B_AlteraClick(TObject*) {}
void TF_EntryGrid5::B_ExcluiClick(TObject*) {}

void TF_EntryGrid5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

void TF_EntryGrid5::B_FiltroClick(TObject*) {
  F_FiltroGlobal2 = TForm::Create<TF_FiltroGlobal2>(this);
  // The guard also runs when Filtro leaves by an exception, such as the Abort after an invalid
  // date, so the dialog is freed and the pointer is null again.
  const auto libera = qScopeGuard([this] {
    F_FiltroGlobal2->Free();
    F_FiltroGlobal2 = nullptr;
  });
  // The dialog works on its own copy, which starts with the last accepted criteria. The copy goes
  // back only on OK, so a cancelled or refused filter leaves Q_Criterio_Filtro2 as it was.
  CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
  F_FiltroGlobal2->Filtro(*MainTable);
  if (F_FiltroGlobal2->OK) CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick(TObject*) {
  if (!Grid && !cxGridTV && !cxGridBandTV) return;
  TF_Listagem5 listagem;
  // When more than one grid is set, Grid wins over cxGridTV, and cxGridTV over cxGridBandTV.
  if (Grid) listagem.CriaRelatorio(Grid);
  else if (cxGridTV) listagem.CriaRelatorio(cxGridTV);
  else listagem.CriaRelatorio(cxGridBandTV);
  listagem.QRLabel1->Caption = siLang_F_EntryGrid5->GetText(QStringLiteral("IDS_0")) + Caption();
  listagem.Preview(this);
}

void TF_EntryGrid5::B_SairClick(TObject*) { Close(); }

void TF_EntryGrid5::CliqueTitulo(TObject* Sender, TColumn* Column) {
  OrdenaPorTitulo(Sender, Column, TMarcaWhere::QuandoTextoSemWhere);
}

void TF_EntryGrid5::CliqueTituloCxGrid(TDBGrid* pGrid, TColumn* Column) {
  if (!pGrid) return;
  // Without a clicked column the grid's selected one is sorted.
  TColumn* column = Column ? Column : pGrid->SelectedColumn();
  if (!column) return;
  // The present mark decides the new direction: an ascending column becomes DESC, while a
  // descending or unsorted one becomes ASC.
  const bool ascending = column->SortOrder == TSortOrder::soAscending;
  TQuery& query = QueryDaColuna(*column);
  const QString field = CampoDaColuna(*column);
  OrdenaQuery(query, LinhaOrderBy(field, ascending ? QStringLiteral("DESC") : QStringLiteral("ASC")),
              TMarcaWhere::QuandoTextoSemWhere);
  // The header is marked after the query was sorted, so an error in OrdenaQuery leaves the old
  // mark, and the next click tries the same direction again.
  MarcaOrdemColuna(pGrid, field, ascending ? TSortOrder::soDescending : TSortOrder::soAscending);
}

// B_Altera does not depend on NO_Update: the record form opens the record read-only when updating
// is forbidden, so the command still serves for viewing.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  B_Novo->SetEnabled(!NO_Insert);
  const bool hasRecord = MainTable->Active() && !MainTable->IsEmpty();
  auto set = [](TToolButton* b, bool on) {
    // A button that is not visible keeps the enabled state it had.
    if (b->Visible()) b->SetEnabled(on);
  };
  set(B_Altera, hasRecord);
  set(B_Print, hasRecord);
  set(B_Exclui, hasRecord && !NO_Delete);
  // The menu items copy the buttons' state, so this has to come after the buttons are set.
  Novo1->Enabled = B_Novo->Enabled();
  Altera1->Enabled = B_Altera->Enabled();
  Exclui1->Enabled = B_Exclui->Enabled();
  Imprime1->Enabled = B_Print->Enabled();
}
