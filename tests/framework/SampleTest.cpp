// The sample browse / record-edit pair end to end, as a person uses it: new
// (refused once by the list's own check), edit, delete, filter, sort, search
// and listing, with the database holding what was saved.

#include <gtest/gtest.h>

#include "framework/PesquisaGlobal.h"
#include "platform/print/ReportOutput.h"
#include "tests/framework/FormsFixture.h"
#include "tests/framework/SampleForms.h"

namespace {

using amostra::TF_ProdutoDetalhe;
using amostra::TF_ProdutoLista;
using formstest::Codigos;

void Digita(TForm& form, TDBEdit* edit, const QString& text) {
  edit->SetFocus();
  edit->SelectAll();
  ui::TypeText(&form, text);
}

TEST(SampleBrowseAndRecordEdit, EndToEnd) {
  formstest::FormsDatabase fx;
  ScriptedUi script;
  F_PesquisaGlobal5 = Application().CreateForm<TF_PesquisaGlobal5>();
  auto* f = TForm::Create<TF_ProdutoLista>(nullptr);
  f->Show();
  formstest::SaveFormPicture(f, QStringLiteral("TF_EntryGrid5"));
  auto descricao = [&](int codigo) {
    return fx.Value(QStringLiteral("SELECT DESCRICAO FROM KESTO.PRODUTO_AMOSTRA WHERE CODIGO = %1").arg(codigo));
  };

  // New: the list's check refuses a product without a description; the form
  // stays in edit with what was typed, and the corrected record saves.
  script.ExpectForm<TF_ProdutoDetalhe>([](TF_ProdutoDetalhe& d) {
    ui::TypeText(&d, QStringLiteral("6"));
    Digita(d, d.DBEdit_PESO, QStringLiteral("3,5"));
    ui::UserClick(d.B_Grava);
    Application().ProcessMessages();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.MainTable->State(), TDataSetState::dsInsert);
    Digita(d, d.DBEdit_DESCRICAO, QStringLiteral("Cupim"));
    ui::UserClick(d.B_Grava);
  });
  script.ExpectMessage(mrOk).Text(QStringLiteral("O campo Descrição é obrigatório. Verifique!"));
  ASSERT_TRUE(ui::UserClick(f->B_Novo));
  EXPECT_EQ(descricao(6).AsString(), QStringLiteral("Cupim"));
  EXPECT_EQ(Codigos(*f->MainTable).size(), 6u);

  // Edit the current row from a double click.
  f->MainTable->Locate(QStringLiteral("CODIGO"), 2);
  script.ExpectForm<TF_ProdutoDetalhe>([](TF_ProdutoDetalhe& d) {
    EXPECT_EQ(d.DBEdit_CODIGO->Text(), QStringLiteral("2"));
    Digita(d, d.DBEdit_DESCRICAO, QStringLiteral("Contrafilé maturado"));
    ui::PressKey(&d, Qt::Key_S, Qt::ControlModifier);  // Grava
  });
  RunControlDblClick(f->DBGrid1);
  EXPECT_EQ(descricao(2).AsString(), QStringLiteral("Contrafilé maturado"));

  // Delete, confirmed.
  f->MainTable->Locate(QStringLiteral("CODIGO"), 3);
  script.ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir registro?"));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));
  EXPECT_TRUE(descricao(3).IsNull());
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{6, 1, 2, 4, 5}));  // the new one where it was inserted

  // Filter, then sort by weight.
  script.ExpectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& d) {
    d.DBNavigator1->BtnClick(nbInsert);
    d.Q_Criterio->FieldByName(QStringLiteral("CAMPO"))->SetAsString(QStringLiteral("PESO"));
    d.Q_Criterio->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("MENOR"));
    d.Q_Criterio->FieldByName(QStringLiteral("VALOR1"))->SetAsString(QStringLiteral("20"));
    ui::UserClick(d.B_OK);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Filtro));
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{1, 5, 6}));
  f->DBGrid1->ClickTitle(2);
  EXPECT_EQ(Codigos(*f->MainTable), (std::vector<int>{6, 5, 1}));

  // Search: the dialog over the whole table finds one product, which becomes
  // the list's current row.
  script.ExpectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
    EXPECT_EQ(d.ComboBox1->Text(), QStringLiteral("Descrição"));
    ui::TypeText(&d, QStringLiteral("picanha"));
    ui::PressKey(&d, Qt::Key_Return);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Localiza));
  EXPECT_EQ(f->MainTable->FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 1);

  // Listing of what the list shows, in its order.
  std::shared_ptr<const TReportDocument> doc;
  SetPreviewPresenter([&](std::shared_ptr<const TReportDocument> d, QWidget*) { doc = std::move(d); });
  ASSERT_TRUE(ui::UserClick(f->B_Print));
  SetPreviewPresenter({});
  ASSERT_TRUE(doc);
  const QString page = doc->PageText(0);
  EXPECT_LT(page.indexOf(QStringLiteral("Cupim")), page.indexOf(QStringLiteral("Picanha maturada")));
  EXPECT_FALSE(page.contains(QStringLiteral("Contrafilé")));

  f->Free();
  F_PesquisaGlobal5->Free();
  F_PesquisaGlobal5 = nullptr;
}

}  // namespace
