// Printer graphics upload on a real database file: the package form's ticks,
// the port read from ".\PORT.INI" (also when a serial port keeps its
// settings in the same file), files sent to a FIFO behind LPT2 and to the
// default printer of the private CUPS scheduler, the failures of a row, and
// the send log.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "labels/LabelsFixture.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"
#include "labels/U_PortaImpressao.h"
#include "platform/print/LabelPort.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Threads.h"
#include "platform/serial/ComPort.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Pictures.h"
#include "support/CupsTestServer.h"
#include "support/PortCapture.h"
#include "support/PtyDevice.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

namespace {

using labelstest::LabelsDatabase;

// Printer commands as the packages store them: line breaks inside, a text
// field with accents (UTF-8 on the wire), no line end at the close.
const QString kLogo = QStringLiteral("~DGR:LOGO.GRF,00016,002,\r\nFFFFC003C003C003C003C003C003FFFF");
// The header agrees with the data: 16 hex digits make 8 bytes, one byte per row, and kLogo has 32
// digits for 16 bytes at two per row. This one has no line break after the header, so both stored
// shapes get sent.
const QString kSif = QStringLiteral("~DGR:SIF.GRF,00008,001,3C4281818181423C");
// Expected output is compared with toUtf8() of this text, so a send in a single-byte code page
// would fail on the accents.
const QString kFonte = QStringLiteral("^XA^FO10,10^A0N,20,20^FDAçúcar – São João^FS^XZ");

// Each test gets its own database, its own empty working folder and one package form at a time in
// `form`. The helpers prepare rows and the port file, open the form, drive the send form from
// inside a scripted handler and read back ticks, columns and log.
class ImpressaoGRFTest : public ::testing::Test {
 protected:
  // `anterior` is taken in the initializer list, before the body changes the directory; taken
  // later it would hold the temporary folder.
  ImpressaoGRFTest() : anterior(QDir::currentPath()) {
    // The port file is found relative to the working directory, so this move keeps tests from
    // sharing a port choice. A test starts with no port file until it writes one.
    QDir::setCurrent(pasta.path());
    // Packages 1 to 8; 3 holds LOGO and SIF, 7 holds FONTE, 5 holds nothing.
    QString script;
    for (int p = 1; p <= 8; ++p)
      script += QStringLiteral("INSERT INTO KESTO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO, ATIVO) VALUES (%1, 'PACOTE %1', 1);\n")
                    .arg(p);
    base.Run(script);
    // File ids carry the package in the tens: 31 and 32 belong to package 3, 71 to package 7.
    // Expected lists of ids further down read that way.
    Arquivo(31, 3, QStringLiteral("LOGO.GRF"), kLogo);
    Arquivo(32, 3, QStringLiteral("SIF.GRF"), kSif);
    Arquivo(71, 7, QStringLiteral("FONTE.ZPL"), kFonte);
  }
  // Both settings belong to the whole process and would reach the next test. The body runs before
  // `pasta` is destroyed, so the temporary folder is no longer the working directory when it is
  // removed.
  ~ImpressaoGRFTest() override {
    FailLabelPortOpen(0);
    QDir::setCurrent(anterior);
  }

  // `texto` is a Variant so that a file can be stored with a null content as well as with text.
  // Bound parameters carry the line breaks and accents unchanged, which a script string would have
  // to escape.
  void Arquivo(int id, int pacote, const QString& nome, const Variant& texto) const {
    base.erp.session->Execute(QStringLiteral("INSERT INTO KESTO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, "
                                             "NOME_ARQUIVO, ARQUIVO) VALUES (:ID, :PACOTE, :NOME, :ARQUIVO)"),
                              {{QStringLiteral("ID"), id},
                               {QStringLiteral("PACOTE"), pacote},
                               {QStringLiteral("NOME"), nome},
                               {QStringLiteral("ARQUIVO"), texto}});
  }
  // Label layouts in key list 99, each using its packages.
  void Layouts(const std::vector<std::vector<int>>& pacotesPorLayout) const {
    // The old rows go first, with the link table ahead of the layouts, so a test may call this
    // repeatedly. CLAUSULA_IN is emptied for every key, not just for 99.
    QString script = QStringLiteral("DELETE FROM KESTO_VEN.LAYOUT_EXP_GRF;\nDELETE FROM KESTO_VEN.LAYOUT_EXP;\n"
                                    "DELETE FROM KESTO.CLAUSULA_IN;\n");
    // Ids count up from 10: {{3}, {7}} gives layout 10 with package 3 and layout 11 with package
    // 7, both listed under key 99.
    int layout = 10;
    for (const std::vector<int>& pacotes : pacotesPorLayout) {
      // The layout and its key are written even when its package list is empty, so {{}} means one
      // layout that uses nothing, while {} means no layout at all.
      script += QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (%1, 'CAIXA %1', 1);\n"
                               "INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, %1);\n")
                    .arg(layout);
      for (int p : pacotes)
        script += QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (%1, %2);\n")
                      .arg(layout)
                      .arg(p);
      ++layout;
    }
    base.Run(script);
  }
  void Porta(const QString& porta) const { GravaPortaArquivoIni(porta); }

  // The package form, shown, with the layouts' packages pre-ticked.
  TF_ImpressaoEtiquetaInternaGRF* Abre() {
    // The form has no owner, so each Abre needs a matching form->Free() before the next one
    // replaces the pointer.
    form = TForm::Create<TF_ImpressaoEtiquetaInternaGRF>(nullptr);
    form->Show();
    return form;
  }
  // Collects the `chave` value of the ticked rows in dataset order. The walk moves the cursor
  // shared with the form, so the bookmark puts it back and a later RecNo() check still sees the
  // row the form had chosen.
  static std::vector<int> Marcados(TQuery& q, const char* chave) {
    std::vector<int> out;
    const TBookmark onde = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName(QStringLiteral("SELECIONADO"))->AsInteger() == 1)
        out.push_back(q.FieldByName(QString::fromLatin1(chave))->AsInteger());
    q.GotoBookmark(onde);
    return out;
  }
  // Unlike Marcados, this leaves the cursor on the first row. Values are trimmed, so padding in a
  // column does not affect a comparison.
  static QStringList Coluna(TQuery& q, const char* campo) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(QString::fromLatin1(campo))->AsString().trimmed();
    q.First();
    return out;
  }
  // "&Arquivos", and in the send form every ticked file sent with "&Enviar".
  // Expectations are met in order: `espera` queues the messages the send
  // shows once the form is up; `antes` may change the ticks first, `depois`
  // looks at the form.
  using Passo = std::function<void(TF_ImpressaoEtiquetaInternaGRF_Enviar&)>;
  // The handler is only registered here; it runs inside the last click, while the send form is up.
  // Capturing the arguments by reference is therefore sound, because Envia has not returned yet.
  void Envia(ScriptedUi& script, const std::function<void()>& espera, const Passo& antes = {}, const Passo& depois = {}) {
    script.ExpectForm<TF_ImpressaoEtiquetaInternaGRF_Enviar>([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
      if (espera) espera();
      if (antes) antes(envio);
      // This click comes back only when the send has finished, so `depois` can look at the memo,
      // ticks and status at once.
      ui::UserClick(envio.btnConfirmar);
      if (depois) depois(envio);
      // Ends the modal form; without it the click on the package form would not return.
      envio.SetModalResult(mrCancel);
    });
    ui::UserClick(form->btnConfirmar);
  }
  // Tests address the columns by position: 0 file id, 1 package, 2 file name, 3 user, 4 station, 5
  // port, 6 date. The fixture's own session is used, so rows not yet committed are seen too.
  std::vector<std::vector<Variant>> Log() const {
    return base.erp.session
        ->Execute(QStringLiteral("SELECT ID_ARQUIVOS_GRF, DESCRICAO_PACOTE, NOME_ARQUIVO, USUARIO_IMPRESSAO, "
                                 "ESTACAO_TRABALHO, PORTA_IMPRESSAO, DATA_IMPRESSAO FROM KESTO_PCP.ARQUIVOS_GRF_IMPRESSAO "
                                 "ORDER BY ID_ARQUIVOS_GRF_IMPRESSAO"))
        .rows;
  }

  LabelsDatabase base;
  QTemporaryDir pasta;
  QString anterior;
  TF_ImpressaoEtiquetaInternaGRF* form = nullptr;
};

TEST_F(ImpressaoGRFTest, ShowTicksThePackagesTheLayoutsUseAndTheButtonsMarkEveryRow) {
  struct Caso {
    const char* nome;
    std::vector<std::vector<int>> layouts;
    std::vector<int> marcados;
  };
  // Packages 0 and 99 do not exist, so {{0}, {99, 7}} must tick 7 alone. In {{3}, {3, 7}} package
  // 3 arrives twice and still has to appear as one ticked row.
  const Caso casos[] = {
      {"two layouts, two packages", {{3}, {7}}, {3, 7}},
      {"a package two layouts share", {{3}, {3, 7}}, {3, 7}},
      {"a package that is not listed", {{0}, {99, 7}}, {7}},
      {"a layout without packages", {{}}, {}},
      {"no layout", {}, {}},
  };
  for (const Caso& c : casos) {
    Layouts(c.layouts);
    ScriptedUi script;
    Abre();
    EXPECT_EQ(Marcados(*form->Q_Grf, "ID_PACOTE_GRF"), c.marcados) << c.nome;
    // Setting the ticks walks the rows; the form must end on the first one. Marcados restored the
    // cursor, so this is the form's own position.
    EXPECT_EQ(form->Q_Grf->RecNo(), 1) << c.nome;
    EXPECT_EQ(form->Q_Layout->RecordCount(), int(c.layouts.size())) << c.nome;
    // The button depends on packages being listed, not on ticks: it is enabled even in the two
    // cases that tick nothing.
    EXPECT_TRUE(form->btnConfirmar->Enabled()) << c.nome;
    EXPECT_EQ(form->pgcGRF->ActivePage(), form->tsPacotes) << c.nome;
    if (c.layouts.size() == 2) {
      EXPECT_EQ(Coluna(*form->Q_Layout, "DESCRICAO"), (QStringList{"CAIXA 10", "CAIXA 11"}));
      EXPECT_EQ(form->tsLayouts->Caption(), u"Layouts Utilizados");
    }
    form->Free();
  }

  // The buttons "&Arquivos", "&Porta", "&Sair" stand side by side from the left.
  Layouts({{3}, {7}});
  ScriptedUi script;
  Abre();
  EXPECT_LT(form->btnConfirmar->x(), form->btnPorta->x());
  EXPECT_LT(form->btnPorta->x(), form->B_Sair->x());
  ui::UserClick(form->b_InverterSelecao);
  // Of the eight packages 3 and 7 were ticked, so inverting leaves the other six.
  EXPECT_EQ(Marcados(*form->Q_Grf, "ID_PACOTE_GRF"), (std::vector<int>{1, 2, 4, 5, 6, 8}));
  ui::UserClick(form->b_SelecionarTodos);
  EXPECT_EQ(Marcados(*form->Q_Grf, "ID_PACOTE_GRF").size(), 8u);
  ui::UserClick(form->b_DesmarcarTodos);
  EXPECT_TRUE(Marcados(*form->Q_Grf, "ID_PACOTE_GRF").empty());
  // Grid rows count from 0, so row 1 is package 2; column 0 holds the tick.
  form->grdGRF->ClickCell(1, 0);  // a person ticks package 2
  EXPECT_EQ(Marcados(*form->Q_Grf, "ID_PACOTE_GRF"), (std::vector<int>{2}));
  EXPECT_FALSE(form->Q_Grf->UpdatesPending()) << "a tick is no change of the package";
  form->Free();

  // Files go before the packages they point to. The layouts still name packages 3 and 7, yet the
  // list is empty, and that alone must disable the button.
  base.Run(QStringLiteral("DELETE FROM KESTO_PCP.ARQUIVOS_GRF;\nDELETE FROM KESTO_PCP.PACOTE_GRF;\n"));
  Abre();
  EXPECT_FALSE(form->btnConfirmar->Enabled()) << "no package";
  form->Free();
}

// A serial reader keeping its settings in the port file, as the reversal
// form does: line 1 stays as the port choice wrote it, the port still reads
// from it, and the reader gets its settings back and reads.
TEST_F(ImpressaoGRFTest, SerialSettingsStoredInThePortFileKeepItsFirstLine) {
  {
    ScriptedUi script;
    auto* escolha = TForm::Create<TF_PortaImpressao>(nullptr);
    escolha->Show();
    escolha->cbPorta->SetText(QStringLiteral("LPT2"));
    ui::UserClick(escolha->b_OK);
    escolha->Free();
  }
  // Declared at test level because the reader opened further down still talks to this device.
  testsupport::PtyDevice leitor(QStringLiteral("COM4"));
  {
    // The component's name becomes the section name in the file, so the reader that loads the
    // settings later must be created with the same name.
    TComPort porta(nullptr, QStringLiteral("ComPortLeitor"));
    porta.SetPort(QStringLiteral("COM4"));
    porta.SetBaudRate(19200);
    porta.SetParity(TParityBits::prEven);
    porta.StoreSettings(ArquivoPortaIni());
  }
  QFile f(pasta.filePath(QStringLiteral("PORT.INI")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> linhas = f.readAll().split('\n');
  // Guards the indexing below: port line, blank line, section header and at least one more line.
  ASSERT_GE(linhas.size(), 4);
  EXPECT_EQ(linhas[0], QByteArray("[PORTA] LPT2"));
  EXPECT_EQ(linhas[1], QByteArray()) << "a break before the new section";
  EXPECT_EQ(linhas[2], QByteArray("[ComPortLeitor]"));
  EXPECT_EQ(PortaArquivoIni(), u"LPT2");
  {
    // A newly created port form must show the stored choice even with a serial section below it.
    ScriptedUi script;
    auto* escolha = TForm::Create<TF_PortaImpressao>(nullptr);
    escolha->Show();
    EXPECT_EQ(escolha->cbPorta->Text(), u"LPT2");
    escolha->Free();
  }

  // A fresh component, so port, speed and parity below can only match if they were read from the
  // file.
  TComPort porta(nullptr, QStringLiteral("ComPortLeitor"));
  porta.LoadSettings(ArquivoPortaIni());
  EXPECT_EQ(porta.Port(), u"COM4");
  EXPECT_EQ(porta.BaudRate(), 19200);
  EXPECT_EQ(porta.Parity(), TParityBits::prEven);
  TComDataPacket pacote(nullptr, QStringLiteral("ComDataPacketLeitor"));
  pacote.SetComPort(&porta);
  // The packet ends at this string, which is not part of what is delivered: "P0000123\r\n" arrives
  // as "P0000123".
  pacote.StopString = QStringLiteral("\r\n");
  QStringList lidos;
  pacote.OnPacket = [&](TObject*, const QString& s) { lidos << s; };
  porta.Open();
  leitor.Write("P0000123\r\n");
  // The wait processes events, because the packet is delivered while they run; a plain sleep would
  // leave `lidos` empty.
  EXPECT_TRUE(WaitWhileProcessing([&] { return !lidos.isEmpty(); }, 5000));
  EXPECT_EQ(lidos, QStringList{"P0000123"});
  porta.Close();

  // The graphics go to the port of line 1.
  testsupport::PortCapture lpt(QStringLiteral("LPT2"));
  Layouts({{7}});
  ScriptedUi script;
  Abre();
  Envia(script, [&] { script.ExpectMessage(mrOk).Text(QStringLiteral("Procedimento de Envio concluído!")); });
  ASSERT_TRUE(lpt.WaitForLabels(1));
  EXPECT_EQ(lpt.Labels(), QList<QByteArray>{kFonte.toUtf8()});
  form->Free();
}

TEST_F(ImpressaoGRFTest, FilesReachThePortByteForByteAndOnlyTheSentOnesAreLogged) {
  // The capture is in place before anything is sent, so the port name already leads to its FIFO
  // when the first file opens it.
  testsupport::PortCapture lpt(QStringLiteral("LPT2"));
  Porta(QStringLiteral("LPT2"));
  Layouts({{3}, {7}});
  ScriptedUi script;
  Abre();
  SavePicture(form, testsupport::ArtifactDir() + QStringLiteral("/labels/impressao_grf_pacotes.png"));
  // Three files; the port's second open fails.
  Envia(
      script,
      [&] {
        script.ExpectMessage(mrOk)
            .Text(QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"))
            .Icon(ui::MsgIcon::Warning);
      },
      [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
        EXPECT_EQ(envio.sPorta, u"LPT2");
        EXPECT_EQ(Coluna(*form->Q_GrfItem, "NOME_ARQUIVO"), (QStringList{"LOGO.GRF", "SIF.GRF", "FONTE.ZPL"}));
        EXPECT_EQ(Coluna(*form->Q_GrfItem, "DESCRICAO_PACOTE"), (QStringList{"PACOTE 3", "PACOTE 3", "PACOTE 7"}));
        // Armed just before the click so that the count starts with this send. The port is opened
        // once per file: LOGO is the first open, SIF the second and fails, FONTE the third and
        // goes through.
        FailLabelPortOpen(2);
      },
      [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
        EXPECT_EQ(envio.Memo1->Lines().List(),
                  (QStringList{"SUCESSO: Arquivo LOGO.GRF OK!", "FALHA: Acesso Negado. Arquivo SIF.GRF",
                               "SUCESSO: Arquivo FONTE.ZPL OK!"}));
        // A sent row loses its tick and a failed one keeps it, so pressing the button again would
        // retry only file 32.
        EXPECT_EQ(Marcados(*form->Q_GrfItem, "ID_ARQUIVOS_GRF"), std::vector<int>{32});
        EXPECT_EQ(Coluna(*form->Q_GrfItem, "STATUS"),
                  (QStringList{"Enviado com sucesso!", "Falhou", "Enviado com sucesso!"}));
        EXPECT_EQ(form->Q_GrfItem->RecNo(), 1);
        SavePicture(&envio, testsupport::ArtifactDir() + QStringLiteral("/labels/impressao_grf_arquivos.png"));
      });
  // Two sends close together may reach the FIFO as one writer: compare the bytes.
  const QByteArray sent = kLogo.toUtf8() + kFonte.toUtf8();
  // SIF is absent from the expected bytes: its open failed, so nothing of it was written.
  ASSERT_TRUE(lpt.WaitForBytes(sent.size()));
  EXPECT_EQ(lpt.All(), sent);

  std::vector<std::vector<Variant>> log = Log();
  ASSERT_EQ(log.size(), 2u);
  for (size_t i = 0; i < log.size(); ++i) {
    // Two rows for three files: 31 and 71 are logged, and the failed 32 leaves no row.
    EXPECT_EQ(log[i][0].AsInteger(), i == 0 ? 31 : 71);
    EXPECT_EQ(log[i][1].AsString(), i == 0 ? u"PACOTE 3" : u"PACOTE 7");
    EXPECT_EQ(log[i][2].AsString(), i == 0 ? u"LOGO.GRF" : u"FONTE.ZPL");
    // The log stores the user in upper case, whatever the case of the login.
    EXPECT_EQ(log[i][3].AsString(), base.erp.user.toUpper());
    EXPECT_EQ(log[i][4].AsString(), u"BALANCA01");
    EXPECT_EQ(log[i][5].AsString(), u"LPT2");
    EXPECT_FALSE(log[i][6].IsClear());
  }
  // Committed: a second session sees them.
  EXPECT_EQ(base.erp.Connect()->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.ARQUIVOS_GRF_IMPRESSAO")).rows[0][0].AsInteger(), 2);

  // Sent again, only the file that failed goes.
  lpt.Clear();
  // Opening the send form again builds a new list with every file ticked, sent ones included.
  // Files 31 and 71 are therefore unticked by hand to leave 32.
  script.ExpectForm<TF_ImpressaoEtiquetaInternaGRF_Enviar>([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
    script.ExpectMessage(mrOk).Text(QStringLiteral("Procedimento de Envio concluído!")).Icon(ui::MsgIcon::Information);
    // ToggleCheck works on the current row, so the Locate must come first.
    form->Q_GrfItem->Locate(QStringLiteral("ID_ARQUIVOS_GRF"), 31);
    envio.grdGRFItem->ToggleCheck(0);
    form->Q_GrfItem->Locate(QStringLiteral("ID_ARQUIVOS_GRF"), 71);
    envio.grdGRFItem->ToggleCheck(0);
    ui::UserClick(envio.btnConfirmar);
    EXPECT_EQ(envio.Memo1->Lines().List(), QStringList{"SUCESSO: Arquivo SIF.GRF OK!"});
    envio.SetModalResult(mrCancel);
  });
  ui::UserClick(form->btnConfirmar);
  ASSERT_TRUE(lpt.WaitForLabels(1));
  EXPECT_EQ(lpt.Labels(), QList<QByteArray>{kSif.toUtf8()});
  // Two rows from the first send plus one for SIF.
  EXPECT_EQ(Log().size(), 3u);
  form->Free();
}

TEST_F(ImpressaoGRFTest, PrnAndTsprnAreOneRawJobOfTheDefaultPrinterPerFile) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  // The scheduler's default goes back as it was, however the test ends.
  struct Restaura {
    // Holds the name of the default queue read before the test changes it. As a destructor it also
    // runs when an ASSERT leaves the test early, and the shared scheduler outlives this test.
    CupsTestServer& cups;
    QString padrao;
    ~Restaura() { cups.SetDefault(padrao); }
  } restaura{cups, cups.DefaultDestination()};
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("GRF_PADRAO")));
  ASSERT_TRUE(cups.SetDefault(QStringLiteral("GRF_PADRAO")));
  Layouts({{3}});
  for (const char* porta : {"PRN", "TSPRN"}) {
    // Jobs of the previous round would otherwise satisfy the wait for two and hide a missing one.
    cups.ClearJobs(QStringLiteral("GRF_PADRAO"));
    Porta(QString::fromLatin1(porta));
    ScriptedUi script;
    Abre();
    Envia(script, [&] { script.ExpectMessage(mrOk).Text(QStringLiteral("Procedimento de Envio concluído!")); });
    const QList<QByteArray> jobs = cups.WaitForJobs(QStringLiteral("GRF_PADRAO"), 2);
    EXPECT_EQ(jobs, (QList<QByteArray>{kLogo.toUtf8(), kSif.toUtf8()})) << porta;
    // The file name serves as the job title, one job per file rather than one for the whole send.
    EXPECT_EQ(cups.JobTitles(QStringLiteral("GRF_PADRAO")), (QStringList{"LOGO.GRF", "SIF.GRF"}));
    form->Free();
  }
  // Two port names times two files.
  EXPECT_EQ(Log().size(), 4u);

  // Without a default printer the output cannot be opened.
  ASSERT_TRUE(cups.SetDefault(QString()));
  {
    ScriptedUi script;
    // The port file still holds TSPRN from the last round, so only the missing default printer
    // differs from the sends that worked.
    Abre();
    Envia(script, [&] { script.ExpectMessage(mrOk).Containing(QStringLiteral("com falhas")); }, {}, [](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
      EXPECT_EQ(envio.Memo1->Lines().List(),
                (QStringList{"FALHA: Acesso Negado. Arquivo LOGO.GRF", "FALHA: Acesso Negado. Arquivo SIF.GRF"}));
    });
    form->Free();
  }
  // Still the four rows from before: failed opens add nothing.
  EXPECT_EQ(Log().size(), 4u);
}

TEST_F(ImpressaoGRFTest, RefusalsAndRowsThatFailSendAndLogNothing) {
  // Nothing is expected here; the capture exists to prove at the end that no refused or failed
  // send reached LPT2.
  testsupport::PortCapture lpt(QStringLiteral("LPT2"));
  Layouts({{3}});
  {
    // No port file.
    ScriptedUi script;
    // The refusal comes from the package form itself, so no send form is expected in this block.
    script.ExpectMessage(mrOk).Text(QStringLiteral("A porta de impressão não foi selecionada!")).Icon(ui::MsgIcon::Error);
    Abre();
    ui::UserClick(form->btnConfirmar);
    form->Free();
  }
  Porta(QStringLiteral("LPT2"));
  {
    // A package without files, then no file ticked.
    ScriptedUi script;
    script.ExpectMessage(mrOk).Text(QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
    Abre();
    ui::UserClick(form->b_DesmarcarTodos);
    // Package 5 is the one tested because it exists and can be ticked but has no files.
    form->Q_Grf->Locate(QStringLiteral("ID_PACOTE_GRF"), 5);
    form->grdGRF->ToggleCheck(0);
    ui::UserClick(form->btnConfirmar);
    // One package is ticked and key list 1 holds one row, which remains after the refusal.
    EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 1")).AsInteger(), 1);
    // Only 5 was ticked, so inverting ticks the other seven, among them 3 and 7 with their three
    // files.
    ui::UserClick(form->b_InverterSelecao);
    Envia(script, [&] { script.ExpectMessage(mrOk).Text(QStringLiteral("É Necessário selecionar ao menos um arquivo!")); },
          [](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
      // A leftover line, so that the empty memo afterwards shows the click cleared it even though
      // the send was refused.
      envio.Memo1->Lines().Add(QStringLiteral("de antes"));
      // The files start ticked, so one click on each row leaves none.
      for (int row = 0; row < envio.grdGRFItem->RowCount(); ++row) envio.grdGRFItem->ClickCell(row, 0);
    }, [](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) { EXPECT_EQ(envio.Memo1->Text(), QString()); });
    form->Free();
  }

  // Added only now, so the earlier blocks do not see it. Package 3 then has three files, the last
  // with no content.
  Arquivo(33, 3, QStringLiteral("VAZIO.GRF"), Variant::Null());
  struct Caso {
    QString porta;
    QStringList memo;
    int erros;  // error boxes, one per ticked row
  };
  // The cases fix the order of the checks. An invalid port name stops even the empty file, so the
  // name is checked first. With a path that cannot be opened the empty file still reports being
  // empty, so content is checked before the open. /dev/full opens normally and refuses the write,
  // which gives the third kind of failure.
  const Caso casos[] = {
      {QStringLiteral("GENERIC"),
       {"FALHA: Operation aborted. Arquivo LOGO.GRF", "FALHA: Operation aborted. Arquivo SIF.GRF",
        "FALHA: Operation aborted. Arquivo VAZIO.GRF"},
       3},
      {QStringLiteral("/dev/full"),
       {"FALHA: Problemas ao enviar dados para a impressora !. Arquivo LOGO.GRF",
        "FALHA: Problemas ao enviar dados para a impressora !. Arquivo SIF.GRF", "FALHA: Arquivo GRF vazio. Arquivo VAZIO.GRF"},
       0},
      {pasta.filePath(QStringLiteral("nao/existe")),
       {"FALHA: Acesso Negado. Arquivo LOGO.GRF", "FALHA: Acesso Negado. Arquivo SIF.GRF",
        "FALHA: Arquivo GRF vazio. Arquivo VAZIO.GRF"},
       0},
  };
  for (const Caso& c : casos) {
    Porta(c.porta);
    ScriptedUi script;
    Abre();
    // Messages are met in order: one error box per row while sending, then the summary. GENERIC
    // therefore needs four answers, the other ports one.
    const auto espera = [&] {
      for (int i = 0; i < c.erros; ++i)
        script.ExpectMessage(mrOk).Text(QStringLiteral("Porta inválida! (GENERIC)")).Icon(ui::MsgIcon::Error);
      script.ExpectMessage(mrOk).Containing(QStringLiteral("com falhas"));
    };
    Envia(script, espera, {}, [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
      EXPECT_EQ(envio.Memo1->Lines().List(), c.memo) << c.porta.toStdString();
      // No row succeeded, so all three keep their ticks for another try.
      EXPECT_EQ(Marcados(*form->Q_GrfItem, "ID_ARQUIVOS_GRF"), (std::vector<int>{31, 32, 33}));
      EXPECT_EQ(Coluna(*form->Q_GrfItem, "STATUS"), (QStringList{"Falhou", "Falhou", "Falhou"}));
    });
    form->Free();
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(lpt.Labels().isEmpty());
}

TEST_F(ImpressaoGRFTest, PortaOpensTheChoiceSairClearsKeyList99AndTheLogJoinsAnOpenTransaction) {
  testsupport::PortCapture lpt(QStringLiteral("LPT3"));
  Layouts({{7}});
  ScriptedUi script;
  Abre();
  // The port form opens from the package form, and its choice must reach the file without the
  // package form being reopened.
  script.ExpectForm<TF_PortaImpressao>([](TF_PortaImpressao& escolha) {
    escolha.cbPorta->SetText(QStringLiteral("LPT3"));
    ui::UserClick(escolha.b_OK);
  });
  ui::UserClick(form->btnPorta);
  EXPECT_EQ(PortaArquivoIni(), u"LPT3");

  // The caller's transaction owns the log row: its rollback takes it back.
  base.db.StartTransaction();
  Envia(script, [&] { script.ExpectMessage(mrOk).Text(QStringLiteral("Procedimento de Envio concluído!")); });
  // The send must not commit when a transaction is already open. Without one it commits by itself,
  // as the second session in the byte-for-byte test shows.
  ASSERT_TRUE(base.db.InTransaction());
  EXPECT_EQ(Log().size(), 1u);
  base.db.Rollback();
  EXPECT_TRUE(Log().empty());
  // The rollback removes the log row but not the print: the label had already gone to the port.
  ASSERT_TRUE(lpt.WaitForLabels(1));

  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 99")).AsInteger(), 1);
  // A row under another key, to show that leaving the form clears list 99 and not the whole table.
  base.Run(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (98, 1);\n"));
  ui::UserClick(form->B_Sair);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 99")).AsInteger(), 0);
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 98")).AsInteger(), 1);
  EXPECT_FALSE(form->isVisible());
  form->Free();
}

// A printer that stops taking bytes: the send runs off the main thread, so
// the window keeps handling its events while the file waits; at the port's
// deadline the row fails with the port's message, the progress bar has
// counted it, and the form's buttons work again.
TEST_F(ImpressaoGRFTest, APrinterThatNeverReadsFailsTheRowAtTheDeadlineAndTheWindowStaysLive) {
  labelstest::SilentPrinter silent;
  // Points the port name LPT3 at the silent printer, so the form goes through its normal path with
  // an ordinary port in the file.
  LibrarySettings::Set(QStringLiteral("ports/LPT3"), silent.Url());
  // A short deadline keeps the test brief, yet leaves room for several timer ticks of 20 ms.
  LibrarySettings::Set(QStringLiteral("ports/write_timeout"), QStringLiteral("400"));
  // 16 << 20 is 16,777,216 characters. A small file could vanish into the buffers on the way and
  // count as sent; this one has to block on a printer that does not read.
  Arquivo(81, 8, QStringLiteral("GRANDE.GRF"), QString(16 << 20, u'F'));
  Porta(QStringLiteral("LPT3"));
  Layouts({{8}});
  ScriptedUi script;
  Abre();
  int eventos = 0;
  QTimer relogio;
  // The timer belongs to the main thread and fires only while that thread handles events, so a
  // send blocking it would leave the count at zero.
  QObject::connect(&relogio, &QTimer::timeout, [&] { ++eventos; });
  Envia(
      script,
      [&] { script.ExpectMessage(mrOk).Containing(QStringLiteral("com falhas")); },
      [&](TF_ImpressaoEtiquetaInternaGRF_Enviar&) { relogio.start(20); },
      [&](TF_ImpressaoEtiquetaInternaGRF_Enviar& envio) {
        relogio.stop();
        EXPECT_EQ(envio.Memo1->Lines().List(),
                  QStringList{"FALHA: Problemas ao enviar dados para a impressora !. Arquivo GRANDE.GRF"});
        EXPECT_GT(eventos, 2) << "the main thread ran its events while the file waited";
        // One ticked file gives a maximum of 1, and the failed row still moves the bar to its end.
        EXPECT_EQ(envio.pbEnvio->MaxValue(), 1);
        EXPECT_EQ(envio.pbEnvio->Progress(), 1);
        EXPECT_TRUE(envio.btnConfirmar->Enabled());
        EXPECT_TRUE(envio.B_Sair->Enabled());
      });
  EXPECT_TRUE(Log().empty());
  form->Free();
  // These settings are global to the process, so they are removed for the tests that follow.
  LibrarySettings::Unset(QStringLiteral("ports/LPT3"));
  LibrarySettings::Unset(QStringLiteral("ports/write_timeout"));
}

}  // namespace
