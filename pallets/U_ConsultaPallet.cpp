/*
 * Lists the warehouse addresses of pallets, filtered by pallet number, product code or both. The
 * two number fields are the filter state; leaving either one reopens the query with both values.
 * The lookup buttons and F3 fill a field from a search window. Zero in a field means no filter on
 * it.
 */
#include "pallets/U_ConsultaPallet.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_KESTO.h"
#include "platform/ui/DBGrids.h"

namespace {

// Each filter switches itself off when its parameter is 0. With pallet 0 and product 4512, pallets
// of any number that hold product 4512 qualify; with both at 0 only the fixed conditions remain.
// PRODUTO is the numeric switch, while CODIGO_PRODUTO carries the same code as text for the
// comparison.
const char* const kSqlConsultaPallet =
    "SELECT EA.DESCRICAO ENDERECO\n"
    "  FROM KESTO_MAT.ENDERECO_ALMOXARIFADO EA, KESTO_PCP.PALLET PA, KESTO_VEN.PRODUTO PR\n"
    " WHERE EA.ALOCADO = 1\n"
    "   AND PA.ID_ENDERECO_ALMOXARIFADO = EA.ID_ENDERECO_ALMOXARIFADO\n"
    "   AND PA.SITUACAO IN ('C', 'I')\n"
    "   AND PR.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO\n"
    "   AND (:PRODUTO = 0 OR PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)\n"
    "   AND (:PALLET = 0 OR PA.ID_PALLET = :PALLET)";

// A whole-number field as the product code's text ("4512").
QString CodigoTexto(const TNumEdit& campo) { return QString::number(static_cast<qint64>(campo.Value())); }

// Takes no decimals, because Reabre and CodigoTexto cast the value to a whole number.
TNumEdit* CampoInteiro(QWidget* parent, const char* name, int left) {
  auto* e = new TNumEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->SetDecimals(0);
  e->SetShowSeparator(true);
  e->setGeometry(left, 28, 110, 24);
  return e;
}

}  // namespace

TF_ConsultaPallet::TF_ConsultaPallet(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_ConsultaPallet"));
  SetCaption(QStringLiteral("Consulta Pallet"));
  SetBounds(0, 0, 420, 360);
  KeyPreview = true;
  B_Sair->SetCaption(QStringLiteral("F2-&Sair"));
  auto* painel = new TPanel(this, QStringLiteral("Panel1"));
  painel->SetHeight(64);
  painel->SetAlign(TAlign::alTop);
  new TLabel(painel, QStringLiteral("Label1"), QStringLiteral("Pallet"));
  NumEdit1 = CampoInteiro(painel, "NumEdit1", 8);
  b_pallet = new TButton(painel, QStringLiteral("b_pallet"), QStringLiteral("..."));
  b_pallet->SetBounds(120, 28, 24, 24);
  auto* rotuloProduto = new TLabel(painel, QStringLiteral("Label2"), QStringLiteral("Produto"));
  rotuloProduto->SetLeft(160);
  NumEdit2 = CampoInteiro(painel, "NumEdit2", 160);
  b_produto = new TButton(painel, QStringLiteral("b_produto"), QStringLiteral("..."));
  b_produto->SetBounds(272, 28, 24, 24);
  Label3 = new TLabel(painel, QStringLiteral("Label3"), QStringLiteral("<Todos>"));
  Label3->SetBounds(300, 32, 116, 20);

  Q_Pallet = new TQuery(this);
  Q_Pallet->setObjectName(QStringLiteral("Q_Pallet"));
  Q_Pallet->SQL.SetText(QString::fromUtf8(kSqlConsultaPallet));
  DS_Pallet = new TDataSource(this);
  DS_Pallet->SetDataSet(Q_Pallet);
  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetAlign(TAlign::alClient);
  DBGrid1->SetDataSource(DS_Pallet);
  DBGrid1->AddColumn(QStringLiteral("ENDERECO"), QStringLiteral("ENDEREÇO"), 360);

  // These exit handlers are what runs the query. The constructor does not open it, so the grid
  // starts without rows.
  NumEdit1->OnExit = Bind(this, &TF_ConsultaPallet::NumEdit1Exit);
  NumEdit2->OnExit = Bind(this, &TF_ConsultaPallet::NumEdit2Exit);
  b_pallet->OnClick = Bind(this, &TF_ConsultaPallet::b_palletClick);
  b_produto->OnClick = Bind(this, &TF_ConsultaPallet::b_produtoClick);
  NumEdit1->OnKeyUp = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) b_palletClick(nullptr);
  };
  NumEdit2->OnKeyUp = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F3) b_produtoClick(nullptr);
  };
  // KeyPreview lets the form see F2 whichever field has the focus.
  OnKeyDown = [this](TObject*, Word& key, TShiftState) {
    if (key == VK_F2) B_Sair->Click();
  };
}

// Closes the query first so that the new parameters take effect at the next open. Both fields are
// sent each time, so the filters combine.
void TF_ConsultaPallet::Reabre() {
  Q_Pallet->Close();
  Q_Pallet->ParamByName(QStringLiteral("PALLET")).SetValue(Variant(std::int64_t(NumEdit1->Value())));
  Q_Pallet->ParamByName(QStringLiteral("PRODUTO")).SetValue(Variant(std::int64_t(NumEdit2->Value())));
  Q_Pallet->ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(CodigoTexto(*NumEdit2));
  Q_Pallet->Open();
}

void TF_ConsultaPallet::NumEdit1Exit(TObject*) { Reabre(); }

void TF_ConsultaPallet::NumEdit2Exit(TObject*) {
  if (NumEdit2->Value() == 0)
    Label3->SetCaption(QStringLiteral("<Todos>"));
  else
    Label3->SetCaption(BuscaValorCampo(QStringLiteral("KESTO_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("CODIGO_PRODUTO"), QString(), CodigoTexto(*NumEdit2))
                           .AsString());
  Reabre();
}

void TF_ConsultaPallet::b_palletClick(TObject*) {
  // With the focus in the field, leaving it afterwards runs NumEdit1Exit, which reopens the list
  // with the number picked.
  NumEdit1->setFocus();
  // The search is limited to the same two SITUACAO values as the main query, so it does not offer
  // pallets that the list would then exclude.
  const Variant v = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT ID_PALLET \"Pallet\", SITUACAO \"Situação\" FROM KESTO_PCP.PALLET WHERE SITUACAO IN ('C', 'I')"),
      1, 2, 1, pgSingle);
  // A clear value means nothing was picked, and the field keeps its number.
  if (!v.IsClear()) NumEdit1->SetValue(v.AsDouble());
}

void TF_ConsultaPallet::b_produtoClick(TObject*) {
  NumEdit2->setFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT CODIGO_PRODUTO \"Produto\", DESCRICAO \"descrição\" FROM KESTO_VEN.PRODUTO"), 1, 2, 1, pgSingle);
  // The code arrives as text and is held as a number: "4512" becomes 4512, and CodigoTexto turns
  // it back into "4512" for the query and the description.
  if (!v.IsClear()) NumEdit2->SetValue(v.AsString().toDouble());
}
