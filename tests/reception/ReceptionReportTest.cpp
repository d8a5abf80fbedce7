// The reception report from the list's print button: the header of the
// reception, a group per product (materials under the product of their code,
// products without a material code too) with its box weights and totals, the
// grand total, the page as a PDF read back with pdftotext, and the printed
// mark it leaves on the header.

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "platform/print/ReportOutput.h"
#include "tests/print/PrintTestTools.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

class ReceptionReportTest : public ReceptionTest {
 protected:
  // Prints the header with the identifier from a list of the type; the pages
  // the preview was given.
  std::shared_ptr<const TReportDocument> Imprime(int tipo, int id) {
    TF_Recepcao_Produto* f = AbreLista(tipo);
    f->cbRecepcaoEncerrada->SetChecked(true);
    VaiPara(id);
    return Previa(f->B_Imprime);
  }
};

TEST_F(ReceptionReportTest, ListsEachProductsBoxesWithItsTotalsAndMarksTheHeaderPrinted) {
  // The company's logo.
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkRed);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  erp.session->Execute(QStringLiteral("UPDATE KESTO_FIS.EMPRESA SET LOGOTIPO = :LOGO WHERE CODIGO_EMPRESA = 1"),
                       {{QStringLiteral("LOGO"), Variant::FromBytes(png)}});

  std::shared_ptr<const TReportDocument> doc = Imprime(3, 110);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->PageCount(), 1);
  const QString page = doc->PageText(0);
  for (const char* texto : {
           "Recepção de Produtos - 110",
           "Entidade : 1002 - Fornecedor Serra Azul S.A.",
           "Documento Entrada : 3003",
           "Data Recepção : 15/03/2024",
           "Motivo Devolução : 3 - AVARIA NO TRANSPORTE",
           "Almoxarifado : 1 - CÂMARA DE RESFRIADOS - CORREDOR PRINCIPA",
           "Transportadora : 1 - Transportes Rota Oeste Ltda",
           "Placa Veículo : RTO4C56",
           "Empresa : (1) Frigorífico Teste Ltda",
           "Produto : 10101 - PICANHA BOVINA RESFRIADA",
           "00011001001 2 21,500",
           "Total do Produto: Caixas: 2 Peças 5 40,750 Média Cx: 20,375",
           "Acima Peso Líquido: 2 21,500",
           "Abaixo Peso Líquido 3 19,250",
           "Produto : 10205 - ACÉM BOVINO CONGELADO",
           "Total do Produto: Caixas: 2 Peças 5 1.049,500 Média Cx: 524,750",
           "Produto : 90010 - CAIXA DE PAPELÃO",
           "Material 25 12,750",
           "Total Geral: Caixas: 5 Peças 35 1.103,000 Média Cx: 220,600",
           "Kesto - Sistemas Corporativos Emissão: 15/03/2024 Pag.: 1 Usuário: QUORVANE",
       })
    EXPECT_TRUE(page.contains(QString::fromUtf8(texto))) << texto << "\n" << page.toStdString();
  EXPECT_FALSE(page.contains(QStringLiteral("Almoxarifado : 1 - CÂMARA DE RESFRIADOS - CORREDOR PRINCIPAL"))) << "40 characters";
  EXPECT_FALSE(page.contains(QStringLiteral("Tipo Recepção : Compra"))) << "a purchase prints no type";
  int imagens = 0;
  for (const TPageItem& item : doc->Pages[0].items) imagens += item.kind == TPageItem::Kind::Image;
  EXPECT_EQ(imagens, 1) << "the logo, once";

  // The remarks without the line breaks they ended in.
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("recepcao.pdf"));
  SaveReportPdf(*doc, pdf, false);
  const QString texto = fixture::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  const int observacoes = texto.indexOf(QStringLiteral("Observações :"));
  ASSERT_GE(observacoes, 0) << texto.toStdString();
  const QString resto = texto.mid(observacoes);
  EXPECT_TRUE(resto.contains(QStringLiteral("Carga conferida na doca 3."))) << texto.toStdString();
  EXPECT_TRUE(resto.contains(QStringLiteral("Lacre íntegro."))) << texto.toStdString();
  const QStringList linhas = resto.split(u'\n');
  const int lacre =
      int(std::find_if(linhas.begin(), linhas.end(), [](const QString& l) { return l.contains(QStringLiteral("Lacre")); }) -
          linhas.begin());
  int seguinte = lacre + 1;
  while (seguinte < linhas.size() && linhas[seguinte].trimmed().isEmpty()) ++seguinte;
  ASSERT_LT(seguinte, linhas.size());
  EXPECT_LE(seguinte - lacre, 2) << "no empty lines of the remarks' own:\n" << texto.toStdString();
  EXPECT_TRUE(linhas[seguinte].contains(QStringLiteral("Caixa"))) << texto.toStdString();
  SaveReportPdf(*doc, testsupport::ArtifactDir() + QStringLiteral("/reception/relatorio_recepcao.pdf"), true);
  EXPECT_TRUE(RenderReportPage(doc->Pages[0], 110)
                  .save(testsupport::ArtifactDir() + QStringLiteral("/reception/relatorio_recepcao_p1.png")));

  // Printed: the mark is in the table and the list shows it.
  EXPECT_EQ(Valor(QStringLiteral("SELECT IMPRESSO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 110")).AsInteger(),
            1);
  EXPECT_EQ(Campo("ID_RECEPCAO_PRODUTO")->AsInteger(), 110);
  EXPECT_EQ(Campo("IMPRESSO")->AsInteger(), 1);
  EXPECT_FALSE(lista->Q_RelatorioItens->Active());
}

TEST_F(ReceptionReportTest, AReceptionWithoutAPlatePrintsNoPlate) {
  std::shared_ptr<const TReportDocument> doc = Imprime(0, 102);
  ASSERT_TRUE(doc);
  const QString page = doc->PageText(0);
  EXPECT_TRUE(page.contains(QStringLiteral("Tipo Recepção : Entrada Produtos"))) << page.toStdString();
  EXPECT_FALSE(page.contains(QStringLiteral("Placa Veículo"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("Total Geral: Caixas: 2 Peças 2 40,300 Média Cx: 20,150"))) << page.toStdString();
}

}  // namespace
