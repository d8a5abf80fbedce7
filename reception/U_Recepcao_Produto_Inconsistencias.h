#pragma once
// TF_Recepcao_Produto_Inconsistencias ("Inconsistências Recepção Produto"):
// the inconsistency history of the reception list's current reception, which
// the closing shows while rows are unjustified. Staff search the rows, mark
// them, justify the marked ones with one text, or take every justification of
// the reception back.
//
// The grid is grouped by product and banded: the mark, the received boxes
// ("Caixas Transferidas", for a stock return "Caixas Recepcionadas"), the
// other side ("Caixas Lidas", for a stock return "Caixas Expedidas"), and the
// situation with its justification. The mark SELECIONADO lives in the rows
// only; it is never written anywhere.

#include "framework/C_Form5.h"
#include "framework/cxGridViews.h"
#include "platform/data/DBTables.h"

class TF_Recepcao_Produto;
class TF_Recepcao_Produto_Justificar;

class TF_Recepcao_Produto_Inconsistencias : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Inconsistencias(QObject* owner);
  ~TF_Recepcao_Produto_Inconsistencias() override;

  // ---- controls ----
  TToolButton* SpeedButton4;  // "&Justificar"
  TToolButton* B_Desfazer;    // "&Desfazer"
  TPanel* pnlPesquisa;
  TLabel* lblCampo;
  TComboBox* cmbCampo;
  TLabel* lblOperador;
  TComboBox* cmbOperador;
  TLabel* lblPesquisa;
  TEdit* edtPesquisa;
  TButton* B_Pesquisa;  // "&Pesquisar"
  TPanel* pnlSelecao;
  TButton* b_SelecionarTodos;
  TButton* b_DesmarcarTodos;
  TButton* b_InverterSelecao;
  TcxGridDBBandedTableView* cxGrid1DBBandedTableView1;
  // The bands, in order: mark, received boxes, the other side, situation.
  int bandSelecao = 0, bandTransferidas = 0, bandLidas = 0, bandSituacao = 0;

  // ---- data ----
  TQuery* Q_HistoricoRecepcaoProduto;
  TDataSource* DS_HistoricoRecepcaoProduto;
  // The list's text as designed, restored before every search.
  QString sqlInconsistencias;

  TF_Recepcao_Produto_Justificar* F_Recepcao_Produto_Justificar = nullptr;

  // ---- handlers ----
  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void b_SelecionarTodosClick(TObject* Sender);
  void b_DesmarcarTodosClick(TObject* Sender);
  void b_InverterSelecaoClick(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void B_DesfazerClick(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void edtPesquisaExit(TObject* Sender);
  void Q_HistoricoRecepcaoProdutoAfterScroll(TDataSet& DataSet);
  void cxGrid1DBBandedTableView1CustomDrawCell(TObject* Sender, int Row, TColumn& Column, const TGridDrawState& State,
                                               TCellStyle& Style);

  // The field list's entries and, for each, the data field it searches.
  QStringList CamposPesquisa() const;
  QString CampoDaPesquisa(int entrada) const;

 private:
  // The reception list whose current reception this form shows.
  TF_Recepcao_Produto* Lista() const;
  double RecepcaoAtual() const;
  void Pesquisa();
  void AtualizaDesfazer();
  // Reopens the list on the reception, and the list form's count of
  // unjustified rows.
  void ReabreListas();
  // Sets the mark of every row through `novo` (old mark -> new mark), with the
  // grid repainted once at the end.
  void MarcaTodos(int (*novo)(int));
};
