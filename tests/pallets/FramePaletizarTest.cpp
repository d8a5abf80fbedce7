// The palletizing frame in a test form that embeds it as the reception forms
// do: pallets opened, listed and closed on a real database file, pallet
// labels through label jobs to a FIFO behind LPT1.

#include <gtest/gtest.h>

#include "datamodule/DataModule.h"
#include "labels/LabelsFixture.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Pictures.h"
#include "support/PortCapture.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

namespace {

using labelstest::LabelsDatabase;

// The embedding form: a panel holding the frame, F3, F7 and F8 for its
// buttons while they are enabled.
class TF_EmbutePaletizar : public TForm {
 public:
  // KeyPreview lets the form's OnKeyDown see F3, F7 and F8 before the focused control does. The
  // frame is created on the panel, not on the form, so both need alClient for the grid to fill the
  // window.
  explicit TF_EmbutePaletizar(QObject* owner) : TForm(owner) {
    KeyPreview = true;
    SetBounds(0, 0, 460, 260);
    pnlPallet = new TPanel(this, QStringLiteral("pnlPallet"));
    pnlPallet->SetAlign(TAlign::alClient);
    F_FramePaletizar1 = new TF_FramePaletizar(pnlPallet);
    F_FramePaletizar1->SetAlign(TAlign::alClient);
    // The button is looked up at each press and clicked only while enabled, so a key can do no
    // more than the mouse could: F8 on a row whose label button is off is dropped here. Other keys
    // give nullptr and pass through.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
      TF_FramePaletizar* f = F_FramePaletizar1;
      TButton* b = key == VK_F3 ? f->btnEncerrarPallet
                   : key == VK_F7 ? f->btnEnderecarPallet
                   : key == VK_F8 ? f->btnEtiquetaPallet
                                  : nullptr;
      if (b && b->Enabled()) b->Click();
    };
  }
  TPanel* pnlPallet;
  TF_FramePaletizar* F_FramePaletizar1;
};

// Each test gets a fresh database, form and frame set to product 101 and LPT1. Tests insert their
// pallets first, then call Prepara, then drive the frame either directly or through the form's
// keys.
class FramePaletizarTest : public ::testing::Test {
 protected:
  FramePaletizarTest() {
    // The numbers here are relied on below: the capacity of 3 decides when a pallet is full,
    // DESMONTAR_PALLET_LER_ETQ_EXP = 1 must come back in the new pallet's row, and layout 3 is the
    // one registered by ZplLayout.
    base.Run(QStringLiteral(
        "UPDATE KESTO_VEN.PRODUTO SET QUANTIDADE_CAIXA_PALLET = 3 WHERE SEQUENCIAL_PRODUTO = 101;\n"
        "INSERT INTO KESTO_PCP.PARAMETROS (CODIGO_EMPRESA, DESMONTAR_PALLET_LER_ETQ_EXP, LAYOUT_PALLET_HOMOGENEO) "
        "VALUES (1, 1, 3);\n"
        "INSERT INTO KESTO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, ATIVO) VALUES (5, 5, 'CAMARA 05', 1);\n"
        "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ID_CAMARA, "
        "TIPO_ENDERECO) VALUES (51, 51, 'RUA A 01', 5, 'L');\n"));
    // The query's column ID_PALLET fills the <<ID_PALLET>> mark, so pallet 12 prints as
    // ^XA^FDPALLET 12^FS^XZ.
    base.ZplLayout(3, QStringLiteral("SELECT :ID_PALLET ID_PALLET FROM DUAL"),
                   QStringLiteral("^XA^FDPALLET <<ID_PALLET>>^FS^XZ"));
    form = TForm::Create<TF_EmbutePaletizar>(nullptr);
    frame = form->F_FramePaletizar1;
    frame->porta_impressora = QStringLiteral("LPT1");
    frame->sequencial_produto = 101;
  }
  // The form goes in the destructor body, before the members are destroyed, so the database still
  // exists while the frame and its queries are torn down.
  ~FramePaletizarTest() override { form->Free(); }

  // A pallet of the reception 900 with `caixas` boxes on it.
  double Pallet(const char* situacao, int caixas, double recepcao = 900) {
    // Ids come from the sequence, so a pallet inserted later has the greater id. The tests on grid
    // order and on newly opened pallets rest on that.
    const double id = base.Value(QStringLiteral("SELECT KESTO_PCP.SQ_PALLET.NEXTVAL FROM DUAL")).AsDouble();
    base.Run(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, "
                            "ID_RECEPCAO_PRODUTO) VALUES (%1, '%2', 101, 'R', %3);")
                 .arg(id)
                 .arg(QLatin1String(situacao))
                 .arg(recepcao));
    // One LOTE_ENTRADA row stands for one box. The fill of a pallet follows from these rows: with
    // one box and a capacity of 3 the grid shows 2 remaining.
    for (int i = 0; i < caixas; ++i)
      base.Run(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, ID_PALLET) "
                              "VALUES (KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, 101, %1);")
                   .arg(id));
    return id;
  }
  // Called by each test instead of the constructor, so that rows and parameters can be changed
  // first. Reception 900 and origin R match what Pallet writes by default.
  void Prepara() { frame->PrepararFrame(1, 101, 1, 0, 900, QStringLiteral("R")); }
  // Walks the dataset in its own order and leaves the cursor on the first row. A check on the row
  // the frame had chosen must therefore come before a call to Ids.
  std::vector<double> Ids() {
    std::vector<double> out;
    for (frame->Q_Pallet->First(); !frame->Q_Pallet->Eof(); frame->Q_Pallet->Next())
      out.push_back(frame->Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat());
    frame->Q_Pallet->First();
    return out;
  }
  // Comes back clear when the pallet's row does not exist, which is how the rollback test sees
  // that a pallet is gone.
  Variant Situacao(double id) {
    return base.Value(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = %1").arg(id));
  }

  LabelsDatabase base;
  TF_EmbutePaletizar* form = nullptr;
  TF_FramePaletizar* frame = nullptr;
};

TEST_F(FramePaletizarTest, RetornaPalletOpensOnePalletPerReceptionOrReturnLotAndRefusesAmbiguousCalls) {
  Prepara();
  const double primeiro = frame->RetornaPallet(101, 11, 900, 0);
  EXPECT_GT(primeiro, 0);
  // The same product, reception and return lot find the pallet just opened, so repeated calls do
  // not scatter boxes over new pallets.
  EXPECT_EQ(frame->RetornaPallet(101, 11, 900, 0), primeiro);
  const engine::Result r = base.erp.session->Execute(
      QStringLiteral("SELECT SITUACAO, TIPO, ORIGEM, CODIGO_ALMOXARIFADO, ID_RECEPCAO_PRODUTO, ID_LOTE_DEVOLUCAO, "
                     "DESMONTAR_AUTOMATICO, USUARIO_ABERTURA, NOME_TERMINAL, TARA_PALLET, DATA_ABERTURA "
                     "FROM KESTO_PCP.PALLET WHERE ID_PALLET = :ID"),
      {{QStringLiteral("ID"), primeiro}});
  ASSERT_EQ(r.rows.size(), 1u);
  const std::vector<Variant>& p = r.rows[0];
  EXPECT_EQ(p[0].AsString(), u"I");
  EXPECT_EQ(p[1].AsString(), u"N");
  EXPECT_EQ(p[2].AsString(), u"R");
  EXPECT_EQ(p[3].AsInteger(), 11);
  EXPECT_EQ(p[4].AsInteger(), 900);
  // The return lot was passed as 0, yet the column must hold NULL and not 0. The return-lot pallet
  // below is checked the same way for its reception.
  EXPECT_TRUE(p[5].IsClear());
  EXPECT_EQ(p[6].AsInteger(), 1);  // from the parameters
  EXPECT_EQ(p[7].AsString(), base.erp.user.toUpper());
  EXPECT_EQ(p[8].AsString(), u"BALANCA01");
  EXPECT_EQ(p[9].AsDouble(), 0.0);
  EXPECT_FALSE(p[10].IsClear());

  // Another reception and a return lot get pallets of their own; a closed
  // pallet is never the open one.
  const double outra = frame->RetornaPallet(101, 11, 901, 0);
  const double devolucao = frame->RetornaPallet(101, 11, 0, 77);
  EXPECT_NE(outra, primeiro);
  EXPECT_NE(devolucao, primeiro);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT ID_LOTE_DEVOLUCAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = %1").arg(devolucao))
                .AsInteger(),
            77);
  EXPECT_TRUE(base.Value(QStringLiteral("SELECT ID_RECEPCAO_PRODUTO FROM KESTO_PCP.PALLET WHERE ID_PALLET = %1")
                             .arg(devolucao))
                  .IsClear());
  base.Run(QStringLiteral("UPDATE KESTO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = %1;").arg(primeiro));
  // The return-lot pallet drew the latest id so far, so a greater one proves that a new pallet was
  // opened and neither existing one reused.
  EXPECT_GT(frame->RetornaPallet(101, 11, 900, 0), devolucao);

  // Counted before the refused calls, so that a refusal which had already inserted its pallet
  // would show as a difference.
  const int antes = base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET")).AsInteger();
  struct Caso {
    double recepcao, devolucao;
    const char* nomes;
  };
  // Both ids given, neither given, and a negative one: each must throw, with both numbers in the
  // message. The expected parts are split at the bar, so "(900)|(77)" is looked for as "(900)" and
  // "(77)".
  for (const Caso& c : {Caso{900, 77, "(900)|(77)"}, Caso{0, 0, "(0)|(0)"}, Caso{-1, 0, "(-1)|(0)"}}) {
    try {
      frame->RetornaPallet(101, 11, c.recepcao, c.devolucao);
      ADD_FAILURE() << c.nomes;
    } catch (const Exception& e) {
      for (const QString& parte : QString::fromLatin1(c.nomes).split(u'|'))
        EXPECT_TRUE(e.Message().contains(parte)) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET")).AsInteger(), antes);
}

// An open pallet whose boxes reach its capacity (3; left so by an older
// recording, or its capacity lowered) takes no more: RetornaPallet closes it
// and opens the next; one with a place left is kept.
TEST_F(FramePaletizarTest, RetornaPalletClosesAnOpenPalletWithoutAPlaceAndOpensTheNext) {
  Prepara();
  // Three boxes against a capacity of 3 leave no place, although the pallet is still marked open.
  const double cheio = Pallet("I", 3);
  const double novo = frame->RetornaPallet(101, 11, 900, 0);
  EXPECT_GT(novo, cheio);
  EXPECT_EQ(Situacao(cheio).AsString(), u"C");
  // One box on the new pallet leaves 3 - 1 = 2 places, so the next call must return this pallet
  // and keep it open.
  base.Run(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, ID_PALLET) "
                          "VALUES (KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, 101, %1);").arg(novo));
  EXPECT_EQ(frame->RetornaPallet(101, 11, 900, 0), novo);
  EXPECT_EQ(Situacao(novo).AsString(), u"I");
}

TEST_F(FramePaletizarTest, NovoPalletJoinsTheCallersTransactionAndCommitsOnlyItsOwn) {
  Prepara();
  TDatabaseRef db = BaseDados();
  // Its own transaction: committed, seen from a second session.
  const double proprio = frame->NovoPallet(101, 11, 900, 0, QStringLiteral("R"));
  EXPECT_FALSE(db->InTransaction());
  // The frame's own session would see its row even uncommitted; a second session finds it only
  // after the commit.
  auto outra = base.erp.Connect();
  EXPECT_EQ(outra->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET WHERE ID_PALLET = %1").arg(proprio))
                .rows[0][0]
                .AsInteger(),
            1);

  // Inside the recording's transaction: still open afterwards, and its
  // rollback takes the pallet and the box written before it.
  db->StartTransaction();
  TQuery caixa;
  // A fixed id lets the box be looked up again after the rollback.
  caixa.SQL.SetText(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO) VALUES (990001, 101)"));
  caixa.ExecSQL();
  const double junto = frame->NovoPallet(101, 11, 900, 0, QStringLiteral("R"));
  // NovoPallet has to notice the open transaction and leave its end to the caller. Had it
  // committed, the box written before it would outlive the rollback below.
  EXPECT_TRUE(db->InTransaction());
  db->Rollback();
  EXPECT_TRUE(Situacao(junto).IsClear());
  EXPECT_TRUE(base.Value(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 990001"))
                  .IsClear());
}

TEST_F(FramePaletizarTest, GridListsOpenPalletsFirstNewestFirstAndTheButtonsFollowTheCurrentRow) {
  ScriptedUi script;
  const double velho = Pallet("C", 3);
  const double aberto = Pallet("I", 1);
  const double novo = Pallet("C", 2);
  Pallet("I", 0, 901);  // another reception
  // Chamber and address are set on the oldest pallet, which sorts last, so the row reached by Last
  // is the one that must show both descriptions.
  base.Run(QStringLiteral("UPDATE KESTO_PCP.PALLET SET ID_CAMARA = 5, ID_ENDERECO_ALMOXARIFADO = 51 WHERE ID_PALLET = %1;")
               .arg(velho));
  form->Show();
  Prepara();
  frame->AtualizaGridPallet(101, 1, 0, 900);
  // The open pallet comes first although it is not the newest; the closed ones follow by
  // descending id, novo before velho. The pallet of reception 901 is left out.
  EXPECT_EQ(Ids(), (std::vector<double>{aberto, novo, velho}));
  EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("CAPACIDADE"))->AsInteger(), 3);
  EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("ETIQUETAS_PALLET"))->AsInteger(), 1);
  // Ids has left the cursor on the open pallet with one box: 3 - 1 = 2.
  EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("RESTANTE"))->AsInteger(), 2);
  EXPECT_TRUE(frame->btnEncerrarPallet->Enabled());
  EXPECT_TRUE(frame->btnEnderecarPallet->Enabled());
  EXPECT_FALSE(frame->btnEtiquetaPallet->Enabled());
  QStringList titulos;
  for (int i = 0; i < frame->grbPallet->ColumnCount(); ++i) titulos << frame->grbPallet->Columns(i)->TitleText();
  EXPECT_EQ(titulos, (QStringList{"Pallet", "Cap.", "Qntd", "Restante", "Câmara", "Endereço"}));

  // Only the cursor moves here, with no refresh of the grid, so the buttons must react to the
  // change of row itself.
  frame->Q_Pallet->Last();  // the addressed closed pallet
  EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("CAMARA"))->AsString(), u"CAMARA 05");
  EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("ENDERECO"))->AsString(), u"RUA A 01");
  EXPECT_FALSE(frame->btnEncerrarPallet->Enabled());
  EXPECT_TRUE(frame->btnEtiquetaPallet->Enabled());
  frame->Q_Pallet->First();
  SavePicture(form, testsupport::ArtifactDir() + QStringLiteral("/pallets/frame_paletizar.png"));

  // No pallet of the product: every button off.
  frame->AtualizaGridPallet(999, 1, 0, 900);
  EXPECT_TRUE(frame->Q_Pallet->IsEmpty());
  for (TButton* b : {frame->btnEncerrarPallet, frame->btnEnderecarPallet, frame->btnEtiquetaPallet})
    EXPECT_FALSE(b->Enabled()) << b->objectName().toStdString();
}

TEST_F(FramePaletizarTest, ClosingAsksSetsClosedAndThePalletLabelReachesThePrinter) {
  testsupport::PortCapture lpt(QStringLiteral("LPT1"));
  const double vazio = Pallet("I", 0);
  const double cheio = Pallet("I", 3);
  form->Show();
  Prepara();
  frame->AtualizaGridPallet(101, 1, 0, 900);
  // F3 acts on the current row. Of two open pallets the one with the later id comes first, and Ids
  // leaves the cursor on it.
  ASSERT_EQ(Ids().front(), cheio);
  {
    ScriptedUi script;
    // No: nothing happens.
    script.ExpectMessage(mrNo).Text(QStringLiteral("Deseja encerrar o Pallet: %1 e emitir a etiqueta do mesmo?").arg(cheio));
    ui::PressKey(form, Qt::Key_F3);
    EXPECT_EQ(Situacao(cheio).AsString(), u"I");
    // Yes: closed, and its label printed; the grid shows it closed, after
    // the open one, and stays on it: F3 off, F8 on.
    script.ExpectMessage(mrYes).Containing(QStringLiteral("Deseja encerrar o Pallet: "));
    ui::PressKey(form, Qt::Key_F3);
    EXPECT_EQ(Situacao(cheio).AsString(), u"C");
    // Labels are printed by jobs that may still be running when the key press returns.
    ASSERT_TRUE(testsupport::WaitForLabelJobs());
    // Read before Ids is called again, since that would move the cursor to the first row. After
    // closing, the pallet has dropped to second place and the cursor must have followed it.
    EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat(), cheio);
    EXPECT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("SITUACAO"))->AsString(), u"C");
    EXPECT_FALSE(frame->btnEncerrarPallet->Enabled());
    EXPECT_TRUE(frame->btnEtiquetaPallet->Enabled());
    EXPECT_EQ(Ids(), (std::vector<double>{vazio, cheio}));
  }
  ASSERT_TRUE(lpt.WaitForLines(1));
  EXPECT_EQ(lpt.Lines().front(), QStringLiteral("^XA^FDPALLET %1^FS^XZ\r\n").arg(cheio).toUtf8());

  // An empty pallet is refused without a question.
  frame->AtualizaGridPallet(101, 1, 0, 900);
  frame->Q_Pallet->First();
  ASSERT_EQ(frame->Q_Pallet->FieldByName(QStringLiteral("ID_PALLET"))->AsFloat(), vazio);
  {
    ScriptedUi script;
    script.ExpectMessage(mrOk).Text(
        QStringLiteral("Atenção! Não é possível encerrar um pallet que ainda não começou a ser produzido!"));
    ui::UserClick(frame->btnEncerrarPallet);
  }
  EXPECT_EQ(Situacao(vazio).AsString(), u"I");

  // F8 on the closed pallet prints it again; pressed on an open one it refuses.
  frame->Q_Pallet->Last();
  ui::PressKey(form, Qt::Key_F8);
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  // The capture adds up over the test: one line from the closing and one from this reprint.
  ASSERT_TRUE(lpt.WaitForLines(2));
  frame->Q_Pallet->First();
  {
    ScriptedUi script;
    script.ExpectMessage(mrOk).Text(
        QStringLiteral("Atenção! Somente é possível realizar a Impressão de Pallets Completos/Encerrados."));
    // The handler is called directly because the button is off on an open pallet and the form
    // would drop F8. This reaches the handler's own check.
    frame->btnEtiquetaPalletClick(nullptr);
  }
  // Still two lines, so the refusal sent nothing to the printer.
  EXPECT_EQ(lpt.Lines().size(), 2);
}

TEST_F(FramePaletizarTest, PalletClosedInsideARecordingThatRollsBackPrintsNothing) {
  testsupport::PortCapture lpt(QStringLiteral("LPT1"));
  const double cheio = Pallet("I", 3);
  Prepara();
  TDatabaseRef db = BaseDados();
  db->StartTransaction();
  TQuery fecha;
  fecha.SQL.SetText(QStringLiteral("UPDATE KESTO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = %1").arg(cheio));
  fecha.ExecSQL();
  // The pallet is closed only within the open transaction, so the label has to wait for its
  // outcome: dropped on rollback, printed on commit.
  frame->ImprimeEtiquetaPallet(cheio, 1, QStringLiteral("LPT1"));
  db->Rollback();
  // Waiting first makes the empty capture mean that no job printed, not that one was still on its
  // way.
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt.Lines().isEmpty());
  EXPECT_EQ(Situacao(cheio).AsString(), u"I");

  // The same inside a recording that commits prints once it has committed.
  db->StartTransaction();
  // The rollback reopened the pallet, so the same statement closes it a second time.
  fecha.ExecSQL();
  frame->ImprimeEtiquetaPallet(cheio, 1, QStringLiteral("LPT1"));
  db->Commit();
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  EXPECT_TRUE(lpt.WaitForLines(1));
}

TEST_F(FramePaletizarTest, InactiveOrMissingPalletLayoutIsRefusedWithItsNumber) {
  struct Caso {
    const char* script;
    QString texto;
  };
  // The cases build on each other in one database. The second deletes the parameters, which leaves
  // no layout number to show, hence the empty parentheses.
  const Caso casos[] = {
      {"UPDATE KESTO_VEN.LAYOUT_EXP SET ATIVO = 0 WHERE ID_LAYOUT_EXP = 3;",
       QStringLiteral("O Layout (3) encontra-se inativo! Por favor, verifique! ")},
      {"DELETE FROM KESTO_PCP.PARAMETROS;", QStringLiteral("O Layout () encontra-se inativo! Por favor, verifique! ")},
  };
  const double cheio = Pallet("C", 3);
  for (const Caso& c : casos) {
    base.Run(QString::fromLatin1(c.script));
    // Repeated for each case so that the frame is prepared again after the script has changed the
    // tables.
    Prepara();
    ScriptedUi script;
    script.ExpectMessage(mrOk).Text(c.texto);
    // The user has already been told by the message, so the call ends in EAbort, the exception
    // that by VCL convention is not shown again.
    EXPECT_THROW(frame->ImprimeEtiquetaPallet(cheio, 1, QStringLiteral("LPT1")), EAbort);
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
  }
}

TEST_F(FramePaletizarTest, HandlersRunInsideTheApplicationsExceptionHandler) {
  ScriptedUi script;
  Pallet("C", 3);
  form->Show();
  Prepara();
  frame->AtualizaGridPallet(101, 1, 0, 900);
  QStringList erros;
  // Collects the messages in place of the application's usual handling, so the test can compare
  // them.
  Application().OnException = [&](TObject*, const Exception& e) { erros << e.Message(); };
  // F7 opens the addressing form; what fails in it reaches the handler.
  script.OnForm(QStringLiteral("TF_ImpressaoEtiquetasMensagem"), [](TForm& f) { f.SetModalResult(mrOk); });
  // The exception is thrown while the addressing form is open, as a failure inside that form would
  // be.
  script.ExpectForm(QStringLiteral("TF_EnderecamentoPallet"), [](TForm& f) {
    f.SetModalResult(mrCancel);
    throw Exception(QStringLiteral("Falha no endereçamento"));
  });
  ui::PressKey(form, Qt::Key_F7);
  // Exactly one entry: the error left the form, was caught around the button's handler and
  // reported once, without escaping from PressKey into the test.
  EXPECT_EQ(erros, QStringList{QStringLiteral("Falha no endereçamento")});
}

}  // namespace
