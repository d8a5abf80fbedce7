#pragma once
// What every reception test starts from: a fresh ERP database with the
// reception plant of tests/fixtures/reception/ (the server's clock at
// 15/03/2024 10:00), the library loaded and handed the test session as the
// host hands its own (connection parameters included, so the login check can
// open a real second connection), the dialogs scripted, the reception list
// opened through the entry point, and a temporary working folder (the detail
// form writes its printer port there when it closes).
//
//   TEST_F(ReceptionTest, Something) {
//     TF_Recepcao_Produto* lista = AbreLista();
//     script->ExpectMessage(mrOk).Text("...");
//     ...
//   }

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <tuple>

#include "datamodule/DataModule.h"
#include "host/Library.h"
#include "platform/data/DBTables.h"
#include "platform/print/ReportDocument.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Pictures.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

class TF_Recepcao_Produto_Inconsistencias;

namespace receptiontest {

// On the inconsistency form the closing shows: marks every row, justifies
// them with the text (its dialog and message scripted) and closes the form.
void JustificaTudoEFecha(TF_Recepcao_Produto_Inconsistencias& h, ScriptedUi& script, const QString& texto);

// The server's and the workstation's clock in every test.
TDateTime Agora();

// A second reception list opened by the non-modal entry point beside the
// test's own, freed with the test: the list the host's global names last.
struct SegundaLista {
  QPointer<TF_Recepcao_Produto> form;
  SegundaLista() {
    library::ExRecepcaoProduto(false);
    form = dynamic_cast<TF_Recepcao_Produto*>(F_Recepcao_Produto);
  }
  ~SegundaLista() {
    if (form) form->Free();
  }
};

class ReceptionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fills the new database (the clocks already stand at Agora()): by default
  // with tests/fixtures/reception/*.sql.
  virtual void CarregaDados();

  // Runs SQL on the host's session (fixture changes, checks).
  void Exec(const QString& sql) const;
  // One value read straight from the database (Null without a row).
  Variant Valor(const QString& sql) const;

  // Opens the reception list not modally through the entry point, on the
  // type at `tipo` of the type choice; the list is freed at the end of the test.
  TF_Recepcao_Produto* AbreLista(int tipo = 0);
  // Makes the header with the identifier the list's current row.
  void VaiPara(int idRecepcao) const;
  // Saves the header being edited as the detail form saves it (the record-edit
  // form's transaction); raises what the save raises.
  void Grava() const;
  // The detail form shown (not modally) on the header, the list opened on its
  // type; hidden again at the end of the test.
  TF_Recepcao_Produto_Detalhe& Detalhe(int recepcao, int tipo = 0);
  // A barcode layout of the length: its fields as (name, position, width).
  void LayoutCodigoBarras(int tamanho, std::initializer_list<std::tuple<const char*, int, int>> campos);
  // What a weighed box needs to go down the box path to its row: the
  // internal box label's two layouts (37 characters with an 8-digit box
  // number, 40 with 11, the company code in it), picanha's (101) EAN for
  // company 1, every product on line 1 and in warehouse 1, 10101 in stock
  // there, and an open purchase (150) on the scale.
  void CompraNaBalanca();
  // Another station's connection holding what `sql` locks, uncommitted (on
  // the file any write holds its one writer lock); the busy timeout is short
  // (200 ms) until the test ends, so a write here that waits gives up soon.
  std::shared_ptr<engine::Session> OutraEstacaoComTrava(const QString& sql);
  // The standard message expected next: its whole text and its font size.
  void EsperaMensagem(const QString& texto, int tamanho);

  TDataSet& Cabecalho() const { return *lista->MainTable; }
  TField* Campo(const char* nome) const { return lista->MainTable->FieldByName(QString::fromUtf8(nome)); }

  // The pages a click on the button hands the preview; null when it shows none.
  static std::shared_ptr<const TReportDocument> Previa(QWidget* botao);
  // Leaves a picture of the widget in <artefacts>/reception/<name>.png.
  static void SalvaFigura(QWidget* widget, const QString& name);
  // Every visible caption on the form whole, off the edits and never a
  // control's object name (one failure listing what is not).
  static void EsperaLegendasLegiveis(const QWidget* form);

  // First, so that the working folder is given back after everything else,
  // the forms the library frees at its exit included.
  testsupport::TemporaryWorkingDir pastaTrabalho;
  testsupport::ErpTestDatabase erp;
  std::unique_ptr<ScriptedUi> script;
  QPointer<TF_Recepcao_Produto> lista;
  QPointer<TF_Recepcao_Produto_Detalhe> detalhe;

 private:
  int itemLayout_ = 0;
};

}  // namespace receptiontest
