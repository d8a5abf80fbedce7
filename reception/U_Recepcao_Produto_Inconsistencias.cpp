/*
 * Lists the boxes whose received and counterpart sides disagree in the list's current reception,
 * and lets staff search, mark, justify or undo. The constructor loads the designed query text,
 * FormCreate keeps a copy, and FormShow runs the first search. Pesquisa rebuilds the text from
 * that copy with at most one filter line, then opens it for the reception that is current on the
 * list form. The marks select the rows that SpeedButton4Click hands to the update through clause
 * list 1. Both justifying and undoing end in ReabreListas, which refreshes the rows, the list
 * form's count and the undo button.
 */
#include "reception/U_Recepcao_Produto_Inconsistencias.h"

#include <QTreeView>

#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Justificar.h"
#include "reception/sql/TextosLista.h"

namespace recepcao_inconsistencias {

// The grid's columns; tag 1 columns are searched by their caption, tag 2 (the
// box columns) by caption and band.
struct TColunaHistorico {
  // Decoded as Latin-1 while titulo is decoded as UTF-8, so field names must stay plain ASCII and
  // the accents belong in the captions.
  const char* campo;
  const char* titulo;
  int largura;
  int banda;  // 0 mark, 1 received, 2 other side, 3 situation
  int tag;
};
// The order matters beyond the layout. Counting the columns with tag 1 or 2 gives the search
// entries: 0 product code, 1 to 3 date, box and weight received, 4 to 6 the same for the other
// side, 7 situation. Pesquisa names entries 0, 3 and 6 and FormShow names entry 2, so moving or
// adding a searchable column means changing those numbers too.
constexpr TColunaHistorico kColunasHistorico[] = {
    {"SELECIONADO", " ", 48, 0, 0},
    {"CODIGO_PRODUTO", "Código Produto", 90, 0, 1},
    {"DATA_PRODUCAO_TRANSFERIDO", "Data Produção", 90, 1, 2},
    {"NUMERO_CAIXA_TRANSFERIDO", "Caixa", 110, 1, 2},
    {"PESO_TRANSFERIDO", "Peso", 70, 1, 2},
    {"DATA_PRODUCAO_LIDO", "Data Produção", 90, 2, 2},
    {"NUMERO_CAIXA_LIDO", "Caixa", 110, 2, 2},
    {"PESO_LIDO", "Peso", 70, 2, 2},
    {"SITUACAO", "Situação", 110, 3, 1},
    {"JUSTIFICATIVA", "Justificativa", 260, 3, 0},
};

// Pesquisa recognises the first three by their exact text and passes the chosen text on to
// FiltroHistorico; FormShow finds "Contendo" the same way. A caption changed here must be changed
// there as well.
const QStringList kOperadores = {
    QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
    QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>"),
};

// The dark blue of the selected row (hexadecimal 6A240A in blue-green-red order).
constexpr TColor kCorSelecionada = TColor(6956042);

// The mark functions given to MarcaTodos. The inversion turns anything other than 1 into 1, so a
// mark holding an odd value ends up as 0 or 1.
int MarcaUm(int) { return 1; }
int MarcaZero(int) { return 0; }
int MarcaInversa(int marca) { return marca == 1 ? 0 : 1; }

}  // namespace recepcao_inconsistencias

using namespace recepcao_inconsistencias;
using namespace recepcao_produto;

TF_Recepcao_Produto_Inconsistencias::TF_Recepcao_Produto_Inconsistencias(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Inconsistencias"));
  SetCaption(QStringLiteral("Inconsistências Recepção Produto"));
  SetClientSize(1060, 560);
  Position = TPosition::poScreenCenter;

  SpeedButton4 = CriaBotaoBarra(ToolBar1, QStringLiteral("SpeedButton4"), QStringLiteral("&Justificar"),
                                QStringLiteral("Justifica as caixas marcadas"));
  B_Desfazer = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Desfazer"), QStringLiteral("&Desfazer"),
                              QStringLiteral("Desfaz as justificativas da recepção"));
  B_Sair->raise();  // stays the last button
  ToolBar1->Arrange();

  pnlPesquisa = new TPanel(this, QStringLiteral("pnlPesquisa"));
  pnlPesquisa->SetHeight(52);
  pnlPesquisa->SetAlign(TAlign::alTop);
  lblCampo = new TLabel(pnlPesquisa, QStringLiteral("lblCampo"), QStringLiteral("Campo"));
  lblCampo->SetBounds(8, 4, 200, 16);
  cmbCampo = new TComboBox(pnlPesquisa, QStringLiteral("cmbCampo"));
  cmbCampo->SetStyle(TComboBoxStyle::csDropDownList);
  cmbCampo->SetBounds(8, 22, 260, 22);
  lblOperador = new TLabel(pnlPesquisa, QStringLiteral("lblOperador"), QStringLiteral("Operador"));
  lblOperador->SetBounds(276, 4, 100, 16);
  cmbOperador = new TComboBox(pnlPesquisa, QStringLiteral("cmbOperador"));
  cmbOperador->SetStyle(TComboBoxStyle::csDropDownList);
  cmbOperador->SetItems(kOperadores);
  cmbOperador->SetBounds(276, 22, 110, 22);
  lblPesquisa = new TLabel(pnlPesquisa, QStringLiteral("lblPesquisa"), QStringLiteral("Pesquisa"));
  lblPesquisa->SetBounds(394, 4, 200, 16);
  edtPesquisa = new TEdit(pnlPesquisa, QStringLiteral("edtPesquisa"));
  edtPesquisa->SetBounds(394, 22, 300, 22);
  B_Pesquisa = new TButton(pnlPesquisa, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
  B_Pesquisa->SetBounds(702, 20, 100, 26);

  pnlSelecao = new TPanel(this, QStringLiteral("pnlSelecao"));
  pnlSelecao->SetHeight(38);
  pnlSelecao->SetAlign(TAlign::alBottom);
  b_SelecionarTodos = new TButton(pnlSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
  b_SelecionarTodos->SetBounds(8, 6, 130, 26);
  b_DesmarcarTodos = new TButton(pnlSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
  b_DesmarcarTodos->SetBounds(144, 6, 130, 26);
  b_InverterSelecao = new TButton(pnlSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
  b_InverterSelecao->SetBounds(280, 6, 130, 26);

  Q_HistoricoRecepcaoProduto = new TQuery(this);
  Q_HistoricoRecepcaoProduto->setObjectName(QStringLiteral("Q_HistoricoRecepcaoProduto"));
  // FormCreate copies this text as the base of the searches, so it has to be in place before
  // FormCreate runs.
  Q_HistoricoRecepcaoProduto->SQL.Assign(recepcao_sql::kHistoricoRecepcao.Linhas());
  Q_HistoricoRecepcaoProduto->AfterScroll = Bind(this, &TF_Recepcao_Produto_Inconsistencias::Q_HistoricoRecepcaoProdutoAfterScroll);
  // The mark is the form's own: changing it makes no pending change.
  Q_HistoricoRecepcaoProduto->AfterOpen = [](TDataSet& ds) {
    ds.FieldByName(QStringLiteral("SELECIONADO"))->LocalOnly = true;
    ds.FieldByName(QStringLiteral("PRODUTO_DESC"))->DisplayLabel = QStringLiteral("Produto");
  };
  DS_HistoricoRecepcaoProduto = new TDataSource(this);
  DS_HistoricoRecepcaoProduto->setObjectName(QStringLiteral("DS_HistoricoRecepcaoProduto"));
  DS_HistoricoRecepcaoProduto->SetDataSet(Q_HistoricoRecepcaoProduto);

  TcxGridDBBandedTableView* g = cxGrid1DBBandedTableView1 =
      new TcxGridDBBandedTableView(this, QStringLiteral("cxGrid1DBBandedTableView1"));
  g->SetAlign(TAlign::alClient);
  g->SetDataSource(DS_HistoricoRecepcaoProduto);
  bandSelecao = g->AddBand(QString());
  bandTransferidas = g->AddBand(QStringLiteral("Caixas Transferidas"));
  bandLidas = g->AddBand(QStringLiteral("Caixas Lidas"));
  bandSituacao = g->AddBand(QString());
  // Turns the table's band number into the index AddBand returned: banda 2, for instance, lands on
  // bandLidas, whatever index the grid gave it.
  const int bandas[] = {bandSelecao, bandTransferidas, bandLidas, bandSituacao};
  for (const TColunaHistorico& c : kColunasHistorico) {
    TColumn* col = g->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    col->Band = bandas[c.banda];
    col->Tag = c.tag;
    // Leaves the mark as the one editable column: the justification also has tag 0, but its band 3
    // keeps it read-only.
    col->ReadOnly = c.tag != 0 || c.banda != 0;
    if (c.banda == 0 && c.tag == 0) col->CheckBox = true;
    // The formats follow the prefix of the field name, so a new weight or date column gets its
    // format by being named PESO... or DATA...
    if (QLatin1String(c.campo).startsWith(QLatin1String("PESO"))) col->DisplayFormat = QStringLiteral("#,0.000");
    if (QLatin1String(c.campo).startsWith(QLatin1String("DATA"))) col->DisplayFormat = QStringLiteral("dd/mm/yyyy");
  }
  g->SetGroupByField(QStringLiteral("PRODUTO_DESC"));
  // A product's row reads across the whole grid, as the group rows of a
  // banded grid do.
  g->View()->setIndentation(12);
  // A tree view drops its spanned rows when the model resets, so the spans are set again after
  // each reset. With no grouping the same loop turns them off, as top-level rows are then plain
  // data.
  QObject::connect(g->View()->model(), &QAbstractItemModel::modelReset, this, [g] {
    QTreeView* v = g->View();
    for (int r = 0; r < v->model()->rowCount(); ++r) v->setFirstColumnSpanned(r, QModelIndex(), g->GroupCount() > 0);
  });
  g->OnDrawColumnCell = [this](TObject* s, int row, TColumn& c, const TGridDrawState& st, TCellStyle& style) {
    cxGrid1DBBandedTableView1CustomDrawCell(s, row, c, st, style);
  };

  SpeedButton4->OnClick = Bind(this, &TF_Recepcao_Produto_Inconsistencias::SpeedButton4Click);
  B_Desfazer->OnClick = Bind(this, &TF_Recepcao_Produto_Inconsistencias::B_DesfazerClick);
  B_Pesquisa->OnClick = Bind(this, &TF_Recepcao_Produto_Inconsistencias::B_PesquisaClick);
  edtPesquisa->OnExit = Bind(this, &TF_Recepcao_Produto_Inconsistencias::edtPesquisaExit);
  b_SelecionarTodos->OnClick = Bind(this, &TF_Recepcao_Produto_Inconsistencias::b_SelecionarTodosClick);
  b_DesmarcarTodos->OnClick = Bind(this, &TF_Recepcao_Produto_Inconsistencias::b_DesmarcarTodosClick);
  b_InverterSelecao->OnClick = Bind(this, &TF_Recepcao_Produto_Inconsistencias::b_InverterSelecaoClick);
  OnShow = Bind(this, &TF_Recepcao_Produto_Inconsistencias::FormShow);
  OnDestroy = Bind(this, &TF_Recepcao_Produto_Inconsistencias::FormDestroy);
}

// The query is a child of the form and is released after this body has run. Its handlers are
// cleared first so that closing it cannot call into a form already partly destroyed.
TF_Recepcao_Produto_Inconsistencias::~TF_Recepcao_Produto_Inconsistencias() {
  Q_HistoricoRecepcaoProduto->AfterScroll = nullptr;
  Q_HistoricoRecepcaoProduto->AfterOpen = nullptr;
}

// Keeps one justification form for the life of this one, and saves the query text while it still
// carries no search.
void TF_Recepcao_Produto_Inconsistencias::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  F_Recepcao_Produto_Justificar = TForm::Create<TF_Recepcao_Produto_Justificar>(this);
  sqlInconsistencias = Q_HistoricoRecepcaoProduto->SQL.Text();
}

void TF_Recepcao_Produto_Inconsistencias::FormDestroy(TObject*) {
  if (F_Recepcao_Produto_Justificar) F_Recepcao_Produto_Justificar->Free();
  F_Recepcao_Produto_Justificar = nullptr;
}

// Raises instead of returning null, so callers use the result without a check.
TF_Recepcao_Produto* TF_Recepcao_Produto_Inconsistencias::Lista() const {
  TF_Recepcao_Produto* lista = ListaDona(this);
  if (!lista) throw Exception(QStringLiteral("A lista de recepções não está aberta."));
  return lista;
}

// Read from the list form at each call, so a search or an undo follows the header that is current
// there at that moment.
double TF_Recepcao_Produto_Inconsistencias::RecepcaoAtual() const {
  return Lista()->MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat();
}

// The caption alone would be ambiguous for the box columns, which occur once in each box band.
// With tag 2 the entry becomes, for example, "Caixa - Caixas Transferidas".
QStringList TF_Recepcao_Produto_Inconsistencias::CamposPesquisa() const {
  QStringList campos;
  TcxGridDBBandedTableView* g = cxGrid1DBBandedTableView1;
  for (int i = 0; i < g->ColumnCount(); ++i) {
    const TColumn* c = g->Columns(i);
    if (c->Tag == 1) campos << c->TitleText();
    if (c->Tag == 2) campos << c->TitleText() + QStringLiteral(" - ") + g->Bands(c->Band).Caption;
  }
  return campos;
}

// Counts the same columns in the same order as CamposPesquisa, so both must keep the same tag
// test. For entry 3 the mark is skipped, the product code counts as 0, date as 1, box as 2, and
// PESO_TRANSFERIDO is returned. With nothing chosen (-1) no count matches and the result is empty,
// which Pesquisa refuses.
QString TF_Recepcao_Produto_Inconsistencias::CampoDaPesquisa(int entrada) const {
  int n = -1;
  TcxGridDBBandedTableView* g = cxGrid1DBBandedTableView1;
  for (int i = 0; i < g->ColumnCount(); ++i) {
    const TColumn* c = g->Columns(i);
    if ((c->Tag == 1 || c->Tag == 2) && ++n == entrada) return c->FieldName;
  }
  return {};
}

void TF_Recepcao_Produto_Inconsistencias::FormShow(TObject*) {
  const bool retornoEstoque =
      Lista()->MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString() == QLatin1String("N");
  TcxGridDBBandedTableView* g = cxGrid1DBBandedTableView1;
  // The captions come before the field list is filled, because CamposPesquisa copies them into its
  // entries.
  g->SetBandCaption(bandTransferidas,
                    retornoEstoque ? QStringLiteral("Caixas Recepcionadas") : QStringLiteral("Caixas Transferidas"));
  g->SetBandCaption(bandLidas, retornoEstoque ? QStringLiteral("Caixas Expedidas") : QStringLiteral("Caixas Lidas"));
  cmbCampo->SetItems(CamposPesquisa());

  // Emptied before the search so that the form opens on the whole reception, not on the text of an
  // earlier showing. With no text the field and operator are not read, so they can be chosen
  // afterwards.
  edtPesquisa->SetText(QString());
  Pesquisa();
  AtualizaDesfazer();
  // Entry 2 is the box number on the received side.
  cmbCampo->SetItemIndex(2);
  cmbOperador->SetItemIndex(int(kOperadores.indexOf(QStringLiteral("Contendo"))));
}

void TF_Recepcao_Produto_Inconsistencias::Pesquisa() {
  TQuery& q = *Q_HistoricoRecepcaoProduto;
  QStringList linhas = sqlInconsistencias.split(u'\n');
  // Text that ends in a line break splits into one empty last item, which is dropped.
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();

  // The filter and its value are worked out first: a value that cannot be
  // read leaves the list as it was.
  const QString texto = Trim(edtPesquisa->Text());
  QString filtro;
  Variant valor;
  if (!texto.isEmpty()) {
    const int entrada = cmbCampo->ItemIndex();
    const QString campo = CampoDaPesquisa(entrada);
    if (campo.isEmpty()) throw Exception(QStringLiteral("Informe o campo da pesquisa."));
    const QString operador = cmbOperador->Text();
    const bool padrao = operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
                        operador == QLatin1String("Finalizado");
    const QString maiusculo = texto.toUpper();
    // The product code and the two weights are compared as numbers, but not under the three
    // pattern operators, which work on text whatever the column.
    if (!padrao && (entrada == 0 || entrada == 3 || entrada == 6)) {
      // A code held as text is compared as the number typed.
      TField* f = q.Active() ? q.FindField(campo) : nullptr;
      const bool texto = f && !f->IsNumeric();
      using recepcao_sql::TComparacaoHistorico;
      filtro = recepcao_sql::FiltroHistorico(campo, operador,
                                             texto ? TComparacaoHistorico::NumeroEmTexto : TComparacaoHistorico::Numero);
      valor = StrToFloat(maiusculo);
    } else {
      filtro = recepcao_sql::FiltroHistorico(campo, operador, recepcao_sql::TComparacaoHistorico::Texto);
      // Dates and box numbers come here under "<" or "=" too, and are bound as upper-case text.
      valor = padrao ? EscapaPadraoLike(maiusculo) : maiusculo;
    }
  }

  const int inicio = int(linhas.indexOf(recepcao_sql::kMarcaInicioFiltroHistorico));
  const int fim = int(linhas.indexOf(recepcao_sql::kMarcaFimFiltroHistorico));
  if (inicio >= 0 && fim > inicio) {
    linhas.erase(linhas.begin() + inicio, linhas.begin() + fim);
    QStringList novas{recepcao_sql::kMarcaInicioFiltroHistorico};
    if (!filtro.isEmpty()) novas << filtro;
    for (int i = 0; i < novas.size(); ++i) linhas.insert(inicio + i, novas[i]);
  }
  // The grid is laid out once, for the rows that open.
  q.DisableControls();
  // Re-enables the controls on leaving the function, also when closing or opening raises;
  // otherwise the grid would stay frozen.
  struct Reativa {
    TQuery& q;
    ~Reativa() { q.EnableControls(); }
  } reativa{q};
  q.Close();
  q.SQL.Assign(linhas);
  // The parameter survives the text's changes: its kind is set each time.
  if (!filtro.isEmpty()) {
    // Set only with a filter, since it is the filter line that brings this parameter into the
    // text.
    TParam& p = q.ParamByName(recepcao_sql::kParametroPesquisaHistorico);
    if (valor.IsNumeric())
      p.SetAsFloat(valor.AsDouble());
    else
      p.SetAsString(valor.AsString());
  }
  q.ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(RecepcaoAtual());
  q.Open();
}

// Reads the justified count from the current row, so an empty result disables the button. It runs
// on showing and after a reopening, not after a search by the user.
void TF_Recepcao_Produto_Inconsistencias::AtualizaDesfazer() {
  TQuery& q = *Q_HistoricoRecepcaoProduto;
  B_Desfazer->SetEnabled(q.Active() && !q.IsEmpty() &&
                         q.FieldByName(QStringLiteral("QUANTIDADE_JUSTIFICADO"))->AsFloat() > 0);
}

// Keeps the query text as it is, so a search in force still applies to the reopened rows. The
// marks do not survive, as they live in the rows being discarded.
void TF_Recepcao_Produto_Inconsistencias::ReabreListas() {
  Q_HistoricoRecepcaoProduto->Close();
  Q_HistoricoRecepcaoProduto->ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(RecepcaoAtual());
  Q_HistoricoRecepcaoProduto->Open();
  Lista()->QuantidadeNaoJustificada(RecepcaoAtual());
  AtualizaDesfazer();
}

void TF_Recepcao_Produto_Inconsistencias::B_PesquisaClick(TObject*) { Pesquisa(); }

// Leaving the box after emptying it brings the whole reception back.
void TF_Recepcao_Produto_Inconsistencias::edtPesquisaExit(TObject*) { Pesquisa(); }

// Walks the query's rows, so a search in force limits which rows are changed. The position is
// restored before the controls are enabled, so the grid repaints on the row where the user was.
void TF_Recepcao_Produto_Inconsistencias::MarcaTodos(int (*novo)(int)) {
  TQuery& q = *Q_HistoricoRecepcaoProduto;
  if (!q.Active()) return;
  q.DisableControls();
  const TBookmark onde = q.GetBookmark();
  try {
    TField* marca = q.FieldByName(QStringLiteral("SELECIONADO"));
    for (q.First(); !q.Eof(); q.Next()) marca->SetAsInteger(novo(marca->AsInteger()));
    if (q.BookmarkValid(onde)) q.GotoBookmark(onde);
  } catch (...) {
    q.EnableControls();
    throw;
  }
  q.EnableControls();
}

void TF_Recepcao_Produto_Inconsistencias::b_SelecionarTodosClick(TObject*) { MarcaTodos(MarcaUm); }

void TF_Recepcao_Produto_Inconsistencias::b_DesmarcarTodosClick(TObject*) { MarcaTodos(MarcaZero); }

void TF_Recepcao_Produto_Inconsistencias::b_InverterSelecaoClick(TObject*) { MarcaTodos(MarcaInversa); }

void TF_Recepcao_Produto_Inconsistencias::SpeedButton4Click(TObject*) {
  if (F_Recepcao_Produto_Justificar->ShowModal() != mrOk) return;

  // The list is cleared first, or ids from an earlier use would be justified along with these. A
  // cleared mark counts as unmarked: marks 1, null, 0 and 1 give two ids and marcadas = 2.
  LimpaClausulaIn(1);
  TcxGridDBBandedTableView* g = cxGrid1DBBandedTableView1;
  g->FullExpand();
  int marcadas = 0;
  g->ForEachDataRow([&](int row) {
    const Variant marca = g->RowValue(row, QStringLiteral("SELECIONADO"));
    if (marca.IsClear() || marca.AsInteger() != 1) return;
    InsereClausulaIn(1, g->RowValue(row, QStringLiteral("ID_HISTORICO_RECEPCAO_PRODUTO")));
    ++marcadas;
  });
  if (marcadas == 0) {
    MensagemErro(QStringLiteral("ATENÇÃO: É necessário selecionar a(s) caixa(s) que deseja justificar."));
    if (g->CanFocus()) g->SetFocus();
    // Ends the click with a silent exception, so neither the update nor the reopening runs. The
    // text typed is lost, as the justification form empties its memo when shown again.
    Abort();
  }

  ExecutaComando(recepcao_sql::kJustifica.Linhas(),
      {{QStringLiteral("p_justificativa"), F_Recepcao_Produto_Justificar->Memo1->Text()}});
  ReabreListas();
  MensagemInformacao(QStringLiteral("Processamento concluído !"));
}

// Passes the reception's id alone, so neither the marks nor the search in force narrows what is
// undone.
void TF_Recepcao_Produto_Inconsistencias::B_DesfazerClick(TObject*) {
  ExecutaComando(recepcao_sql::kDesfazJustificativa.Linhas(),
      {{QStringLiteral("p_id_recepcao_produto"), RecepcaoAtual()}});
  ReabreListas();
}

void TF_Recepcao_Produto_Inconsistencias::Q_HistoricoRecepcaoProdutoAfterScroll(TDataSet& DataSet) {
  // A justified row's mark stays as it is.
  TColumn* marca = cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("SELECIONADO"));
  // ReadOnly belongs to the column, not to a cell, so it is worked out again for each row the
  // query moves to.
  if (marca) marca->ReadOnly = !DataSet.IsEmpty() && !DataSet.FieldByName(QStringLiteral("DATA_JUSTIFICATIVA"))->IsNull();
}

void TF_Recepcao_Produto_Inconsistencias::cxGrid1DBBandedTableView1CustomDrawCell(TObject*, int Row, TColumn&,
                                                                                   const TGridDrawState& State,
                                                                                   TCellStyle& Style) {
  // Selection comes first: a justified row that is selected shows white text, as grey would be
  // hard to read on the dark blue.
  if (State.selected) {
    Style.Color = kCorSelecionada;
    Style.FontColor = clWhite;
    return;
  }
  if (!cxGrid1DBBandedTableView1->RowValue(Row, QStringLiteral("DATA_JUSTIFICATIVA")).IsClear()) Style.FontColor = clGray;
}
