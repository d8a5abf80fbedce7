// The box checks without a form, on a database of the reception plant. The
// stock return: invoice 12007 (order 7007) shipped boxes 00001001 and
// 00001002 of product 101 (18.75 kg, 2 pieces); the stock return 107 takes
// them back. Each reading is the barcode and what a form would hold; the
// answer is the box, or the refusal with its message and focus. The detail
// form's box lookup: shipping list 5002 expects box 00050021001 of 101; its
// traced pieces, on the map of reception 101.

#include "reception/caixa/ConferenciaCaixa.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using namespace conferencia_caixa;
using receptiontest::ReceptionTest;

// The stock-return barcode (37 characters): box number (8), EAN (13), net
// grams (7), decimals "3", production date YYMMDD, "01".
QString Barra(const char* caixa) {
  return QString::fromLatin1(caixa) + QStringLiteral("7890000001010") + QStringLiteral("0020500") +
         QStringLiteral("324031001");
}

// What the checks ask of the form, noted.
struct FormularioDeTeste : TFormularioRetorno {
  void CaixaDoDocumentoNaBalanca(const TCaixaNoDocumento& d) override {
    documento = d.codigoProduto + u'x' + d.quantidade;
  }
  void AlmoxarifadoDoProduto(const Variant& a) override { almoxarifado = a.AsString(); }
  TPesagemCaixa Pesagem() override {
    TPesagemCaixa p;
    p.taras = [](const QString&, int) { return TTarasPadrao{}; };
    return p;
  }
  QString documento, almoxarifado;
};

class ConferenciaRetornoTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    Exec(QStringLiteral(
        "BEGIN"
        "  INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUES');"
        "  INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM, VALIDA_PALLETIZACAO_EXPEDICAO)"
        "    VALUES (1, 'CORTES', 'T', 1);"
        "  UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1 WHERE SEQUENCIAL_PRODUTO = 101;"
        "  INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (101, 1, '7890000001010');"
        "  UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET SEQUENCIAL_NOTA_SAIDA = 9007, ID_DESTINO_RECEPCAO_PRODUTO = 1"
        "   WHERE ID_RECEPCAO_PRODUTO = 107;"
        "END;"));
    for (int i = 1; i <= 2; ++i)
      Exec(QStringLiteral("BEGIN"
                          "  INSERT INTO KESTO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA,"
                          "    QUANTIDADE, PESO) VALUES (70072%1, 70071, '0000100%1', 2, 18.75);"
                          "  INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO,"
                          "    PESO_EXPEDIDO, QUANTIDADE, DATA_PRODUCAO, TARA_EMBALAGEM, TARA_CAIXA, TARA_TOTAL,"
                          "    ID_LINHA_PRODUCAO, ID_ITEM_PEDIDO_LOTE, EXPEDIDO)"
                          "  VALUES (KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL, '0000100%1', 101, 19, 18.75, 2,"
                          "    TO_DATE('10/03/2024', 'DD/MM/YYYY'), 0.2, 0.3, 0.5, 3, 70072%1, 1);"
                          "END;")
               .arg(i));
  }
  // The reading as the stock-return form gives it for reception 107.
  TLeituraRetorno Leitura(const char* caixa) const {
    TLeituraRetorno l;
    l.texto = Barra(caixa);
    l.layout = &layout;
    l.empresa = Variant(1.0);
    l.idRecepcao = Variant(107.0);
    l.notaSaida = Valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM KESTO_VEN.RECEPCAO_PRODUTO"
                                       " WHERE ID_RECEPCAO_PRODUTO = 107"));
    l.almoxarifado = Valor(QStringLiteral("SELECT CODIGO_ALMOXARIFADO FROM KESTO_VEN.RECEPCAO_PRODUTO"
                                          " WHERE ID_RECEPCAO_PRODUTO = 107"));
    l.codigoDestino = Valor(QStringLiteral("SELECT D.CODIGO_DESTINO FROM KESTO_VEN.RECEPCAO_PRODUTO R"
                                           "  JOIN KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D"
                                           "    ON D.ID_DESTINO_RECEPCAO_PRODUTO = R.ID_DESTINO_RECEPCAO_PRODUTO"
                                           " WHERE R.ID_RECEPCAO_PRODUTO = 107"));
    l.textoIdioma = QStringLiteral("1");
    l.imprimeEtiqueta = true;
    l.layoutTendal = 44;
    l.layoutTesteira = 40;
    l.palletizaAutomatico = true;
    return l;
  }
  const codigo_barras_caixa::Layout layout = {{QStringLiteral("NUMERO_CAIXA"), 1, 8},
                                              {QStringLiteral("EAN13"), 9, 13},
                                              {QStringLiteral("PESO_LIQUIDO"), 22, 7},
                                              {QStringLiteral("NUMERO_DECIMAIS"), 29, 1},
                                              {QStringLiteral("DATA_PRODUCAO"), 30, 6}};
};

// The document's shipped box is taken with its history's values, the line's
// rail layout and palletizing, in two statements (box with its document and
// history; header, language and line), on the file and on the server; each
// refusal comes with its message, its size and its focus, in the order the
// checks run.
TEST_F(ConferenciaRetornoTest, EachReadingGivesTheBoxOrItsRefusal) {
  {
    FormularioDeTeste f;
    TLeituraRetorno l = Leitura("00001001");
    l.balanca = true;
    // Counted the second time (the steady state: statements prepared).
    ConfereCaixaRetorno(l, f);
    const engine::StatementCount contadas(*erp.session);
    const TCaixaRetornoConferida r = ConfereCaixaRetorno(l, f);
    EXPECT_EQ(contadas.Sent(), 2u);
    ASSERT_FALSE(r.recusa.Recusada()) << r.recusa.mensagem.toStdString();
    EXPECT_TRUE(r.conhecida);
    EXPECT_EQ(f.documento, QStringLiteral("10101x2"));  // product 101 is code 10101
    EXPECT_EQ(r.caixa.numeroCaixa, QStringLiteral("00001001"));
    EXPECT_EQ(r.caixa.larguraNumero, 8);
    EXPECT_EQ(r.caixa.produto, 101);
    EXPECT_DOUBLE_EQ(r.caixa.peso, 18.75);
    EXPECT_DOUBLE_EQ(r.pesoBarra, 20.5);
    EXPECT_DOUBLE_EQ(r.caixa.quantidade, 2);
    EXPECT_DOUBLE_EQ(r.caixa.taraTotal, 0.5);
    EXPECT_DOUBLE_EQ(r.caixa.idLinhaProducao, 3);
    EXPECT_EQ(r.caixa.dataProducao, EncodeDate(2024, 3, 10));
    EXPECT_EQ(r.caixa.idLayoutEtiqueta, 44);
    EXPECT_TRUE(r.caixa.imprimirEtiqueta);
    EXPECT_TRUE(r.caixa.paletizarAutomatico);
    EXPECT_EQ(r.caixa.idioma.AsDouble(), 1);
    EXPECT_EQ(r.caixa.destino.AsDouble(), 1);
  }
  struct Caso {
    const char* nome;
    const char* caixa;
    const char* prepara;  // SQL run first, or null
    const char* idioma;
    const char* mensagem;
    int tamanho;
    TFoco foco;
  };
  const Caso casos[] = {
      {"not on the document", "00009999", nullptr, "1",
       "Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado!", 14, TFoco::Nenhum},
      {"an unknown language", "00001001", nullptr, "9", "Idioma da Etiqueta a ser Impressa não localizado!", 23,
       TFoco::Idioma},
      {"cancelled", "00001002", "UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE NUMERO_CAIXA = '00001002'", "1",
       "Esta caixa está cancelada. Não será possível recepcioná-la!", 18, TFoco::Nenhum},
      {"received already", "00001001",
       "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
       " NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (1071, 107, 101, '00001001', 1, 19)",
       "1", "Atenção!\rEsta Caixa ja foi recepcionada!", 28, TFoco::Nenhum},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.prepara) Exec(QString::fromUtf8(c.prepara));
    FormularioDeTeste f;
    TLeituraRetorno l = Leitura(c.caixa);
    l.textoIdioma = QString::fromLatin1(c.idioma);
    const TCaixaRetornoConferida r = ConfereCaixaRetorno(l, f);
    EXPECT_EQ(r.recusa.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.recusa.tamanho, c.tamanho);
    EXPECT_EQ(r.recusa.foco, c.foco);
    EXPECT_EQ(f.documento, QString()) << "the document's box fills in the form on the scale only";
  }
}

// The detail form's lookup read once: an expected box names its product,
// weight and pieces, a number the plant does not list is no listed box, the
// header's document expects it or not, and a product moved by hand is
// refused.
TEST_F(ReceptionTest, TheDetailFormsLookupGivesTheListedBoxAsAValue) {
  TQuery q;
  const TCaixaLocalizada esperada = LocalizaCaixaInterna(q, QStringLiteral("00050021001"), Variant(1.0), true);
  ASSERT_TRUE(esperada.listada);
  EXPECT_EQ(esperada.produto, 101);
  EXPECT_EQ(esperada.codigoProduto, QStringLiteral("10101"));
  EXPECT_DOUBLE_EQ(esperada.valores.peso, 20.1);
  EXPECT_DOUBLE_EQ(esperada.valores.quantidade, 1);
  EXPECT_EQ(esperada.estado.recebido, 0);
  EXPECT_FALSE(RecusaMovimentacaoManual(esperada.movimentacao).Recusada());
  EXPECT_FALSE(LocalizaCaixaInterna(q, QStringLiteral("99999999999"), Variant(1.0), true).listada);
  // On the header's document: shipping list 5002 expects it, 5003 does not,
  // and a document kind without a lookup finds nothing.
  const TCaixaDocumentoInterna documento = LeCaixaDocumentoInterna({QStringLiteral("R"), true, 5002, QStringLiteral("00050021001")});
  EXPECT_TRUE(documento.encontrada);
  EXPECT_FALSE(RecusaCaixaDocumentoInterna(documento).Recusada());
  EXPECT_EQ(documento.idEsperada, 1);
  EXPECT_EQ(documento.codigoProduto, QStringLiteral("10101"));
  for (const auto& [tipo, numero] : {std::pair{"R", 5003.0}, std::pair{"O", 1.0}}) {
    const TRecusa r = RecusaCaixaDocumentoInterna(
        LeCaixaDocumentoInterna({QString::fromLatin1(tipo), true, numero, QStringLiteral("00050021001")}));
    EXPECT_EQ(r.mensagem, QString::fromUtf8("Atenção!\rEtiqueta não encontrada!")) << tipo;
    EXPECT_TRUE(r.mantemEntrada);
  }

  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET MOVIMENTACAO_PRODUCAO = 'M' WHERE SEQUENCIAL_PRODUTO = 101"));
  const TRecusa manual =
      RecusaMovimentacaoManual(LocalizaCaixaInterna(q, QStringLiteral("00050021001"), Variant(1.0), true).movimentacao);
  EXPECT_EQ(manual.mensagem, QString::fromUtf8("Atenção! Produto informado está parametrizado como movimentação manual, "
                                               "verifique o cadastro do Produto."));
  EXPECT_EQ(manual.tamanho, 19);
}

// The header's warehouse and destination, read in one statement with what a
// box's label needs and with the header document's expected box, answer as
// their own lookups do: the document's first expected box of the number and
// whether it is received; the product's line, the typed language and the
// layouts' descriptions (a layout of another company or inactive has none).
TEST_F(ReceptionTest, TheWarehouseStatementAnswersAsTheLookupsItStandsFor) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET SEQUENCIAL_PEDIDO = 7010 WHERE ID_CONSISTENCIA_ITEM_RECEPCAO = 3"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM, VALIDA_PALLETIZACAO_EXPEDICAO)"
                      " VALUES (1, 'BOVINOS', 'T', 1)"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1, FORMA_MOVIMENTACAO = 'L' WHERE SEQUENCIAL_PRODUTO = 101"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'PORTUGUÊS')"));
  for (const char* layout : {"40, 1, 'FRENTE', 1", "44, 1, 'TENDAL', 0", "45, 2, 'FILIAL', 1"})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, ATIVO) VALUES (%1)")
             .arg(QLatin1String(layout)));
  TEtiquetaPedida pedida;
  pedida.produto = 101;
  pedida.idioma = Variant(1.0);
  pedida.empresa = Variant(1.0);
  pedida.layouts[0] = Variant(44.0);
  pedida.layouts[1] = Variant(40.0);
  pedida.layouts[2] = Variant(45.0);
  const TAlmoxarifadoDestino lido = LeAlmoxarifadoEDestino(Variant(1.0), Variant(1.0), Variant(1.0), false, &pedida);
  EXPECT_TRUE(lido.almoxarifado);
  EXPECT_EQ(lido.destino.AsDouble(), 1);
  EXPECT_TRUE(lido.lida.linha.existe);
  EXPECT_EQ(lido.lida.linha.origem, QStringLiteral("T"));
  EXPECT_EQ(lido.lida.linha.movimentacao, QStringLiteral("L"));
  EXPECT_TRUE(lido.lida.linha.validaPalletizacao);
  Variant v;
  EXPECT_TRUE(lido.lida.Idioma(1, v));
  EXPECT_EQ(v.AsDouble(), 1);
  EXPECT_FALSE(lido.lida.Idioma(2, v)) << "another language is read afresh";
  EXPECT_TRUE(lido.lida.Descricao(Variant(40.0), v));
  EXPECT_EQ(v.AsString(), QStringLiteral("FRENTE"));
  for (double semDescricao : {44.0, 45.0}) {
    EXPECT_TRUE(lido.lida.Descricao(Variant(semDescricao), v));
    EXPECT_TRUE(v.IsNull()) << semDescricao;
  }
  EXPECT_FALSE(lido.lida.Descricao(Variant(41.0), v)) << "a layout not asked is read afresh";
  pedida.produto = 999;
  EXPECT_FALSE(LeAlmoxarifadoEDestino(Variant(1.0), Variant(1.0), Variant(1.0), false, &pedida).lida.linha.existe);
  // A product whose line is not listed is there, with no origin and no pallet check.
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 2 WHERE SEQUENCIAL_PRODUTO = 101"));
  pedida.produto = 101;
  const TEtiquetaLida semLinha = LeAlmoxarifadoEDestino(Variant(1.0), Variant(1.0), Variant(1.0), false, &pedida).lida;
  EXPECT_TRUE(semLinha.linha.existe);
  EXPECT_TRUE(semLinha.linha.origem.isEmpty());
  EXPECT_FALSE(semLinha.linha.validaPalletizacao);

  struct Caso {
    const char* tipo;
    double numero;
    const char* caixa;
  };
  const Caso casos[] = {{"R", 5002, "00050021001"}, {"R", 5002, "00050022001"}, {"R", 5003, "00050021001"},
                        {"R", 5002, "00070071001"}, {"N", 12003, "00050021001"}, {"N", 12004, "00050021001"},
                        {"P", 7010, "00050031001"}, {"O", 1, "00050021001"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.tipo)).arg(c.numero).arg(QLatin1String(c.caixa)).toStdString());
    const TDocumentoCaixa documento{QString::fromLatin1(c.tipo), true, c.numero, QString::fromLatin1(c.caixa)};
    const TCaixaDocumentoInterna proprio =
        LeCaixaDocumentoInterna(documento);
    const TCaixaDocumentoInterna junto =
        LeAlmoxarifadoEDestino(Variant(1.0), Variant(1.0), Variant(1.0), false, nullptr, &documento).caixaDocumento;
    EXPECT_EQ(junto.encontrada, proprio.encontrada);
    EXPECT_EQ(junto.recebida, proprio.recebida);
    EXPECT_EQ(junto.idEsperada, proprio.idEsperada);
  }
}

// A traced piece: on the reception's map for the product and not received
// yet, else refused with its message, the reading kept and the focus on the
// barcode.
TEST_F(ReceptionTest, ATracedPieceMustBeOnTheMapAndNotYetReceived) {
  Exec(QStringLiteral(
      "BEGIN"
      "  INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
      "    SEQUENCIA_ABATE, BANDA, DATA_ABATE) VALUES (1, 101, 101, 5, 1, TO_DATE('14/03/2024', 'DD/MM/YYYY'));"
      "  INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
      "    SEQUENCIA_ABATE, BANDA, DATA_ABATE) VALUES (2, 101, 101, 7, 2, TO_DATE('14/03/2024', 'DD/MM/YYYY'));"
      "  INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
      "    SEQUENCIA_ABATE, BANDA, DATA_ABATE) VALUES (3, 101, 101, 5, 1, TO_DATE('15/03/2024', 'DD/MM/YYYY'));"
      "  INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
      "    NUMERO_CAIXA, QUANTIDADE, PESO, SEQUENCIA_RASTREABILIDADE, BANDA, ID_RECEPCAO_ITEM_RASTREADO)"
      "    VALUES (1011, 101, 101, '00000001', 1, 20, 5, 1, 1);"
      "END;"));
  struct Caso {
    int sequencia, banda;
    const char* mensagem;
    double mapa;
  };
  const Caso casos[] = {
      {7, 2, "", 2},
      {6, 1, "Sequencia 6 - 1 - 14/03/2024 da peça não foi encontrada no mapa de rastreabilidade!", 0},
      {5, 1, "A peça sequencia 5-1-14/03/2024 já foi recepcionada! !", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sequencia);
    double idMapa = 0;
    const TRecusa r = ConferePecaRastreada(Variant(101.0), 101, {c.sequencia, c.banda, EncodeDate(2024, 3, 14) + 0.25}, idMapa);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(idMapa, c.mapa);
    if (!r.Recusada()) continue;
    EXPECT_EQ(r.tamanho, 14);
    EXPECT_EQ(r.foco, TFoco::CodigoBarras);
    EXPECT_TRUE(r.mantemEntrada);
  }
  // The weighing asks by the product code chosen, and names a piece received
  // at another slaughter date.
  struct CasoPesagem {
    int sequencia, banda, dia;
    const char* mensagem;
  };
  const CasoPesagem pesagens[] = {
      {7, 2, 14, ""},
      {6, 1, 14, "Sequencia 6 - 1 - 14/03/2024 da peça não foi encontrada no mapa de rastreabilidade!"},
      {5, 1, 14, "A peça sequencia 5-1-14/03/2024 já foi recepcionada! !"},
      {5, 1, 15, "A peça com a sequencia 5-1 não encontrada na data de abate 15/03/2024!"},
  };
  for (const CasoPesagem& c : pesagens) {
    SCOPED_TRACE(c.dia * 100 + c.sequencia);
    const TRecusa r = ConferePecaDaPesagem(Variant(101.0), QStringLiteral("10101"),
                                           {c.sequencia, c.banda, EncodeDate(2024, 3, c.dia) + 0.25});
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
  }
}

}  // namespace
