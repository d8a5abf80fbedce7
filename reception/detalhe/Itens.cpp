// The reception detail form's item grids and the manual product, box-number
// and farmer entry with their searches. Every code a person types (product,
// box number, farmer) and every header value reaches a statement bound, never
// pasted into its text.

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "reception/sql/TextosCabecalho.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

TField* ItensCampo(const TF_Recepcao_Produto_Detalhe& f, const char* nome) {
  return f.MainTable->FieldByName(QString::fromUtf8(nome));
}

// F3 in an edit clicks its search button while the button is enabled.
void ItensF3(Word& Key, TSpeedButton* botao) {
  if (Key != VK_F3 || !botao->Enabled()) return;
  Key = 0;
  botao->Click();
}

enum class ItensEntrada { Parou, Segue, Bloqueado };

// The product entry for a typed code, up to the product being known: the
// refusals that stop it, then the product's values for the weighing (the text
// as typed, its value when it is a number, else 0).
ItensEntrada ItensEntradaProduto(TF_Recepcao_Produto_Detalhe& f, const QString& texto, double valor) {
  const QString tipo = ItensCampo(f, "Tipo Recepção")->AsString();
  const QString forma = ItensCampo(f, "Forma Entrada")->AsString();
  const Variant codigo(texto);
  auto zeraPesoTara = [&] {
    f.edPeso->SetText(QStringLiteral("0"));
    f.edtTara->SetText(QStringLiteral("0"));
  };
  // A product the plant weighs only by standard weight is refused in any other
  // entry form of a purchase.
  if (tipo == QLatin1String("C") && f.ProdutoPesoPadraoAutomatico(valor)) {
    MostrarMensagemPadrao(QString::fromUtf8("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a "
                                            "entrada com uma forma diferente de Peso Padrão! Verifique as Informações "
                                            "Complementares do Produto"),
                          16, false);
    return ItensEntrada::Parou;
  }
  if (tipo == QLatin1String("R")) {
    // A traced reception takes only the products of its traceability map.
    const Variant mapeado = ValorConsulta(
        recepcao_sql::kProdutoNoMapeamento.Linhas(),
        {{QStringLiteral("ID_RECEPCAO_PRODUTO"), ItensCampo(f, "ID_RECEPCAO_PRODUTO")->Value()},
         {QStringLiteral("CODIGO_PRODUTO"), codigo}});
    if (mapeado.IsNull()) {
      MostrarMensagemPadrao(QString::fromUtf8("Produto não existe no mapeamento de rastreabilidade!\r\rPressione <F3> para "
                                              "consultar os produtos válidos."),
                            12, false);
      Foca(f.edProduto);
      return ItensEntrada::Parou;
    }
  } else if (forma == QLatin1String("P")) {
    // Standard weight: the product's own weight and tares fill the panel; a
    // product without an automatic standard weight cannot be entered so.
    TQuery q;
    AbreConsulta(q, recepcao_sql::kPesoPadraoDoProduto.Linhas(),
                 {{QStringLiteral("CODIGO_PRODUTO"), codigo}});
    if (q.IsEmpty()) {
      MessageDlg(QString::fromUtf8("Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações "
                                   "Complementares no Cadastro do Produto!"),
                 TMsgDlgType::mtWarning, mbOK);
      zeraPesoTara();
      Foca(f.edProduto);
      return ItensEntrada::Parou;
    }
    f.edPeso->SetText(FloatToStr(q.FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat()));
    f.edtTara->SetText(FloatToStr(q.FieldByName(QStringLiteral("TARA"))->AsFloat()));
  }

  // An unknown code is reported but stops nothing: the panel is cleared of the
  // previous product below.
  TQuery produto;
  AbreConsulta(produto, recepcao_sql::kProdutoDaEntrada.Linhas(), {{QStringLiteral("CODIGO_PRODUTO"), codigo}});
  if (produto.IsEmpty()) {
    // Nothing of another product stays behind for the label and the panel.
    f.lblProduto->SetCaption(QString());
    f.vSequencialProduto = 0;
    f.produto_utiliza_rfid = false;
    f.vUtilizaGancheira = false;
    f.vQuantidadePecaGancheira = 1;
    MostrarMensagemPadrao(QString::fromUtf8("Produto não encontrado!"), 24, false);
    return ItensEntrada::Segue;
  }
  auto col = [&](const char* nome) { return produto.FieldByName(QString::fromUtf8(nome)); };
  // The product's values for the weighing; a scale showing less than 15% of
  // its gross weight counts as empty.
  f.lblProduto->SetCaption(col("DESCRICAO")->AsString());
  f.vSequencialProduto = col("SEQUENCIAL_PRODUTO")->AsFloat();
  f.peso_minimo = col("PESO_BRUTO")->AsFloat() * 0.15;
  f.v_apuracao_estoque = col("APURACAO_QUANTIDADE_EXPEDIDA")->AsInteger();
  f.produto_utiliza_rfid = col("FORMA_MOVIMENTACAO")->AsString() == QLatin1String("R");
  // An RFID product needs the station's antenna, or its boxes could never be bound.
  if (f.produto_utiliza_rfid && !f.terminal_utiliza_rfid) {
    MessageDlg(QString::fromUtf8("Este produto tem a forma de movimentação configurada para utilizar RFID, \r\nporém o "
                                 "terminal não está parametrizado para uso de Leitor RFID. Verifique!"),
               TMsgDlgType::mtWarning, mbOK);
    zeraPesoTara();
    Foca(f.edProduto);
    return ItensEntrada::Parou;
  }
  // Another product starts with its own tare. In standard weight (but for a
  // traced reception) the tare the product's standard gave stays.
  if (valor != f.codigoPesagemAntigo) {
    f.edtTaraMaterial->SetText(QStringLiteral("0"));
    if (f.v_tara_recepcao == QLatin1String("P"))
      f.edtTara->SetText(FloatToStr(f.CalcularTaraProduto(texto)));
    else if (forma != QLatin1String("P") || tipo == QLatin1String("R"))
      f.edtTara->SetText(QStringLiteral("0"));
    f.codigoPesagemAntigo = valor;
  }
  // Group and family for the operator; the hook rack's piece count from the product.
  f.lblGrupo->SetCaption(col("GRUPO")->AsString());
  f.lblFamilia->SetCaption(col("FAMILIA")->AsString());
  f.vUtilizaGancheira = col("UTILIZA_GANCHEIRA")->AsInteger() == 1;
  f.vQuantidadePecaGancheira = col("QUANTIDADE_CAIXA_PALLET")->IsNull() ? 1 : col("QUANTIDADE_CAIXA_PALLET")->AsInteger();
  // Hook-rack weights are rounded to one decimal where the plant asks it, for a
  // hook rack or bone-in meat.
  f.vDecimaisPeso = 3;
  if (f.vArredondaPesoGancheira == 1) {
    bool osso = f.cbGancheira->Checked();
    if (!osso) {
      AbreConsulta(*f.Q_Produto_C_Osso, recepcao_sql::kCarneComOssoDoProduto.Linhas(),
                   {{QStringLiteral("SEQUENCIAL_PRODUTO"), Variant(f.vSequencialProduto)}});
      osso = !f.Q_Produto_C_Osso->IsEmpty() &&
             f.Q_Produto_C_Osso->FieldByName(QStringLiteral("CARNE_COM_OSSO"))->AsInteger() == 1;
      f.Q_Produto_C_Osso->Close();
    }
    if (osso) f.vDecimaisPeso = 1;
  }

  // A blocked material takes no entries: the panel is emptied and the entry stops.
  if (!col("CODIGO_MATERIAL")->IsNull()) {
    const Variant bloqueio =
        ValorConsulta(recepcao_sql::kBloqueioMaterial.Linhas(),
                      {{QStringLiteral("CODIGO_MATERIAL"), col("CODIGO_MATERIAL")->Value()}});
    if (!bloqueio.IsNull() && bloqueio.AsString() == QLatin1String("B")) {
      MessageDlg(QString::fromUtf8("Não é possível realizar esta operação com um material bloqueado !"), TMsgDlgType::mtError, mbOK);
      if (f.edProduto->CanFocus())
        f.edProduto->SetFocus();
      else
        Foca(f.edtNumeroCaixa);
      for (TEdit* e : {f.edtNumeroCaixa, f.edProduto, f.edtTara, f.edPeso, f.edPecas}) e->SetText(QString());
      for (TLabel* l : {f.lblGrupo, f.lblFamilia}) l->SetCaption(QString());
      return ItensEntrada::Bloqueado;
    }
  }
  return ItensEntrada::Segue;
}

}  // namespace

// ---------------------------------------------------------------- grids

void TF_Recepcao_Produto_Detalhe::AtualizaGridsItens() {
  if (gbProdutos->Visible()) {
    ReabreGrade(Q_Item_Recepcao_Produto);
    AdrockDBDateTimeEdit1->SetEnabled(Q_Item_Recepcao_Produto->IsEmpty());
  }
  if (gbMateriais->Visible()) {
    ReabreGrade(Q_Item_Recepcao_Material);
    AdrockDBDateTimeEdit1->SetEnabled(Q_Item_Recepcao_Material->IsEmpty());
  }
}

void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterOpen(TDataSet& DataSet) {
  for (const char* nome : {"PESO", "PESO_ITEM", "PESO_TOTAL"}) DataSet.FieldByName(QString::fromUtf8(nome))->DisplayFormat = QStringLiteral("0.000");
  for (const char* nome : {"QUANTIDADE_PC", "QUANTIDADE_CAIXA", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"})
    DataSet.FieldByName(QString::fromUtf8(nome))->DisplayFormat = QStringLiteral("0");
  AdrockDBDateTimeEdit1->SetEnabled(DataSet.IsEmpty());
}

void TF_Recepcao_Produto_Detalhe::Q_Item_Recepcao_ProdutoAfterScroll(TDataSet& DataSet) {
  // A hidden palletizing frame lists the pallets when it shows.
  if (!MainTable || DataSet.IsEmpty() || !pnlPaletizar->Visible()) return;
  F_FramePaletizar1->AtualizaGridPallet(DataSet.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat(), 1, 0,
                                        ItensCampo(*this, "ID_RECEPCAO_PRODUTO")->AsFloat());
}

void TF_Recepcao_Produto_Detalhe::HabilitaAlmoxarifadoDestino() {
  if (!MainTable) return;
  const QString tipo = ItensCampo(*this, "Tipo Recepção")->AsString();
  if (tipo == QLatin1String("R")) return;
  const bool editando = MainTable->State() == TDataSetState::dsEdit;
  const bool exportacaoEditada = tipo == QLatin1String("X") && editando;
  if (ParametroLigado(Lista(), ParametroRecepcao::UtilizaAlmoxarifadoPadrao)) {
    dbAlmoxarifado->SetReadOnly(true);
    dbAlmoxarifado->SetColor(clBtnFace);
    B_Almoxarifado->SetEnabled(false);
  } else if (editando) {
    dbAlmoxarifado->SetEnabled(!exportacaoEditada);
    dbAlmoxarifado->SetReadOnly(exportacaoEditada);
    B_Almoxarifado->SetEnabled(!exportacaoEditada);
  } else {
    dbAlmoxarifado->SetEnabled(true);
    B_Almoxarifado->SetEnabled(true);
  }
  for (TControl* c : std::initializer_list<TControl*>{dbDestino, b_Destino, dbPedidoExportacao}) c->SetEnabled(!exportacaoEditada);
}

// ---------------------------------------------------------------- product entry

void TF_Recepcao_Produto_Detalhe::edProdutoExit(TObject*) {
  if (!MainTable) return;
  const QString texto = Trim(edProduto->Text());
  double valor = 0;
  const bool numero = TryStrToFloat(texto, valor);
  // A text that is no number is a code all the same: it is looked up (bound)
  // and not found.
  ItensEntrada entrada = ItensEntrada::Segue;
  if (!texto.isEmpty() && (!numero || valor > 0)) {
    entrada = ItensEntradaProduto(*this, texto, numero ? valor : 0);
    if (entrada == ItensEntrada::Parou) return;
  }
  if (entrada == ItensEntrada::Bloqueado || texto.isEmpty() || (numero && valor <= 0)) {
    // No product (or a blocked one, whose edit was just cleared): nothing of a
    // previous product stays for the label and the weighing.
    lblProduto->SetCaption(QString());
    peso_minimo = 0;
    vSequencialProduto = 0;
  }
  // Whatever the entry found, label layout, hook-rack count and panel follow it.
  DefineLayoutEtiqueta(ItensCampo(*this, "ID_DESTINO_RECEPCAO_PRODUTO")->AsFloat(), vSequencialProduto);
  SpinGancheira->SetValue(UsaQuantidadeGancheira() ? vQuantidadePecaGancheira : 1);
  AjustaPainelPesagem();
  if (entrada == ItensEntrada::Bloqueado) Abort();
}

void TF_Recepcao_Produto_Detalhe::edProdutoKeyDown(TObject*, Word& Key, TShiftState) { ItensF3(Key, B_Produto); }

void TF_Recepcao_Produto_Detalhe::edtNumeroCaixaKeyDown(TObject*, Word& Key, TShiftState) { ItensF3(Key, btnNumeroCaixa); }

void TF_Recepcao_Produto_Detalhe::dbPecuaristaKeyDown(TObject*, Word& Key, TShiftState) { ItensF3(Key, btnPecuarista); }

void TF_Recepcao_Produto_Detalhe::B_ProdutoClick(TObject*) {
  if (!MainTable) return;
  const TextoSql* sql = &recepcao_sql::kPesquisaProdutos;
  TValoresPesquisa valores;
  if (ItensCampo(*this, "Tipo Recepção")->AsString() == QLatin1String("R")) {
    sql = &recepcao_sql::kPesquisaProdutosRastreados;
    valores.push_back({QStringLiteral("ID_RECEPCAO_PRODUTO"), ItensCampo(*this, "ID_RECEPCAO_PRODUTO")->Value()});
  }
  PesquisaCampo(nullptr, edProduto, sql->Linhas(), 2, 1, 1, valores,
                [this](const Variant& v) { edProduto->SetText(v.AsString()); });
}

void TF_Recepcao_Produto_Detalhe::btnMaterialClick(TObject*) {
  PesquisaCampo(nullptr, edMaterial, recepcao_sql::kPesquisaMateriais.Linhas(), 2, 1, 1, {},
                [this](const Variant& v) { edMaterial->SetText(v.AsString()); });
}

// ---------------------------------------------------------------- box number

void TF_Recepcao_Produto_Detalhe::btnNumeroCaixaClick(TObject*) {
  if (!MainTable) return;
  Foca(edtNumeroCaixa);
  const QString documento = ItensCampo(*this, "TIPO_DOCUMENTO")->AsString();
  // A number typed as text that is no number names no document: nothing is listed.
  auto numeroDe = [](const QString& texto) {
    double v = 0;
    return TryStrToFloat(Trim(texto), v) ? Variant(v) : Variant::Null();
  };
  const TextoSql* sql = nullptr;
  TValoresPesquisa valores;
  if (documento == QLatin1String("R")) {
    const QString romaneio = Trim(ItensCampo(*this, "NUMERO_ROMANEIO")->AsString());
    if (romaneio.isEmpty()) {
      MostrarMensagemPadrao(QStringLiteral("Informe o Romaneio antes!"), 22, false);
      Foca(dbRomaneio);
      return;
    }
    sql = &recepcao_sql::kPesquisaCaixasDoRomaneio;
    valores.push_back({QStringLiteral("ROMANEIO"), numeroDe(romaneio)});
  } else if (documento == QLatin1String("P")) {
    TField* pedido = ItensCampo(*this, "SEQUENCIAL_PEDIDO_EXPORTACAO");
    if (pedido->IsNull()) {
      MostrarMensagemPadrao(QString::fromUtf8("Informe o Pedido Exportação antes!"), 22, false);
      Foca(dbPedidoExportacao);
      return;
    }
    sql = &recepcao_sql::kPesquisaCaixasDoPedido;
    valores.push_back({QStringLiteral("PEDIDO"), pedido->Value()});
  } else if (documento == QLatin1String("N")) {
    sql = &recepcao_sql::kPesquisaCaixasDaNota;
    valores.push_back({QStringLiteral("NOTA"), ItensCampo(*this, "Número Nota Entrada")->Value()});
    valores.push_back({QStringLiteral("SERIE"), ItensCampo(*this, "Série")->Value()});
  } else {
    // No other document expects boxes.
    return;
  }
  PesquisaCampo(nullptr, edtNumeroCaixa, sql->Linhas(), 1, 2, 3, valores,
                [this](const Variant& v) { edtNumeroCaixa->SetText(v.AsString()); });
}

void TF_Recepcao_Produto_Detalhe::edtNumeroCaixaExit(TObject*) {
  if (!MainTable) return;
  const QString texto = Trim(edtNumeroCaixa->Text());
  if (texto.isEmpty()) {
    // An emptied box number gives the product, weight and pieces back to the operator.
    for (TLabel* l : {lblProduto, lblFamilia, lblGrupo}) l->SetCaption(QString());
    for (TControl* c : std::initializer_list<TControl*>{edProduto, edPeso, edPecas, B_Produto}) c->SetEnabled(true);
    VerificarObrigaNumeroCaixa();
    return;
  }
  // A typed box number is logged where the plant traces reads, then checked
  // against the document; a weight it brings is confirmed at once.
  if (ParametroLigado(Lista(), ParametroRecepcao::AtivaLogEtiqueta))
    GravaLogLeituraEtiqueta(ItensCampo(*this, "ID_RECEPCAO_PRODUTO")->AsString(), texto, nomeTerminal,
                            TLogEtiquetaProcesso::RECEPCAO);
  if (ValidaCaixaDocumento(std::int16_t(rgFormaEntrada->ItemIndex()), texto)) {
    double peso = 0;
    if (!edPeso->Enabled() && TryStrToFloat(Trim(edPeso->Text()), peso) && peso != 0) B_Pesagem->Click();
  }
  VerificarObrigaNumeroCaixa();
}

// ---------------------------------------------------------------- farmer

void TF_Recepcao_Produto_Detalhe::dbPecuaristaExit(TObject*) {
  if (!MainTable) return;
  TField* codigo = ItensCampo(*this, "CODIGO_PECUARISTA");
  if (codigo->IsNull()) return;
  TQuery q;
  AbreConsulta(q, recepcao_sql::kPecuaristaDoCodigo.Linhas(), {{QStringLiteral("CODIGO"), codigo->Value()}});
  // A code that names no farmer changes nothing: the header's validation refuses it.
  if (q.IsEmpty()) return;
  if (MainTable && MainTable->Editing()) {
    codigo->SetValue(q.FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->Value());
    ItensCampo(*this, "Nome Pecuarista")->SetValue(q.FieldByName(QStringLiteral("NOME"))->Value());
    ItensCampo(*this, "ID_PECUARISTA")->SetValue(q.FieldByName(QStringLiteral("ID_PECUARISTA"))->Value());
  }
  if (EntidadeAtiva(q.FieldByName(QStringLiteral("ID_ENTIDADE"))->AsFloat()) == 0) {
    MessageDlg(QString::fromUtf8("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
               TMsgDlgType::mtError, mbOK);
    Abort();
  }
}

void TF_Recepcao_Produto_Detalhe::btnPecuaristaClick(TObject*) {
  if (!MainTable || !btnPecuarista->Enabled()) return;
  PesquisaCampo(nullptr, dbPecuarista, recepcao_sql::kPesquisaPecuaristas.Linhas(), 1, 2, 3, {},
                [this](const Variant& v) {
                  if (!MainTable->Editing()) MainTable->Edit();
                  ItensCampo(*this, "CODIGO_PECUARISTA")->SetValue(v);
                });
}

// The reversal form works on the list's current header; whatever it took
// out, the last tag read belongs to no box any more and the product grid is
// read again, also when the form ended with an error.
void TF_Recepcao_Produto_Detalhe::btnEstornarClick(TObject*) {
  UltimaTag = Variant(QString());
  auto depois = [this] {
    UltimaTag = Variant(QString());
    if (Q_Item_Recepcao_Produto->Active()) {
      ReabreGrade(Q_Item_Recepcao_Produto);
      HabilitarNotaEntrada();
    }
  };
  try {
    TF_Recepcao_Produto_Estornar::Executa(Lista());
  } catch (...) {
    depois();
    throw;
  }
  depois();
}
