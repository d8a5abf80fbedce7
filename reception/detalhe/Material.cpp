// The reception detail form's material receptions: material entry, its
// weighing and the materials grid's handlers.
//
// A material weighing has no box, barcode or label: each confirmed weight
// becomes one material line, written by the server's package in a
// transaction of its own after the header was saved. The grid sums the
// lines per material.

#include <QThread>

#include "datamodule/DataModule.h"
#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosCabecalho.h"

using namespace recepcao_produto;

namespace {

// The material edit's code; 0 when it holds none.
double MaterialCodigo(const TEdit* e) {
  double v = 0;
  return TryStrToFloat(Trim(e->Text()), v) ? v : 0;
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::edMaterialExit(TObject*) {
  const double codigo = MaterialCodigo(edMaterial);
  if (codigo > 0) {
    const Variant material(Trim(edMaterial->Text()));
    TQuery q;
    AbreConsulta(q,
                 recepcao_sql::kMaterial.Linhas(),
                 {{QStringLiteral("CODIGO_MATERIAL"), material}});
    auto col = [&](const char* nome) { return q.IsEmpty() ? QString() : q.FieldByName(QLatin1String(nome))->AsString(); };
    // Readings up to 15 % of one unit's gross weight count as an empty scale.
    lblMaterial->SetCaption(col("NOME"));
    peso_minimo = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat() * 0.15;
    // Another material starts with its own tare; a typed tare stays while the
    // material stays.
    if (codigo != codigoPesagemAntigo) {
      edtTara->SetText(QStringLiteral("0"));
      edtTaraMaterial->SetText(v_tara_recepcao == QLatin1String("P") ? FloatToStr(TaraCarretilha()) : QStringLiteral("0"));
      codigoPesagemAntigo = codigo;
    }
    lblGrupoMaterial->SetCaption(col("GRUPO"));
    lblFamiliaMaterial->SetCaption(col("FAMILIA"));
    // A blocked material takes no entries; the latest blocking row decides.
    const Variant bloqueio =
        ValorConsulta(recepcao_sql::kBloqueioMaterial.Linhas(),
                      {{QStringLiteral("CODIGO_MATERIAL"), material}});
    if (!bloqueio.IsNull() && bloqueio.AsString() == QLatin1String("B")) {
      MessageDlg(QString::fromUtf8("Não é possível realizar esta operação com um material bloqueado !"), TMsgDlgType::mtError,
                 mbOK);
      if (edMaterial->CanFocus()) edMaterial->SetFocus();
      for (TEdit* e : {edMaterial, edtTaraMaterial, edPesoMaterial}) e->SetText(QString());
      Abort();
    }
  }
  vNovoProdMaterial = 0;
  if (cbGancheira->Checked()) {
    double peso = 0;
    if (TryStrToFloat(Trim(edPesoMaterial->Text()), peso)) edPesoMaterial->SetText(QString::number(peso, 'f', 1));
  }
}

void TF_Recepcao_Produto_Detalhe::edMaterialKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_F3 || !btnMaterial->Enabled()) return;
  Key = 0;
  btnMaterial->Click();
}

void TF_Recepcao_Produto_Detalhe::edPesoMaterialChange(TObject*) {
  if (rgFormaEntrada->Value() != QLatin1String("M")) return;
  // Only a weight above 0 can be recorded.
  const bool positivo = MaterialCodigo(edPesoMaterial) > 0;
  b_PesagemMaterial->SetEnabled(positivo);
  LedMaterial->SetActive(positivo);
}

void TF_Recepcao_Produto_Detalhe::edPesoMaterialEnter(TObject*) { AtivaPesagem(); }

void TF_Recepcao_Produto_Detalhe::edPesoMaterialExit(TObject*) {
  if (MaterialCodigo(edPesoMaterial) > 0) AposLeituraPeso();
  vNovoProdMaterial = 1;
}

void TF_Recepcao_Produto_Detalhe::edPesoMaterialKeyDown(TObject*, Word& Key, TShiftState) {
  vNovoProdMaterial = Key == VK_RETURN ? 0 : 1;
}

void TF_Recepcao_Produto_Detalhe::b_PesagemMaterialClick(TObject* Sender) {
  if (!MainTable) return;
  const bool protocolo = parametroPeriferico.protocoloBalancaPrix == 1;
  // An auto-confirming scale is asked for a weight; its answer confirms.
  if (protocolo && Sender != ComDataPacketBalanca) {
    NovaPesagem = true;
    if (ComPortBalanca->Connected())
      ComPortBalanca->WriteStr(QString(QChar(char16_t(parametroPeriferico.ComandoLeituraPrix))));
    return;
  }
  // One confirmation per weight: the button waits for the next reading.
  NovaPesagem = false;
  LedMaterial->SetActive(false);
  b_PesagemMaterial->SetEnabled(false);
  // No line for a material inactive in the warehouse, nor in a closed reception.
  if (MaterialInativoAlmoxarifado()) return;
  TF_Recepcao_Produto* lista = Lista();
  if (lista && lista->Encerrou) return;
  // A weight of 0 or less is no material line.
  const double peso = MaterialCodigo(edPesoMaterial);
  if (!(peso > 0)) {
    MostrarMensagemPadrao(QString::fromUtf8("Peso do material deve ser maior que zero!"), 26, false);
    return;
  }
  // The line hangs on the saved header, which stays in edit.
  if (MainTable->Editing()) {
    Grava();
    MainTable->Edit();
  }
  // The line and its commit; the package's error goes on to the
  // exception dialog with nothing written.
  TDatabaseRef db = BaseDados();
  if (!db->InTransaction()) db->StartTransaction();
  try {
    ExecutaComando(recepcao_sql::kIncluiItemMaterial.Linhas(),
                   {{QStringLiteral("p_id_recepcao_produto"), MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value()},
                    {QStringLiteral("p_codigo_material"), Variant(Trim(edMaterial->Text()))},
                    {QStringLiteral("p_peso"), Variant(peso)},
                    {QStringLiteral("p_quantidade"), Variant(0)},
                    {QStringLiteral("p_forma_entrada"), MainTable->FieldByName(QStringLiteral("Forma Entrada"))->Value()}});
    db->Commit();
  } catch (...) {
    db->RollbackAfterFailure("quorvane: the material's transaction could not be rolled back after its failure");
    throw;
  }
  // An auto-confirming scale is ready for the next request.
  if (protocolo && MaterialCodigo(edMaterial) > 0) {
    // The same wait as after a box: the scale gets time before the next request.
    if (vEsperaRespostaBalanca > 0) QThread::msleep(vEsperaRespostaBalanca);
    lblPeso->SetCaption(QStringLiteral("Aguardando Pesagem..."));
    b_PesagemMaterial->SetEnabled(true);
  }
  // The grid shows the new line; the panel waits for the next weight of the
  // same material, or is emptied when the material cannot change.
  ReabreGrade(Q_Item_Recepcao_Material);
  edPesoMaterial->SetText(QStringLiteral("0"));
  if (edMaterial->Enabled()) {
    AtivaPesagem();
  } else {
    edMaterial->SetText(QString());
    for (TLabel* l : {lblMaterial, lblGrupoMaterial, lblFamiliaMaterial}) l->SetCaption(QString());
  }
  // The screen is laid out again for the header with its new line.
  AjustarTelaTipoRecepcao();
}

void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialBeforeOpen(TDataSet&) {
  if (!MainTable) return;
  Q_Item_Recepcao_Material->ParamByName(QStringLiteral("id_recepcao_produto"))
      .SetValue(MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value());
}

void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_MaterialAfterOpen(TDataSet& DataSet) {
  for (const char* nome : {"PESO", "PESO_TOTAL"}) DataSet.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("0.000");
  for (const char* nome : {"QUANTIDADE", "QUANTIDADE_TOTAL"})
    DataSet.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("0");
  AdrockDBDateTimeEdit1->SetEnabled(DataSet.IsEmpty());
}

QString TF_Recepcao_Produto_Detalhe::cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems1GetText()
    const {
  return QStringLiteral("Peso Total--> ");
}
QString TF_Recepcao_Produto_Detalhe::cxGrid1DBTableView1TcxGridDBDataControllerTcxDataSummaryFooterSummaryItems2GetText()
    const {
  return QStringLiteral("Quantidade Total--> ");
}
