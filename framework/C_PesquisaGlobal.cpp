/*
 * Runs a modal search over a query supplied by the caller and hands back values of the chosen row.
 * Open shows the form; FormShow then clears the box and runs a first search, so the grid is filled
 * before the user types. A search only rebinds :WordSearch and reopens, while a title click
 * rewrites the text from its order by part on. On OK the row is copied to results_, from which
 * GetResults reads.
 */
#include "framework/C_PesquisaGlobal.h"

#include "framework/ClausulasSQL.h"
#include "platform/ui/Dialogs.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject* owner) : TForm(owner), TBarraFerramentas(this) {
  setObjectName(QStringLiteral("F_PesquisaGlobal"));
  SetCaption(QStringLiteral("Pesquisa"));
  Position = TPosition::poScreenCenter;
  SetClientSize(560, 380);
  B_OK = CriaBotaoBarra(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_Cancela = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  B_Pesquisa = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
  B_OK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  B_Cancela->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  B_Pesquisa->OnClick = Bind(this, &TF_PesquisaGlobal::B_PesquisaClick);

  Panel1 = new TPanel(this, QStringLiteral("Panel1"));
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetHeight(56);
  Panel1->SetAlign(TAlign::alTop);
  Word_Search = new TEdit(Panel1, QStringLiteral("Word_Search"));
  Word_Search->SetBounds(8, 18, 240, 22);
  RadioGroup1 = new TRadioGroup(Panel1, QStringLiteral("RadioGroup1"), QStringLiteral("Modo de Pesquisa:"));
  RadioGroup1->SetItems({QStringLiteral("Conteúdo"), QStringLiteral("Iniciado por"), QStringLiteral("Finalizado por")});
  RadioGroup1->SetColumns(3);
  RadioGroup1->SetBounds(256, 4, 296, 46);
  RadioGroup1->SetItemIndex(0);

  Query = new TQuery(this);
  Query->setObjectName(QStringLiteral("Query"));
  DataSource1 = new TDataSource(this);
  DataSource1->SetDataSet(Query);
  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->ReadOnly = true;
  DBGrid1->SetOptions(DBGrid1->Options() | dgRowSelect);
  DBGrid1->OnTitleClick = Bind(this, &TF_PesquisaGlobal::DBGrid1TitleClick);
  DBGrid1->OnDblClick = [this](TObject*) { B_OK->Click(); };

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  PopupMenu1->Add(QStringLiteral("OK1"), QStringLiteral("OK"), TextToShortCut(QStringLiteral("Enter")))->OnClick =
      [this](TObject*) { B_OK->Click(); };
  PopupMenu1->Add(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), TextToShortCut(QStringLiteral("Esc")))->OnClick =
      [this](TObject*) { B_Cancela->Click(); };
  PopupMenu = PopupMenu1;
  OnShow = Bind(this, &TF_PesquisaGlobal::FormShow);
}

Variant TF_PesquisaGlobal::Open() {
  // Cleared before the dialog shows, so after a cancel or an empty result GetResults gives Null
  // and not the previous row.
  results_.clear();
  if (ShowModal() != mrOk || !Query->Active() || Query->IsEmpty()) return Variant::Null();
  for (int i = 0; i < Query->FieldCount(); ++i) results_.push_back(Query->Fields(i)->Value());
  return GetResults(ResultField);
}

Variant TF_PesquisaGlobal::GetResults(int index) const {
  // Positions count from 1: index 1 reads results_[0], and 0 or a number past the last column
  // gives Null.
  if (index < 1 || index > int(results_.size())) return Variant::Null();
  return results_[size_t(index - 1)];
}

void TF_PesquisaGlobal::FormShow(TObject* Sender) {
  Word_Search->Clear();
  // Hiding the group does not switch it off: B_PesquisaClick still reads its item, which FormShow
  // leaves as it was.
  RadioGroup1->SetVisible(WordSearch);
  B_PesquisaClick(Sender);
  if (Word_Search->CanFocus()) FocusControl(Word_Search);
}

void TF_PesquisaGlobal::B_PesquisaClick(TObject*) {
  // With "ab " typed the bound value is "%AB%", "AB%" or "%AB", by mode. An empty box gives "%%"
  // or "%".
  const QString text = Word_Search->Text().trimmed().toUpper();
  QString value;
  switch (RadioGroup1->ItemIndex()) {
    case 1: value = text + QLatin1Char('%'); break;
    case 2: value = QLatin1Char('%') + text; break;
    default: value = QLatin1Char('%') + text + QLatin1Char('%'); break;
  }
  TCursorScope hourglass;
  Query->Close();
  Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(value);
  Query->Open();
}

// Orders by the clicked column, ascending, or descending when that ascending
// order is the one in force; a text that does not reopen is put back.
void TF_PesquisaGlobal::DBGrid1TitleClick(TObject*, TColumn* Column) {
  if (!Column) return;
  const QString old = Query->SQL.Text();
  // The values are saved before the text changes and assigned again after it, so the reopened
  // query keeps the search in force.
  const TParams values = Query->Params;
  const QString field = NomeCampoSQL(CampoDaColuna(*Column));
  const QString ascending = field + QStringLiteral(" ASC /* ORDER ASC */");
  const int at = old.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
  const QString head = at >= 0 ? old.left(at) : old;
  // For a column NOME the first click writes NOME ASC with its ORDER ASC mark; the second finds
  // that text after order by and writes DESC; the third no longer finds it and returns to ASC.
  const QString order = at >= 0 && old.mid(at).contains(ascending) ? field + QStringLiteral(" DESC /* ORDER DESC */")
                                                                  : ascending;
  TCursorScope hourglass;
  Query->SQL.SetText(head.trimmed() + QStringLiteral(" order by ") + order);
  Query->Params.AssignValues(values);
  try {
    Query->Open();
  } catch (const Exception&) {
    MessageDlg(QStringLiteral("Erro no filtro!"), TMsgDlgType::mtError, mbOK);
    Query->SQL.SetText(old);
    Query->Params.AssignValues(values);
    Query->Open();
    // The old order is showing again; Abort's silent exception ends the click without a second
    // message.
    Abort();
  }
}
