// The reception detail form's box reading on the reception plant: the expected
// box of each document kind, the document number of an entry invoice, the
// box checks that refuse before anything is looked up (a header closed at
// another workstation among them) and the barcode reader on a pseudo-terminal
// behind "COM1", whose packets are judged before they reach a box.

#include <QDir>
#include <QTemporaryDir>

#include "framework/U_MensagemPadrao.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

class CaixaLeituraTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
    pasta = QDir::currentPath();
    QDir::setCurrent(temporaria.path());
  }
  void TearDown() override {
    if (detalhe) detalhe->Hide();
    ReceptionTest::TearDown();
    QDir::setCurrent(pasta);
  }
  // The detail form shown (not modally) on the header, the list on its type.
  TF_Recepcao_Produto_Detalhe& Detalhe(int recepcao, int tipo = 0) {
    AbreLista(tipo);
    VaiPara(recepcao);
    detalhe = lista->F_Recepcao_Produto_Detalhe;
    detalhe->MainTable = lista->MainTable;
    detalhe->Show();
    return *detalhe;
  }
  // The standard message expected next: its whole text and its size.
  void EsperaMensagem(const QString& texto, int tamanho) {
    script->ExpectForm<TF_MensagemPadrao>([texto, tamanho](TF_MensagemPadrao& m) {
      EXPECT_EQ(m.lblMsg->Caption(), texto);
      EXPECT_EQ(m.lblMsg->Font().Size(), tamanho) << texto.toStdString();
      m.SetModalResult(mrOk);
    });
  }
  int Caixas() const { return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")).AsInteger(); }

  QPointer<TF_Recepcao_Produto_Detalhe> detalhe;
  QString pasta;
  QTemporaryDir temporaria;
};

// The expected box of the header's document: shipping list, export order,
// entry invoice by its document number; any other kind finds nothing. The
// scale and standard-weight entries do not ask.
TEST_F(CaixaLeituraTest, TheExpectedBoxIsLookedUpByTheHeadersDocument) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET SEQUENCIAL_PEDIDO = 7010 WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = 3"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  struct Caso {
    const char* documento;
    const char* campo;
    const char* valor;
    const char* caixa;
    std::int16_t forma;
    bool aceita;
    const char* mensagem;
  };
  const char* naoEncontrada = "Atenção!\rEtiqueta não encontrada!";
  const Caso casos[] = {
      {"R", "NUMERO_ROMANEIO", "5002", "00050021001", 0, true, nullptr},
      {"R", "NUMERO_ROMANEIO", "5002", "00050022001", 0, false, "Atenção!\rEsta etiqueta ja foi recepcionada!"},
      {"R", "NUMERO_ROMANEIO", "5003", "00050021001", 0, false, naoEncontrada},
      {"R", "NUMERO_ROMANEIO", "5002", "00070071001", 0, false, naoEncontrada},
      {"R", "NUMERO_ROMANEIO", "5002", "00070071001", 1, true, nullptr},
      {"R", "NUMERO_ROMANEIO", "5002", "00070071001", 3, true, nullptr},
      {"N", "Número Nota Entrada", "12003", "00050021001", 0, true, nullptr},
      {"N", "Número Nota Entrada", "12004", "00050021001", 0, false, naoEncontrada},
      {"P", "SEQUENCIAL_PEDIDO_EXPORTACAO", "7010", "00050031001", 0, false,
       "Atenção!\rEsta etiqueta ja foi recepcionada!"},
      {"O", "ID_ORDEM_VENDA", "1", "00050021001", 0, false, naoEncontrada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.documento), QLatin1String(c.caixa)).arg(c.forma).toStdString());
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    Campo("TIPO_DOCUMENTO")->SetAsString(QLatin1String(c.documento));
    Campo(c.campo)->SetAsString(QLatin1String(c.valor));
    if (c.mensagem) EsperaMensagem(QString::fromUtf8(c.mensagem), 28);
    EXPECT_EQ(d.ValidaCaixaDocumento(c.forma, QLatin1String(c.caixa)), c.aceita);
    EXPECT_EQ(script->PendingExpectations(), 0);
  }
  Cabecalho().Cancel();
}

// A hand-typed box number fills the product, weight and pieces from its
// expected box and locks them; one that is not expected unlocks them and
// clears the number.
TEST_F(CaixaLeituraTest, AManualBoxNumberTakesItsExpectedBoxsValues) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  d.edtNumeroCaixa->SetText(QStringLiteral("00050021001"));
  EXPECT_TRUE(d.ValidaCaixaDocumento(2, QStringLiteral("00050021001")));
  EXPECT_EQ(d.edProduto->Text(), QStringLiteral("10101"));
  EXPECT_EQ(d.edPeso->Text(), QStringLiteral("20,1"));
  EXPECT_EQ(d.edPecas->Text(), QStringLiteral("1"));
  EXPECT_FALSE(d.edProduto->Enabled());
  EXPECT_FALSE(d.B_Produto->Enabled());

  d.edtNumeroCaixa->SetText(QStringLiteral("99999999999"));
  EsperaMensagem(QStringLiteral("Atenção!\rEtiqueta não encontrada!"), 28);
  EXPECT_FALSE(d.ValidaCaixaDocumento(2, QStringLiteral("99999999999")));
  EXPECT_TRUE(d.edProduto->Enabled());
  EXPECT_TRUE(d.edPeso->Enabled());
  EXPECT_EQ(d.edtNumeroCaixa->Text(), QString());
  // A blank box number asks nothing.
  EXPECT_TRUE(d.ValidaCaixaDocumento(2, QString()));
}

TEST_F(CaixaLeituraTest, TheInvoiceNumberOfUruguayIsItsLastSevenCharacters) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  lista->codigoPaisEmpresa = Variant(5860);
  EXPECT_EQ(d.NumeroDocumentoNota(QStringLiteral("001-001-0001234")), 1234);
  EXPECT_EQ(d.NumeroDocumentoNota(QStringLiteral("AB")), 0);
  lista->codigoPaisEmpresa = Variant(1058);
  EXPECT_EQ(d.NumeroDocumentoNota(QStringLiteral("001-001-0001234")), 0);
  EXPECT_EQ(d.NumeroDocumentoNota(QStringLiteral("12003")), 12003);
}

// The checks before the box is looked up: what they say, at which size,
// whether the reading's text is kept, and that nothing is written.
TEST_F(CaixaLeituraTest, TheFirstChecksRefuseWithTheirMessages) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_DATA_VALIDADE_RECEPCAO = 1, OBRIGA_DATA_VALIDADE_RECEPCAO = 1,"
                      " UTILIZA_NUMERO_LOTE_RECEPCAO = 1, OBRIGA_NUMERO_LOTE_RECEPCAO = 1"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  const int antes = Caixas();
  auto le = [&](const QString& texto, int tamanho, bool mantida) {
    d.DadosEntrada = QStringLiteral("00050021001");
    EsperaMensagem(texto, tamanho);
    EXPECT_FALSE(d.ProcessaCaixaInterna());
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(d.DadosEntrada.isEmpty(), !mantida) << texto.toStdString();
    EXPECT_EQ(Caixas(), antes);
  };
  ASSERT_TRUE(d.cxDataValidade->CanFocus());
  le(QStringLiteral("Atenção! Informe a Data de Validade!"), 22, true);
  d.cxDataValidade->SetDate(EncodeDate(2024, 6, 1));
  le(QStringLiteral("Atenção! Informe o Número do Lote!"), 22, true);
  d.EdtNumeroLote->SetText(QStringLiteral("L-77"));

  // Another workstation closes the reception on its own connection: this
  // form's header still shows it open, and the box is refused all the same.
  {
    auto outra = erp.Connect();
    outra->Execute(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = 'OUTRA'"
                                  " WHERE ID_RECEPCAO_PRODUTO = 101"));
  }
  ASSERT_TRUE(Campo("Data Encerramento")->IsNull());
  le(QStringLiteral("Recepção encerrada!\rImpossível adicionar algum item."), 20, false);
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL"
                      " WHERE ID_RECEPCAO_PRODUTO = 101"));

  Cabecalho().Edit();
  Campo("Tipo Recepção")->SetAsString(QStringLiteral("X"));
  le(QStringLiteral("No tipo de recepção \"Exportação\" não é possível adicionar algum item.\rInforme o Pedido e Grave para "
                    "recepcionar as etiquetas do pedido automaticamente."),
     16, false);
  Cabecalho().Cancel();
}

// Bad input before any box: a barcode whose length has no layout, a blank
// one, one of 1,000 characters, and control bytes, each refused with its
// message and nothing written.
TEST_F(CaixaLeituraTest, ABarcodeWithoutLayoutOrWithControlBytesIsRefused) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  const int antes = Caixas();
  struct Caso {
    QString texto;
    QString mensagem;
    int tamanho;
  };
  const QString semLayout = QStringLiteral("É Necessário Cadastrar o Parâmetro de Código de Barras de %1 posições!");
  const QString controle = QStringLiteral("Código de Barras inválido!\rO código lido contém caracteres de controle.");
  const Caso casos[] = {
      {QStringLiteral("12345"), semLayout.arg(5), 19},
      {QStringLiteral("   "), semLayout.arg(0), 19},
      {QString(1000, u'7'), semLayout.arg(1000), 19},
      {QStringLiteral("0005002") + QChar(0) + QStringLiteral("1001"), controle, 19},
      {QStringLiteral("00050\x1b" "21001"), controle, 19},
  };
  for (const Caso& c : casos) {
    EsperaMensagem(c.mensagem, c.tamanho);
    EXPECT_FALSE(d.ProcessaCodigoBarras(c.texto));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(d.DadosEntrada.isEmpty());
  }
  EXPECT_EQ(Caixas(), antes);
  EXPECT_EQ(d.contador_caixas, 0) << "refusals are not counted";
}

// The reader on a pseudo-terminal behind "COM1": a packet of a length with
// no layout gets the reader's message, one with control bytes is refused,
// and the reader is given back after each (its null discarding off again).
TEST_F(CaixaLeituraTest, TheSerialReaderJudgesEachPacket) {
  testsupport::PtyDevice leitor(QStringLiteral("COM1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'S', 'COM1')"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  const int antes = Caixas();
  ASSERT_EQ(d.parametroPeriferico.TipoLeitor, QStringLiteral("S"));
  d.ComPortLeitor->SetPort(QStringLiteral("COM1"));
  d.ComPortLeitor->Open();
  ASSERT_TRUE(d.ComPortLeitor->Connected());

  int mensagens = 0;
  auto espera = [&](const QString& texto) {
    script->ExpectForm<TF_MensagemPadrao>([&, texto](TF_MensagemPadrao& m) {
      EXPECT_EQ(m.lblMsg->Caption(), texto);
      EXPECT_EQ(m.lblMsg->Font().Size(), 14);
      ++mensagens;
      m.SetModalResult(mrOk);
    });
  };
  espera(QStringLiteral("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido "
                        "com 5 posições."));
  leitor.Write("12345\r\n");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mensagens == 1; }));
  espera(QStringLiteral("Código de Barras inválido!\rO código lido contém caracteres de controle."));
  leitor.Write(QByteArray("000\x01" "50021001\r\n"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mensagens == 2; }));
  EXPECT_TRUE(d.DadosEntrada.isEmpty());
  EXPECT_FALSE(d.ComPortLeitor->DiscardNull);
  EXPECT_EQ(Caixas(), antes);
}

// Until the supplier-label reading exists, a station set to read supplier
// labels is told so and nothing is recorded.
TEST_F(CaixaLeituraTest, ASupplierLabelIsRefusedByName) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_LEITURA_ETQ_FORNECEDOR = 1"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  const int antes = Caixas();
  script->ExpectMessage(mrOk).Containing(QStringLiteral("ReceberEtiquetaFornecedor"));
  EXPECT_FALSE(d.ProcessaCodigoBarras(QStringLiteral("00050021001")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), antes);
}

}  // namespace
