/*
 * Builds the package selection window and prepares the file list that the send form works on.
 * Showing the window loads the packages and layouts, then ticks the packages those layouts use by
 * walking two lists in step. The operator can change the ticks one by one or in bulk; the confirm
 * handler then turns them into key list 1, and Q_GrfItem reads that list to find the files. The
 * database key lists connect the steps, so a list has to be filled before the query that reads it
 * is opened. The port travels by way of PORT.INI, which the port dialog writes and the confirm
 * handler reads.
 */
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"

#include <QFile>

#include "framework/U_KESTO.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"
#include "labels/U_PortaImpressao.h"
#include "platform/data/ControlsDisabled.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

namespace impressao_grf {

// SELECIONADO is a constant 0, so each open starts with every package unticked. The order by
// ID_PACOTE_GRF is required by PreMarcaPacotes, which compares this list with kSqlExpGrf in a
// single forward pass.
const char* const kSqlGrf =
    "SELECT 0 SELECIONADO, G.*\n"
    "  FROM KESTO_PCP.PACOTE_GRF G\n"
    " ORDER BY G.ID_PACOTE_GRF";

// Feeds the read-only layouts tab, which shows the operator why packages come ticked beforehand.
const char* const kSqlLayout =
    "SELECT L.ID_LAYOUT_EXP, L.DESCRICAO\n"
    "  FROM KESTO_VEN.LAYOUT_EXP L\n"
    " WHERE L.ID_LAYOUT_EXP IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 99)\n"
    " ORDER BY L.ID_LAYOUT_EXP";

// Must keep the same order as kSqlGrf. There is no DISTINCT, so a package used by two of the
// layouts comes back twice, and PreMarcaPacotes copes with the repeat.
const char* const kSqlExpGrf =
    "SELECT LG.ID_PACOTE_GRF\n"
    "  FROM KESTO_VEN.LAYOUT_EXP_GRF LG\n"
    " WHERE LG.ID_LAYOUT_EXP IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 99)\n"
    " ORDER BY LG.ID_PACOTE_GRF";

// The files of the ticked packages; the status column is wide enough for
// any status the send form writes.
const char* const kSqlGrfItem =
    "SELECT 1 SELECIONADO, A.ID_ARQUIVOS_GRF, A.NOME_ARQUIVO, RPAD(' ', 254) STATUS, P.DESCRICAO DESCRICAO_PACOTE\n"
    "  FROM KESTO_PCP.ARQUIVOS_GRF A, KESTO_PCP.PACOTE_GRF P\n"
    " WHERE P.ID_PACOTE_GRF = A.ID_PACOTE_GRF\n"
    "   AND A.ID_PACOTE_GRF IN (SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 1)\n"
    " ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF";

TDataSource* FonteGrf(QObject* owner, const char* name, TDataSet* ds) {
  auto* s = new TDataSource(owner);
  s->setObjectName(QString::fromLatin1(name));
  s->SetDataSet(ds);
  return s;
}

int PacoteUm(int) { return 1; }
int PacoteZero(int) { return 0; }
// Turns 0 into 1 and any other value into 0, so the result is a valid tick whatever the row held.
int PacoteInverso(int marca) { return marca == 0 ? 1 : 0; }

}  // namespace impressao_grf

using namespace impressao_grf;

// Creates the queries, controls and handlers but opens no query; the data is loaded in FormShow,
// when the caller's key list 99 is expected to be filled.
TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"));
  SetCaption(QStringLiteral("Selecionar Pacotes GRF"));
  SetClientSize(560, 420);
  Position = TPosition::poScreenCenter;

  btnConfirmar = CriaBotaoBarra(ToolBar1, QStringLiteral("btnConfirmar"), QStringLiteral("&Arquivos"),
                                QStringLiteral("Arquivos dos pacotes marcados"));
  btnPorta = CriaBotaoBarra(ToolBar1, QStringLiteral("btnPorta"), QStringLiteral("&Porta"),
                            QStringLiteral("Porta da impressora"));

  // Ticking must write nothing: the rows are cached and the tick is the
  // form's own.
  Q_Grf = NovaConsulta(this, "Q_Grf", {QString::fromUtf8(kSqlGrf)});
  Q_Grf->CachedUpdates = true;
  Q_Grf->AfterOpen = [](TDataSet& ds) { ds.FieldByName(QStringLiteral("SELECIONADO"))->LocalOnly = true; };
  DS_Grf = FonteGrf(this, "DS_Grf", Q_Grf);
  Q_Layout = NovaConsulta(this, "Q_Layout", {QString::fromUtf8(kSqlLayout)});
  DS_Layout = FonteGrf(this, "DS_Layout", Q_Layout);
  Q_ExpGRF = NovaConsulta(this, "Q_ExpGRF", {QString::fromUtf8(kSqlExpGrf)});
  // Q_GrfItem belongs to this form although the send form displays it. The ticks and statuses
  // written there therefore outlive the send form, until btnConfirmarClick opens the query again.
  Q_GrfItem = NovaConsulta(this, "Q_GrfItem", {QString::fromUtf8(kSqlGrfItem)});
  Q_GrfItem->CachedUpdates = true;
  Q_GrfItem->AfterOpen = [](TDataSet& ds) {
    ds.FieldByName(QStringLiteral("SELECIONADO"))->LocalOnly = true;
    ds.FieldByName(QStringLiteral("STATUS"))->LocalOnly = true;
  };
  DS_GrfItem = FonteGrf(this, "DS_GrfItem", Q_GrfItem);

  pgcGRF = new TPageControl(this, QStringLiteral("pgcGRF"));
  pgcGRF->SetAlign(TAlign::alClient);
  tsPacotes = new TTabSheet(pgcGRF, QStringLiteral("tsPacotes"), QStringLiteral("Pacotes"));
  tsLayouts = new TTabSheet(pgcGRF, QStringLiteral("tsLayouts"), QStringLiteral("Layouts Utilizados"));

  pnlSelecao = new TPanel(tsPacotes, QStringLiteral("pnlSelecao"));
  pnlSelecao->SetHeight(38);
  pnlSelecao->SetAlign(TAlign::alBottom);
  b_SelecionarTodos = new TButton(pnlSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
  b_SelecionarTodos->SetBounds(8, 6, 130, 26);
  b_DesmarcarTodos = new TButton(pnlSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
  b_DesmarcarTodos->SetBounds(144, 6, 130, 26);
  b_InverterSelecao = new TButton(pnlSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
  b_InverterSelecao->SetBounds(280, 6, 130, 26);

  grdGRF = new TDBGrid(tsPacotes, QStringLiteral("grdGRF"));
  grdGRF->SetAlign(TAlign::alClient);
  grdGRF->SetDataSource(DS_Grf);
  TColumn* marca = grdGRF->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 32);
  marca->CheckBox = true;
  grdGRF->AddColumn(QStringLiteral("ID_PACOTE_GRF"), QStringLiteral("Código Pacote"), 100)->ReadOnly = true;
  grdGRF->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Pacote"), 360)->ReadOnly = true;

  grdLayout = new TDBGrid(tsLayouts, QStringLiteral("grdLayout"));
  grdLayout->SetAlign(TAlign::alClient);
  grdLayout->SetDataSource(DS_Layout);
  grdLayout->ReadOnly = true;
  grdLayout->AddColumn(QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("Código"), 80);
  grdLayout->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 400);

  btnConfirmar->OnClick = Bind(this, &TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick);
  btnPorta->OnClick = Bind(this, &TF_ImpressaoEtiquetaInternaGRF::btnPortaClick);
  b_SelecionarTodos->OnClick = Bind(this, &TF_ImpressaoEtiquetaInternaGRF::b_SelecionarTodosClick);
  b_DesmarcarTodos->OnClick = Bind(this, &TF_ImpressaoEtiquetaInternaGRF::b_DesmarcarTodosClick);
  b_InverterSelecao->OnClick = Bind(this, &TF_ImpressaoEtiquetaInternaGRF::b_InverterSelecaoClick);
  OnShow = Bind(this, &TF_ImpressaoEtiquetaInternaGRF::FormShow);
}

TF_ImpressaoEtiquetaInternaGRF::~TF_ImpressaoEtiquetaInternaGRF() {
  Q_Grf->AfterOpen = nullptr;
  Q_GrfItem->AfterOpen = nullptr;
}

// Closing and reopening discards earlier ticks, because the query returns 0 for each row;
// PreMarcaPacotes then sets them afresh from key list 99. An empty package list leaves the confirm
// button disabled.
void TF_ImpressaoEtiquetaInternaGRF::FormShow(TObject*) {
  Q_Grf->Close();
  Q_Grf->Open();
  Q_Layout->Close();
  Q_Layout->Open();
  // "&Arquivos", "&Porta", "&Sair", from the left.
  B_Sair->raise();
  ToolBar1->Arrange();
  btnConfirmar->SetEnabled(!Q_Grf->IsEmpty());
  if (!Q_Grf->IsEmpty()) PreMarcaPacotes();
  pgcGRF->SetActivePage(tsPacotes);
}

// Ticks every package a layout of key list 99 uses. Both lists are ordered
// by package; the layouts' list moves past packages that are not listed
// (and past a package two layouts share), so one of those never hides the
// packages after it.
void TF_ImpressaoEtiquetaInternaGRF::PreMarcaPacotes() {
  // Q_ExpGRF is reopened here because its SQL reads key list 99 at the moment it opens; rows kept
  // from an earlier show could belong to other layouts.
  TQuery& pacotes = *Q_Grf;
  TQuery& usados = *Q_ExpGRF;
  usados.Close();
  usados.Open();
  TControlsDisabled semPacotes(pacotes), semUsados(usados);
  TField* marca = pacotes.FieldByName(QStringLiteral("SELECIONADO"));
  TField* pacote = pacotes.FieldByName(QStringLiteral("ID_PACOTE_GRF"));
  TField* usado = usados.FieldByName(QStringLiteral("ID_PACOTE_GRF"));
  usados.First();
  // With packages 1, 2, 3, 5 and used packages 2, 2, 4, 5: package 1 finds 2 and stays unticked; 2
  // matches and is ticked; at 3 the second 2 is skipped and 4 is too high; at 5 the 4 is skipped
  // and 5 matches. The pass ends as soon as either list runs out.
  for (pacotes.First(); !pacotes.Eof() && !usados.Eof(); pacotes.Next()) {
    while (!usados.Eof() && usado->AsFloat() < pacote->AsFloat()) usados.Next();
    if (!usados.Eof() && usado->AsString() == pacote->AsString()) {
      marca->SetAsInteger(1);
      usados.Next();
    }
  }
  pacotes.First();
}

// Visits each package and replaces its tick with what novo returns for the current value, so the
// three bulk buttons differ just in the function they pass. The cursor ends on the first row, not
// on the one the operator had selected.
void TF_ImpressaoEtiquetaInternaGRF::MarcaPacotes(int (*novo)(int)) {
  TQuery& q = *Q_Grf;
  if (!q.Active()) return;
  TControlsDisabled sem(q);
  TField* marca = q.FieldByName(QStringLiteral("SELECIONADO"));
  for (q.First(); !q.Eof(); q.Next()) marca->SetAsInteger(novo(marca->AsInteger()));
  q.First();
}

void TF_ImpressaoEtiquetaInternaGRF::b_SelecionarTodosClick(TObject*) { MarcaPacotes(PacoteUm); }

void TF_ImpressaoEtiquetaInternaGRF::b_DesmarcarTodosClick(TObject*) { MarcaPacotes(PacoteZero); }

void TF_ImpressaoEtiquetaInternaGRF::b_InverterSelecaoClick(TObject*) { MarcaPacotes(PacoteInverso); }

// Nothing is handed back from the dialog: the chosen port reaches this form through PORT.INI,
// which btnConfirmarClick reads anew on each run.
void TF_ImpressaoEtiquetaInternaGRF::btnPortaClick(TObject*) {
  // Owned by this form, so a failure on the way frees it with the form.
  auto* porta = TForm::Create<TF_PortaImpressao>(this);
  porta->ShowModal();
  porta->Release();
}

void TF_ImpressaoEtiquetaInternaGRF::B_SairClick(TObject* Sender) {
  // Q_Layout and Q_ExpGRF depend on this list, so it is cleared only on the way out and not while
  // the form is still in use.
  LimpaClausulaIn(99);
  TF_Single_Form5::B_SairClick(Sender);
}

void TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick(TObject*) {
  // Emptied first so that packages ticked in an earlier run do not add their files to this one.
  LimpaClausulaIn(1);
  if (!QFile::exists(ArquivoPortaIni())) {
    MessageDlg(QStringLiteral("A porta de impressão não foi selecionada!"), TMsgDlgType::mtError, mbOK);
    Abort();
  }
  const QString porta = PortaArquivoIni();

  {
    TQuery& pacotes = *Q_Grf;
    TControlsDisabled sem(pacotes);
    TField* marca = pacotes.FieldByName(QStringLiteral("SELECIONADO"));
    // Copies the ID of each ticked package to key list 1. This must finish before Q_GrfItem is
    // opened, since its SQL selects by that list.
    for (pacotes.First(); !pacotes.Eof(); pacotes.Next())
      if (marca->AsInteger() == 1) InsereClausulaIn(1, pacotes.FieldByName(QStringLiteral("ID_PACOTE_GRF"))->Value());
    pacotes.First();
  }

  // A fresh open picks up the new key list and also resets the rows to ticked with a blank status.
  // It comes back empty both when no package is ticked and when the ticked ones hold no files, so
  // one message covers the two cases.
  Q_GrfItem->Close();
  Q_GrfItem->Open();
  if (Q_GrfItem->IsEmpty()) {
    MessageDlg(QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"), TMsgDlgType::mtWarning, mbOK);
    Abort();
  }

  // This form must be the owner: the send form finds Q_GrfItem by casting its owner. sPorta has to
  // be set before ShowModal, because sending takes place inside that call.
  auto* envio = TForm::Create<TF_ImpressaoEtiquetaInternaGRF_Enviar>(this);
  envio->sPorta = porta;
  try {
    envio->ShowModal();
  } catch (...) {
    envio->Free();
    throw;
  }
  envio->Free();
}
