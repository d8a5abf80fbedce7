// The reception detail form's entry modes on the reception plant: what each
// mode shows and enables for each reception type, document, transfer-weight
// rule and reader kind, with the panel's places after the no-gap moves; the
// typed-weight login on a real second connection; the reader, a serial scale
// and a network scale opened and closed by the modes; and the small helpers
// the weighing uses.

#include <QDir>
#include <QTemporaryDir>

#include "framework/U_Erro.h"
#include "framework/U_Login.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/serial/ComPort.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

class DetalheModosTest : public ReceptionTest {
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
  // The detail form shown (not modally) on the header, which is put into edit.
  TF_Recepcao_Produto_Detalhe& Detalhe(int recepcao) {
    AbreLista();
    VaiPara(recepcao);
    detalhe = lista->F_Recepcao_Produto_Detalhe;
    detalhe->MainTable = lista->MainTable;
    detalhe->Show();
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    return *detalhe;
  }
  // The station RECEPCAO01 with one scale item of its own settings.
  void Estacao(const QString& estacao, const QString& item) const {
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO%1) "
                        "VALUES (1, 1, 'RECEPCAO01'%2)")
             .arg(estacao.isEmpty() ? QString() : QStringLiteral(", ") + estacao.section(u'|', 0, 0),
                  estacao.isEmpty() ? QString() : QStringLiteral(", ") + estacao.section(u'|', 1, 1)));
    if (item.isEmpty()) return;
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'TOLEDO', 'G')"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, "
                        "ID_BALANCA, DESCRICAO_BALANCA, PADRAO, %1) VALUES (10, 1, 1, 'Balança da doca', 1, %2)")
             .arg(item.section(u'|', 0, 0), item.section(u'|', 1, 1)));
  }
  // The default place of a weighing-panel control (as the form built it).
  static QPoint Lugar(const TF_Recepcao_Produto_Detalhe& d, const QWidget* w) {
    for (const auto& [c, r] : d.vLugaresPainelPesagem)
      if (c == w) return r.topLeft();
    ADD_FAILURE() << "no default place for " << w->objectName().toStdString();
    return {};
  }
  void Define(const char* campo, const QString& valor) const { Campo(campo)->SetAsString(valor); }

  QPointer<TF_Recepcao_Produto_Detalhe> detalhe;
  QString pasta;
  QTemporaryDir temporaria;
};

// One row per mode, reception type, document, transfer-weight rule and reader
// kind: what shows, what can be typed into, the colours, the reader bar, the
// file panel and where the moved controls stand. A picture of each row.
TEST_F(DetalheModosTest, EachModeLaysTheWeighingPanelOutForTypeDocumentRuleAndReader) {
  struct Caso {
    const char* forma;
    const char* tipo;
    const char* documento;
    int confirmaPeso;
    const char* leitor;
    bool grupo, grupoHabilitado, produto, material, caixa, tara, barra, arquivo;
    bool pesoSoLeitura;
    TColor corProduto;
  };
  const Caso casos[] = {
      {"L", "E", "R", 0, "L", false, true, false, false, true, true, true, false, false, clWindow},
      {"L", "E", "R", 1, "L", true, false, true, false, true, true, true, false, false, clMenu},
      {"L", "E", "R", 0, "S", false, true, false, false, true, true, false, false, false, clWindow},
      {"A", "A", "N", 0, "L", false, true, false, false, true, true, false, true, false, clWindow},
      {"B", "E", "R", 0, "L", true, true, true, false, true, true, false, false, true, clWindow},
      {"B", "E", "R", 1, "S", true, true, true, false, true, true, false, false, true, clWindow},
      {"B", "C", "N", 0, "L", true, true, true, false, false, true, false, false, true, clWindow},
      {"B", "D", "N", 0, "L", true, true, true, false, true, true, false, false, true, clWindow},
      {"B", "M", "N", 0, "L", true, true, false, true, true, true, false, false, true, clWindow},
      {"B", "R", "N", 0, "L", true, true, true, false, false, true, false, false, true, clWindow},
      {"M", "E", "R", 1, "L", true, true, true, false, true, false, false, false, false, clWindow},
      {"P", "C", "N", 0, "L", true, true, true, false, false, true, false, false, true, clWindow},
  };
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  lista->vLoginConectou = true;  // typed weights were allowed before
  for (const Caso& c : casos) {
    const QString nome = QStringLiteral("modo_%1_tipo_%2_doc_%3_confirma_%4_leitor_%5")
                             .arg(QLatin1String(c.forma), QLatin1String(c.tipo), QLatin1String(c.documento))
                             .arg(c.confirmaPeso)
                             .arg(QLatin1String(c.leitor));
    SCOPED_TRACE(nome.toStdString());
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET CONFIRMAR_PESO_TRANSFERENCIA = %1").arg(c.confirmaPeso));
    lista->Q_Parametros->Close();
    lista->Q_Parametros->Open();
    d.parametroPeriferico.TipoLeitor = QLatin1String(c.leitor);
    Define("Tipo Recepção", QLatin1String(c.tipo));
    Define("TIPO_DOCUMENTO", QLatin1String(c.documento));
    Define("Forma Entrada", QLatin1String(c.forma));
    d.AplicaFormaEntrada();
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(d.GroupBoxPesagem->Visible(), c.grupo);
    if (c.grupo) EXPECT_EQ(d.GroupBoxPesagem->Enabled(), c.grupoHabilitado);
    if (c.grupo) {
      EXPECT_EQ(d.pnlProduto->Visible(), c.produto);
      EXPECT_EQ(d.pnlMaterial->Visible(), c.material);
    }
    EXPECT_EQ(d.pnlTopoCodBar->Visible(), c.barra);
    EXPECT_EQ(d.pnlImportacaoProdutosArmazenagem->Visible(), c.arquivo);
    EXPECT_EQ(d.cbPesoAutomatico->Enabled(), QByteArray(c.forma) == "B" || (c.grupo && !c.grupoHabilitado));
    EXPECT_TRUE(d.cbPaletizar->Visible());
    EXPECT_TRUE(d.gbProdutos->isVisibleTo(&d) || d.gbMateriais->isVisibleTo(&d)) << "the grids stay on screen";
    SalvaFigura(&d, nome);
    EsperaLegendasLegiveis(&d);
    if (!c.produto) continue;
    EXPECT_EQ(d.edtNumeroCaixa->Visible(), c.caixa);
    EXPECT_EQ(d.edtTara->Visible(), c.tara);
    if (QByteArray(c.forma) != "L") EXPECT_EQ(d.edPeso->ReadOnly(), c.pesoSoLeitura);
    EXPECT_EQ(d.edProduto->Color(), c.corProduto);
    EXPECT_EQ(d.edPeso->Color(), clInfoBk);
    EXPECT_EQ(d.edProduto->Enabled(), c.corProduto != clMenu);
    // Nothing hidden leaves a gap.
    EXPECT_EQ(d.edProduto->pos(), c.caixa ? Lugar(d, d.edProduto) : Lugar(d, d.edtNumeroCaixa));
    EXPECT_EQ(d.B_Produto->x() - d.edProduto->x(), Lugar(d, d.B_Produto).x() - Lugar(d, d.edProduto).x());
    EXPECT_EQ(d.edPecas->pos(), c.tara ? Lugar(d, d.edPecas) : Lugar(d, d.edtTara));
    EXPECT_EQ(d.lblGrupo->Visible(), QByteArray(c.tipo) != "R");
  }
  Cabecalho().Cancel();
}

// The dates and the lot number the reception parameters switch on: a hidden
// date hands its place on, the lot takes the first free column, and the group
// loses the row of the dates only when nothing is left on it.
TEST_F(DetalheModosTest, HiddenDatesAndLotLeaveNoGap) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_DATA_ABATE_RECEPCAO = 1, UTILIZA_DATA_VALIDADE_RECEPCAO = 0,"
                      " UTILIZA_NUMERO_LOTE_RECEPCAO = 1"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  Define("Forma Entrada", QStringLiteral("B"));
  d.AplicaFormaEntrada();
  EXPECT_TRUE(d.cxDataAbate->Visible());
  EXPECT_FALSE(d.cxDataValidade->Visible());
  EXPECT_EQ(d.cxDataAbate->pos(), Lugar(d, d.cxDataValidade)) << "the slaughter date takes the validity's place";
  EXPECT_EQ(d.EdtNumeroLote->pos(), Lugar(d, d.cxDataAbate)) << "the lot moves to the first column";
  const int altura = d.GroupBoxPesagem->Height();
  SalvaFigura(&d, QStringLiteral("modo_B_datas"));

  // Typed weights hide the tare: the pieces take its place, the slaughter
  // date the pieces' place, and the lot the first column.
  lista->vLoginConectou = true;
  Define("Forma Entrada", QStringLiteral("M"));
  d.AplicaFormaEntrada();
  EXPECT_FALSE(d.edtTara->Visible());
  EXPECT_EQ(d.edPecas->pos(), Lugar(d, d.edtTara));
  EXPECT_EQ(d.cxDataAbate->pos(), Lugar(d, d.edPecas));
  EXPECT_EQ(d.EdtNumeroLote->pos(), Lugar(d, d.cxDataAbate));
  SalvaFigura(&d, QStringLiteral("modo_M_datas"));

  // A traced reception hides every date, the lot and the group and family:
  // the row goes, and the group with it.
  Define("Tipo Recepção", QStringLiteral("R"));
  Define("Forma Entrada", QStringLiteral("B"));
  d.AplicaFormaEntrada();
  EXPECT_FALSE(d.cxDataAbate->Visible());
  EXPECT_FALSE(d.EdtNumeroLote->Visible());
  EXPECT_LT(d.GroupBoxPesagem->Height(), altura);
  EXPECT_LT(d.cbPesoAutomatico->y(), Lugar(d, d.cbPesoAutomatico).y());
  SalvaFigura(&d, QStringLiteral("modo_B_rastreado"));
  // Back to a purchase: the full panel again.
  Define("Tipo Recepção", QStringLiteral("E"));
  d.AplicaFormaEntrada();
  EXPECT_EQ(d.GroupBoxPesagem->Height(), altura);
  Cabecalho().Cancel();
}

// "Manual" asks the login once per open header, on a real second connection,
// and never on a closed one; a user without the right is refused and the form
// goes back to "Leitor"; a cancelled login says nothing.
TEST_F(DetalheModosTest, TypedWeightsAskTheLoginOnceAndRefuseWithoutTheRight) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  ASSERT_FALSE(lista->vLoginConectou);
  int logins = 0;
  auto login = [&](bool confirma) {
    script->ExpectForm<TF_Login>([&, confirma](TF_Login& l) {
      ++logins;
      EXPECT_FALSE(l.Edit1->Enabled()) << "only the connected user may confirm";
      l.FocusControl(l.Edit2);
      if (confirma) {
        ui::TypeText(&l, erp.password);
        ui::UserClick(l.SpeedButton2);
      } else {
        ui::UserClick(l.SpeedButton1);
      }
    });
  };
  login(true);
  d.rgFormaEntrada->ChooseByUser(2);
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(lista->vLoginConectou);
  EXPECT_TRUE(d.vLoginManual);
  EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("M"));
  EXPECT_TRUE(d.GroupBoxPesagem->Visible());
  EXPECT_FALSE(d.edPeso->ReadOnly());
  // Leaving the radio and coming back through another mode asks nothing.
  d.rgFormaEntradaExit(d.rgFormaEntrada);
  d.rgFormaEntrada->ChooseByUser(1);
  EXPECT_FALSE(d.vLoginManual);
  d.rgFormaEntrada->ChooseByUser(2);
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(d.vLoginManual);

  // A confirmed login without PESO_MANUAL: refused, back to the reader.
  Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PESO_MANUAL = 0"));
  d.Q_Funcionario->Close();
  d.Q_Funcionario->Open();
  d.rgFormaEntrada->ChooseByUser(0);
  script->ExpectMessage(mrOk).Text(QStringLiteral("Usuário sem permissão para esta Operação! ")).Icon(ui::MsgIcon::Error);
  d.rgFormaEntrada->ChooseByUser(2);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("L"));
  EXPECT_EQ(d.rgFormaEntrada->Value(), QStringLiteral("L"));
  EXPECT_FALSE(d.GroupBoxPesagem->Visible());

  // A cancelled login: no message, back to the reader.
  lista->vLoginConectou = false;
  login(false);
  d.rgFormaEntrada->ChooseByUser(2);
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("L"));

  // A closed header asks nothing and stays as it is.
  Campo("Data Encerramento")->SetAsDateTime(receptiontest::Agora());
  d.rgFormaEntrada->ChooseByUser(2);
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("M"));
  Cabecalho().Cancel();
}

// Two lists open side by side (the modeless entry point called twice): the
// login the first list's detail form asked for counts for that list, and the
// second list, the one the entry point opened last, keeps its own.
TEST_F(DetalheModosTest, ALoginCountsForTheListThatAskedWhileASecondListIsOpen) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  QPointer<TF_Recepcao_Produto> primeira = lista;
  receptiontest::SegundaLista segunda;
  ASSERT_TRUE(segunda.form);
  ASSERT_NE(segunda.form.data(), primeira.data());
  script->ExpectForm<TF_Login>([&](TF_Login& l) {
    l.FocusControl(l.Edit2);
    ui::TypeText(&l, erp.password);
    ui::UserClick(l.SpeedButton2);
  });
  d.rgFormaEntrada->ChooseByUser(2);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(script->Messages().isEmpty()) << "no refusal of a confirmed login";
  EXPECT_TRUE(primeira->vLoginConectou);
  EXPECT_FALSE(segunda.form->vLoginConectou);
  EXPECT_TRUE(d.vLoginManual);
  EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("M"));
  Cabecalho().Cancel();
}

// A serial reader on "COM5": the scale mode closes it (another program could
// take the device now), the reader mode opens it again (the device is busy).
TEST_F(DetalheModosTest, TheScaleModeClosesTheReaderAndTheReaderModeReopensIt) {
  testsupport::PtyDevice leitor(QStringLiteral("COM5"));
  Estacao(QStringLiteral("TIPO_LEITOR, PORTA_LEITOR|'S', 'COM5'"), QString());
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  auto ocupada = [] {
    TComPort outro(nullptr, QStringLiteral("Outro"));
    outro.SetPort(QStringLiteral("COM5"));
    try {
      outro.Open();
    } catch (const EComPort&) {
      return true;
    }
    outro.Close();
    return false;
  };
  ASSERT_TRUE(d.ComPortLeitor->Connected());
  EXPECT_EQ(d.ComPortLeitor->DevicePath(), leitor.SlavePath());
  EXPECT_TRUE(ocupada());
  EXPECT_FALSE(d.pnlTopoCodBar->Visible()) << "a serial reader needs no typing bar";
  d.rgFormaEntrada->ChooseByUser(1);
  EXPECT_FALSE(d.ComPortLeitor->Connected());
  EXPECT_FALSE(ocupada());
  d.rgFormaEntrada->ChooseByUser(0);
  EXPECT_TRUE(d.ComPortLeitor->Connected());
  EXPECT_TRUE(ocupada());
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// A serial scale on "COM6" opens at show and weighs in the scale mode; the
// auto-confirming protocol waits for the weight at once; closing the form
// closes the port.
TEST_F(DetalheModosTest, ASerialScaleOpensWithTheFormAndClosesWithIt) {
  testsupport::PtyDevice balanca(QStringLiteral("COM6"));
  Estacao(QString(), QStringLiteral("COMUNICACAO, PORTA|'S', 'COM6'"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(105);
  ASSERT_EQ(d.parametroPeriferico.balancaComunicacao, QStringLiteral("S"));
  EXPECT_TRUE(d.ComPortBalanca->Connected());
  EXPECT_EQ(d.rgFormaEntrada->Value(), QStringLiteral("B"));
  d.AtivaPesagem();
  EXPECT_TRUE(d.pesagemAtiva);
  EXPECT_EQ(d.LedProduto->Hint(), QStringLiteral("Balança Ativada."));

  d.parametroPeriferico.protocoloBalancaPrix = 1;
  d.rgFormaEntrada->ChooseByUser(0);
  d.rgFormaEntrada->ChooseByUser(1);
  EXPECT_EQ(d.lblPeso->Caption(), QStringLiteral("Aguardando Pesagem..."));
  d.lblPeso->SetCaption(QStringLiteral("Líquido"));
  d.AplicaFormaEntrada();
  EXPECT_EQ(d.lblPeso->Caption(), QStringLiteral("Aguardando Pesagem...")) << "the scale mode itself waits";
  EXPECT_TRUE(d.pesagemAtiva);
  Cabecalho().Cancel();
  d.Close();
  EXPECT_FALSE(d.ComPortBalanca->Connected());
  EXPECT_FALSE(d.pesagemAtiva);
}

// A network scale ("I") connects when the form shows on a scale header and
// disconnects when it closes.
TEST_F(DetalheModosTest, ANetworkScaleConnectsAtShowAndDisconnectsAtClose) {
  testsupport::TcpDevicePeer balanca;
  Estacao(QString(), QStringLiteral("COMUNICACAO, IP, IP_PORTA|'I', '127.0.0.1', %1").arg(balanca.Port()));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(105);
  EXPECT_TRUE(balanca.WaitForConnection());
  EXPECT_TRUE(d.pesagemAtiva);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return d.ssClientBalanca->Socket()->Connected(); }));
  d.AtualizarIndicadorBalanca();
  EXPECT_EQ(d.LedProduto->Hint(), QStringLiteral("Balança Ativada."));
  Cabecalho().Cancel();
  d.Close();
  EXPECT_TRUE(balanca.WaitForDisconnect());
  EXPECT_FALSE(d.ssClientBalanca->Active());
  EXPECT_EQ(balanca.Connections(), 1);
}

// A scale port that is not there: the port routines say so at show, and
// activating the weighing fails with the port's name and leaves it inactive.
TEST_F(DetalheModosTest, AScalePortThatCannotOpenLeavesTheWeighingInactive) {
  testsupport::PtyDevice outro(QStringLiteral("COM5"));  // COM9 stands for nothing while it lives
  Estacao(QString(), QStringLiteral("COMUNICACAO, PORTA|'S', 'COM9'"));
  script->ExpectMessage(mrOk).Containing(QStringLiteral("\"COM9\" não existe ou está indisponível."));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(105);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_FALSE(d.ComPortBalanca->Connected());
  try {
    d.AtivaPesagem();
    ADD_FAILURE() << "the weighing activated without its port";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Não foi possível abrir a porta de comunicação: COM9"));
  }
  EXPECT_FALSE(d.pesagemAtiva);
  d.AtualizarIndicadorBalanca();
  EXPECT_EQ(d.LedProduto->Hint(), QStringLiteral("Balança Desativada."));
  // The auto-confirming protocol activates the weighing with the mode: the
  // failure is shown, and the scale mode is laid out all the same.
  d.parametroPeriferico.protocoloBalancaPrix = 1;
  QString erro;
  script->ExpectForm(QStringLiteral("TF_Erro"), [&](TForm& f) {
    erro = dynamic_cast<TF_Erro&>(f).Memo1->Text();
    f.SetModalResult(mrOk);
  });
  d.AplicaFormaEntrada();
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(erro.contains(QStringLiteral("Não foi possível abrir a porta de comunicação: COM9"))) << erro.toStdString();
  EXPECT_FALSE(d.pesagemAtiva);
  EXPECT_TRUE(d.pnlProduto->Visible());
  EXPECT_TRUE(d.edPeso->ReadOnly());
  Cabecalho().Cancel();
}

// The product checks of the weighing: standard weight by the product's
// settings (never in the standard-weight mode), and the stock row of the
// header's warehouse, none counting as inactive.
TEST_F(DetalheModosTest, ProductChecksReadTheProductAndItsStock) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET PERMITE_PESO_PADRAO = 1, TIPO_PESO_PADRAO = 'A' WHERE CODIGO_PRODUTO = '10101'"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  EXPECT_TRUE(d.ProdutoPesoPadraoAutomatico(10101));
  EXPECT_FALSE(d.ProdutoPesoPadraoAutomatico(10205));
  Define("Forma Entrada", QStringLiteral("P"));
  EXPECT_FALSE(d.ProdutoPesoPadraoAutomatico(10101));

  d.edProduto->SetText(QStringLiteral("10101"));
  const QString inativo =
      QStringLiteral("O almoxarifado 1 não está ativo para o Produto 10101! Verifique os dados no cadastro de Produto !");
  struct Caso {
    const char* estoque;  // the stock row's ATIVO; null: no row
    bool inativo;
  };
  const Caso casos[] = {{nullptr, true}, {"0", true}, {"1", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estoque ? c.estoque : "no row");
    Exec(QStringLiteral("DELETE FROM KESTO_MAT.ESTOQUE"));
    if (c.estoque)
      Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, 10101, %1)")
               .arg(QLatin1String(c.estoque)));
    if (c.inativo)
      script->ExpectForm<TF_MensagemPadrao>([&](TF_MensagemPadrao& m) {
        EXPECT_EQ(m.lblMsg->Caption(), inativo);
        EXPECT_EQ(m.lblMsg->Font().Size(), 14);
        m.SetModalResult(mrOk);
      });
    EXPECT_EQ(d.ProdutoInativoAlmoxarifado(), c.inativo);
    EXPECT_EQ(script->PendingExpectations(), 0);
  }

  // A material of a header without a warehouse is looked up in its own.
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_ALMOXARIFADO) VALUES (90010, 'CAIXA', 1)"));
  Campo("Código Almoxarifado")->Clear();
  d.edMaterial->SetText(QStringLiteral("90010"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, 90010, 1)"));
  EXPECT_FALSE(d.MaterialInativoAlmoxarifado());
  Exec(QStringLiteral("UPDATE KESTO_MAT.ESTOQUE SET ATIVO = 0 WHERE CODIGO_MATERIAL = 90010"));
  script->ExpectForm<TF_MensagemPadrao>([&](TF_MensagemPadrao& m) {
    EXPECT_EQ(m.lblMsg->Caption(), QStringLiteral("O almoxarifado 1 não está ativo para o Material 90010! Verifique os "
                                                  "dados no cadastro de Materiais !"));
    m.SetModalResult(mrOk);
  });
  EXPECT_TRUE(d.MaterialInativoAlmoxarifado());
  Cabecalho().Cancel();
}

// F2 and F6 go to the product and weight edits that can take the focus.
TEST_F(DetalheModosTest, TheShortcutsFocusTheEditsThatCanTakeIt) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  d.rgFormaEntrada->ChooseByUser(1);
  ui::PressKey(&d, Qt::Key_F2);
  EXPECT_EQ(d.vNovoProdMaterial, 1);
  EXPECT_EQ(d.focusWidget(), d.edProduto);
  ui::PressKey(&d, Qt::Key_F6);
  EXPECT_EQ(d.focusWidget(), d.edPeso);
  Cabecalho().Cancel();
}

TEST_F(DetalheModosTest, RoundingAndTheScaleTextHelpers) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  const std::pair<double, double> arredonda[] = {{3.3333, 3.3}, {3.35, 3.4}, {12.96, 13.0}, {3.25, 3.3}, {20, 20}};
  for (const auto& [valor, esperado] : arredonda) EXPECT_NEAR(d.Redonda(valor), esperado, 1e-9) << valor;
  const std::pair<const char*, const char*> valores[] = {
      {"(1.2)(3.4", "1.2"}, {")x(5.6)", "5.6"}, {"(1)(2)", "2"}, {"no pair", ""}, {"((7)", "(7"}};
  for (const auto& [texto, esperado] : valores)
    EXPECT_EQ(d.RetornaValor(QStringLiteral("("), QStringLiteral(")"), QLatin1String(texto)), QLatin1String(esperado)) << texto;
  const std::pair<const char*, bool> reais[] = {{"", true}, {"  ", false}, {"1,5", true}, {" 12 ", true}, {"x", false}};
  for (const auto& [texto, esperado] : reais) EXPECT_EQ(d.TestaReal(QLatin1String(texto)), esperado) << '"' << texto << '"';
  Cabecalho().Cancel();
}

}  // namespace
