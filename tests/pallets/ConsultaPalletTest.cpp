// The pallet lookup on a real database: which addresses a pallet or a
// product's pallets stand in, read again when a field is left.

#include <gtest/gtest.h>

#include <QTest>

#include "labels/LabelsFixture.h"
#include "pallets/U_ConsultaPallet.h"
#include "platform/ui/Pictures.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

namespace {

// Walks the query from its first row to the end and leaves it there. The names are sorted so that
// the comparison does not depend on the order of the query.
QStringList Enderecos(TQuery& q) {
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("ENDERECO"))->AsString();
  out.sort();
  return out;
}

TEST(ConsultaPallet, ListsAllocatedAddressesOfCompleteAndIncompletePalletsWithAProduct) {
  labelstest::LabelsDatabase base;
  // Pallets 11 and 12 qualify and give E1 and E2. Each of the others breaks one condition: 13 is
  // open, 14 has no product, and 15 stands in an address whose ALOCADO is 0. Product 101, with
  // code 4512, is already in the base.
  base.Run(QStringLiteral(
      "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (102, '4600', 'ACÉM');\n"
      "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ALOCADO) VALUES (1, 1, 'E1', 1);\n"
      "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ALOCADO) VALUES (2, 2, 'E2', 1);\n"
      "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ALOCADO) VALUES (3, 3, 'E3', 1);\n"
      "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ALOCADO) VALUES (4, 4, 'E4', 1);\n"
      "INSERT INTO KESTO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, BUSCA, DESCRICAO, ALOCADO) VALUES (5, 5, 'E5', 0);\n"
      "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO) VALUES (11, 'C', 101, 1);\n"
      "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO) VALUES (12, 'I', 102, 2);\n"
      "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO) VALUES (13, 'A', 101, 3);\n"
      "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO) VALUES (14, 'C', NULL, 4);\n"
      "INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO) VALUES (15, 'C', 101, 5);\n"));
  ScriptedUi script;
  auto* form = TForm::Create<TF_ConsultaPallet>(nullptr);
  form->Show();
  struct Caso {
    // Zero leaves that field out of the filter. When both are given they must both match: pallet
    // 12 holds product 4600, so 12 with 4512 finds nothing.
    double pallet, produto;
    QStringList enderecos;
    // The caption beside the product: a fixed text for code 0, the description for a known code,
    // and empty for an unknown one such as 9999.
    QString descricao;
  };
  // The open ("A"), mixed and unallocated pallets never show.
  const Caso casos[] = {
      {0, 0, {"E1", "E2"}, "<Todos>"},
      {11, 0, {"E1"}, "<Todos>"},
      {13, 0, {}, "<Todos>"},
      {14, 0, {}, "<Todos>"},
      {0, 4512, {"E1"}, "COXÃO MOLE"},
      {12, 4512, {}, "COXÃO MOLE"},
      {0, 4600, {"E2"}, "ACÉM"},
      {0, 9999, {}, ""},
  };
  // Both values typed, the pallet field left by a click on the product
  // field, then the product field left by a click back.
  form->activateWindow();
  // Without an active window the clicks below would not move the focus, and the exit handlers
  // under test would not run.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  const auto clica = [](QWidget* campo) {
    QTest::mouseClick(campo, Qt::LeftButton, Qt::NoModifier, QPoint(5, campo->height() / 2));
    ASSERT_TRUE(campo->hasFocus()) << campo->objectName().toStdString();
  };
  // Puts the focus in the pallet field first, so that the first click on the product field really
  // leaves it.
  clica(form->NumEdit1);
  for (const Caso& c : casos) {
    form->NumEdit1->SetValue(c.pallet);
    form->NumEdit2->SetValue(c.produto);
    clica(form->NumEdit2);
    // Both values are already set at this exit, so leaving the pallet field must apply the product
    // as well; the exit of the other field must then give the same list.
    EXPECT_EQ(Enderecos(*form->Q_Pallet), c.enderecos) << c.pallet << " " << c.produto;
    clica(form->NumEdit1);
    EXPECT_EQ(Enderecos(*form->Q_Pallet), c.enderecos) << c.pallet << " " << c.produto;
    EXPECT_EQ(form->Label3->Caption(), c.descricao);
  }
  // Back to no filter, with both fields left once more, so that the picture shows the full list.
  form->NumEdit1->SetValue(0);
  form->NumEdit2->SetValue(0);
  clica(form->NumEdit2);
  clica(form->NumEdit1);
  SavePicture(form, testsupport::ArtifactDir() + QStringLiteral("/pallets/consulta_pallet.png"));
  form->Free();
}

}  // namespace
