// Weighing on the reception detail form: the fixed scale models' frames, the
// capture state machine on a pseudo-terminal scale (repeats, re-arming at the
// minimum, automatic weighing), the request protocol, a network scale whose
// frames arrive split, the weight band, and a scale that keeps sending while
// an error is on screen.

#include <QDir>
#include <QTemporaryDir>

#include "framework/U_MensagemPadrao.h"
#include "platform/rtl/SysUtils.h"
#include "reception/LeituraBalancaFixa.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using namespace std::chrono_literals;
using receptiontest::ReceptionTest;

// ---------------------------------------------------------------- fixed models

TEST(LeituraBalancaFixaTest, FixedModelsReadTheirFramesAndAnythingElseGivesNoWeight) {
  using leitura_balanca_fixa::Configuracao;
  struct Caso {
    const char* nome;
    const char* modelo;
    QString quadro;
    int decimais;
    bool valida;
    char status;  // 0: none
    double peso;
  };
  const QString quatroKb(4096, u'9');
  const Caso casos[] = {
      {"toledo", "TOLEDO", QStringLiteral("ab\x02xPx012345\r"), 3, true, 'P', 12.345},
      {"lider", "LIDER", QStringLiteral("\x02" "12.340S\x03"), 0, true, 'S', 12.34},
      {"lider last pair", "LIDER", QStringLiteral("\x03x\x02" "9.000S\x03\x02" "12.340S\x03\x02" "1"), 0, true, 'S', 12.34},
      {"digitron without start", "DIGITRON", QStringLiteral("S 01.234\r"), 3, true, 'S', 1.234},
      {"short", "TOLEDO", QStringLiteral("\x02"), 3, false, 0, 0},
      {"startless", "TOLEDO", QStringLiteral("xxPx012345"), 3, false, 0, 0},
      {"letter", "TOLEDO", QStringLiteral("\x02xPx01A345"), 3, true, 'P', 0},
      {"nul", "TOLEDO", QString::fromLatin1("\x02xPx\0\0\0\0\0\0", 10), 3, true, 'P', 0},
      {"4 KB lider", "LIDER", QStringLiteral("\x02") + quatroKb + QStringLiteral("S\x03"), 0, true, 'S', 0},
      {"4 KB startless", "TOLEDO", quatroKb, 3, false, 0, 0},
      {"negative toledo", "TOLEDO", QStringLiteral("\x02xPx-12345"), 3, true, 'P', 0},
      {"negative lider", "LIDER", QStringLiteral("\x02-12.340S\x03"), 0, true, 'S', 0},
      {"empty lider value", "LIDER", QStringLiteral("\x02\x03"), 0, true, 0, 0},
      {"unknown model", "OUTRA", QStringLiteral("\x02xPx012345"), 3, false, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Configuracao cfg;
    cfg.caracterInicio = 2;
    cfg.caracterFim = 3;
    cfg.numeroDecimais = c.decimais;
    cfg.posicoesInicioEstab = 1;
    cfg.posicoesInicioPeso = 2;
    cfg.tamanhoString = 7;
    const auto l = leitura_balanca_fixa::Ler(QString::fromLatin1(c.modelo), c.quadro, cfg);
    EXPECT_EQ(l.valida, c.valida);
    EXPECT_EQ(l.status, c.status ? QChar(c.status) : QChar());
    EXPECT_NEAR(l.peso, c.peso, 1e-9);
  }
}

// ---------------------------------------------------------------- the form

class PesagemTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
    // Typed weights exist only outside stock-control version 2.
    Exec(QStringLiteral("UPDATE KESTO.CONFIG_KESTO SET VERSAO_CONTROLE_ESTOQUE = 1"));
    pasta = QDir::currentPath();
    QDir::setCurrent(temporaria.path());
  }
  void TearDown() override {
    if (detalhe) detalhe->Hide();
    ReceptionTest::TearDown();
    QDir::setCurrent(pasta);
  }
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    CompraNaBalanca();
  }
  // Leaves the header as the test left it.
  void Fecha() const {
    if (Cabecalho().State() != TDataSetState::dsBrowse) Cabecalho().Cancel();
  }
  int Caixas() const { return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 150")).AsInteger(); }
  // The station with one scale item, communication and its columns.
  void Estacao(const QString& colunas, const QString& valores) const {
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO) "
                        "VALUES (1, 1, 'RECEPCAO01')"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'TOLEDO', 'F')"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, "
                        "ID_BALANCA, DESCRICAO_BALANCA, PADRAO, %1) VALUES (10, 1, 1, 'Balança da doca', 1, %2)")
             .arg(colunas, valores));
  }
  // The scale header 150 on screen with its product chosen and the weight
  // edit focused; the fixed model TOLEDO (STX ... CR, status "P") with
  // `repeticoes` equal readings for stability, no waits.
  TF_Recepcao_Produto_Detalhe& Balanca(int repeticoes) {
    TF_Recepcao_Produto_Detalhe& d = Detalhe(150, 3);  // the list on purchases
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    TParametrizacaoPeriferico& p = d.parametroPeriferico;
    p.Balanca = QStringLiteral("TOLEDO");
    p.TipoRotinaBalanca = QStringLiteral("F");
    p.CaracterInicio = 2;
    p.CaracterFim = 13;
    p.CaracterEstab = QStringLiteral("P");
    p.NumeroDecimais = 3;
    p.UtilizaEstabilizacaoBalanca = 1;
    p.QuantidadeVerificacaoPeso = repeticoes;
    p.TempoEspera = 0;
    d.vEsperaRespostaBalanca = 0;
    d.vEsperaReconexaoBalanca = 0;
    d.ComDataPacketBalanca->StartString = QStringLiteral("\x02");
    d.ComDataPacketBalanca->StopString = QStringLiteral("\r");
    d.cbPesoAutomatico->SetChecked(false);
    d.edProduto->SetText(QStringLiteral("10101"));
    d.edtTara->SetText(QStringLiteral("0"));
    d.edPecas->SetText(QStringLiteral("1"));
    d.peso_minimo = 1;
    ui::PressKey(&d, Qt::Key_F6);
    EXPECT_TRUE(d.edPeso->Focused());
    // Frames and confirmations, counted; the confirm itself still runs.
    d.ComDataPacketBalanca->OnPacket = [this, &d](TObject* s, const QString& str) {
      ++quadros;
      d.ComDataPacketBalancaPacket(s, str);
    };
    d.B_Pesagem->OnClick = [this, &d](TObject* s) {
      ++confirmacoes;
      if (falhaConfirmacao) throw Exception(QStringLiteral("Falha ao confirmar"));
      d.B_PesagemClick(s);
    };
    return d;
  }
  static QByteArray Quadro(const char* peso) { return QByteArray("\x02xPx") + peso + "\r"; }
  // The same on a network scale with the generic parser: frames of ten
  // characters after STX, the weight in the first six, "S" at the eighth
  // when stable.
  TF_Recepcao_Produto_Detalhe& BalancaRede(testsupport::TcpDevicePeer& balanca) {
    Estacao(QStringLiteral("COMUNICACAO, IP, IP_PORTA"), QStringLiteral("'I', '127.0.0.1', %1").arg(balanca.Port()));
    TF_Recepcao_Produto_Detalhe& d = Balanca(0);
    EXPECT_TRUE(balanca.WaitForConnection());
    TParametrizacaoPeriferico& p = d.parametroPeriferico;
    p.TipoRotinaBalanca = QStringLiteral("G");
    p.PosicoesInicioPeso = 1;
    p.TamanhoString = 6;
    p.PosicoesInicioEstab = 8;
    p.CaracterEstab = QStringLiteral("S");
    p.TamanhoBuffer = 10;
    d.ConfigurarRotinaBalanca();
    return d;
  }
  // Writes the frames and waits until the form handled them all.
  void Envia(testsupport::PtyDevice& pty, const QByteArray& quadro, int vezes = 1) {
    const int alvo = quadros + vezes;
    for (int i = 0; i < vezes; ++i) pty.Write(quadro);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return quadros >= alvo; })) << quadros << " of " << alvo;
  }

  void LevantamentoParcial(TF_Recepcao_Produto_Detalhe& d, const std::function<void(const char*, int)>& envia);

  int quadros = 0;
  int confirmacoes = 0;
  bool falhaConfirmacao = false;
  QString pasta;
  QTemporaryDir temporaria;
};

// Three more equal stable readings after the first enable the confirm; an
// automatic weighing confirms once per cycle and re-arms only when the scale
// goes down to the minimum, so the same box left on the scale is not
// weighed twice.
TEST_F(PesagemTest, StableReadingsEnableTheConfirmAndReArmOnlyAtTheMinimum) {
  testsupport::PtyDevice pty(QStringLiteral("COM6"));
  Estacao(QStringLiteral("COMUNICACAO, PORTA"), QStringLiteral("'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(3);
  ASSERT_TRUE(d.ComPortBalanca->Connected());
  Envia(pty, Quadro("012345"), 3);
  EXPECT_EQ(d.edPeso->Text(), FloatToStr(12.345));
  EXPECT_FALSE(d.B_Pesagem->Enabled()) << "three readings are the first and two repeats";
  Envia(pty, Quadro("012345"));
  EXPECT_TRUE(d.B_Pesagem->Enabled());
  EXPECT_TRUE(d.LedProduto->Active());
  EXPECT_DOUBLE_EQ(d.vUltimoPesoFixo, 12.345);
  SalvaFigura(&d, QStringLiteral("pesagem_estavel"));
  // A different weight starts the count again.
  Envia(pty, Quadro("012000"));
  EXPECT_FALSE(d.B_Pesagem->Enabled());
  EXPECT_EQ(d.contadorPesagens, 0);

  d.cbPesoAutomatico->SetChecked(true);
  Envia(pty, Quadro("012000"), 3);
  EXPECT_EQ(confirmacoes, 1);
  EXPECT_EQ(d.contadorPesagens, 0) << "the confirm starts the count again";
  EXPECT_FALSE(d.NovaPesagem);
  Envia(pty, Quadro("012000"), 5);
  EXPECT_EQ(confirmacoes, 1) << "the box still on the scale is weighed once";
  EXPECT_FALSE(d.B_Pesagem->Enabled());
  Envia(pty, Quadro("000500"));  // the box taken off: below the minimum
  EXPECT_TRUE(d.NovaPesagem);
  Envia(pty, Quadro("013000"), 4);
  EXPECT_EQ(confirmacoes, 2);
  EXPECT_EQ(script->PendingExpectations(), 0);
  Fecha();
}

// A typed tare does not make a loaded scale look empty: with a minimum of
// 3 kg, a 21.5 kg box is recorded once; lifted to 3.5 kg (a hand still on
// it: 2.0 net with a tare of 1.5) and set back, it is the same box; only the
// empty scale arms the next weighing. The same with no tare, on the fixed
// parser (serial) and the generic one (network).
void PesagemTest::LevantamentoParcial(TF_Recepcao_Produto_Detalhe& d, const std::function<void(const char*, int)>& envia) {
  d.peso_minimo = 3;
  d.cbPesoAutomatico->SetChecked(true);
  for (const double tara : {1.5, 0.0}) {
    SCOPED_TRACE(tara);
    d.edtTara->SetText(FloatToStr(tara));
    envia("000000", 1);
    const int confirmadas = confirmacoes, antes = Caixas();
    envia("021500", 2);
    EXPECT_EQ(confirmacoes, confirmadas + 1);
    EXPECT_EQ(Caixas(), antes + 1);
    envia("003500", 1);
    EXPECT_FALSE(d.NovaPesagem) << "the net may be below the minimum, the scale is not";
    envia("021500", 3);
    EXPECT_EQ(confirmacoes, confirmadas + 1) << "the same box set back is not weighed again";
    EXPECT_EQ(Caixas(), antes + 1);
    envia("000000", 1);
    EXPECT_TRUE(d.NovaPesagem);
    envia("021500", 2);
    EXPECT_EQ(confirmacoes, confirmadas + 2);
    EXPECT_EQ(Caixas(), antes + 2);
  }
  EXPECT_EQ(script->PendingExpectations(), 0);
}

TEST_F(PesagemTest, ATareReArmsOnlyOnAnEmptyScaleOnTheSerialScale) {
  testsupport::PtyDevice pty(QStringLiteral("COM6"));
  Estacao(QStringLiteral("COMUNICACAO, PORTA"), QStringLiteral("'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(1);
  ASSERT_TRUE(d.ComPortBalanca->Connected());
  LevantamentoParcial(d, [&](const char* peso, int vezes) { Envia(pty, Quadro(peso), vezes); });
  Fecha();
}

TEST_F(PesagemTest, ATareReArmsOnlyOnAnEmptyScaleOnTheNetworkScale) {
  testsupport::TcpDevicePeer balanca;
  TF_Recepcao_Produto_Detalhe& d = BalancaRede(balanca);
  ASSERT_TRUE(balanca.ClientConnected());
  int leituras = 0;
  d.ssClientBalanca->OnRead = [&](TObject* s, TCustomWinSocket* socket) {
    ++leituras;
    d.ssClientBalancaRead(s, socket);
  };
  LevantamentoParcial(d, [&](const char* peso, int vezes) {
    for (int i = 0; i < vezes; ++i) {
      const int antes = leituras;
      balanca.Send(QByteArray("\x02") + peso + " S\r\n");
      EXPECT_TRUE(testsupport::WaitUntil([&] { return leituras > antes && d.objBalanca.FStringSerial.isEmpty(); }));
    }
  });
  Fecha();
}

// A material reception on the same scale: the frames go to the material's
// weight edit, the stable reading lights its confirm, and the confirm records
// one material line at the weight less the material tare.
TEST_F(PesagemTest, AMaterialIsWeighedOnThePseudoTerminalScale) {
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'EMBALAGENS')"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 2, 'PAPELÃO')"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO, PESO_BRUTO) "
                      "VALUES (10, 'CAIXA DE PAPELÃO', 1, 2, 20)"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, 10, 1)"));
  // The plant's material line 1 was written with the sequence's first value.
  Exec(QStringLiteral("SELECT KESTO_VEN.SQ_ITEM_RECEPCAO_MATERIAL.NEXTVAL FROM DUAL"));
  testsupport::PtyDevice pty(QStringLiteral("COM6"));
  Estacao(QStringLiteral("COMUNICACAO, PORTA"), QStringLiteral("'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(2);
  Campo("Tipo Recepção")->SetAsString(QStringLiteral("M"));
  d.AjustarTelaTipoRecepcao();
  ASSERT_TRUE(d.pnlMaterial->Visible());
  d.edProduto->SetText(QString());
  d.edMaterial->SetText(QStringLiteral("10"));
  d.edMaterialExit(d.edMaterial);
  d.edtTaraMaterial->SetText(QStringLiteral("0,5"));
  ui::PressKey(&d, Qt::Key_F6);
  ASSERT_TRUE(d.edPesoMaterial->Focused());
  Envia(pty, Quadro("012345"), 3);
  EXPECT_TRUE(d.b_PesagemMaterial->Enabled());
  EXPECT_TRUE(d.LedMaterial->Active());
  EXPECT_EQ(d.edPesoMaterial->Text(), FloatToStr(12.345 - 0.5));
  SalvaFigura(&d, QStringLiteral("pesagem_material_estavel"));
  ui::PressKey(&d, Qt::Key_F5);  // in the weight edit
  EXPECT_EQ(Valor(QStringLiteral("SELECT CODIGO_MATERIAL || '=' || TO_CHAR(PESO, 'FM990.000') || '/' || FORMA_ENTRADA FROM "
                                 "KESTO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ID_RECEPCAO_PRODUTO = 150"))
                .AsString(),
            QStringLiteral("10=11.845/B"));
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(script->PendingExpectations(), 0);
  Fecha();
}

// The auto-confirming scale: the click writes the request character to the
// port, the scale's one answer confirms, and the form waits for the next.
TEST_F(PesagemTest, TheRequestProtocolAsksTheScaleAndItsAnswerConfirms) {
  testsupport::PtyDevice pty(QStringLiteral("COM6"));
  Estacao(QStringLiteral("COMUNICACAO, PORTA"), QStringLiteral("'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  d.parametroPeriferico.protocoloBalancaPrix = 1;
  d.parametroPeriferico.ComandoLeituraPrix = 'R';
  d.AtivaPesagem();  // the protocol enables the confirm for the chosen product
  pty.AnswerRequest('R', Quadro("020100"));
  d.lblPeso->SetCaption(QStringLiteral("Líquido"));
  d.contadorPesagens = 5;
  ui::PressKey(&d, Qt::Key_F5);  // in the weight edit
  EXPECT_TRUE(d.NovaPesagem);
  ASSERT_TRUE(pty.WaitForReceived(1));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return quadros == 1; }));
  EXPECT_EQ(pty.Received(), QByteArray("R")) << "the answer confirms without asking again";
  EXPECT_EQ(d.lblPeso->Caption(), QStringLiteral("Aguardando Pesagem..."));
  EXPECT_TRUE(d.B_Pesagem->Enabled());
  EXPECT_EQ(d.contadorPesagens, 0);
  EXPECT_EQ(Caixas(), 1) << "the answer recorded one box";
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT PESO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 150")).AsDouble(),
                   20.1);
  Fecha();
}

// A scale that keeps sending while the error of a confirm is on screen: one
// dialog, and the frames sent meanwhile are dropped, not replayed after it.
TEST_F(PesagemTest, FramesDuringAnErrorDialogAreDroppedAndTheDialogShowsOnce) {
  testsupport::PtyDevice pty(QStringLiteral("COM6"));
  Estacao(QStringLiteral("COMUNICACAO, PORTA"), QStringLiteral("'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  d.cbPesoAutomatico->SetChecked(true);
  falhaConfirmacao = true;
  int dialogos = 0;
  script->ExpectForm(QStringLiteral("TF_Erro"), [&](TForm& f) {
    ++dialogos;
    // The scale goes on: three more frames reach the port while this is up.
    for (int i = 0; i < 3; ++i) pty.Write(Quadro("012345"));
    EXPECT_TRUE(pty.WaitWritten());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return d.ComDataPacketBalanca->PendingPackets() >= 3; }));
    f.SetModalResult(mrOk);
  });
  pty.Write(Quadro("012345"));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return dialogos == 1; }));
  testsupport::WaitUntil([] { return false; }, 300);
  EXPECT_EQ(dialogos, 1);
  EXPECT_EQ(quadros, 1) << "no frame of the error's time was replayed";
  EXPECT_EQ(confirmacoes, 1);
  EXPECT_EQ(d.ComDataPacketBalanca->PendingPackets(), 0);
  EXPECT_EQ(script->PendingExpectations(), 0);
  // The next frame is weighed as usual.
  falhaConfirmacao = false;
  Envia(pty, Quadro("012345"));
  EXPECT_EQ(confirmacoes, 2);
  Fecha();
}

// A network scale with the generic parser: a frame split over two reads is
// one weighing.
TEST_F(PesagemTest, ASplitNetworkFrameWeighsOnce) {
  testsupport::TcpDevicePeer balanca;
  TF_Recepcao_Produto_Detalhe& d = BalancaRede(balanca);
  ASSERT_TRUE(balanca.ClientConnected());
  d.cbPesoAutomatico->SetChecked(true);
  int leituras = 0;
  d.ssClientBalanca->OnRead = [&](TObject* s, TCustomWinSocket* socket) {
    ++leituras;
    d.ssClientBalancaRead(s, socket);
  };
  balanca.SendSplit("\x02" "0123", "45 S\r\n", 50);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return confirmacoes == 1; }));
  testsupport::WaitUntil([] { return false; }, 200);
  EXPECT_GE(leituras, 2);
  EXPECT_EQ(confirmacoes, 1);
  EXPECT_DOUBLE_EQ(double(d.objBalanca.FPeso), 12.345);
  EXPECT_EQ(d.lblPeso->Caption(), FormatFloat(QStringLiteral("#,##0.000"), 12.345));
  Fecha();
}

// A network scale that sends several frames in one packet: every frame is
// read, the screen shows the newest, and F5 records only what the scale
// shows now. After a box of 20.150 kg, three empty-scale frames one by one
// each show 0 with nothing to record; the next box, three frames in one
// packet, shows and records its own weight.
TEST_F(PesagemTest, FramesThatArriveTogetherAreAllReadAndTheNewestShows) {
  testsupport::TcpDevicePeer balanca;
  TF_Recepcao_Produto_Detalhe& d = BalancaRede(balanca);
  ASSERT_TRUE(balanca.ClientConnected());
  d.NovaPesagem = true;
  int leituras = 0;
  d.ssClientBalanca->OnRead = [&](TObject* s, TCustomWinSocket* socket) {
    ++leituras;
    d.ssClientBalancaRead(s, socket);
  };
  auto quadro = [](const char* peso) { return QByteArray("\x02") + peso + " S\r\n"; };
  // Sends a packet and waits until the form has read it.
  auto envia = [&](const QByteArray& pacote) {
    const int antes = leituras;
    balanca.Send(pacote);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return leituras > antes && d.objBalanca.FStringSerial.isEmpty(); }));
  };
  auto mostra = [&](double peso) { return d.lblPeso->Caption() == FormatFloat(QStringLiteral("#,##0.000"), peso); };
  auto f5 = [&] {
    const int antes = confirmacoes;
    d.edPeso->SetFocus();
    ui::PressKey(&d, Qt::Key_F5);
    return confirmacoes - antes;
  };

  envia(quadro("020150") + quadro("020150") + quadro("020150"));
  ASSERT_TRUE(mostra(20.150)) << d.lblPeso->Caption().toStdString();
  EXPECT_EQ(f5(), 1);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    envia(quadro("000000"));
    EXPECT_TRUE(mostra(0)) << d.lblPeso->Caption().toStdString();
    EXPECT_DOUBLE_EQ(double(d.objBalanca.FPeso), 0);
    EXPECT_FALSE(d.B_Pesagem->Enabled());
    EXPECT_EQ(f5(), 0) << "an empty scale records nothing";
  }
  envia(quadro("018400") + quadro("018400") + quadro("018400"));
  EXPECT_TRUE(mostra(18.400)) << d.lblPeso->Caption().toStdString();
  EXPECT_EQ(f5(), 1);
  EXPECT_EQ(script->PendingExpectations(), 0);
  Fecha();
}

// The serial scale the same way: frames written together are each a packet,
// in order, and the screen ends on the newest.
TEST_F(PesagemTest, SerialFramesWrittenTogetherAreAllRead) {
  testsupport::PtyDevice pty(QStringLiteral("COM6"));
  Estacao(QStringLiteral("COMUNICACAO, PORTA"), QStringLiteral("'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  ASSERT_TRUE(d.ComPortBalanca->Connected());
  const int alvo = quadros + 3;
  pty.Write(Quadro("020150") + Quadro("020150") + Quadro("000000"));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return quadros >= alvo; })) << quadros << " of " << alvo;
  EXPECT_EQ(d.edPeso->Text(), FloatToStr(0));
  Fecha();
}

// The same for a network scale: what it sends while the error is up is
// dropped (not weighed at the next read), and the next frame is weighed as
// usual.
TEST_F(PesagemTest, NetworkReadsDuringAnErrorDialogAreDropped) {
  testsupport::TcpDevicePeer balanca;
  TF_Recepcao_Produto_Detalhe& d = BalancaRede(balanca);
  ASSERT_TRUE(balanca.ClientConnected());
  d.cbPesoAutomatico->SetChecked(true);
  falhaConfirmacao = true;
  int dialogos = 0;
  // The generic parser shows its own error message.
  script->OnMessage([&](const ui::ShownItem& m) {
    ++dialogos;
    EXPECT_EQ(m.text, QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:Falha ao confirmar"));
    // The socket holds them (no read is signalled inside a read).
    balanca.Send("\x02" "012345 S\r\n" "\x02" "012345 S\r\n");
    testsupport::WaitUntil([] { return false; }, 300);
    return int(mrOk);
  });
  balanca.Send("\x02" "012345 S\r\n");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return dialogos == 1; }));
  testsupport::WaitUntil([] { return false; }, 200);
  EXPECT_EQ(dialogos, 1);
  EXPECT_EQ(confirmacoes, 1) << "nothing read during the error was weighed";
  EXPECT_TRUE(d.objBalanca.FStringSerial.isEmpty());
  EXPECT_EQ(script->PendingExpectations(), 0);
  falhaConfirmacao = false;
  d.NovaPesagem = true;
  balanca.Send("\x02" "013000 S\r\n");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return confirmacoes == 2; }));
  EXPECT_DOUBLE_EQ(double(d.objBalanca.FPeso), 13.0);
  Fecha();
}

// A network scale that refuses the connection is reported as off.
TEST_F(PesagemTest, ARefusedNetworkScaleIsOff) {
  Estacao(QStringLiteral("COMUNICACAO, IP, IP_PORTA"),
          QStringLiteral("'I', '127.0.0.1', %1").arg(testsupport::TcpDevicePeer::ClosedPort()));
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  d.AtivarBalanca(true);
  testsupport::WaitUntil([] { return false; }, 200);
  d.AtualizarIndicadorBalanca();
  EXPECT_EQ(d.LedProduto->Hint(), QStringLiteral("Balança Desativada."));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Fecha();
}

// A category classified by weight: the smallest band that holds the gross
// weight gives the product and the net weight, from the generic parser, the
// last fixed-model frame or the typed weight; no band says so.
TEST_F(PesagemTest, TheWeightBandGivesTheProductForEveryWeightSource) {
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO (ID_CATEGORIA_RECEPCAO_PRODUTO, CODIGO_CATEGORIA, "
                      "DESCRICAO, CLASSIFICAR_POR_FAIXA_PESO) VALUES (60, 6, 'POR FAIXA', 1)"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.CATEGORIA_RECEPCAO_FAIXA_PESO (ID_CATEGORIA_RECEPCAO_FAIXA_PESO, "
                      "CODIGO_CATEGORIA, SEQUENCIAL_PRODUTO, PESO_ATE) VALUES (1, 6, 103, 30)"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.CATEGORIA_RECEPCAO_FAIXA_PESO (ID_CATEGORIA_RECEPCAO_FAIXA_PESO, "
                      "CODIGO_CATEGORIA, SEQUENCIAL_PRODUTO, PESO_ATE) VALUES (2, 6, 101, 25)"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET ID_CATEGORIA_RECEPCAO_PRODUTO = 60 WHERE ID_RECEPCAO_PRODUTO = 150"));
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  lista->vLoginConectou = true;  // typed weights were allowed before
  struct Caso {
    const char* fonte;
    const char* forma;
    const char* rotina;
  };
  const Caso casos[] = {{"generic parser", "B", "G"}, {"fixed model", "B", "F"}, {"typed", "M", "F"}};
  int caixas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fonte);
    Campo("Forma Entrada")->SetAsString(QLatin1String(c.forma));
    d.parametroPeriferico.TipoRotinaBalanca = QLatin1String(c.rotina);
    d.objBalanca.FPeso = 0;
    d.vUltimoPesoFixo = 0;
    d.edProduto->SetText(QStringLiteral("10205"));
    if (QByteArray(c.rotina) == "G") d.objBalanca.FPeso = 20;
    if (QByteArray(c.forma) == "B" && QByteArray(c.rotina) == "F") d.LeituraFixa(QStringLiteral("\x02xPx020000\r"));
    d.edPeso->SetText(FloatToStr(20));
    d.B_PesagemClick(d.B_Pesagem);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(d.edProduto->Text(), QStringLiteral("10101"));
    const double tara = StrToFloatDef(d.edtTara->Text(), -1);
    EXPECT_GE(tara, 0);
    // The box recorded: the band's product at the source's gross less its tare.
    EXPECT_EQ(Caixas(), ++caixas);
    EXPECT_NEAR(Valor(QStringLiteral("SELECT PESO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 150"
                                     " AND SEQUENCIAL_PRODUTO = 101 ORDER BY ID_ITEM_RECEPCAO_PRODUTO DESC"))
                    .AsDouble(),
                20 - tara, 1e-9)
        << "the gross weight of this source";
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
  }
  Campo("Forma Entrada")->SetAsString(QStringLiteral("M"));
  d.edPeso->SetText(FloatToStr(40));
  EsperaMensagem(QStringLiteral("Atenção! Faixa de Peso não localizada na Categoria de Recepção de Produtos 6para o peso ") +
                     FloatToStr(40),
                 22);
  d.B_PesagemClick(d.B_Pesagem);
  EXPECT_EQ(script->PendingExpectations(), 0);
  Fecha();
}

// The weight edit: a typed weight of 0 or less enables nothing; leaving the
// edit with a weight confirms (not in "Peso Padrão", where Enter does).
TEST_F(PesagemTest, TheWeightEditEnablesAndConfirmsOnlyAPositiveWeight) {
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  lista->vLoginConectou = true;
  struct Caso {
    const char* forma;
    const char* peso;
    bool habilitado;
    int saindo;  // confirms when the edit is left
    int enter;   // confirms on Enter
  };
  const Caso casos[] = {
      {"M", "-1", false, 0, 0}, {"M", "0", false, 0, 0}, {"M", "5", true, 1, 0}, {"P", "5", true, 0, 1}, {"P", "0", false, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.forma) + " " + c.peso);
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();  // a recorded box saved it
    Campo("Forma Entrada")->SetAsString(QLatin1String(c.forma));
    d.NovaPesagem = true;
    d.edPeso->SetEnabled(true);
    d.edPeso->SetText(QLatin1String(c.peso));
    EXPECT_EQ(d.B_Pesagem->Enabled(), c.habilitado);
    EXPECT_EQ(d.LedProduto->Active(), c.habilitado);
    confirmacoes = 0;
    d.edPesoExit(d.edPeso);
    EXPECT_EQ(confirmacoes, c.saindo);
    confirmacoes = 0;
    Word enter = VK_RETURN;
    d.edPesoKeyDown(d.edPeso, enter, {});
    EXPECT_EQ(confirmacoes, c.enter);
  }
  EXPECT_EQ(d.lblPeso->Caption(), FormatFloat(QStringLiteral("###0.000"), 0));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Fecha();
}

// A standard weight with label printing asks how many labels; the weighing
// ends its count either way.
TEST_F(PesagemTest, AStandardWeightWithLabelsAsksTheQuantity) {
  TF_Recepcao_Produto_Detalhe& d = Balanca(0);
  Campo("Forma Entrada")->SetAsString(QStringLiteral("P"));
  d.edProduto->SetText(QStringLiteral("10101"));
  d.edPeso->SetText(FloatToStr(20));
  int dialogos = 0;
  for (const bool etiqueta : {true, false}) {
    SCOPED_TRACE(etiqueta);
    d.cbImprimeEtq->SetChecked(etiqueta);
    d.contadorPesagens = 3;
    if (etiqueta)
      script->ExpectForm(QStringLiteral("TF_Recepcao_Produto_Quantidade_Etiqueta"), [&](TForm& f) {
        ++dialogos;
        EXPECT_EQ(f.parent(), &d);
        f.SetModalResult(mrCancel);
      });
    d.B_PesagemClick(d.B_Pesagem);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(d.contadorPesagens, 0);
  }
  EXPECT_EQ(dialogos, 1);
  Fecha();
}

}  // namespace
