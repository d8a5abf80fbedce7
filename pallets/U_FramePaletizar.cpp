/*
 * Lists a product's pallets of origin 'R' for one reception or return lot, finds or opens the
 * pallet the next box goes on, and closes, labels and addresses pallets. PrepararFrame loads the
 * company's parameters and the list, and the buttons then act on the grid's current row. The
 * recording side goes through RetornaPallet, which locks, searches, closes full pallets and opens
 * a new one when needed. The last listing's criteria are kept in listados, so the grid can be read
 * again after each change. SITUACAO 'I' marks an open pallet and 'C' a closed one.
 */
#include "datamodule/DataModule.h"
#include "pallets/U_FramePaletizar.h"

#include "framework/U_KESTO.h"
#include "framework/FormularioTemporario.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "pallets/U_EnderecamentoPallet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

namespace {

// The open pallets come first, then the rest, each group from the highest number down. A switch
// other than 1 turns its condition off, so with both at 0 the product's pallets of origin 'R' are
// listed whatever their lot. RESTANTE counts a missing capacity as 0: 12 boxes on a pallet of such
// a product show -12. The outer joins keep pallets that have no room or address yet.
const char* const kSqlPallet =
    "SELECT PA.ID_PALLET, PR.QUANTIDADE_CAIXA_PALLET CAPACIDADE,\n"
    "       (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET = PA.ID_PALLET) ETIQUETAS_PALLET,\n"
    "       NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) -\n"
    "       (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET = PA.ID_PALLET) RESTANTE,\n"
    "       CA.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO,\n"
    "       CASE WHEN PA.SITUACAO = 'I' THEN 0 ELSE 1 END ORDEM, PA.SITUACAO\n"
    "  FROM KESTO_PCP.PALLET PA, KESTO_VEN.PRODUTO PR, KESTO_MAT.CAMARA CA, KESTO_MAT.ENDERECO_ALMOXARIFADO EA\n"
    " WHERE PA.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "   AND PA.ORIGEM = 'R'\n"
    "   AND (:RECEPCAO <> 1 OR PA.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)\n"
    "   AND (:DEVOLUCAO <> 1 OR PA.ID_LOTE_DEVOLUCAO = :ID_LOTE_DEVOLUCAO)\n"
    "   AND PR.SEQUENCIAL_PRODUTO (+) = PA.SEQUENCIAL_PRODUTO\n"
    "   AND CA.ID_CAMARA (+) = PA.ID_CAMARA\n"
    "   AND EA.ID_ENDERECO_ALMOXARIFADO (+) = PA.ID_ENDERECO_ALMOXARIFADO\n"
    " ORDER BY ORDEM, PA.ID_PALLET DESC";

// MAX without GROUP BY returns one row even when nothing matches, and NVL makes that 0, so the
// caller tests the value and not for an empty result. With several open pallets the highest number
// wins.
const char* const kSqlBuscaPallet =
    "SELECT NVL(MAX(PA.ID_PALLET), 0) ID_PALLET\n"
    "  FROM KESTO_PCP.PALLET PA\n"
    " WHERE PA.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "   AND PA.SITUACAO = 'I'\n"
    "   AND PA.ORIGEM = 'R'\n"
    "   AND (:RECEPCAO <> 1 OR PA.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)\n"
    "   AND (:DEVOLUCAO <> 1 OR PA.ID_LOTE_DEVOLUCAO = :ID_LOTE_DEVOLUCAO)";

// The first pallet ever opened for the product and the reception or return
// lot, locked: the row their recordings take turns at.
const char* const kSqlPrimeiroPallet =
    "SELECT PA.ID_PALLET\n"
    "  FROM KESTO_PCP.PALLET PA\n"
    " WHERE PA.ID_PALLET = (SELECT MIN(P2.ID_PALLET) FROM KESTO_PCP.PALLET P2\n"
    "                        WHERE P2.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "                          AND P2.ORIGEM = 'R'\n"
    "                          AND (:RECEPCAO <> 1 OR P2.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)\n"
    "                          AND (:DEVOLUCAO <> 1 OR P2.ID_LOTE_DEVOLUCAO = :ID_LOTE_DEVOLUCAO))\n"
    "   FOR UPDATE";

// A pallet's places as stored: its product's capacity (0 when it sets none),
// the boxes on it and its situation.
const char* const kSqlLugaresPallet =
    "SELECT NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) CAPACIDADE, PA.SITUACAO,\n"
    "       (SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET = PA.ID_PALLET) CAIXAS\n"
    "  FROM KESTO_PCP.PALLET PA\n"
    "  LEFT JOIN KESTO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO\n"
    " WHERE PA.ID_PALLET = :ID_PALLET";

// The product, the two switches and the reception and return lot that both
// pallet queries are bound to.
void VinculaPallets(TQuery& q, double sequencial, double recepcao, double devolucao, double idRecepcao, double idLote) {
  // The statements bound here must keep these five parameter names. Closing first makes the Open
  // below run again with the new values instead of keeping the previous rows.
  q.Close();
  q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(sequencial);
  q.ParamByName(QStringLiteral("RECEPCAO")).SetValue(recepcao);
  q.ParamByName(QStringLiteral("DEVOLUCAO")).SetValue(devolucao);
  // Both ids are bound on each call, but the SQL looks only at the one whose switch is 1; the
  // other may hold 0.
  q.ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetValue(idRecepcao);
  q.ParamByName(QStringLiteral("ID_LOTE_DEVOLUCAO")).SetValue(idLote);
  q.Open();
}

// Zero and negative ids mean "none" in this code and are stored as NULL: a pallet of reception 57
// with lot 0 gets ID_RECEPCAO_PRODUTO 57 and a null ID_LOTE_DEVOLUCAO.
Variant NuloAteZero(double v) { return v > 0 ? Variant(v) : Variant::Null(); }

}  // namespace

// Only builds the queries and controls and opens nothing: the company and the product are not
// known until PrepararFrame.
TF_FramePaletizar::TF_FramePaletizar(QWidget* parent, const QString& name) : TFrame(parent, name) {
  Q_Pallet = NovaConsulta(this, "Q_Pallet", {QString::fromUtf8(kSqlPallet)});
  // Which buttons apply depends on the row's situation, so they are set again whenever the cursor
  // moves.
  Q_Pallet->AfterScroll = [this](TDataSet& d) { Q_PalletAfterScroll(d); };
  DS_Pallet = new TDataSource(this);
  DS_Pallet->setObjectName(QStringLiteral("DS_Pallet"));
  DS_Pallet->SetDataSet(Q_Pallet);
  Q_BuscaPallet = NovaConsulta(this, "Q_BuscaPallet", {QString::fromUtf8(kSqlBuscaPallet)});
  Q_Parametros = NovaConsulta(this, "Q_Parametros",
                              {QStringLiteral("SELECT DESMONTAR_PALLET_LER_ETQ_EXP, CODIGO_EMPRESA FROM KESTO_PCP.PARAMETROS "
                                              "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
  // The outer join still returns the parameters' row when the company has no layout set or the
  // layout is gone.
  Q_LayoutPallet = NovaConsulta(
      this, "Q_LayoutPallet",
      {QStringLiteral("SELECT P.LAYOUT_PALLET_HOMOGENEO, L.ATIVO FROM KESTO_PCP.PARAMETROS P, KESTO_VEN.LAYOUT_EXP L "
                      "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.ID_LAYOUT_EXP (+) = P.LAYOUT_PALLET_HOMOGENEO")});
  Q_Arquivos = NovaConsulta(this, "Q_Arquivos",
                            {QStringLiteral("SELECT /*PRG# 4902*/ ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO, ID_IDIOMA, ATIVO "
                                            "FROM KESTO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT")});

  pnlBottom = new TPanel(this, QStringLiteral("pnlBottom"));
  pnlBottom->SetHeight(34);
  pnlBottom->SetAlign(TAlign::alBottom);
  btnEncerrarPallet = new TButton(pnlBottom, QStringLiteral("btnEncerrarPallet"), QStringLiteral("F3 - Encerrar"));
  btnEncerrarPallet->SetBounds(4, 4, 110, 26);
  btnEncerrarPallet->OnClick = Bind(this, &TF_FramePaletizar::btnEncerrarPalletClick);
  btnEnderecarPallet = new TButton(pnlBottom, QStringLiteral("btnEnderecarPallet"), QStringLiteral("F7 - Endereçar"));
  btnEnderecarPallet->SetBounds(118, 4, 110, 26);
  btnEnderecarPallet->OnClick = Bind(this, &TF_FramePaletizar::btnEnderecarPalletClick);
  btnEtiquetaPallet = new TButton(pnlBottom, QStringLiteral("btnEtiquetaPallet"), QStringLiteral("F8 - Etiqueta"));
  btnEtiquetaPallet->SetBounds(232, 4, 110, 26);
  btnEtiquetaPallet->OnClick = Bind(this, &TF_FramePaletizar::btnEtiquetaPalletClick);
  // With nothing listed no button has a pallet to act on; AtualizaGridPallet enables them once
  // there are rows.
  for (TButton* b : {btnEncerrarPallet, btnEnderecarPallet, btnEtiquetaPallet}) b->SetEnabled(false);

  grbPaletizacao = new TGroupBox(this, QStringLiteral("grbPaletizacao"), QStringLiteral("Paletização"));
  grbPaletizacao->SetAlign(TAlign::alClient);
  grbPallet = new TDBGrid(grbPaletizacao, QStringLiteral("grbPallet"));
  grbPallet->SetAlign(TAlign::alClient);
  grbPallet->SetDataSource(DS_Pallet);
  grbPallet->AddColumn(QStringLiteral("ID_PALLET"), QStringLiteral("Pallet"), 60);
  grbPallet->AddColumn(QStringLiteral("CAPACIDADE"), QStringLiteral("Cap."), 40);
  grbPallet->AddColumn(QStringLiteral("ETIQUETAS_PALLET"), QStringLiteral("Qntd"), 40);
  grbPallet->AddColumn(QStringLiteral("RESTANTE"), QStringLiteral("Restante"), 55);
  grbPallet->AddColumn(QStringLiteral("CAMARA"), QStringLiteral("Câmara"), 90);
  grbPallet->AddColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 90);
}

// The single vId is a reception or a return lot, and recepcao decides which: (1, 0, 57) binds
// reception 57 and lot 0, (0, 1, 57) binds reception 0 and lot 57. The switches should be 1 or 0,
// as the SQL filters on exactly 1. The criteria go to listados, from which ReabreGrid repeats the
// listing.
void TF_FramePaletizar::AbrePallets(double sequencial, double recepcao, double devolucao, double vId) {
  listados = {sequencial, recepcao, devolucao, vId, true};
  VinculaPallets(*Q_Pallet, sequencial, recepcao, devolucao, recepcao > 0 ? vId : 0.0, recepcao > 0 ? 0.0 : vId);
}

// Has to run before pallets are closed, labelled or opened from here: those steps read the
// company, the label layout and the DESMONTAR_PALLET_LER_ETQ_EXP setting from the queries it
// opens.
void TF_FramePaletizar::PrepararFrame(double codigo_empresa, double sequencial, double recepcao, double devolucao,
                                      double vId, const QString& vOrigem) {
  origem = vOrigem;
  // Both queries stay open after this loop, because later methods read their current row without
  // opening them again.
  for (TQuery* q : {Q_Parametros, Q_LayoutPallet}) {
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(codigo_empresa);
    q->Open();
  }
  AbrePallets(sequencial, recepcao, devolucao, vId);
}

// Speaks of the grid's current row, and gives false for a closed query or an empty list. A false
// therefore does not prove a closed pallet; callers that need one also check that there are rows.
bool TF_FramePaletizar::AtualAberto() const {
  return Q_Pallet->Active() && !Q_Pallet->IsEmpty() &&
         Q_Pallet->FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("I");
}

// Closing needs an open pallet, the label a closed one, and addressing just a row in the list.
// Only the first two change from row to row, so the addressing button is set here and not in
// Q_PalletAfterScroll.
void TF_FramePaletizar::AtualizaGridPallet(double sequencial, double recepcao, double devolucao, double vId) {
  AbrePallets(sequencial, recepcao, devolucao, vId);
  const bool linhas = !Q_Pallet->IsEmpty();
  btnEncerrarPallet->SetEnabled(AtualAberto());
  btnEnderecarPallet->SetEnabled(linhas);
  btnEtiquetaPallet->SetEnabled(linhas && !AtualAberto());
}

// Repeats the last listing and does nothing when there was none. The order may change in between:
// with 11 open and 12 closed the list is 11, 12; once 11 is closed it is 12, 11, and without the
// Locate the cursor would be left on 12.
void TF_FramePaletizar::ReabreGrid() {
  if (!listados.abertos) return;
  // Taken before the list is opened again, which loses the cursor's place; 0 stands for no current
  // row.
  const double atual = Q_Pallet->Active() && !Q_Pallet->IsEmpty()
                           ? Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat()
                           : 0;
  AtualizaGridPallet(listados.sequencial, listados.recepcao, listados.devolucao, listados.id);
  // The row the person was on, when it is still listed.
  if (atual > 0) Q_Pallet->Locate(QStringLiteral("ID_PALLET"), Variant(atual));
}

void TF_FramePaletizar::Q_PalletAfterScroll(TDataSet&) {
  const bool linhas = Q_Pallet->Active() && !Q_Pallet->IsEmpty();
  btnEncerrarPallet->SetEnabled(AtualAberto());
  btnEtiquetaPallet->SetEnabled(linhas && !AtualAberto());
}

// Returns the open pallet with a place left for the next box, or a new one. It should be called
// inside the recording's transaction, because the row lock taken below lasts only as long as that
// transaction.
double TF_FramePaletizar::RetornaPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                                        double id_lote_devolucao) {
  const bool recepcao = id_recepcao_produto > 0;
  const bool devolucao = id_lote_devolucao > 0;
  // Exactly one of the two says whose pallet it is; anything else would
  // search with the switches of whatever came before.
  if (recepcao == devolucao)
    throw Exception(QStringLiteral("RetornaPallet: informe somente a recepção (%1) ou somente o lote de devolução (%2).")
                        .arg(id_recepcao_produto, 0, 'f', 0)
                        .arg(id_lote_devolucao, 0, 'f', 0));
  // From here to the end of the recording's transaction the other stations'
  // boxes of this product and reception wait: what is read next is what they
  // will find.
  TravaPallets(SequencialProduto, recepcao, devolucao, id_recepcao_produto, id_lote_devolucao);
  // Each turn returns or closes one pallet, and a closed one no longer matches the search for 'I',
  // so the loop ends. With 15 and 12 both open and full, 15 is closed, then 12, then the search
  // gives 0 and a new pallet is opened.
  for (;;) {
    VinculaPallets(*Q_BuscaPallet, SequencialProduto, recepcao ? 1.0 : 0.0, devolucao ? 1.0 : 0.0, id_recepcao_produto,
                   id_lote_devolucao);
    const double aberto = Q_BuscaPallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat();
    Q_BuscaPallet->Close();
    // 0 is the query's answer for "no open pallet"; the new one gets origin 'R', the only origin
    // the searches here look at.
    if (aberto <= 0)
      return NovoPallet(SequencialProduto, CodigoAlmoxarifado, id_recepcao_produto, id_lote_devolucao, QStringLiteral("R"));
    // The places are counted from the tables after the lock is held, not taken from the grid,
    // which may be older than other stations' boxes.
    if (!LugaresPallet(aberto).Cheio()) return aberto;
    // An open pallet without a place left (its product's capacity lowered, or
    // filled before boxes took turns) takes no more: it is closed with this
    // recording and the next one is looked for.
    FechaPallet(aberto);
  }
}

void TF_FramePaletizar::TravaPallets(double sequencial, bool recepcao, bool devolucao, double idRecepcao, double idLote) {
  // The first pallet ever opened for the product and the reception (or return
  // lot) is the row their recordings take turns at; before there is one, the
  // product's row. Whoever waited at the product's row and finds a first
  // pallet once it gets it takes that one too: nobody holding it asks for
  // the product's row again, so the two never wait for each other.
  TQuery q;
  // The statement has no condition on SITUACAO, so closing the first pallet does not move the lock
  // to another row.
  q.SQL.SetText(QString::fromUtf8(kSqlPrimeiroPallet));
  // Opening the query is what locks the row; the result tells whether there was one to lock.
  // Closing it does not release the lock, which Oracle holds until the commit or rollback.
  const auto primeiro = [&] {
    VinculaPallets(q, sequencial, recepcao ? 1.0 : 0.0, devolucao ? 1.0 : 0.0, idRecepcao, idLote);
    const bool achou = !q.IsEmpty();
    q.Close();
    return achou;
  };
  if (primeiro()) return;
  TQuery produto;
  produto.SQL.SetText(QStringLiteral(
      "SELECT SEQUENCIAL_PRODUTO FROM KESTO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO FOR UPDATE"));
  produto.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(sequencial);
  produto.Open();
  produto.Close();
  // Two stations may start the first pallet together: one gets the product's row, opens 41 and
  // commits; the other then gets the product's row, finds 41 here and locks it as well. If there
  // is still none, the product's row alone keeps the others waiting.
  primeiro();
}

// Reads one pallet's capacity, box count and situation as stored at this moment.
TF_FramePaletizar::TLugaresPallet TF_FramePaletizar::LugaresPallet(double id_pallet) {
  TQuery q;
  q.SQL.SetText(QString::fromUtf8(kSqlLugaresPallet));
  q.ParamByName(QStringLiteral("ID_PALLET")).SetValue(id_pallet);
  q.Open();
  TLugaresPallet l;
  // An unknown number gives back the structure as initialised, not an error.
  if (q.IsEmpty()) return l;
  l.capacidade = q.FieldByName(QStringLiteral("CAPACIDADE"))->AsFloat();
  l.caixas = q.FieldByName(QStringLiteral("CAIXAS"))->AsFloat();
  l.situacao = q.FieldByName(QStringLiteral("SITUACAO"))->AsString();
  return l;
}

// Changes only the situation and neither checks the current one nor commits. Called from
// RetornaPallet it belongs to the recording's transaction, so a rollback there opens the pallet
// again.
void TF_FramePaletizar::FechaPallet(double id_pallet) {
  TQuery q;
  q.SQL.SetText(QStringLiteral("UPDATE KESTO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = :ID_PALLET"));
  q.ParamByName(QStringLiteral("ID_PALLET")).SetValue(id_pallet);
  q.ExecSQL();
}

// Inserts an open pallet and returns its number. It commits or rolls back only a transaction it
// started itself; inside the caller's, the new pallet stands or falls with the boxes.
double TF_FramePaletizar::NovoPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                                     double id_lote_devolucao, const QString& Origem) {
  TDatabaseRef db = BaseDados();
  // Inside the box recording's transaction the pallet is part of it: a commit
  // here would commit the boxes recorded so far.
  const bool abriu = !db->InTransaction();
  if (abriu) db->StartTransaction();
  try {
    // Oracle does not give sequence numbers back on a rollback, so a failed insert leaves a gap in
    // the pallet numbers.
    const double id = ProximoValorSequence(QStringLiteral("KESTO_PCP.SQ_PALLET"));
    TQuery q;
    q.SQL.SetText(QStringLiteral(
        "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, DATA_ABERTURA, USUARIO_ABERTURA, SITUACAO,\n"
        "  CODIGO_ALMOXARIFADO, CODIGO_CLIENTE, ID_CAMARA, ID_ORDEM_VENDA, DESMONTAR_AUTOMATICO, ID_DESTINO_ABATE, TIPO,\n"
        "  TARA_PALLET, TARA_RACK, TARA_STRECH, TARA_CANTONEIRA, ID_RECEPCAO_PRODUTO, ID_LOTE_DEVOLUCAO, ORIGEM,\n"
        "  NOME_TERMINAL)\n"
        "VALUES (:ID_PALLET, :SEQUENCIAL_PRODUTO, SYSDATE, :USUARIO, 'I', :CODIGO_ALMOXARIFADO, NULL, NULL, NULL,\n"
        "  :DESMONTAR_AUTOMATICO, NULL, 'N', 0, 0, 0, 0, :ID_RECEPCAO_PRODUTO, :ID_LOTE_DEVOLUCAO, :ORIGEM, :NOME_TERMINAL)"));
    q.ParamByName(QStringLiteral("ID_PALLET")).SetValue(id);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(SequencialProduto);
    q.ParamByName(QStringLiteral("USUARIO")).SetValue(RetornaUsuarioBanco().trimmed());
    q.ParamByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(CodigoAlmoxarifado);
    // Comes from the parameters PrepararFrame opened; when they are not open or have no row, NULL
    // is stored.
    q.ParamByName(QStringLiteral("DESMONTAR_AUTOMATICO"))
        .SetValue(Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                      ? Q_Parametros->FieldByName(QStringLiteral("DESMONTAR_PALLET_LER_ETQ_EXP"))->Value()
                      : Variant::Null());
    q.ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetValue(NuloAteZero(id_recepcao_produto));
    q.ParamByName(QStringLiteral("ID_LOTE_DEVOLUCAO")).SetValue(NuloAteZero(id_lote_devolucao));
    // The listing and the searches here keep to origin 'R': a pallet stored with another origin is
    // neither shown in this grid nor returned by RetornaPallet.
    q.ParamByName(QStringLiteral("ORIGEM")).SetValue(Origem);
    q.ParamByName(QStringLiteral("NOME_TERMINAL")).SetValue(RetornaNomeEstacao());
    q.ExecSQL();
    if (abriu) db->Commit();
    return id;
  } catch (...) {
    // The second test covers a failure that has already ended the transaction, where there would
    // be nothing to roll back. The exception goes on to the caller, who decides about a
    // transaction of its own.
    if (abriu && db->InTransaction()) db->Rollback();
    throw;
  }
}

// The box count and the number in the question come from the grid's current row, while the update
// uses id_pallet, so the caller must pass that same row's pallet.
void TF_FramePaletizar::EncerrarPallet(double id_pallet, double codigo_empresa, const QString& porta) {
  if (Q_Pallet->FieldByName(QStringLiteral("ETIQUETAS_PALLET"))->AsFloat() <= 0) {
    MessageDlg(QStringLiteral("Atenção! Não é possível encerrar um pallet que ainda não começou a ser produzido!"),
               TMsgDlgType::mtError, mbOK);
    // Abort raises a silent exception, so the caller's remaining steps are skipped too and no
    // second message appears.
    Abort();
  }
  if (MessageDlg(QStringLiteral("Deseja encerrar o Pallet: ") + Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsString() +
                     QStringLiteral(" e emitir a etiqueta do mesmo?"),
                 TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  FechaPallet(id_pallet);
  // The grid shows the pallet closed before its label is asked for (which may
  // refuse an inactive layout).
  ReabreGrid();
  // If the label is refused here the pallet stays closed, and its label can still be asked for
  // with btnEtiquetaPallet.
  ImprimeEtiquetaPallet(id_pallet, codigo_empresa, porta);
}

// The second parameter is unnamed and has no effect: the label's company is RetornaEmpresaAtual().
// The layout is the one set in the company's parameters.
void TF_FramePaletizar::ImprimeEtiquetaPallet(double id_pallet, double, const QString& porta) {
  const Variant layout = Q_LayoutPallet->Active() && !Q_LayoutPallet->IsEmpty()
                             ? Q_LayoutPallet->FieldByName(QStringLiteral("LAYOUT_PALLET_HOMOGENEO"))->Value()
                             : Variant::Null();
  // The layout is read again for each label, so one made inactive after PrepararFrame is refused.
  // A null id matches no row in SQL, which sends a company without a layout to the same refusal.
  Q_Arquivos->Close();
  Q_Arquivos->ParamByName(QStringLiteral("ID_LAYOUT")).SetValue(layout);
  Q_Arquivos->Open();
  if (Q_Arquivos->IsEmpty() || Q_Arquivos->FieldByName(QStringLiteral("ATIVO"))->AsFloat() == 0) {
    MessageDlg(QStringLiteral("O Layout (") + Q_Arquivos->FieldByName(QStringLiteral("ID_LAYOUT_EXP"))->AsString() +
                   QStringLiteral(") encontra-se inativo! Por favor, verifique! "),
               TMsgDlgType::mtError, mbOK);
    Abort();
  }
  TEtiqueta etq;
  etq.imprimeTesteira = true;
  etq.geraLoteEntrada = false;
  etq.validaTesteira = false;
  etq.qtdEtiquetas = 1;
  etq.sqlFixaImpressao.clear();
  etq.portaImpressora = porta;
  etq.idLayoutImpressao = Q_Arquivos->FieldByName(QStringLiteral("ID_LAYOUT_EXP"))->AsFloat();
  etq.idPallet = id_pallet;
  etq.codigoEmpresa = RetornaEmpresaAtual();
  etq.numeroCaixa = QStringLiteral("ISENTO");
  etq.usaSpoolImpressora = false;
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
}

// Takes the pallet from the current row, the same row EncerrarPallet reads its box count from.
void TF_FramePaletizar::btnEncerrarPalletClick(TObject*) {
  EncerrarPallet(Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat(),
                 Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat(), porta_impressora);
}

// The situation is tested here as well as in the button's state, so the rule holds however the
// handler is reached. An empty list is tested apart, since AtualAberto is false for it too.
void TF_FramePaletizar::btnEtiquetaPalletClick(TObject*) {
  if (AtualAberto() || Q_Pallet->IsEmpty()) {
    MessageDlg(QStringLiteral("Atenção! Somente é possível realizar a Impressão de Pallets Completos/Encerrados."),
               TMsgDlgType::mtError, mbOK);
    return;
  }
  ImprimeEtiquetaPallet(Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat(),
                        Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat(), porta_impressora);
}

void TF_FramePaletizar::btnEnderecarPalletClick(TObject*) {
  {
    // The selected pallet is not handed to the form, whose operator reads the pallets there, so
    // the changes may concern any row. The inner block ends the form's life before the grid is
    // read again.
    FormularioTemporario<TF_EnderecamentoPallet> enderecamento(TForm::Create<TF_EnderecamentoPallet>(this));
    enderecamento->ShowModal();
  }
  // Addressed, taken off its address or closed there: the grid as stored.
  ReabreGrid();
}
