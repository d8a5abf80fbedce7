// The reception detail form's box reading on the reception plant: the expected
// box of each document kind, the document number of an entry invoice, the
// box checks that refuse before anything is looked up (a header closed at
// another workstation among them) and the barcode reader on a pseudo-terminal
// behind "COM1", whose packets are judged before they reach a box. Supplier
// labels have their own tests (EtiquetaFornecedorTest.cpp).

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "framework/U_MensagemPadrao.h"
#include "support/LabelJobs.h"
#include "support/PortCapture.h"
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
    ReceptionTest::TearDown();
    QDir::setCurrent(pasta);
  }
  int Caixas() const { return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")).AsInteger(); }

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
  // The dates are typed in the weighing group, which the reader mode hides
  // unless transfers confirm their weight.
  d.GroupBoxPesagem->SetVisible(true);
  d.pnlProduto->SetVisible(true);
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

// A traced box typed while the origin plant ("Habilitação") is empty: the
// message names it, and the focus is on its edit when the message goes,
// where the clerk types it next; nothing is recorded.
TEST_F(CaixaLeituraTest, ATracedBoxWithoutItsOriginPlantSendsTheFocusThere) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_TRANSF_PROD_RASTREADO = 1 WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET SEQUENCIA_ABATE = 7, DATA_ABATE = TO_DATE('14/03/2024', "
                      "'DD/MM/YYYY'), ESPECIE = 'BOVINO', SEXO = 'M', IDADE = 24, DIA = 1, BANDA = 1"
                      " WHERE NUMERO_CAIXA = '00050021001'"));
  // A keyboard reader: the barcode is typed into its edit.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'L')"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  ASSERT_TRUE(d.pnlProcedencia->Visible());
  const int antes = Caixas();
  ASSERT_TRUE(ui::UserClick(d.edtCodBar));
  ASSERT_EQ(d.ActiveControl(), d.edtCodBar);
  ui::TypeText(&d, QStringLiteral("00050021001"));
  script->ExpectMessage(mrOk).Text(
      QStringLiteral("Operação não permitida! Para realizar Recepção de Produtos Rastreados é necessário informar a "
                     "Habilitação."));
  ui::PressKey(&d, Qt::Key_Tab);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.ActiveControl(), d.dbProcedencia);
  EXPECT_TRUE(d.edtCodBar->Text().isEmpty());
  EXPECT_EQ(Caixas(), antes);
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

}  // namespace

namespace {

// The internal barcode of a box (37 characters, end mark already removed).
QString Interno(const char* caixa, const char* ean, const char* peso, const char* decimais, const char* data) {
  return QLatin1String(caixa) + QLatin1String(ean) + QLatin1String(peso) + QLatin1String(decimais) + QLatin1String(data) +
         QStringLiteral("01");
}

// The whole box path on layouts of 37 (the internal barcode), 11 (a box
// number) and 10 (too short for its 11-digit box number) characters, the
// picanha's EAN and line.
class CaixaCaminhoTest : public CaixaLeituraTest {
 protected:
  void CarregaDados() override {
    CaixaLeituraTest::CarregaDados();
    LayoutCodigoBarras(37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1},
                {"DATA_PRODUCAO", 30, 6}});
    LayoutCodigoBarras(11, {{"NUMERO_CAIXA", 1, 11}});
    LayoutCodigoBarras(10, {{"NUMERO_CAIXA", 1, 11}});
    LayoutCodigoBarras(4, {{"NUMERO_CAIXA", 1, 4}});
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (101, 1, '7891234567895')"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM) VALUES (1, 'BOVINOS', 'E')"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1, CODIGO_ALMOXARIFADO = 1"));
    // An open purchase.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                        " TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)"
                        " VALUES (150, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'C', 'B', 3003, 'N', 1, 0, 'M')"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET ID_DESTINO_RECEPCAO_PRODUTO = 1"));
  }
  // A header on the scale entry, so that no expected box is asked for.
  TF_Recepcao_Produto_Detalhe& Balanca(int recepcao = 101, int tipo = 0) {
    TF_Recepcao_Produto_Detalhe& d = Detalhe(recepcao, tipo);
    Cabecalho().Edit();
    Campo("Forma Entrada")->SetAsString(QStringLiteral("B"));
    d.rgFormaEntrada->SetValue(QStringLiteral("B"));
    d.edPecas->SetText(QStringLiteral("1"));
    return d;
  }
  // Sets a header field, the header put into edit first when saved.
  void Define(const char* campo, const QString& valor) {
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    Campo(campo)->SetAsString(valor);
  }
};

// Every refusal after the box number: its whole text, its size, the input
// cleared, nothing written and nothing counted.
TEST_F(CaixaCaminhoTest, EachBoxCheckRefusesWithItsMessage) {
  struct Caso {
    const char* nome;
    QString texto;
    const char* mensagem;
    int tamanho;
    const char* pecas = "1";
  };
  const char* ean = "Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no cadastro de "
                    "\"Parâmetros de Código de Barras\"!";
  const Caso casos[] = {
      {"short box number", QStringLiteral("0005002100"),
       "Número da caixa (0005002100) inválido!\rCódigo de Barras de 10 posições exige caixa com 11 dígitos.", 20},
      {"unknown EAN", Interno("00001234", "7890000000001", "0012346", "3", "240305"), ean, 19},
      {"% as EAN", Interno("00001234", "%%%%%%%%%%%%%", "0012346", "3", "240305"), ean, 19},
      {"_ as EAN", Interno("00001234", "_____________", "0012346", "3", "240305"), ean, 19},
      {"blank EAN", Interno("00001234", "             ", "0012346", "3", "240305"), ean, 19},
      {"letters in weight", Interno("00001234", "7891234567895", "00123AB", "3", "240305"),
       "Peso do produto deve ser maior que zero!", 26},
      {"zero weight", Interno("00001234", "7891234567895", "0000000", "3", "240305"),
       "Peso do produto deve ser maior que zero!", 26},
      {"negative weight", Interno("00001234", "7891234567895", "-000010", "3", "240305"),
       "Peso do produto deve ser maior que zero!", 26},
      {"letters in decimals", Interno("00001234", "7891234567895", "0012346", "X", "240305"),
       "Problema ao Obter os \"Decimais\" dos pesos !", 25},
      {"letters in the date", Interno("00001234", "7891234567895", "0012346", "3", "2403xx"), "Data inválida!", 28},
      {"a blank in the weight", Interno("00001234", "7891234567895", " 012346", "3", "240305"),
       "Peso do produto deve ser maior que zero!", 26},
      {"month 13", Interno("00001234", "7891234567895", "0012346", "3", "241305"), "Data inválida!", 28},
      {"no pieces", Interno("00001234", "7891234567895", "0012346", "3", "240305"),
       "O valor informado no campo Peças deve ser maior que zero!", 26, "0"},
      {"letters in pieces", Interno("00001234", "7891234567895", "0012346", "3", "240305"),
       "Problemas com o valor informado no campo \"Peças\" !", 26, "x"},
  };
  TF_Recepcao_Produto_Detalhe& d = Balanca();
  const int antes = Caixas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    d.DadosEntrada = c.texto;
    d.edPecas->SetText(QString::fromUtf8(c.pecas));
    EsperaMensagem(QString::fromUtf8(c.mensagem), c.tamanho);
    EXPECT_FALSE(d.ProcessaCaixaInterna());
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(d.DadosEntrada.isEmpty());
  }
  EXPECT_EQ(Caixas(), antes);
  EXPECT_EQ(d.contador_caixas, 0);
  Cabecalho().Cancel();
}

// A barcode of 41 characters where only 37 is laid out is no internal
// barcode of this plant.
TEST_F(CaixaCaminhoTest, AFortyOneCharacterBarcodeWithoutItsLayoutIsRefused) {
  TF_Recepcao_Produto_Detalhe& d = Balanca();
  EsperaMensagem(QStringLiteral("Parâmetro de Código de Barras de 40 posições inválido!\r") +
                     QStringLiteral("É necessário parametrizar o Código de Barras de 40 posições no Parâmetros de Código de "
                                    "Barra!\n\rCódigo de Barras lido com 40 posições.\n\rVerifique se o produto possui Código "
                                    "de Barras com 13 posições."),
                 19);
  EXPECT_FALSE(d.ProcessaCodigoBarras(QStringLiteral("0000123400778912345678950012346324030501A")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// An internal label is digits throughout: one of 41 characters whose EAN
// holds a letter and a quote is refused with the EAN's message, although its
// box is the transfer's expected one, and nothing is recorded.
TEST_F(CaixaCaminhoTest, AnInternalLabelWithALetterInAFieldIsRefused) {
  LayoutCodigoBarras(40, {{"NUMERO_CAIXA", 1, 11}, {"EAN13", 12, 13}, {"PESO_LIQUIDO", 25, 7}, {"NUMERO_DECIMAIS", 32, 1},
                          {"DATA_PRODUCAO", 33, 6}});
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  DefineCodigoEmpresaEtiqueta(QStringLiteral("001"));
  const auto volta = qScopeGuard([] { DefineCodigoEmpresaEtiqueta(QString()); });
  const int antes = Caixas();
  EsperaMensagem(QStringLiteral("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente "
                                "no cadastro de \"Parâmetros de Código de Barras\"!"),
                 19);
  EXPECT_FALSE(d.ProcessaCodigoBarras(QStringLiteral("00050021001") + QStringLiteral("78912'A567895") +
                                      QStringLiteral("0020100324031501A")));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), antes);
  EXPECT_EQ(d.contador_caixas, 0);
}

// A box that passes every check reaches the recording and is counted; the
// warehouse of a header that is not the company's gives way to the product's.
TEST_F(CaixaCaminhoTest, AnAcceptedBoxIsCountedAndTakesTheProductsWarehouse) {
  TF_Recepcao_Produto_Detalhe& d = Balanca();
  Campo("Código Almoxarifado")->SetAsInteger(11);
  d.DadosEntrada = Interno("00001234", "7891234567895", "0012346", "3", "240305");
  d.ProcessaCaixaInterna();
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.contador_caixas, 1);
  EXPECT_EQ(d.txtContador->Caption(), QStringLiteral("000001"));
  EXPECT_EQ(Campo("Código Almoxarifado")->AsInteger(), 1);

  // Neither the header's nor the product's warehouse: refused.
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = 11"));
  Define("Código Almoxarifado", QStringLiteral("11"));
  d.DadosEntrada = Interno("00001235", "7891234567895", "0012346", "3", "240305");
  EsperaMensagem(QStringLiteral("Almoxarifado não encontrado ou inativo!"), 28);
  EXPECT_FALSE(d.ProcessaCaixaInterna());
  EXPECT_EQ(d.contador_caixas, 1);
  Cabecalho().Cancel();
}

// A station that addresses cold rooms takes only destinations with one, and
// one that does not only those without.
TEST_F(CaixaCaminhoTest, TheDestinationFollowsTheStationsColdRooms) {
  TF_Recepcao_Produto_Detalhe& d = Balanca();
  const QString caixa = Interno("00001234", "7891234567895", "0012346", "3", "240305");
  d.permite_enderecar_camara = 1;
  d.DadosEntrada = caixa;
  EsperaMensagem(QStringLiteral("Destino da Recepção inválido!"), 18);
  EXPECT_FALSE(d.ProcessaCaixaInterna());
  Exec(QStringLiteral("UPDATE KESTO_VEN.DESTINO_RECEPCAO_PRODUTO SET ID_CAMARA = 5"));
  d.DadosEntrada = caixa;
  d.ProcessaCaixaInterna();
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.contador_caixas, 1);
  d.permite_enderecar_camara = 0;
  // The box above is recorded now (with its lot): another one from the scale.
  d.DadosEntrada = Interno("00001235", "7891234567895", "0012346", "3", "240305");
  EsperaMensagem(QStringLiteral("Destino da Recepção inválido!"), 18);
  EXPECT_FALSE(d.ProcessaCaixaInterna());
  Cabecalho().Cancel();
}

// The state of a listed box by reception type: an expedited lot linked to
// an order lot is refused in a purchase and passes in a transfer; a
// cancelled lot is refused everywhere.
TEST_F(CaixaCaminhoTest, AListedBoxIsJudgedByItsStateAndTheType) {
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 700711, EXPEDIDO = 1 WHERE NUMERO_CAIXA = '00070071001'"));
  TF_Recepcao_Produto_Detalhe& d = Balanca();
  struct Caso {
    const char* tipo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"C", "Tipo Recepção inválido! Este produto já foi expedido ou já foi recepcionado!"},
      {"E", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    Define("Tipo Recepção", QLatin1String(c.tipo));
    d.DadosEntrada = QStringLiteral("00070071001");
    if (c.mensagem) EsperaMensagem(QString::fromUtf8(c.mensagem), 18);
    d.ProcessaCaixaInterna();
    EXPECT_EQ(script->PendingExpectations(), 0);
  }
  EXPECT_EQ(d.contador_caixas, 1) << "only the transfer reached the recording";
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE NUMERO_CAIXA = '00070071001'"));
  d.DadosEntrada = QStringLiteral("00070071001");
  EsperaMensagem(QStringLiteral("Esta caixa está cancelada. Não será possível recepcioná-la!"), 18);
  EXPECT_FALSE(d.ProcessaCaixaInterna());
  Cabecalho().Cancel();
}

// "P123" expands into pallet 123's expected boxes in a purchase ("C"); in a
// reception of another type it is a box barcode like any other (here one
// whose layout has no EAN).
TEST_F(CaixaCaminhoTest, APalletBarcodeExpandsOnlyInTransfersAndPurchases) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ID_PALLET = 123"));
  {
    TF_Recepcao_Produto_Detalhe& d = Balanca(150, 3);
    // Box 1 of the pallet is still to come; 2 and 3 were received and are skipped.
    d.DadosEntrada = QStringLiteral("P123");
    d.LeituraEtiquetaInterna();
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(d.contador_caixas, 1);
    // "P" alone and "P12x" name no pallet.
    for (const char* texto : {"P", "P12x"}) {
      d.DadosEntrada = QLatin1String(texto);
      EsperaMensagem(QStringLiteral("Pallet ") + QLatin1String(texto).mid(1) + QStringLiteral(" não localizado!"), 22);
      EXPECT_FALSE(d.LeituraEtiquetaInterna());
    }
    EXPECT_EQ(d.contador_caixas, 1);
    Cabecalho().Cancel();
    detalhe->Hide();
  }
  TF_Recepcao_Produto_Detalhe& d = Balanca(107, 1);
  Define("Tipo Recepção", QStringLiteral("D"));
  d.DadosEntrada = QStringLiteral("P123");
  EsperaMensagem(QStringLiteral("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no "
                                "cadastro de \"Parâmetros de Código de Barras\"!"),
                 19);
  EXPECT_FALSE(d.LeituraEtiquetaInterna());
  EXPECT_EQ(d.contador_caixas, 0);
  Cabecalho().Cancel();
}

// A transfer box of a "CCO" product read by the reader waits for its weight:
// the weighing panel shows it, the weight edit takes the focus, nothing is
// recorded yet and the box is counted.
TEST_F(CaixaCaminhoTest, ACcoBoxIsParkedForItsWeight) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET CONFIRMAR_PESO_TRANSFERENCIA = 1"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO'"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  const int antes = Caixas();
  d.DadosEntrada = QStringLiteral("00050021001");
  EXPECT_FALSE(d.ProcessaCaixaInterna());
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_FALSE(d.vconfirmou_peso_transferencia);
  ASSERT_TRUE(d.caixaAguardandoPeso);
  EXPECT_EQ(d.caixaAguardandoPeso->numeroCaixa, QStringLiteral("00050021001"));
  EXPECT_EQ(d.caixaAguardandoPeso->larguraNumero, 11);
  EXPECT_EQ(d.caixaAguardandoPeso->produto, 101);
  EXPECT_EQ(d.edtNumeroCaixa->Text(), QStringLiteral("00050021001"));
  EXPECT_FALSE(d.edtNumeroCaixa->Enabled());
  EXPECT_TRUE(d.edPeso->Enabled());
  EXPECT_TRUE(d.edPeso->ReadOnly());
  EXPECT_EQ(d.contador_caixas, 1);
  EXPECT_EQ(Caixas(), antes);
  SalvaFigura(&d, QStringLiteral("detalhe_caixa_aguardando_peso"));
}

}  // namespace

namespace {

using CaixaPontaAPontaTest = CaixaCaminhoTest;

// End to end: an expected box read by the reader on "COM1" and one typed into
// the barcode edit are both recorded on the header, each once, and both
// labels reach the label printer's port (a FIFO behind "LPT1").
TEST_F(CaixaPontaAPontaTest, ABoxByTheReaderAndOneTypedAreRecorded) {
  testsupport::PtyDevice leitor(QStringLiteral("COM1"));
  testsupport::PortCapture lpt(QStringLiteral("LPT1"));
  // No pause between labels; the jobs are done before the port goes.
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  const std::shared_ptr<void> pausa(nullptr, [](void*) {
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
  });
  // The company's box layout, one line a label, in Portuguese.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT,"
                      " LAYOUT_ETIQUETA) VALUES (40, 1, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>')"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ID_LAYOUT_TESTEIRA_RECEPCAO = 40 WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUÊS')"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, PORTA_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'S', 'COM1')"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA, CODIGO_EMPRESA_DESTINO,"
                      " NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, SEQUENCIAL_ROMANEIO) VALUES (4, 2, 1, '00050024001', 101, 18.5, 1, 5002)"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  auto caixa = [&](const char* numero) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101 AND NUMERO_CAIXA = '%1'")
                     .arg(QLatin1String(numero)))
        .AsInteger();
  };
  d.cbImprimeEtq->SetChecked(true);
  d.edtIdioma->SetText(QStringLiteral("1"));
  d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
  d.ComPortLeitor->SetPort(QStringLiteral("COM1"));
  d.ComPortLeitor->Open();
  leitor.Write("00050021001\r\n");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return caixa("00050021001") == 1; }));
  EXPECT_TRUE(d.informouCaixa);
  EXPECT_EQ(Valor(QStringLiteral("SELECT PESO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE NUMERO_CAIXA = '00050021001'"
                                 " AND ID_RECEPCAO_PRODUTO = 101")).AsDouble(),
            20.1);

  d.edtCodBar->SetText(QStringLiteral("00050024001"));
  d.edtCodBarExit(d.edtCodBar);
  EXPECT_EQ(caixa("00050024001"), 1);
  EXPECT_EQ(d.contador_caixas, 2);
  EXPECT_EQ(script->PendingExpectations(), 0);
  // Two labels of the same length; the port may take them as one write.
  ASSERT_TRUE(lpt.WaitForBytes(2 * qsizetype(sizeof("CX00050021001") - 1)));
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
  const QByteArray etiquetas = lpt.All();
  EXPECT_TRUE(etiquetas.contains("CX00050021001") && etiquetas.contains("CX00050024001")) << etiquetas.toStdString();
  SalvaFigura(&d, QStringLiteral("detalhe_caixa_recebida"));
}

}  // namespace

namespace {

// A box typed at a keyboard reader goes from its barcode to its committed
// row in few statements on the station's connection: what cannot change
// within one box (the layout, the header's stamp, its warehouse and
// destination, the product's line, the label's layout and language, the
// first box's guard and row id) is read once. Counted, not timed, on the
// second box of each case (the first also prepares the statements a server
// keeps for the session): without a label, and with its label printed (its
// lot read for the job, which starts once the commit has answered); on a
// failure the statements sent are listed.
TEST_F(CaixaCaminhoTest, ABoxTypedAtTheReaderTakesFewStatements) {
  testsupport::PortCapture lpt(QStringLiteral("LPT1"));
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  const std::shared_ptr<void> pausa(nullptr, [](void*) {
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
  });
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR)"
                      " VALUES (1, 1, 'RECEPCAO01', 'L')"));
  for (const char* esperada : {"4, 2, 1, '00050024001'", "5, 2, 1, '00050025001'", "6, 2, 1, '00050026001'"})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA,"
                        " CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, SEQUENCIAL_ROMANEIO)"
                        " VALUES (%1, 101, 18.5, 1, 5002)")
             .arg(QLatin1String(esperada)));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT,"
                      " LAYOUT_ETIQUETA) VALUES (40, 1, 'ZPL', 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL', 1, 1, 'CX<<CAIXA>>')"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ID_LAYOUT_TESTEIRA_RECEPCAO = 40 WHERE CODIGO_EMPRESA = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUÊS')"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  struct Caso {
    const char* nome;
    bool etiqueta;
    const char* caixas[2];
    unsigned long long limite;
  };
  const Caso casos[] = {
      {"without a label", false, {"00050021001", "00050024001"}, 9},
      {"with its label", true, {"00050025001", "00050026001"}, 10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.etiqueta) {
      d.cbImprimeEtq->SetChecked(true);
      d.edtIdioma->SetText(QStringLiteral("1"));
      d.cbPortaImpressora->SetItemIndex(d.cbPortaImpressora->Items().indexOf(QStringLiteral("LPT1")));
    }
    const int antes = Caixas();
    QStringList ditas;
    erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) { ditas << sql.simplified().left(90); };
    const auto solta = qScopeGuard([this] { erp.session->OnStatement = nullptr; });
    unsigned long long segunda = 0;
    for (const char* numero : c.caixas) {
      ASSERT_TRUE(ui::UserClick(d.edtCodBar));
      ui::TypeText(&d, QLatin1String(numero));
      ditas.clear();
      const engine::StatementCount contadas(*erp.session);
      ui::PressKey(&d, Qt::Key_Tab);
      segunda = contadas.Sent();
    }
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(Caixas(), antes + 2);
    EXPECT_LE(segunda, c.limite) << ditas.join(QLatin1Char('\n')).toStdString();
    if (c.etiqueta) {
      ASSERT_TRUE(lpt.WaitForBytes(2 * qsizetype(sizeof("CX00050025001") - 1)));
      const QByteArray etiquetas = lpt.All();
      EXPECT_TRUE(etiquetas.contains("CX00050025001") && etiquetas.contains("CX00050026001")) << etiquetas.toStdString();
    }
  }
}

}  // namespace
