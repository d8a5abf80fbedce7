/*
 * Turns rows of criteria typed by the user into a WHERE clause with parameters and puts it into a
 * caller's query. Filtro drives the work: it shows the dialog, cuts the former WHERE and ORDER BY
 * parts off the SQL lines, has MontaFiltro build the new lines and parameters, tries the result on
 * QryTeste, and only then changes the caller's query. The rows live in a client dataset whose
 * layout CriaCriterios fixes and which CopiaCriterios moves between forms. Typed values enter the
 * SQL as parameters, while field names must exist in the query and operators come from a fixed
 * table.
 */
#include "framework/C_FiltroGlobal2.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include "framework/ClausulasSQL.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

// How an operator becomes SQL: the SQL operator and how the value is written.
enum class TValorOperador { Simples, Lista, Intervalo, Nenhum };
struct TOperador {
  const char* nome;
  const char* sql;
  TValorOperador valor;
  const char* antes;   // added before a simple value ("%")
  const char* depois;  // added after it
};
// The names fill the operator list in this order and are stored in the criteria rows. The dialog
// also compares against the literals NULO and ENTRE, so renaming those here means changing them
// there. A name must fit the 15 characters of the OPERADOR field.
constexpr TOperador kOperadores[] = {
    {"CONTENDO", "LIKE", TValorOperador::Simples, "%", "%"},
    {"DENTRO", "IN", TValorOperador::Lista, "", ""},
    {"DIFERENTE", "<>", TValorOperador::Simples, "", ""},
    {"ENTRE", "BETWEEN", TValorOperador::Intervalo, "", ""},
    {"FINALIZADO", "LIKE", TValorOperador::Simples, "%", ""},
    {"IGUAL", "=", TValorOperador::Simples, "", ""},
    {"INICIADO", "LIKE", TValorOperador::Simples, "", "%"},
    {"MAIOR", ">", TValorOperador::Simples, "", ""},
    {"MAIOR IGUAL", ">=", TValorOperador::Simples, "", ""},
    {"MENOR", "<", TValorOperador::Simples, "", ""},
    {"MENOR IGUAL", "<=", TValorOperador::Simples, "", ""},
    {"NULO", "IS NULL", TValorOperador::Nenhum, "", ""},
};

// The match is exact, including case. A null answer makes MontaFiltro refuse the row.
const TOperador* OperadorDe(const QString& nome) {
  for (const TOperador& op : kOperadores)
    if (nome == QLatin1String(op.nome)) return &op;
  return nullptr;
}

const QString kPrefixo = QStringLiteral("CRITERIO_");

// Binds one typed value as the parameter `name`, converted by the kind of the
// field it is compared with, and answers its marker.
QString Liga(TParams& params, const QString& name, const TField& field, const QString& text) {
  TParam& p = params.CreateParam(TFieldType::ftUnknown, name);
  const TFieldType type = field.DataType();
  if (IsTextType(type)) {
    p.SetAsString(text);
  } else if (IsDateTimeType(type)) {
    TDateTime date = 0;
    // An invalid date has its own exception type, so that Filtro can show the expected format.
    if (!TryStrToDate(text, date)) throw EDataInvalida(QStringLiteral("Data Inválida!"));
    p.SetAsDateTime(date);
  } else {
    double number = 0;
    // The user's own number format is tried first, and the one with a decimal point second. Where
    // the decimal separator is a comma, both 1,5 and 1.5 are thus accepted.
    TFormatSettings ponto = FormatSettings();
    ponto.DecimalSeparator = u'.';
    ponto.ThousandSeparator = u',';
    if (!TryStrToFloat(text, number) && !TryStrToFloat(text, number, ponto))
      throw ECriterioInvalido(QStringLiteral("Erro no Critério de Seleção!"));
    p.SetAsFloat(number);
  }
  return QLatin1Char(':') + name;
}

}  // namespace

QStringList OperadoresFiltro() {
  QStringList out;
  for (const TOperador& op : kOperadores) out << QLatin1String(op.nome);
  return out;
}

// Recognizes the names MontaFiltro gives out, such as CRITERIO_2 and CRITERIO_2_1, but not
// CRITERIO_X. It must follow any change of kPrefixo or of the numbering. A query's own parameter
// must not have such a name, because Filtro would take it for a leftover of an earlier filter.
bool ParametroDoFiltro(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^CRITERIO_\\d+(_\\d+)?$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(name).hasMatch();
}

// Builds one line per criterion below a first line with WHERE; with no criteria both lines and
// parameters stay empty. For example, row 1 with CONTENDO and "ana" gives the field followed by
// LIKE :CRITERIO_1, bound to "%ana%"; row 2 with OU, ENTRE, 1 and 5 gives OR, the field and
// BETWEEN :CRITERIO_2_1 AND :CRITERIO_2_2. The rows are joined without parentheses, so SQL's own
// precedence of AND over OR applies.
TFiltroMontado MontaFiltro(const std::vector<TCriterio>& criterios, const TDataSet& campos) {
  TFiltroMontado m;
  if (criterios.empty()) return m;
  m.Linhas << QStringLiteral("WHERE ");
  int row = 0;
  for (const TCriterio& c : criterios) {
    // Each row counts, even a NULO row that binds nothing, so the number in a parameter name is
    // the row's position.
    ++row;
    const QString nome = c.Campo.trimmed();
    // The name is looked up among the query's fields, which also supplies the type Liga converts
    // by. An empty or unknown field refuses the whole filter.
    const TField* field = nome.isEmpty() ? nullptr : campos.FindField(nome);
    const TOperador* op = OperadorDe(c.Operador.trimmed());
    if (!field || !op) throw ECriterioInvalido(QStringLiteral("Erro no Critério de Seleção!"));
    const QString base = kPrefixo + QString::number(row);
    QString valor;
    switch (op->valor) {
      case TValorOperador::Simples:
        // The percent signs become part of the bound text, not of the SQL. On a number or date
        // field the LIKE operators are therefore refused, since "%5%" does not convert.
        valor = Liga(m.Parametros, base, *field,
                     QLatin1String(op->antes) + c.Valor1.trimmed() + QLatin1String(op->depois));
        break;
      case TValorOperador::Intervalo:
        valor = Liga(m.Parametros, base + QStringLiteral("_1"), *field, c.Valor1.trimmed()) + QStringLiteral(" AND ") +
                Liga(m.Parametros, base + QStringLiteral("_2"), *field, c.Valor2.trimmed());
        break;
      case TValorOperador::Lista: {
        QStringList items;
        // The comma always separates items, so "1,5" means the two values 1 and 5. An empty text
        // still gives one empty item, so the parentheses are never left empty.
        const QStringList typed = c.Valor1.trimmed().split(QLatin1Char(','));
        for (int i = 0; i < typed.size(); ++i)
          items << Liga(m.Parametros, base + QLatin1Char('_') + QString::number(i + 1), *field, typed[i].trimmed());
        valor = QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        break;
      }
      case TValorOperador::Nenhum: break;
    }
    // The first row's connector is ignored, as nothing stands before it. In later rows, whatever
    // is not OU counts as AND.
    const QString conector =
        row == 1 ? QString() : (c.Conector.trimmed() == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND"));
    m.Linhas << conector + QStringLiteral("  ") + NomeCampoSQL(field->FieldName()) + QLatin1Char(' ') +
                    QLatin1String(op->sql) + QLatin1Char(' ') + valor;
  }
  return m;
}

// Leaves the dataset open and empty, dropping the rows it had. The definitions are added once and
// reused later; their order matters, because CopiaCriterios copies by position.
void CriaCriterios(TClientDataSet& criterios) {
  criterios.Close();
  if (criterios.FieldDefs.Count() == 0) {
    criterios.FieldDefs.Add(QStringLiteral("CONECTOR"), TFieldType::ftString, 2);
    criterios.FieldDefs.Add(QStringLiteral("CAMPO"), TFieldType::ftString, 30);
    criterios.FieldDefs.Add(QStringLiteral("OPERADOR"), TFieldType::ftString, 15);
    criterios.FieldDefs.Add(QStringLiteral("VALOR1"), TFieldType::ftString, 40);
    criterios.FieldDefs.Add(QStringLiteral("VALOR2"), TFieldType::ftString, 40);
  }
  criterios.CreateDataSet();
}

// The destination is emptied first, so it must not be the same dataset as the source. A closed
// source leaves it empty.
void CopiaCriterios(TDataSet& origem, TClientDataSet& destino) {
  CriaCriterios(destino);
  if (!origem.Active()) return;
  // Ends a pending edit in the source first, so that the copy includes it.
  origem.CheckBrowseMode();
  const TBookmark at = origem.GetBookmark();
  for (origem.First(); !origem.Eof(); origem.Next()) {
    destino.Append();
    for (int i = 0; i < origem.FieldCount() && i < destino.FieldCount(); ++i)
      destino.Fields(i)->SetValue(origem.Fields(i)->Value());
    destino.Post();
  }
  // Puts the source back on the row it was on, if that row can still be found.
  if (origem.BookmarkValid(at)) origem.GotoBookmark(at);
  destino.First();
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QObject* owner) : TForm(owner), TBarraFerramentas(this) {
  setObjectName(QStringLiteral("F_FiltroGlobal2"));
  SetCaption(QStringLiteral("Filtro"));
  SetBorderStyle(TBorderStyle::bsSingle);
  Position = TPosition::poScreenCenter;
  SetClientSize(620, 330);
  B_OK = CriaBotaoBarra(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_Cancela = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  B_OK->OnClick = Bind(this, &TF_FiltroGlobal2::B_OK1Click);
  B_Cancela->OnClick = Bind(this, &TF_FiltroGlobal2::B_Cancela1Click);

  Q_Criterio = new TClientDataSet(this);
  Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
  CriaCriterios(*Q_Criterio);
  Q_Criterio->AfterInsert = Bind(this, &TF_FiltroGlobal2::Q_CriterioAfterInsert);
  DS_Criterio = new TDataSource(this);
  DS_Criterio->SetDataSet(Q_Criterio);
  QryTeste = new TQuery(this);
  QryTeste->setObjectName(QStringLiteral("QryTeste"));

  Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Critério de Seleção"));
  Label1->SetBounds(10, 44, 200, 16);
  Label1->Font().SetBold(true);
  DBCtrlGrid1 = new TPanel(this, QStringLiteral("DBCtrlGrid1"));
  DBCtrlGrid1->SetBounds(10, 62, 600, 58);
  DBCtrlGrid1->SetBevelOuter(TBevelCut::bvLowered);
  Label2 = new TLabel(DBCtrlGrid1, QStringLiteral("Label2"), QStringLiteral("Campo"));
  Label2->SetBounds(62, 6, 100, 16);
  Label3 = new TLabel(DBCtrlGrid1, QStringLiteral("Label3"), QStringLiteral("Operador"));
  Label3->SetBounds(228, 6, 100, 16);
  Label4 = new TLabel(DBCtrlGrid1, QStringLiteral("Label4"), QStringLiteral("Valor"));
  Label4->SetBounds(350, 6, 100, 16);
  auto combo = [this](const char* name, const char* field, const QStringList& items, int left, int width) {
    auto* c = new TDBComboBox(DBCtrlGrid1, QLatin1String(name));
    c->SetStyle(TComboBoxStyle::csDropDownList);
    c->SetItems(items);
    c->SetBounds(left, 26, width, 22);
    c->SetDataSource(DS_Criterio);
    c->SetDataField(QLatin1String(field));
    return c;
  };
  DBComboBox3 = combo("DBComboBox3", "CONECTOR", {QStringLiteral("E"), QStringLiteral("OU")}, 8, 48);
  DBComboBox1 = combo("DBComboBox1", "CAMPO", {}, 62, 160);
  DBComboBox2 = combo("DBComboBox2", "OPERADOR", OperadoresFiltro(), 228, 116);
  DBComboBox2->OnChange = Bind(this, &TF_FiltroGlobal2::DBComboBox2Change);
  auto edit = [this](const char* name, const char* field, int left) {
    auto* e = new TDBEdit(DBCtrlGrid1, QLatin1String(name));
    e->SetBounds(left, 26, 118, 22);
    e->SetDataSource(DS_Criterio);
    e->SetDataField(QLatin1String(field));
    return e;
  };
  DBEdit1 = edit("DBEdit1", "VALOR1", 350);
  DBEdit2 = edit("DBEdit2", "VALOR2", 474);
  DBEdit1->OnClick = DBEdit1->OnEnter = Bind(this, &TF_FiltroGlobal2::DBEdit1Click);
  DBEdit2->OnClick = DBEdit2->OnDblClick = DBEdit2->OnEnter = Bind(this, &TF_FiltroGlobal2::DBEdit2Click);

  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetBounds(10, 126, 600, 160);
  DBGrid1->SetDataSource(DS_Criterio);
  // The grid only shows and selects rows; editing goes through the controls above it, which share
  // DS_Criterio and so follow the grid's current row.
  DBGrid1->ReadOnly = true;
  DBGrid1->SetOptions(DBGrid1->Options() | dgRowSelect);
  DBGrid1->AddColumn(QStringLiteral("CONECTOR"), QStringLiteral("E/OU"), 44);
  DBGrid1->AddColumn(QStringLiteral("CAMPO"), QStringLiteral("Campo"), 170);
  DBGrid1->AddColumn(QStringLiteral("OPERADOR"), QStringLiteral("Operador"), 110);
  DBGrid1->AddColumn(QStringLiteral("VALOR1"), QStringLiteral("Valor"), 125);
  DBGrid1->AddColumn(QStringLiteral("VALOR2"), QStringLiteral("Valor"), 125);
  DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
  DBNavigator1->SetBounds(10, 294, 240, 25);
  DBNavigator1->SetVisibleButtons(nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbPost | nbCancel);
  DBNavigator1->SetDataSource(DS_Criterio);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(TDataSet& DataSet) {
  DataSet.FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QStringLiteral("E"));
  DataSet.FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("IGUAL"));
  TField* campo = DataSet.FieldByName(QStringLiteral("CAMPO"));
  // CampoDefault is the caller's first field, set by Filtro before the dialog shows.
  if (campo->AsString().trimmed().isEmpty()) campo->SetAsString(CampoDefault);
}

// NULO takes no value, so the first edit is locked for it. The check runs on each click or entry,
// because moving to another row may have changed the operator.
void TF_FiltroGlobal2::DBEdit1Click(TObject*) {
  const bool nulo = DBComboBox2->Text() == QLatin1String("NULO");
  DBEdit1->SetReadOnly(nulo);
  DBEdit1->SetCursor(nulo ? TCursor::crNo : TCursor::crIBeam);
}

// The second value has a meaning only for ENTRE; for the other operators the edit is locked.
void TF_FiltroGlobal2::DBEdit2Click(TObject*) {
  const bool entre = DBComboBox2->Text() == QLatin1String("ENTRE");
  DBEdit2->SetReadOnly(!entre);
  DBEdit2->SetCursor(entre ? TCursor::crIBeam : TCursor::crNo);
}

void TF_FiltroGlobal2::DBComboBox2Change(TObject*) {
  const QString op = DBComboBox2->Text();
  if (!Q_Criterio->Active() || Q_Criterio->IsEmpty()) return;
  auto clear = [this](const char* field) {
    TField* f = Q_Criterio->FieldByName(QLatin1String(field));
    if (f->IsNull()) return;
    // A row already being inserted or edited must stay in that state; only a browsed row needs
    // Edit before its field can change.
    if (Q_Criterio->State() == TDataSetState::dsBrowse) Q_Criterio->Edit();
    f->Clear();
  };
  // Values the new operator does not use are removed, so they do not linger in a locked edit:
  // changing from ENTRE to IGUAL clears VALOR2, and changing to NULO clears both.
  if (op == QLatin1String("NULO")) clear("VALOR1");
  if (op != QLatin1String("ENTRE")) clear("VALOR2");
  DBEdit1Click(DBEdit1);
  DBEdit2Click(DBEdit2);
}

void TF_FiltroGlobal2::B_OK1Click(TObject*) {
  // Taking the focus away hands the typed text to its field, and CheckBrowseMode then posts the
  // row. An error in that post leaves the modal result unset, so the dialog stays open.
  SetActiveControl(nullptr);
  Q_Criterio->CheckBrowseMode();
  SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(TObject*) { SetModalResult(mrCancel); }

// Reads the rows in dataset order, which sets the parameter numbers, and leaves the dataset on its
// first row.
std::vector<TCriterio> TF_FiltroGlobal2::Criterios() {
  std::vector<TCriterio> out;
  if (!Q_Criterio->Active()) return out;
  Q_Criterio->CheckBrowseMode();
  auto text = [this](const char* field) { return Q_Criterio->FieldByName(QLatin1String(field))->AsString(); };
  for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next())
    out.push_back({text("CONECTOR"), text("CAMPO"), text("OPERADOR"), text("VALOR1"), text("VALOR2")});
  Q_Criterio->First();
  return out;
}

// The query is closed again whether it opened or not.
bool TF_FiltroGlobal2::TestaCriterio(TQuery& Query) {
  bool opened = false;
  try {
    Query.Open();
    opened = true;
  } catch (const Exception&) {
    // The test only asks whether the criteria open: any error means they do not.
  }
  Query.Close();
  return opened;
}

void TF_FiltroGlobal2::Filtro(TQuery& MTable) {
  DBComboBox1->SetItems(MTable.FieldNames());
  // The query must have its fields at this point: they fill the field list, and MontaFiltro later
  // looks the criteria up among them.
  CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0)->FieldName() : QString();
  // The query's own parameters (not those of an earlier filter), restored by
  // name into the rewritten text.
  TParams principais;
  ParametersValues.clear();
  for (int i = 0; i < MTable.Params.Count(); ++i) {
    const TParam& p = MTable.Params[i];
    if (ParametroDoFiltro(p.Name())) continue;
    principais.CreateParam(p.DataType(), p.Name()).Assign(p);
    ParametersValues.push_back(p.Value());
  }
  const auto limpa = qScopeGuard([this] { ParametersValues.clear(); });

  QStringList trabalho = MTable.SQL.Lines();
  QStringList cauda;
  if (Q_Criterio->Active()) Q_Criterio->First();
  // Set before the dialog shows, so that every way out before the last line, exceptions included,
  // reports that no filter was applied.
  OK = false;
  if (ShowModal() != mrOk) return;

  const int where = UltimaLinhaCom(trabalho, kClausulaWhere);
  const int order = UltimaLinhaCom(trabalho, kClausulaOrderBy);
  if (order >= 0) {
    cauda = trabalho.mid(order);
    trabalho = trabalho.mid(0, order);
  }
  // A WHERE marker below the ORDER BY marker went into cauda and is not cut here.
  if (where >= 0 && where < trabalho.size()) trabalho = trabalho.mid(0, where);

  TFiltroMontado filtro;
  try {
    filtro = MontaFiltro(Criterios(), MTable);
  } catch (const EDataInvalida&) {
    MessageDlg(QStringLiteral("Data Inválida!") + QStringLiteral("\n\r") + QStringLiteral("Formato válido : DD/MM/AAAA"),
               TMsgDlgType::mtError, mbOK);
    // Abort raises a silent exception, so after this message the caller's handler ends too. The
    // other errors below return normally. In both cases MTable keeps its text.
    Abort();
  } catch (const ECriterioInvalido&) {
    MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), TMsgDlgType::mtError, mbOK);
    return;
  }
  // The marker goes in front of the new lines so that the next call can find and replace them.
  // With no criteria neither is added, which removes the former filter.
  if (!filtro.Linhas.isEmpty()) trabalho << kClausulaWhere << filtro.Linhas;

  QryTeste->DatabaseName = MTable.DatabaseName;
  // The test text ends in a condition that is false; it needs WHERE when there are no criteria and
  // AND when MontaFiltro has already written the WHERE. The ORDER BY part is left out of the test.
  QryTeste->SQL = trabalho + QStringList{filtro.Linhas.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0")};
  // The two sets cannot overlap, because names of the CRITERIO_ form were kept out of principais.
  QryTeste->Params.AssignValues(principais);
  QryTeste->Params.AssignValues(filtro.Parametros);
  if (!TestaCriterio(*QryTeste)) {
    MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), TMsgDlgType::mtError, mbOK);
    return;
  }
  // The caller's query changes only after the test has opened, and it gets its ORDER BY lines back
  // behind the new criteria.
  MTable.SQL = trabalho + cauda;
  MTable.Params.AssignValues(principais);
  MTable.Params.AssignValues(filtro.Parametros);
  MTable.Open();
  // Set last, so that an error in Open does not count as an accepted filter.
  OK = true;
}
