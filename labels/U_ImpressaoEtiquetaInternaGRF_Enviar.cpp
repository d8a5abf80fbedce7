/*
 * Sends the ticked graphics files to the printer port one after another and records each one that
 * went out. The confirm handler walks the rows of the package form's Q_GrfItem; for each ticked
 * row it loads the stored text, hands the bytes to a worker thread and waits for it. The outcome
 * goes to the row's tick and status, to the memo and, on success, to the log table. Failures
 * travel as exceptions from the worker to the loop, which notes them and moves on. The owner must
 * be the package form, and sPorta must be set before sending starts.
 */
#include "datamodule/DataModule.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"

#include <QLoggingCategory>
#include <exception>

#include "framework/U_KESTO.h"
#include "labels/U_EtiquetaZPL.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "platform/data/ControlsDisabled.h"
#include "platform/print/LabelPort.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

Q_LOGGING_CATEGORY(lcEnvioGRF, "quorvane.labels.grf")

namespace impressao_grf_envio {

// The port could not be opened: the row's memo line says access was denied.
class EAcessoNegadoGRF : public Exception {
 public:
  using Exception::Exception;
  // Gives the class its own name at run time; the separate type is what lets btnConfirmarClick
  // tell a port that would not open from other failures.
  const char* ClassName() const noexcept override { return "EAcessoNegadoGRF"; }
};

// One file's bytes to the port on a worker thread, so a printer that stops
// taking bytes holds neither the window nor the main thread: the write ends
// at the port's deadline, and the failure comes back to the form.
class TEnvioGRF : public TThread {
 public:
  // The thread is created suspended and holds its own port, bytes and title, so nothing runs until
  // EnviaNoTrabalhador calls Start.
  TEnvioGRF(QString porta, QByteArray bytes, QString titulo)
      : TThread(true), porta_(std::move(porta)), bytes_(std::move(bytes)), titulo_(std::move(titulo)) {}
  // Written by the worker and read by the sender only after WaitFor has returned, so it needs no
  // lock. It stays null when the write succeeded.
  std::exception_ptr erro;

 protected:
  void Execute() override {
    try {
      WriteLabelPort(porta_, bytes_, titulo_);
    } catch (...) {
      // Keeps the exception whatever its type, so the sender can rethrow it on its own thread with
      // the type intact; EnviaArquivo relies on catching ELabelPortError.
      erro = std::current_exception();
    }
  }

 private:
  QString porta_;
  QByteArray bytes_;
  QString titulo_;
};

// Sends and waits, the main thread's events running meanwhile.
void EnviaNoTrabalhador(const QString& porta, const QByteArray& bytes, const QString& titulo) {
  TEnvioGRF envio(porta, bytes, titulo);
  envio.Start();
  envio.WaitFor();
  if (envio.erro) std::rethrow_exception(envio.erro);
}

// The row's tick and status, kept in the cached row only.
void MarcaArquivo(TDataSet& item, int selecionado, const QString& status) {
  // CheckBrowseMode settles an edit still pending on the row before the two fields are changed
  // from code.
  item.CheckBrowseMode();
  item.FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(selecionado);
  item.FieldByName(QStringLiteral("STATUS"))->SetAsString(status);
}

}  // namespace impressao_grf_envio

using namespace impressao_grf_envio;

// The cast yields null when the owner is not the package form. In that case the grid gets no data
// source and btnConfirmarClick raises before touching any row.
TF_ImpressaoEtiquetaInternaGRF_Enviar::TF_ImpressaoEtiquetaInternaGRF_Enviar(QObject* owner)
    : TF_Single_Form5(owner), pacotes_(dynamic_cast<TF_ImpressaoEtiquetaInternaGRF*>(owner)) {
  setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF_Enviar"));
  SetCaption(QStringLiteral("Selecionar Arquivos"));
  SetClientSize(640, 460);
  Position = TPosition::poScreenCenter;

  btnConfirmar = CriaBotaoBarra(ToolBar1, QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"),
                                QStringLiteral("Envia os arquivos marcados para a impressora"));
  B_Sair->raise();  // stays the last button
  ToolBar1->Arrange();

  // Fetches the text of one file at a time by its ID, so the list query need not carry the
  // contents of every file.
  Q_ArqGRF = new TQuery(this);
  Q_ArqGRF->setObjectName(QStringLiteral("Q_ArqGRF"));
  Q_ArqGRF->SQL.SetText(
      QStringLiteral("SELECT ARQUIVO FROM KESTO_PCP.ARQUIVOS_GRF WHERE ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF"));

  // Files sent of the files ticked, while "&Enviar" runs.
  pbEnvio = new TGauge(this, QStringLiteral("pbEnvio"));
  pbEnvio->SetHeight(18);
  pbEnvio->SetAlign(TAlign::alBottom);

  Memo1 = new TMemo(this, QStringLiteral("Memo1"));
  Memo1->SetHeight(130);
  Memo1->SetAlign(TAlign::alBottom);
  Memo1->SetReadOnly(true);

  grdGRFItem = new TDBGrid(this, QStringLiteral("grdGRFItem"));
  grdGRFItem->SetAlign(TAlign::alClient);
  if (pacotes_) grdGRFItem->SetDataSource(pacotes_->DS_GrfItem);
  grdGRFItem->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 32)->CheckBox = true;
  grdGRFItem->AddColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo GRF"), 160)->ReadOnly = true;
  grdGRFItem->AddColumn(QStringLiteral("ID_ARQUIVOS_GRF"), QStringLiteral("ID"), 60)->ReadOnly = true;
  grdGRFItem->AddColumn(QStringLiteral("DESCRICAO_PACOTE"), QStringLiteral("Pacote"), 160)->ReadOnly = true;
  grdGRFItem->AddColumn(QStringLiteral("STATUS"), QStringLiteral("Status"), 200)->ReadOnly = true;

  btnConfirmar->OnClick = Bind(this, &TF_ImpressaoEtiquetaInternaGRF_Enviar::btnConfirmarClick);
}

// Loads the file's text, translates the port name and waits for the worker to write it. Returning
// normally means the write raised nothing; each problem leaves as an exception, which the caller
// turns into a status.
void TF_ImpressaoEtiquetaInternaGRF_Enviar::EnviaArquivo(double idArquivo, const QString& nomeArquivo) {
  Q_ArqGRF->Close();
  Q_ArqGRF->ParamByName(QStringLiteral("ID_ARQUIVOS_GRF")).SetValue(idArquivo);
  Q_ArqGRF->Open();
  // A file gone since the list was read, or one without commands, is no
  // upload: it fails rather than being logged as sent.
  if (Q_ArqGRF->IsEmpty()) throw Exception(QStringLiteral("Arquivo GRF não encontrado"));
  const QString texto = Q_ArqGRF->FieldByName(QStringLiteral("ARQUIVO"))->AsString();
  if (texto.isEmpty()) throw Exception(QStringLiteral("Arquivo GRF vazio"));
  // Both default printer names become the target "cups:", while a name such as "LPT1" is passed on
  // unchanged.
  const QString destino = (sPorta == u"TSPRN" || sPorta == u"PRN") ? QStringLiteral("cups:") : sPorta;
  try {
    EnviaNoTrabalhador(destino, texto.toUtf8(), nomeArquivo);
  } catch (const ELabelPortError& e) {
    qCWarning(lcEnvioGRF).noquote() << "graphics file" << nomeArquivo << "to port" << sPorta << "->" << e.Target() << ":"
                                    << e.Message();
    // Failures in the Map or Create step mean the port was never opened, and they get the type
    // that leads to the access denied line. Later steps become a general message built with
    // sPorta, so it carries the operator's name for the port, such as "TSPRN", and not the
    // translated target.
    if (e.Step() == TLabelPortStep::Map || e.Step() == TLabelPortStep::Create) throw EAcessoNegadoGRF(e.Message());
    throw Exception(MensagemFalhaPorta(ELabelPortError(e.Step(), sPorta, e.Target(), e.Message())));
  }
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::RegistraEnvio(TQuery& item, const QString& estacao) {
  // Each file sent is logged at once; inside a transaction someone else
  // opened, the row joins it and the commit is the owner's.
  TDatabaseRef db = TDatabase::Find(kDataBaseName);
  // True when there is no open transaction to join, or no database object was found; only then
  // does the block below contain its own COMMIT.
  const bool proprio = !db || !db->InTransaction();
  TQuery q;
  q.SQL.SetText(QStringLiteral(
                    "BEGIN\n"
                    "  INSERT INTO KESTO_PCP.ARQUIVOS_GRF_IMPRESSAO (ID_ARQUIVOS_GRF_IMPRESSAO, ID_ARQUIVOS_GRF,\n"
                    "    DESCRICAO_PACOTE, NOME_ARQUIVO, DATA_IMPRESSAO, USUARIO_IMPRESSAO, ESTACAO_TRABALHO, PORTA_IMPRESSAO)\n"
                    "  VALUES (kesto_pcp.sq_arquivos_grf_impressao.NEXTVAL, :ID_ARQUIVOS_GRF, :DESCRICAO_PACOTE,\n"
                    "    :NOME_ARQUIVO, SYSDATE, :USUARIO_IMPRESSAO, :ESTACAO_TRABALHO, :PORTA_IMPRESSAO);\n") +
                (proprio ? QStringLiteral("  COMMIT;\n") : QString()) + QStringLiteral("END;"));
  // The values come from the current row of item, so the cursor must still be on the file just
  // sent.
  q.ParamByName(QStringLiteral("ID_ARQUIVOS_GRF")).SetValue(item.FieldByName(QStringLiteral("ID_ARQUIVOS_GRF"))->Value());
  q.ParamByName(QStringLiteral("DESCRICAO_PACOTE"))
      .SetValue(item.FieldByName(QStringLiteral("DESCRICAO_PACOTE"))->Value());
  q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetValue(item.FieldByName(QStringLiteral("NOME_ARQUIVO"))->Value());
  q.ParamByName(QStringLiteral("USUARIO_IMPRESSAO")).SetValue(Trim(RetornaUsuarioBanco()));
  q.ParamByName(QStringLiteral("ESTACAO_TRABALHO")).SetValue(estacao);
  q.ParamByName(QStringLiteral("PORTA_IMPRESSAO")).SetValue(sPorta);
  q.ExecSQL();
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::btnConfirmarClick(TObject*) {
  // Makes sure at least one file is ticked, counts the ticked ones for the progress bar, then
  // sends them in list order. Each row is settled before the next begins, so files already sent
  // stay marked and logged if a later one fails.
  if (!pacotes_) throw Exception(QStringLiteral("O formulário de pacotes GRF não está aberto."));
  TQuery& item = *pacotes_->Q_GrfItem;
  Memo1->Lines().Clear();
  TField* marca = item.FieldByName(QStringLiteral("SELECIONADO"));
  bool algum = false;
  {
    TControlsDisabled sem(item);
    for (item.First(); !item.Eof() && !algum; item.Next()) algum = marca->AsInteger() == 1;
    item.First();
  }
  if (!algum) {
    MessageDlg(QStringLiteral("É Necessário selecionar ao menos um arquivo!"), TMsgDlgType::mtWarning, mbOK);
    Abort();
  }

  const QString estacao = RetornaNomeEstacao();
  int falhas = 0;
  int marcados = 0;
  {
    TControlsDisabled sem(item);
    for (item.First(); !item.Eof(); item.Next()) marcados += marca->AsInteger() == 1;
  }
  // The maximum is the number of ticked rows: with 3 ticked out of 5 the bar runs from 0 to 3.
  // Progress advances before the attempt, so failed files count too.
  pbEnvio->SetMaxValue(marcados);
  pbEnvio->SetProgress(0);
  // While a file goes out the window stays live, and the send is not started
  // twice nor the form left under it.
  btnConfirmar->SetEnabled(false);
  B_Sair->SetEnabled(false);
  // The destructor re-enables both buttons however the handler ends, including by an exception. On
  // a normal end that happens after the closing message is answered.
  struct Reabilita {
    TF_ImpressaoEtiquetaInternaGRF_Enviar* f;
    ~Reabilita() {
      f->btnConfirmar->SetEnabled(true);
      f->B_Sair->SetEnabled(true);
    }
  } reabilita{this};
  for (item.First(); !item.Eof(); item.Next()) {
    if (marca->AsInteger() != 1) continue;
    pbEnvio->AddProgress(1);
    const QString nome = item.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString();
    try {
      if (sPorta == u"GENERIC") {
        MessageDlg(QStringLiteral("Porta inválida! (") + sPorta + u')', TMsgDlgType::mtError, mbOK);
        Abort();
      }
      try {
        EnviaArquivo(item.FieldByName(QStringLiteral("ID_ARQUIVOS_GRF"))->AsFloat(), nome);
      } catch (const EAcessoNegadoGRF&) {
        Memo1->Lines().Add(QStringLiteral("FALHA: Acesso Negado. Arquivo ") + nome);
        MarcaArquivo(item, 1, QStringLiteral("Falhou"));
        ++falhas;
        // The continue skips the Close at the foot of the loop, so the file's query is closed
        // here.
        Q_ArqGRF->Close();
        continue;
      }
      Memo1->Lines().Add(QStringLiteral("SUCESSO: Arquivo ") + nome + QStringLiteral(" OK!"));
      // The row is unticked before the log is written, so the tick already reflects the upload if
      // RegistraEnvio raises.
      MarcaArquivo(item, 0, QStringLiteral("Enviado com sucesso!"));
      RegistraEnvio(item, estacao);
    } catch (const Exception& e) {
      Memo1->Lines().Add(QStringLiteral("FALHA: ") + e.Message() + QStringLiteral(". Arquivo ") + nome);
      // Keeps the tick as it stands: still 1 when sending failed, so another run tries the file
      // again, but 0 when the file went out and only the log failed, so it is not printed twice.
      MarcaArquivo(item, marca->AsInteger(), QStringLiteral("Falhou"));
      ++falhas;
    }
    Q_ArqGRF->Close();
  }
  item.First();
  if (falhas > 0)
    MessageDlg(QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"),
               TMsgDlgType::mtWarning, mbOK);
  else
    MessageDlg(QStringLiteral("Procedimento de Envio concluído!"), TMsgDlgType::mtInformation, mbOK);
}
