/*
 * Shows the caller's SELECT in a grid and returns one column of the row the user picks. Abre wraps
 * that SELECT as a subquery followed by a WHERE marker and an ORDER BY marker, opens it with the
 * caller's values and runs the dialog. B_LocalizaClick replaces what stands between the markers
 * with one condition on the chosen field and reopens, binding the typed text as a parameter. The
 * options in variante_ decide whether ROWID is hidden and whether a search may confirm by itself,
 * and have to be set before Constroi runs.
 */
#include "framework/C_PesquisaGlobal5.h"

#include <QScopeGuard>
#include <algorithm>

#include "framework/ClausulasSQL.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

// Reserved for the search: Predicado writes this name into the condition, B_LocalizaClick binds it
// and Abre refuses it from callers.
const QString kParametro = QStringLiteral("PESQUISA");

QStringList OperadoresPesquisa() {
  return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
          QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
          QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

bool EhRowid(const QString& name) { return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0; }

}  // namespace

// Splits a search into SQL text and the value to bind: "Iniciado" with AB gives LIKE :PESQUISA and
// AB%. Only operators listed here reach the SQL text; another one throws.
TF_PesquisaGlobal5::TPredicado TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) {
  const QString p = QLatin1Char(':') + kParametro + QLatin1Char(' ');
  if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE ") + p, valor + QLatin1Char('%')};
  if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + valor};
  if (operador == QLatin1String("Contendo"))
    return {QStringLiteral("LIKE ") + p, QLatin1Char('%') + valor + QLatin1Char('%')};
  for (const char* op : {"=", "<", "<=", ">", ">=", "<>"})
    if (operador == QLatin1String(op)) return {operador + QLatin1Char(' ') + p, valor};
  throw Exception(QStringLiteral("Operador de pesquisa inválido: ") + operador);
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject* owner)
    : TF_PesquisaGlobal5(owner, TVariante{OperadoresPesquisa(), true, true}) {}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject* owner, const TVariante& variante) : TForm(owner), TBarraFerramentas(this), variante_(variante) {
  Constroi();
}

void TF_PesquisaGlobal5::Constroi() {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
  SetCaption(QStringLiteral("Pesquisa "));
  Position = TPosition::poScreenCenter;
  SetBorderIcons(biSystemMenu);
  SetClientSize(620, 400);
  B_OK = CriaBotaoBarra(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_Cancela = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  B_Localiza = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                              QStringLiteral("Localiza um registro"));
  B_Tabela = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
  B_Tabela->Hide();
  B_OK->OnClick = Bind(this, &TF_PesquisaGlobal5::B_OKClick);
  B_Cancela->OnClick = Bind(this, &TF_PesquisaGlobal5::B_CancelaClick);
  B_Localiza->OnClick = Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);

  Query = new TQuery(this);
  Query->setObjectName(QStringLiteral("Query"));
  Query->AfterOpen = Bind(this, &TF_PesquisaGlobal5::QueryAfterOpen);
  DataSource1 = new TDataSource(this);
  DataSource1->SetDataSet(Query);

  Panel1 = new TPanel(this, QStringLiteral("Panel1"));
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetHeight(58);
  Panel1->SetAlign(TAlign::alTop);
  Word_Search = new TEdit(Panel1, QStringLiteral("Word_Search"));
  Word_Search->SetBounds(8, 6, 250, 22);
  Word_Search->OnChange = Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
  Word_Search->OnKeyDown = Bind(this, &TF_PesquisaGlobal5::Word_SearchKeyDown);
  ComboBox1 = new TComboBox(Panel1, QStringLiteral("ComboBox1"));
  ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox1->SetBounds(266, 6, 190, 22);
  ComboBox2 = new TComboBox(Panel1, QStringLiteral("ComboBox2"));
  ComboBox2->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox2->SetItems(variante_.operadores);
  ComboBox2->SetBounds(464, 6, 110, 22);
  RadioMaiuscula = new TRadioButton(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
  RadioMaiuscula->SetBounds(8, 34, 100, 18);
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = new TRadioButton(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
  RadioMinuscula->SetBounds(112, 34, 100, 18);
  RadioIdentico = new TRadioButton(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
  RadioIdentico->SetBounds(216, 34, 100, 18);

  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->ReadOnly = true;
  DBGrid1->SetOptions(DBGrid1->Options() | dgRowSelect);
  DBGrid1->OnTitleClick = Bind(this, &TF_PesquisaGlobal5::DBGrid1TitleClick);
  DBGrid1->OnDblClick = Bind(this, &TF_PesquisaGlobal5::DBGrid1DblClick);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  Pesquisar1 = PopupMenu1->Add(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), TextToShortCut(QStringLiteral("F3")));
  OK1 = PopupMenu1->Add(QStringLiteral("OK1"), QStringLiteral("OK"), TextToShortCut(QStringLiteral("Enter")));
  Cancela1 = PopupMenu1->Add(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), TextToShortCut(QStringLiteral("Esc")));
  Pesquisar1->OnClick = Bind(this, &TF_PesquisaGlobal5::Pesquisar1Click);
  OK1->OnClick = Bind(this, &TF_PesquisaGlobal5::OK1Click);
  Cancela1->OnClick = Bind(this, &TF_PesquisaGlobal5::Cancela1Click);
  PopupMenu = PopupMenu1;
  // Enter is also the shortcut of OK1 in the form's menu, so the box has a menu of its own in
  // which Enter searches.
  PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
  Localizar1 = PopupMenu2->Add(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), TextToShortCut(QStringLiteral("Enter")));
  Localizar1->OnClick = Bind(this, &TF_PesquisaGlobal5::Localizar1Click);
  Word_Search->PopupMenu = PopupMenu2;

  OnShow = Bind(this, &TF_PesquisaGlobal5::FormShow);
  // No change event has come yet, so the handler is called by hand; the empty box leaves the
  // search button disabled.
  Word_SearchChange(Word_Search);
}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString& OrderField, const TValoresPesquisa& Valores) {
  return Abre(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField, Valores);
}

Variant TF_PesquisaGlobal5::Abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString& OrderField, const TValoresPesquisa& Valores) {
  style_ = Style;
  Query->Close();
  // As a subquery the caller's SELECT exposes its result columns by name, so a condition can also
  // test a computed column by its alias. Nothing stands between the markers yet, so the first
  // opening is unfiltered.
  QStringList text{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), kClausulaWhere, kClausulaOrderBy};
  if (!OrderField.trimmed().isEmpty()) text << LinhaOrderBy(OrderField.trimmed());
  Query->SQL = text;
  // Fresh parameters: nothing of an earlier call is bound again, so a
  // parameter this call gives no value stops the query.
  Query->Params.ParseSQL(Query->SQL.Text());
  for (const TValorPesquisa& v : Valores) {
    if (v.Nome.compare(kParametro, Qt::CaseInsensitive) == 0)
      throw Exception(QStringLiteral("O parâmetro :%1 é da própria pesquisa.").arg(kParametro));
    Query->ParamByName(v.Nome).SetValue(v.Valor);
  }
  // Set before Open, so from here on the query is closed on each way out, a failed opening
  // included. The value returned at the end is read before the guard runs.
  const auto fecha = qScopeGuard([this] { Query->Close(); });
  Query->Open();

  const bool wordSearch = Style == pgWordSearch;
  B_Localiza->SetVisible(wordSearch);
  Panel1->SetVisible(wordSearch);
  Pesquisar1->Enabled = wordSearch;
  if (wordSearch) {
    QStringList fields = Query->FieldNames();
    ComboBox1->SetItems(fields);
    // DefaultField counts ROWID as well, so it is applied to the full list and the field is found
    // again by name after the removal. With ROWID, CODIGO, NOME and DefaultField 3, index 2 picks
    // NOME, which then stands at index 1 of the shorter list.
    ComboBox1->SetItemIndex(DefaultField - 1);
    if (variante_.ocultaRowid) {
      const QString chosen = ComboBox1->Text();
      fields.erase(std::remove_if(fields.begin(), fields.end(), EhRowid), fields.end());
      ComboBox1->SetItems(fields);
      ComboBox1->SetItemIndex(EhRowid(chosen) ? -1 : int(fields.indexOf(chosen)));
    }
    ComboBox2->SetItemIndex(DefaultOperator - 1);
  }

  if (ShowModal() != mrOk || !Query->Active() || Query->IsEmpty()) return Variant::Null();
  // Hidden columns count too, so ROWID can be the one returned.
  if (ResultField < 1 || ResultField > Query->FieldCount())
    throw Exception(QStringLiteral("Campo de retorno %1 inexistente na pesquisa").arg(ResultField));
  return Query->Fields(ResultField - 1)->Value();
}

void TF_PesquisaGlobal5::FormShow(TObject*) {
  if (style_ == pgWordSearch) {
    FocusControl(Word_Search);
    // The box keeps the text of the last search between calls; selected, it is replaced by the
    // first key typed.
    Word_Search->SelectAll();
  } else {
    FocusControl(DBGrid1);
  }
}

// Runs after every opening, the searches included, since fields and grid columns may have been
// made anew.
void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet& DataSet) {
  if (!variante_.ocultaRowid) return;
  for (int i = 0; i < DataSet.FieldCount(); ++i)
    if (EhRowid(DataSet.Fields(i)->FieldName())) DataSet.Fields(i)->Visible = false;
  for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
    if (EhRowid(DBGrid1->Columns(i)->FieldName)) DBGrid1->Columns(i)->Visible = false;
  DBGrid1->LayoutChanged();
}

void TF_PesquisaGlobal5::B_LocalizaClick(TObject*) {
  {
    TCursorScope hourglass;
    // The work is done on a copy, so a missing field or an unknown operator throws with the
    // query's text unchanged.
    QStringList lines = Query->SQL.Lines();
    int where = UltimaLinhaCom(lines, kClausulaWhere);
    const int order = UltimaLinhaCom(lines, kClausulaOrderBy);
    // Drops the old WHERE marker and condition, so a new search replaces the last one; the order
    // lines stay. With a one-line SELECT the markers are at indexes 3 and 4 at first: 3 is erased,
    // and the two inserts below put the marker at 3 and the condition at 4, with ORDER BY at 5.
    if (where >= 0 && order > where) lines.erase(lines.begin() + where, lines.begin() + order);
    if (where < 0) where = order >= 0 ? order : int(lines.size());

    const QString campo = ComboBox1->Text();
    TField* field = campo.isEmpty() ? nullptr : Query->FindField(campo);
    if (!field) throw Exception(QStringLiteral("Escolha o campo da pesquisa."));
    QString column = NomeCampoSQL(field->FieldName());
    QString value = Word_Search->Text().trimmed();
    // Column and value are folded alike: silva typed with Maiúsculas compares Upper(NOME) with
    // SILVA, so Silva is found too. Idêntico leaves both as they are.
    if (RadioMaiuscula->Checked()) {
      column = QStringLiteral("Upper(") + column + QLatin1Char(')');
      value = value.toUpper();
    } else if (RadioMinuscula->Checked()) {
      column = QStringLiteral("Lower(") + column + QLatin1Char(')');
      value = value.toLower();
    }
    const TPredicado predicado = Predicado(ComboBox2->Text(), value);
    lines.insert(where, QStringLiteral("WHERE ") + column + QLatin1Char(' ') + predicado.sql);
    lines.insert(where, kClausulaWhere);
    Query->SQL = lines;
    Query->ParamByName(kParametro).SetAsString(predicado.valor);
    Query->Open();
  }
  if (!variante_.decideSozinha) return;
  // One row is confirmed at once. With two or more the dialog stays open on the first row and
  // Abort's silent exception ends the click; with none it simply stays open.
  const int rows = Query->RecordCount();
  if (rows == 1) {
    B_OK->Click();
  } else if (rows >= 2) {
    Query->First();
    Abort();
  }
}

void TF_PesquisaGlobal5::Pesquisar1Click(TObject*) { B_Localiza->Click(); }

// Reached by Enter in the box. If the search returns normally, the focus moves to the grid for
// choosing a row.
void TF_PesquisaGlobal5::Localizar1Click(TObject*) {
  B_Localiza->Click();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject*) { B_Localiza->SetEnabled(!Word_Search->Text().isEmpty()); }

void TF_PesquisaGlobal5::Word_SearchKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) B_Localiza->Click();
}

void TF_PesquisaGlobal5::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobal5::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
// The menu items and the double click press the buttons, so a handler put on a button serves them
// as well.
void TF_PesquisaGlobal5::OK1Click(TObject*) { B_OK->Click(); }
void TF_PesquisaGlobal5::Cancela1Click(TObject*) { B_Cancela->Click(); }
void TF_PesquisaGlobal5::DBGrid1DblClick(TObject*) { B_OK->Click(); }

// Unlike the title click of TF_PesquisaGlobal, this one does not flip: repeated clicks on a column
// ask for the same order, marked as ascending.
void TF_PesquisaGlobal5::DBGrid1TitleClick(TObject* Sender, TColumn* Column) {
  if (!Column) return;
  const QString field = CampoDaColuna(*Column);
  OrdenaQuery(*Query, LinhaOrderBy(field), TMarcaWhere::Nunca);
  MarcaOrdemColuna(qobject_cast<TDBGrid*>(Sender), field, TSortOrder::soAscending);
}
