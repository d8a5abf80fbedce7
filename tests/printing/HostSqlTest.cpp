// The host's SQL on the demo data: the report query gives every column the
// print routines read, a row per order and product, the document's invoices;
// the S.I.F. list is distinct; the host's fields follow the document.

#include <gtest/gtest.h>

#include "printing/PrintingFixture.h"

namespace {

// Loads the certificate form with FromHost, from a shipping list and some of its orders, then
// reads the form's open queries and plain fields directly, without running a print routine. Column
// walks a whole dataset and puts the cursor back on the first row, so reads by field name after it
// see that row. A later FromHost on the same CertificateForm replaces the document held by the
// earlier one, and the second test depends on this to see the document number go from 1 to 2.
QStringList Column(TDataSet& ds, const QString& name) {
  QStringList out;
  // First makes the list complete wherever the cursor stood before the call; an empty set gives an
  // empty list.
  for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(name)->AsString();
  ds.First();
  return out;
}

}  // namespace

TEST_F(PrintingTest, TheReportQueryGivesEveryColumnARowPerOrderAndProductAndTheDocumentsInvoices) {
  testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_brensol"));
  cf.FromHost(5003, {7004, 7005});
  auto& f = cf.Form();
  TQuery& r = *f.Q_Relatorio;

  // Each column by its own name, "producao_validade_produto" in lower case.
  const QStringList names = r.FieldNames();
  // The lists are compared whole, so a column added, dropped or moved fails here, as does a change
  // of case.
  const QStringList expected{"DESCRICAO",
                             "PESO",
                             "QUANTIDADE",
                             "NATUREZA_VOLUME",
                             "NUMERO_VOLUMES",
                             "EMBALAGEM",
                             "QTDE_ITEM_NOTA",
                             "NOTAS",
                             "CONSIGNATARIO",
                             "DESTINO",
                             "REMETENTE",
                             "EMBARCADOR",
                             "PONTO_EMBARQUE",
                             "ESTABELECIMENTO_ORIGEM",
                             "SIF",
                             "SIF_EMPRESA",
                             "NOME_FANTASIA",
                             "MARCA",
                             "MEIO_TRANSPORTE",
                             "PLACAS",
                             "PLACA_VEICULO",
                             "NUMERO_LACRE",
                             "HORA_LACRE",
                             "CIDADE",
                             "DATA_EMISSAO",
                             "OBSERVACAO_CERTIFICADO",
                             "SEQUENCIAL_PEDIDO",
                             "SEQUENCIAL_PRODUTO",
                             "CODIGO_EMPRESA",
                             "producao_validade_produto"};
  EXPECT_EQ(names, expected);

  // Fatal on a mismatch, since the single-row reads below need these rows: 10 of order 7004 and 9
  // of order 7005.
  ASSERT_EQ(r.RecordCount(), 19);
  const QStringList pedidos = Column(r, "SEQUENCIAL_PEDIDO");
  EXPECT_EQ(pedidos.count("7004"), 10);
  EXPECT_EQ(pedidos.count("7005"), 9);
  // Order 7004 alone prints "13001" in the next test, so the range spans both orders' invoices and
  // stands on all 19 rows, whichever order a row belongs to.
  EXPECT_EQ(Column(r, "NOTAS"), QStringList(19, QStringLiteral("13001 a 13002")));

  // The first row: the first order's first product, as the routines see it.
  auto v = [&](const char* c) { return r.FieldByName(QLatin1String(c))->AsString(); };
  // Holds only because Column ends with First; v reads whichever row is current.
  EXPECT_EQ(r.RecNo(), 1);
  EXPECT_EQ(v("DESCRICAO"), "CORTES BOVINOS RESFRIADOS");  // the certificate composition's
  EXPECT_EQ(v("REMETENTE"), "CORVASSEL");
  EXPECT_EQ(v("EMBARCADOR"), "CORVASSEL INDÚSTRIA DE ALIMENTOS LTDA");
  EXPECT_EQ(v("CONSIGNATARIO"), "Distribuidora Serra Azul S.A.");
  EXPECT_EQ(v("DESTINO"), "Cuiabá - MT");
  EXPECT_EQ(v("PONTO_EMBARQUE"), "Primavera do Leste - MT");
  EXPECT_EQ(v("CIDADE"), "Primavera do Leste - MT");
  EXPECT_EQ(v("MEIO_TRANSPORTE").toStdString(), "CAMINHÃO FRIGORÍFICO MERCEDES-BENZ ATEGO 2430 PLACA: CRV3C45");
  EXPECT_EQ(v("HORA_LACRE"), "07:40");
  EXPECT_EQ(v("NUMERO_LACRE"), "L-2207-0001");
  // The order's own number of rows, 10 here and 9 for order 7005 below, not the document's 19.
  EXPECT_EQ(v("QTDE_ITEM_NOTA"), "10");
  EXPECT_EQ(v("SIF_EMPRESA"), "2207");
  EXPECT_EQ(v("producao_validade_produto"), "PRODUCAO: 15/03/2024 VALIDADE: 14/04/2024");
  // An exact comparison: the weight has to reach the field as the same double as the literal 81.2.
  EXPECT_EQ(r.FieldByName("PESO")->AsFloat(), 81.2);
  EXPECT_EQ(r.FieldByName("QUANTIDADE")->AsFloat(), 4);
  EXPECT_EQ(r.FieldByName("DATA_EMISSAO")->AsDateTime(), EncodeDate(2024, 3, 17));
  EXPECT_TRUE(v("OBSERVACAO_CERTIFICADO").startsWith("CARGA LACRADA NA ORIGEM."));
  // The second order's rows carry its own customer and city.
  ASSERT_TRUE(r.Locate("SEQUENCIAL_PEDIDO", 7005));
  // Locate has moved the cursor, so v now reads a row of order 7005.
  EXPECT_EQ(v("CONSIGNATARIO"), "Supermercados Bom Preço Ltda");
  EXPECT_EQ(v("DESTINO"), "Goiânia - GO");
  EXPECT_EQ(v("QTDE_ITEM_NOTA"), "9");
  EXPECT_TRUE(v("OBSERVACAO_CERTIFICADO").isEmpty());

  // One S.I.F. each, though nineteen lots: the tongues' lot came from company 1.
  EXPECT_EQ(Column(*f.Q_SIF, "SIF"), (QStringList{"2207", "4512"}));
  EXPECT_EQ(f.Q_Empresa->FieldByName("CIDADE")->AsString(), "Primavera do Leste - MT");
  EXPECT_EQ(f.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString(), "Corvassel Indústria de Alimentos Ltda");
  EXPECT_EQ(f.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger(), 1);
  EXPECT_EQ(f.Q_Verifica_Imprime_Dados->FieldByName("SOMA_FRETE_NOTA")->AsInteger(), 0);

  // The host's fields: the document's number, count, first order and totals.
  EXPECT_EQ(f.NumeroDocumento, 1);
  // Counts orders, not rows: 2 here for nineteen rows, 1 in the next test for ten.
  EXPECT_EQ(f.QuantidadeRegistros, 2);
  EXPECT_EQ(f.DeslocamentoColuna, 0);
  // Still the first order's values, although the report's cursor now stands on order 7005.
  EXPECT_EQ(f.PrimeiroConsignatario, "Distribuidora Serra Azul S.A.");
  EXPECT_EQ(f.PrimeiroDestino, "Cuiabá - MT");
  // A second total taken straight from the invoice items of both orders; a form total that counted
  // an item twice or missed one would differ from it.
  const engine::Result sums = erp.session->Execute(
      "SELECT SUM(I.QUANTIDADE), SUM(I.PESO) FROM KESTO_VEN.ITEM_SAIDA_PRODUTO I, KESTO_MAT.NOTA_SAIDA N "
      "WHERE N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA AND N.SEQUENCIAL_PEDIDO IN (7004, 7005)");
  EXPECT_DOUBLE_EQ(f.TotalQuantidade, sums.rows[0][0].AsDouble());
  // Weights such as 81.2 have no exact binary form, so adding them in another order can change the
  // last digits; hence a tolerance.
  EXPECT_NEAR(f.TotalPeso, sums.rows[0][1].AsDouble(), 1e-9);
}

// The first load serves to use up number 1 and to leave two orders' data behind, so the second
// shows that nothing of order 7005 remains.
TEST_F(PrintingTest, OneOrderGivesItsOwnInvoiceAndSifsAndTheNextNumber) {
  testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_brensol"));
  cf.FromHost(5003, {7004, 7005});
  cf.FromHost(5003, {7004});
  auto& f = cf.Form();
  EXPECT_EQ(f.Q_Relatorio->RecordCount(), 10);
  EXPECT_EQ(Column(*f.Q_Relatorio, "NOTAS"), QStringList(10, QStringLiteral("13001")));
  // The pair's list also held 4512, which therefore comes from order 7005's lots.
  EXPECT_EQ(Column(*f.Q_SIF, "SIF"), QStringList{"2207"});
  EXPECT_EQ(f.NumeroDocumento, 2);
  EXPECT_EQ(f.QuantidadeRegistros, 1);
  // Company 1's shipping list: its own company, city and switches.
  cf.FromHost(5001, {7001, 7002});
  // The reference f is used across this third load, so the form itself has to outlive a reload.
  // The call of first() also needs the report to have a row.
  EXPECT_EQ(Column(*f.Q_Relatorio, "NOTAS").first(), "12001 a 12002");
  EXPECT_EQ(f.Q_Empresa->FieldByName("CIDADE")->AsString(), "Campo Verde - MT");
  EXPECT_EQ(Column(*f.Q_Relatorio, "REMETENTE").first(), "QUORVANE CARNES");
  EXPECT_EQ(Column(*f.Q_SIF, "SIF"), QStringList{"4512"});
}
