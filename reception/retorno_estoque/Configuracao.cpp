// The stock-return form's set-up: what it loads and opens at show (the
// company's parameters, the station's scale items and ports), the scale
// item's choice, closing, and the keys the form handles itself.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include <QFile>
#include <algorithm>

#include "framework/U_KESTO.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;

namespace {

const char* const kSecaoRetornoEstoque = "F_RecepcaoProdutoDetalheRetornoEstoque";

}  // namespace

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormShow(TObject* Sender) {
  TF_Recepcao_Produto* lista = Lista();
  const Variant empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  const int codigoEmpresa = empresa.IsNull() ? 0 : empresa.AsInteger();
  const QString estacao = RetornaNomeEstacao();
  // A closed reception opens on its product list, an open one on its date.
  const bool aberta = !MainTable || MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
  FirstTabField = aberta ? static_cast<QWidget*>(edtDataRecepcao) : static_cast<QWidget*>(grdProdutos);
  TF_DetailGrid5::FormShow(Sender);
  // Every showing starts a new weighing: nothing of the last header carries over.
  vNovoProduto = 0;
  SpinGancheira->setValue(1);
  vCodigoPesagemAntigo = Variant(0);
  vAtivo = true;
  vPesagemLiberada = false;
  vNovaPesagem = true;
  vPesoGravar = 0;
  vErroPesagemAberto = false;
  // The printer panel follows the label switch; each showing starts at the
  // first port.
  pnlImpressora->SetVisible(ckbImprimeEtiqueta->Checked());
  cmbPortaImpressora->SetItemIndex(0);
  // The company's production and sales parameters: tares and the rounding of
  // hook-rack weights.
  Q_ParametrosProducao->Close();
  Q_ParametrosProducao->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  Q_ParametrosProducao->Open();
  {
    TQuery q;
    AbreConsulta(q,
                 recepcao_sql::kParametrosVendas.Linhas(),
                 {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    vTaraRecepcao = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TARA_RECEPCAO"))->AsString();
    vArredondaPesoGancheira = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ARREDONDA_PESO_GANCHEIRA"))->AsFloat();
  }
  // The station's scale items, its default one first; the choice is open only
  // when there are several.
  qryBalanca->Close();
  qryBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
  qryBalanca->ParamByName(QStringLiteral("ESTACAO")).SetAsString(estacao);
  qryBalanca->Open();
  QStringList itens;
  for (qryBalanca->First(); !qryBalanca->Eof(); qryBalanca->Next())
    itens << qryBalanca->FieldByName(QStringLiteral("DESCRICAO_BALANCA"))->AsString();
  qryBalanca->First();
  cmbBalanca->SetItems(itens);
  cmbBalanca->SetItemIndex(itens.isEmpty() ? -1 : 0);
  cmbBalanca->SetEnabled(itens.size() > 1);
  vPermiteEnderecarCamara =
      !qryBalanca->IsEmpty() && qryBalanca->FieldByName(QStringLiteral("PERMITE_ENDERECAR_CAMARA"))->AsInteger() == 1;
  // The chosen item's device settings, and the generic parser set from them.
  CarregarParametrizacaoPeriferico(codigoEmpresa, estacao, IdBalancaSelecionada(), parametroPeriferico);
  AplicaParametrizacaoBalanca();
  // The barcode strip shows for reader entry on a keyboard reader; a serial
  // reader's port opens here instead.
  pnlTopoCodBar->SetVisible(CampoCabecalho("Forma Entrada") == QLatin1String("L") &&
                            parametroPeriferico.TipoLeitor == QLatin1String("L"));
  if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
    try {
      AbrirPortaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico);
    } catch (const Exception& e) {
      MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") +
                    parametroPeriferico.PortaComunicacaoLeitor + u'\r' + e.Message());
    }
  }
  // The scale's port, for the chosen item.
  AbrePortaBalancaConfigurada();
  // The confirmation sound plays only where its file is.
  PlayerOK->FileName = MapWindowsPath(QStringLiteral("C:\\Work\\Ok.wav"));
  PlayerOK->Enabled = QFile::exists(PlayerOK->FileName);
  // The screen of the header's entry mode and its products; palletizing stays
  // off until the clerk asks for it.
  vDadosEntrada.clear();
  FormaEntrada();
  ReabreProdutos();
  cbPaletizar->SetChecked(false);
  cbPaletizarClick(cbPaletizar);
  PreparaFramePaletizar();
  // New box numbers carry the code of the connection's company.
  AtualizaCodigoEmpresaEtiqueta();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::AplicaParametrizacaoBalanca() {
  if (parametroPeriferico.TipoRotinaBalanca != QLatin1String("G")) return;
  objBalanca.FPosicaoCaracterEstabilizacao = std::int16_t(parametroPeriferico.PosicoesInicioEstab);
  objBalanca.FCaracterPesoEstavel = parametroPeriferico.CaracterEstab;
  objBalanca.FPosicaoInicioPeso = std::int16_t(parametroPeriferico.PosicoesInicioPeso);
  objBalanca.FTamanhoPeso = std::int16_t(parametroPeriferico.TamanhoString);
  objBalanca.FCasasDecimaisPeso = std::int16_t(parametroPeriferico.NumeroDecimais);
  objBalanca.FUtilizaEstabilizacaoBalanca = std::int16_t(parametroPeriferico.UtilizaEstabilizacaoBalanca);
  objBalanca.FQuantidadeVerificacoesPeso = std::int16_t(parametroPeriferico.QuantidadeVerificacaoPeso);
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::AbrePortaBalancaConfigurada() {
  auto caracter = [](int codigo) { return codigo == 0 ? QString() : QString(QChar(codigo)); };
  ComDataPacketBalanca->StartString = caracter(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = caracter(parametroPeriferico.CaracterFim);
  try {
    AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
  } catch (const Exception& e) {
    MensagemAviso(QStringLiteral("Não foi possível abrir a porta de comunicação: ") +
                  parametroPeriferico.PortaComunicacao + u'\r' + e.Message());
  }
}

int TF_RecepcaoProdutoDetalheRetornoEstoque::IdBalancaSelecionada() const {
  if (!qryBalanca->Active() || qryBalanca->IsEmpty()) return 0;
  const int indice = std::max(0, cmbBalanca->ItemIndex());
  qryBalanca->First();
  for (int i = 0; i < indice && !qryBalanca->Eof(); ++i) qryBalanca->Next();
  return qryBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))->AsInteger();
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::PortaImpressoraEstacao() const {
  IdBalancaSelecionada();  // qryBalanca on the chosen item
  if (!qryBalanca->Active() || qryBalanca->IsEmpty()) return QString();
  return Trim(qryBalanca->FieldByName(QStringLiteral("PORTA_IMPRESSORA_1"))->AsString());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::cmbBalancaExit(TObject*) {
  TF_Recepcao_Produto* lista = Lista();
  const Variant empresa = lista ? lista->EmpresaSelecionada() : RetornaEmpresaAtual();
  CarregarParametrizacaoPeriferico(empresa.IsNull() ? 0 : empresa.AsInteger(), RetornaNomeEstacao(),
                                   IdBalancaSelecionada(), parametroPeriferico);
  AplicaParametrizacaoBalanca();
  FecharPortaSemErro(ComPortBalanca);
  AbrePortaBalancaConfigurada();
  FormaEntrada();
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormClose(TObject* Sender, TCloseAction& Action) {
  // From here on the layout and the weighing ignore what still arrives.
  vAtivo = false;
  TF_DetailGrid5::FormClose(Sender, Action);
  // The reader and scale ports go with the form; a port already gone is no
  // error.
  FecharPortaSemErro(ComPortLeitor);
  FecharPortaSemErro(ComPortBalanca);
  // The list shows what this reception recorded.
  if (TF_Recepcao_Produto* lista = Lista()) {
    try {
      lista->MainTable->Close();
      lista->MainTable->Open();
    } catch (const EAbort&) {
      // The silent abort says nothing, here as anywhere: the form closes regardless.
    }
  }
  // A scale entry leaves no box, product or pieces for the next header.
  if (IndiceFormaEntrada() == 1)
    for (TEdit* e : {edtNumeroCaixa, edtProduto, edtPecas}) e->SetText(QString());
  // The chosen port, written for the form's section; never read back (each
  // showing starts at the first port and palletizing selects the station's).
  try {
    TIniFile ini(ArquivoPortaImpressora());
    ini.WriteString(QLatin1String(kSecaoRetornoEstoque), QStringLiteral("PORTIMPRESSORA"), cmbPortaImpressora->Text());
  } catch (...) {
    LogException("quorvane: the printer port could not be kept in .\\PORTIMPRESSORA.INI");
  }
}

QString TF_RecepcaoProdutoDetalheRetornoEstoque::ArquivoPortaImpressora() {
  return MapWindowsPath(QStringLiteral(".\\PORTIMPRESSORA.INI"));
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (GroupBoxPesagem->Visible() && pnlBalanca->Visible()) {
    if (Key == VK_F2 && edtProduto->CanFocus()) {
      Key = 0;
      edtProduto->SetFocus();
      return;
    }
    if (Key == VK_F6 && edtPesoBruto->CanFocus()) {
      Key = 0;
      edtPesoBruto->SetFocus();
      return;
    }
  }
  if (!pnlPaletizar->Visible()) return;
  if (Key == VK_F3 && F_FramePaletizar1->btnEncerrarPallet->Enabled()) {
    Key = 0;
    F_FramePaletizar1->btnEncerrarPallet->Click();
    AtualizaFramePaletizar();
  } else if (Key == VK_F8 && F_FramePaletizar1->btnEtiquetaPallet->Enabled()) {
    Key = 0;
    F_FramePaletizar1->btnEtiquetaPallet->Click();
  } else if (Key == VK_F7 && F_FramePaletizar1->btnEnderecarPallet->Enabled()) {
    Key = 0;
    F_FramePaletizar1->btnEnderecarPallet->Click();
  }
}
