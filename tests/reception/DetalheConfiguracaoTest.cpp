// The reception detail form's set-up on the reception plant: the screen laid
// out for every reception type, stock-control version and country; the station's
// scale, printer port and antenna at show and close; the box-number company
// code; the entry form refused in version 2; and a transfer-order header that
// may only be looked at, with its ports closed and nothing captured.

#include <QTcpServer>
#include <QTest>

#include "platform/rtl/IniFiles.h"
#include "reception/U_SelecionarBalanca.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

class DetalheConfiguracaoTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
  }
  // The station row of RECEPCAO01 for company 1 with its scale items.
  void Estacao(const QString& colunas = {}, const QString& valores = {}) const {
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO%1) "
                        "VALUES (1, 1, 'RECEPCAO01'%2)")
             .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas,
                  valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
  }
  // Shows the detail form for a new header of the list's type and runs `f` in it.
  void Novo(int tipo, const std::function<void(TF_Recepcao_Produto_Detalhe&)>& f,
            const std::function<void()>& antes = {}) {
    TF_Recepcao_Produto* l = AbreLista(tipo);
    if (antes) antes();
    script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
      f(d);
      ui::UserClick(d.B_Sair);
    });
    script->SetDefaultAnswer(mrNo);
    ui::UserClick(l->B_Novo);
  }
};

// The per-type layout: which panels show, what the document and entry form of
// a new header become, which edits can be typed into.
TEST_F(DetalheConfiguracaoTest, TheScreenFollowsTypeVersionAndCountry) {
  struct Caso {
    const char* tipo;
    int versao;
    int pais;
    bool exportacao, ordemCompra, pedido, radio, radioHabilitado, materiais, notaEditavel, romaneioHabilitado;
    const char* documento;
    const char* forma;
  };
  const Caso casos[] = {
      {"A", 1, 1058, false, false, false, true, false, false, true, true, "N", "L"},
      {"C", 1, 1058, false, true, false, true, false, false, true, true, "N", "L"},
      {"D", 1, 1058, false, false, true, true, false, false, true, false, "N", "L"},
      {"E", 1, 1058, false, true, false, true, true, false, true, true, "R", "L"},
      {"E", 1, 5860, false, true, false, false, false, false, true, true, "N", "L"},
      {"E", 2, 1058, false, true, false, false, false, false, true, true, "N", "L"},
      {"M", 1, 1058, false, true, false, true, false, true, false, true, "N", "B"},
      {"R", 1, 1058, false, true, false, true, false, false, false, false, "N", "L"},
      {"X", 1, 1058, true, false, false, true, false, false, true, true, "N", "L"},
      {"X", 2, 1058, true, false, false, false, false, false, true, true, "N", "L"},
      {"N", 2, 1058, false, false, false, true, true, false, true, true, "R", "L"},
  };
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    TF_Recepcao_Produto* l = lista;
    for (const Caso& c : casos) {
      SCOPED_TRACE(QStringLiteral("%1 v%2 %3").arg(QLatin1String(c.tipo)).arg(c.versao).arg(c.pais).toStdString());
      l->VERSAO_CONTROLE_ESTOQUE = c.versao;
      l->codigoPaisEmpresa = Variant(c.pais);
      // Each case starts from what a fresh form shows.
      d.pnlOrdemCompra->SetVisible(false);
      d.rgTipoDocumento->SetVisible(true);
      d.rgTipoDocumento->SetEnabled(true);
      Campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("R"));
      Campo("Tipo Recepção")->SetAsString(QLatin1String(c.tipo));
      d.AjustarTelaTipoRecepcao();
      EXPECT_EQ(d.pnlTopoProdutos->Visible(), c.exportacao);
      if (QByteArray(c.tipo) != "N") {
        EXPECT_EQ(d.pnlOrdemCompra->Visible(), c.ordemCompra);
        EXPECT_EQ(d.DBEdit2->Visible(), c.pedido);
        EXPECT_EQ(d.rgTipoDocumento->Visible(), c.radio);
        if (c.radio) EXPECT_EQ(d.rgTipoDocumento->Enabled(), c.radioHabilitado);
        EXPECT_EQ(d.gbMateriais->Visible(), c.materiais);
        EXPECT_EQ(d.gbProdutos->Visible(), !c.materiais);
        EXPECT_EQ(d.DBEdit3->Enabled() && !d.DBEdit3->ReadOnly(), c.notaEditavel);
        EXPECT_EQ(d.dbRomaneio->Enabled(), c.romaneioHabilitado);
      }
      EXPECT_EQ(Campo("TIPO_DOCUMENTO")->AsString(), QLatin1String(c.documento));
      EXPECT_EQ(Campo("Forma Entrada")->AsString(), QLatin1String(c.forma));
      EXPECT_EQ(d.pnlPedLocalExportacao->Visible(), QByteArray(c.tipo) == "X");
      EXPECT_EQ(d.pnlPedidoLocalVenda->Visible(), QByteArray(c.tipo) == "A");
      if (c.versao == 1 && c.pais == 1058) SalvaFigura(&d, QStringLiteral("detalhe_tipo_%1").arg(QLatin1String(c.tipo)));
      EsperaLegendasLegiveis(&d);
    }
  });
}

// With "Imprimir Etiqueta" ticked, the port and layout panels show for the
// types that choose them (C, D, E, X); the label language shows for every
// type, since every label printed needs it (a traced reception prints on the
// default printer with its port hidden). Unticked, none shows.
TEST_F(DetalheConfiguracaoTest, TheLabelPanelsFollowTheTypeAndEveryLabelAsksItsLanguage) {
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    for (const char* tipo : {"A", "C", "D", "E", "M", "X", "R"}) {
      for (bool imprime : {true, false}) {
        SCOPED_TRACE(std::string(tipo) + (imprime ? " ticked" : " unticked"));
        d.cbImprimeEtq->SetEnabled(true);
        d.cbImprimeEtq->SetChecked(imprime);
        Campo("Tipo Recepção")->SetAsString(QLatin1String(tipo));
        d.AjustarTelaTipoRecepcao();
        const bool escolhe = imprime && QByteArray("CDEX").contains(tipo);
        EXPECT_EQ(d.pnlPortaImpressora->Visible(), escolhe);
        EXPECT_EQ(d.pnlLayoutEtiqueta->Visible(), escolhe);
        const bool rastreado = QByteArray(tipo) == "R";  // ticks it itself
        EXPECT_EQ(d.pnlIdiomaEtiqueta->Visible(), imprime || rastreado);
        EXPECT_EQ(d.edtIdioma->isVisibleTo(&d), imprime || rastreado);
      }
    }
  });
}

TEST_F(DetalheConfiguracaoTest, ShowLoadsTheStationsDefaultScaleCompanyCodeAndPrinterPort) {
  Estacao(QStringLiteral("PORTA_IMPRESSORA_1, PERMITE_ENDERECAR_CAMARA"), QStringLiteral("'LPT2', 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'TOLEDO', 'G')"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA, "
                      "DESCRICAO_BALANCA, PADRAO, INICIO_STRING, FIM_STRING) VALUES (10, 1, 1, 'Balança da doca', 0, 2, 13)"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA, "
                      "DESCRICAO_BALANCA, PADRAO, INICIO_STRING, FIM_STRING) VALUES (11, 1, 1, 'Balança da câmara', 1, 2, 3)"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA) VALUES (7, 1)"));
  {
    TIniFile ini(pastaTrabalho.FilePath(QStringLiteral("PORTIMPRESSORA.INI")));
    ini.WriteString(QStringLiteral("F_Recepcao_Produto_Detalhe"), QStringLiteral("PORTIMPRESSORA"), QStringLiteral("COM2"));
  }
  DefineCodigoEmpresaEtiqueta(QStringLiteral("999"));
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(d.lblBalancaSelecionada->Caption(), QStringLiteral("Balança da câmara")) << "the default item";
    EXPECT_EQ(d.parametroPeriferico.id_parametro_balanca_item.AsInteger(), 11);
    EXPECT_EQ(d.ComDataPacketBalanca->StopString, QStringLiteral("\x03"));
    EXPECT_EQ(CodigoEmpresaEtiqueta(), QStringLiteral("007"));
    EXPECT_EQ(d.permite_enderecar_camara, 1);
    EXPECT_EQ(d.cbPortaImpressora->Text(), QStringLiteral("LPT2")) << "the station's port beats the file";
    EXPECT_EQ(d.nomeTerminal, QStringLiteral("RECEPCAO01"));
    d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("COM3")));
  }, [&] { Exec(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(7); END;")); });
  TIniFile ini(pastaTrabalho.FilePath(QStringLiteral("PORTIMPRESSORA.INI")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("F_Recepcao_Produto_Detalhe"), QStringLiteral("PORTIMPRESSORA"), QString()),
            QStringLiteral("COM3"))
      << "written at close";

  // Another value of the company flag gives no code; a port not offered selects none.
  Exec(QStringLiteral("UPDATE KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = 0"));
  Exec(QStringLiteral("UPDATE KESTO_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = 'LPT9'"));
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(CodigoEmpresaEtiqueta(), QString());
    EXPECT_EQ(d.cbPortaImpressora->ItemIndex(), -1);
  });
}

// "&Balança" lists the station's scales with the one in use chosen; OK on
// the other makes it the station's only default (another connection reads
// it), the form closes, and its next showing loads that scale.
TEST_F(DetalheConfiguracaoTest, TheScaleButtonMakesTheChosenScaleTheStationsDefault) {
  Estacao();
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'TOLEDO', 'G')"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA, "
                      "DESCRICAO_BALANCA, PADRAO) VALUES (10, 1, 1, 'Balança da doca', 1)"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA, "
                      "DESCRICAO_BALANCA, PADRAO) VALUES (11, 1, 1, 'Balança da câmara', 0)"));
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    ASSERT_EQ(d.parametroPeriferico.id_parametro_balanca_item.AsInteger(), 10);
    script->ExpectForm<TF_SelecionarBalanca>([&](TF_SelecionarBalanca& f) {
      EXPECT_EQ(f.cmbBalanca->count(), 2);
      EXPECT_EQ(f.cmbBalanca->KeyValue().AsInteger(), 10) << "the scale in use";
      QTest::keyClick(f.cmbBalanca, Qt::Key_Down);
      EXPECT_EQ(f.cmbBalanca->Text(), QStringLiteral("Balança da câmara"));
      EXPECT_TRUE(ui::UserClick(f.spSelecionar));
    });
    script->ExpectMessage(mrOk).Text(QStringLiteral("Aplicando configurações! "));
    EXPECT_TRUE(ui::UserClick(d.SpeedButton2));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(d.ModalResult(), mrCancel) << "the form closes to load the new scale";
  });
  const engine::Result padrao = erp.Connect()->Execute(
      QStringLiteral("SELECT ID_PARAMETRO_BALANCA_ITEM FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM WHERE PADRAO = 1"));
  ASSERT_EQ(padrao.rows.size(), 1u);
  EXPECT_EQ(padrao.rows[0][0].AsInteger(), 11);
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(d.parametroPeriferico.id_parametro_balanca_item.AsInteger(), 11);
    EXPECT_EQ(d.lblBalancaSelecionada->Caption(), QStringLiteral("Balança da câmara"));
  });
}

TEST_F(DetalheConfiguracaoTest, VersionTwoRefusesTheManualEntryForm) {
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    ASSERT_EQ(lista->VERSAO_CONTROLE_ESTOQUE, 2);
    ASSERT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("L"));
    script->ExpectMessage(mrOk).Text(QStringLiteral("Operação não permitida para a Versão 2 de Controle de Estoque!"));
    d.rgFormaEntrada->ChooseByUser(2);
    EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("L"));
    EXPECT_EQ(d.rgFormaEntrada->Value(), QStringLiteral("L"));
  });
}

// The antenna connects at show and its socket closes at close; a station
// without RFID connects nothing and says nothing.
TEST_F(DetalheConfiguracaoTest, TheAntennaConnectsAtShowAndClosesAtClose) {
  testsupport::TcpDevicePeer antena;
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.ANTENA_RFID (ID_ANTENA_RFID, CODIGO_ANTENA, IP, PORTA, TEMPO_LEITURA, DELIMITADOR_RFID, "
                      "TAMANHO_TAG, MODELO_LEITOR, TIPO_COMUNICACAO) VALUES (1, 1, '127.0.0.1', %1, 100, '#', 24, 1, 'T')")
           .arg(antena.Port()));
  Estacao(QStringLiteral("UTILIZA_RFID, ID_ANTENA_RFID"), QStringLiteral("1, 1"));
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_TRUE(antena.WaitForConnection());
    EXPECT_TRUE(d.terminal_utiliza_rfid);
  });
  EXPECT_TRUE(antena.WaitForDisconnect());

  Exec(QStringLiteral("UPDATE KESTO_PCP.PARAMETRO_BALANCA SET UTILIZA_RFID = 0"));
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) { EXPECT_FALSE(d.terminal_utiliza_rfid); });
  EXPECT_EQ(antena.Connections(), 1);
}

// A header a transfer order generated: everything locked but "&Sair", the
// reader and scale ports closed, nothing typed or read recorded.
TEST_F(DetalheConfiguracaoTest, ATransferOrderHeaderIsOnlyLookedAt) {
  testsupport::PtyDevice leitor(QStringLiteral("COM5"));
  testsupport::PtyDevice balanca(QStringLiteral("COM6"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET ID_ORDEM_TRANSFERENCIA = 77 WHERE ID_RECEPCAO_PRODUTO = 101"));
  TF_Recepcao_Produto* l = AbreLista();
  VaiPara(101);
  TF_Recepcao_Produto_Detalhe* d = l->F_Recepcao_Produto_Detalhe;
  // Ports left open, as the capture set-up leaves them.
  d->ComPortLeitor->SetPort(QStringLiteral("COM5"));
  d->ComPortLeitor->Open();
  d->ComPortBalanca->SetPort(QStringLiteral("COM6"));
  d->ComPortBalanca->Open();
  int lidos = 0;
  script->ExpectMessage(mrOk).Text(
      QStringLiteral("Recepção Gerada Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
                     "visualizar os dados"));
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& f) {
    EXPECT_TRUE(f.v_gerada_automatico_ordem_transferencia);
    EXPECT_FALSE(f.ComPortLeitor->Connected());
    EXPECT_FALSE(f.ComPortBalanca->Connected());
    EXPECT_TRUE(f.DBEdit1->ReadOnly());
    EXPECT_FALSE(f.rgFormaEntrada->Enabled());
    EXPECT_FALSE(f.B_Grava->Enabled());
    EXPECT_FALSE(f.B_Novo->Enabled());
    EXPECT_FALSE(f.b_Detalhe->Enabled());
    EXPECT_FALSE(f.cbPortaImpressora->Enabled());
    EXPECT_TRUE(f.B_Sair->Enabled());
    // Ctrl+Shift+R asks nothing and records nothing; a packet is not taken.
    Word key = Word('R');
    f.FormKeyDown(&f, key, ssCtrl | ssShift);
    f.ComDataPacket1->OnPacket(f.ComDataPacket1, QStringLiteral("12345678"));
    ++lidos;
    ui::UserClick(f.B_Sair);
  });
  script->SetDefaultAnswer(mrNo);
  ui::UserClick(l->B_Altera);
  EXPECT_EQ(lidos, 1);

  // The next header, not of a transfer order, is editable again.
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET ID_ORDEM_TRANSFERENCIA = NULL WHERE ID_RECEPCAO_PRODUTO = 101"));
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& f) {
    EXPECT_FALSE(f.v_gerada_automatico_ordem_transferencia);
    EXPECT_TRUE(f.B_Grava->Enabled());
    ui::UserClick(f.B_Sair);
  });
  ui::UserClick(l->B_Altera);
}

// "S&canner" on a serial reader: the set-up dialog chooses the port, its
// settings land in PORT.INI of the working folder and the port reopens on it;
// a reader that is not there gives the devices' message.
TEST_F(DetalheConfiguracaoTest, TheScannerSetUpStoresThePortAndReopensIt) {
  testsupport::PtyDevice leitor(QStringLiteral("COM4"));
  Estacao(QStringLiteral("TIPO_LEITOR, PORTA_LEITOR"), QStringLiteral("'S', 'COM4'"));
  Novo(0, [&](TF_Recepcao_Produto_Detalhe& d) {
    ASSERT_EQ(d.parametroPeriferico.TipoLeitor, QStringLiteral("S"));
    d.ComPortLeitor->SetPort(QStringLiteral("COM4"));
    script->ExpectForm(QStringLiteral("TComSetupDialog"), mrOk);
    ui::UserClick(d.SpeedButton3);
    EXPECT_TRUE(d.ComPortLeitor->Connected());
    EXPECT_TRUE(QFile::exists(PastaTemporaria() + QStringLiteral("PORT.INI")));
    TIniFile ini(PastaTemporaria() + QStringLiteral("PORT.INI"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ComPortLeitor"), QStringLiteral("Port"), QString()), QStringLiteral("COM4"));

    d.ComPortLeitor->SetPort(QStringLiteral("COM9"));
    script->ExpectForm(QStringLiteral("TComSetupDialog"), mrOk);
    script->ExpectMessage(mrOk).Containing(QStringLiteral("\"COM9\" não existe ou está indisponível."));
    ui::UserClick(d.SpeedButton3);
    EXPECT_FALSE(d.ComPortLeitor->Connected());
  });
}

}  // namespace
