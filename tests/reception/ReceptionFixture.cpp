#include "tests/reception/ReceptionFixture.h"

#include <QDir>

#include "framework/U_MensagemPadrao.h"
#include "platform/print/ReportOutput.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Application.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "reception/U_Recepcao_Produto_Justificar.h"
#include "support/GeometriaLegendas.h"

namespace receptiontest {

TDateTime Agora() { return EncodeDateTime(2024, 3, 15, 10, 0, 0, 0); }

void JustificaTudoEFecha(TF_Recepcao_Produto_Inconsistencias& h, ScriptedUi& script, const QString& texto) {
  ui::UserClick(h.b_SelecionarTodos);
  script.ExpectForm<TF_Recepcao_Produto_Justificar>([texto](TF_Recepcao_Produto_Justificar& j) {
    j.Memo1->SetText(texto);
    ui::UserClick(j.SpeedButton2);
  });
  script.ExpectMessage(mrOk).Text(QStringLiteral("Processamento concluído !"));
  ui::UserClick(h.SpeedButton4);
  ui::UserClick(h.B_Sair);
}

void ReceptionTest::SetUp() {
  LibrarySettings::Set(QString::fromLatin1(engine::kRolePasswordSetting), erp.rolePassword);
  erp.db->SetNow(Agora());
  Clock::Set(Agora());
  CarregaDados();

  // The host's session as the host sets it up, and the parameter rows it writes.
  erp.session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
  erp.session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;"));
  const std::pair<QString, QString> linhas[] = {
      {QStringLiteral("SERVER NAME"), erp.FileName()},   {QStringLiteral("USER NAME"), erp.user},
      {QStringLiteral("PASSWORD"), erp.password},        {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")},
      {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
  };
  int ordem = 0;
  for (const auto& [nome, valor] : linhas)
    erp.session->Execute(
        QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)"),
        {{QStringLiteral("1"), QStringLiteral("*BDE*") + nome}, {QStringLiteral("2"), valor}, {QStringLiteral("3"), ++ordem}});
  library::Load();
  library::DBSync(erp.session.get());
  script = std::make_unique<ScriptedUi>();
}

void ReceptionTest::CarregaDados() {
  QDir fixtures(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/reception"));
  for (const QString& file : fixtures.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    erp.RunFixture(QStringLiteral("reception/") + file);
}

void ReceptionTest::TearDown() {
  erp.db->SetBusyTimeout(5000);
  if (detalhe) detalhe->Hide();
  if (lista) lista->Free();
  script.reset();
  library::LibExit();
  LibrarySettings::Unset(QString::fromLatin1(engine::kRolePasswordSetting));
  Clock::Reset();
}

void ReceptionTest::Exec(const QString& sql) const { erp.session->Execute(sql); }

std::shared_ptr<engine::Session> ReceptionTest::OutraEstacaoComTrava(const QString& sql) {
  erp.db->SetBusyTimeout(200);
  std::shared_ptr<engine::Session> outra = erp.Connect();
  outra->StartTransaction();
  outra->Execute(sql);
  return outra;
}

Variant ReceptionTest::Valor(const QString& sql) const {
  engine::Result r = erp.session->Execute(sql);
  return r.rows.empty() ? Variant::Null() : r.rows[0][0];
}

TF_Recepcao_Produto* ReceptionTest::AbreLista(int tipo) {
  library::ExRecepcaoProduto(false);
  lista = dynamic_cast<TF_Recepcao_Produto*>(F_Recepcao_Produto);
  EXPECT_TRUE(lista) << "the entry point opened no reception list";
  if (lista && tipo != 0) lista->rgTipoRecepcao->SetItemIndex(tipo);
  return lista;
}

void ReceptionTest::VaiPara(int idRecepcao) const {
  ASSERT_TRUE(lista->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao)) << idRecepcao << " is not listed";
}

TF_Recepcao_Produto_Detalhe& ReceptionTest::Detalhe(int recepcao, int tipo) {
  AbreLista(tipo);
  VaiPara(recepcao);
  detalhe = lista->F_Recepcao_Produto_Detalhe;
  detalhe->MainTable = lista->MainTable;
  detalhe->Show();
  return *detalhe;
}

void ReceptionTest::LayoutCodigoBarras(int tamanho, std::initializer_list<std::tuple<const char*, int, int>> campos) {
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) VALUES (%1, %1)")
           .arg(tamanho));
  for (const auto& [coluna, posicao, largura] : campos)
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS,"
                        " ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (%1, %2, '%3', %4, %5)")
             .arg(++itemLayout_)
             .arg(tamanho)
             .arg(QLatin1String(coluna))
             .arg(posicao)
             .arg(largura));
}

void ReceptionTest::CompraNaBalanca() {
  LayoutCodigoBarras(37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1},
                          {"DATA_PRODUCAO", 30, 6}});
  LayoutCodigoBarras(40, {{"NUMERO_CAIXA", 1, 11}, {"EAN13", 12, 13}, {"PESO_LIQUIDO", 25, 7}, {"NUMERO_DECIMAIS", 32, 1},
                          {"DATA_PRODUCAO", 33, 6}});
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO_EAN (SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN) VALUES (101, 1, '7891234567895')"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM) VALUES (1, 'BOVINOS', 'E')"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET SEQUENCIAL_LINHA = 1, CODIGO_ALMOXARIFADO = 1"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (1, 10101, 1)"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                      " TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM,"
                      " ID_DESTINO_RECEPCAO_PRODUTO)"
                      " VALUES (150, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'C', 'B', 3003, 'N', 1, 0, 'M', 1)"));
}

void ReceptionTest::EsperaMensagem(const QString& texto, int tamanho) {
  script->ExpectForm<TF_MensagemPadrao>([texto, tamanho](TF_MensagemPadrao& m) {
    EXPECT_EQ(m.lblMsg->Caption(), texto);
    EXPECT_EQ(m.lblMsg->Font().Size(), tamanho) << texto.toStdString();
    m.SetModalResult(mrOk);
  });
}

void ReceptionTest::Grava() const {
  TF_Recepcao_Produto_Detalhe* d = lista->F_Recepcao_Produto_Detalhe;
  d->MainTable = lista->MainTable;
  d->Grava();
}

std::shared_ptr<const TReportDocument> ReceptionTest::Previa(QWidget* botao) {
  std::shared_ptr<const TReportDocument> doc;
  SetPreviewPresenter([&](std::shared_ptr<const TReportDocument> d, QWidget*) { doc = std::move(d); });
  EXPECT_TRUE(ui::UserClick(botao));
  SetPreviewPresenter({});
  return doc;
}

void ReceptionTest::SalvaFigura(QWidget* widget, const QString& name) {
  const QString path = testsupport::ArtifactDir() + QStringLiteral("/reception/") + name + QStringLiteral(".png");
  EXPECT_TRUE(SavePicture(widget, path)) << path.toStdString();
}

void ReceptionTest::EsperaLegendasLegiveis(const QWidget* form) {
  const QStringList problemas = testsupport::ProblemasDeLegenda(form);
  EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
}

}  // namespace receptiontest
