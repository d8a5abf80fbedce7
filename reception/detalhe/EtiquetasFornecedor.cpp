// The reception detail form's supplier labels: a supplier's own box label,
// cut by the supplier's barcode layout (EtiquetaFornecedor.h), completed by
// the operator where the layout gives nothing usable, and recorded as a new
// box that keeps the supplier's barcode.
//
// The recording is the box path's: the same box-row insert, tag binding,
// full-pallet closing, reception pallet and held label job, all in one
// transaction, with the messages raised inside it kept until it has ended.
// The barcode only ever reaches the database bound.

#include <QScopeGuard>

#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "pallets/U_FramePaletizar.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/EtiquetaFornecedor.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"
#include "reception/caixa/GravacaoCaixa.h"

using namespace recepcao_produto;

namespace {

// The layout rows of the supplier of an entity for one barcode length; an
// empty field name selects every field. The rows of a field come in a fixed
// order, so its first row is always the same one.
const char* const kSqlParametrosCodigoBarraFornecedor =
    "SELECT /*PRG #315*/ C.ID_CODBAR_FORNECEDOR, C.CAMPO, C.POSICAO, C.TAMANHO, C.TIPO, C.FORMATO, C.CASO_NULO,\n"
    "       C.CALCULA_CAMPO, B.PERMITE_LEITURA_ETQ_REPETIDA\n"
    "  FROM KESTO_VEN.ENTIDADE E\n"
    "  JOIN KESTO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
    "  JOIN KESTO_MAT.CODBAR_FORNECEDOR B ON B.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n"
    "  JOIN KESTO_MAT.CODBAR_FORNECEDOR_CAMPO C ON C.ID_CODBAR_FORNECEDOR = B.ID_CODBAR_FORNECEDOR\n"
    " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE\n"
    "   AND B.TAMANHO_CODBAR = :TAMANHO\n"
    "   AND (:CAMPO IS NULL OR C.CAMPO = :CAMPO)\n"
    " ORDER BY B.ID_CODBAR_FORNECEDOR, C.ID_CODBAR_FORNECEDOR_CAMPO";

// The product that the supplier's material code names for the entity.
const char* const kSqlLocalizaMaterialFornecedor =
    "SELECT /*PRG #315*/ P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, NVL(P.DIAS_VALIDADE, 0) DIAS_VALIDADE,\n"
    "       NVL(P.PESO_BRUTO, 0) PESO_BRUTO\n"
    "  FROM KESTO_VEN.ENTIDADE E\n"
    "  JOIN KESTO_MAT.V_MATERIAL_FORNECEDOR MF ON MF.ID_ENTIDADE = E.ID_ENTIDADE\n"
    "  JOIN KESTO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = TO_CHAR(MF.CODIGO_MATERIAL)\n"
    " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE\n"
    "   AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR\n"
    " ORDER BY P.SEQUENCIAL_PRODUTO";

}  // namespace

void TF_Recepcao_Produto_Detalhe::LocalizaParametrosFornecedores(double codEntidade, double Tamanho, const QString& campo) {
  TQuery& q = *qryParametrosCodigoBarraFornecedor;
  if (q.SQL.Count() == 0) q.SQL.SetText(QString::fromLatin1(kSqlParametrosCodigoBarraFornecedor));
  q.Close();
  q.ParamByName(QStringLiteral("CODIGO_ENTIDADE")).SetValue(codEntidade);
  q.ParamByName(QStringLiteral("TAMANHO")).SetValue(Tamanho);
  q.ParamByName(QStringLiteral("CAMPO")).SetValue(campo.isEmpty() ? Variant::Null() : Variant(campo));
  q.Open();
}

QString TF_Recepcao_Produto_Detalhe::FormatarDataEtiqueta(const QString& Texto, const QString& Formato) {
  return etiqueta_fornecedor::FormatarDataEtiqueta(Texto, Formato);
}

void TF_Recepcao_Produto_Detalhe::habilitaEdts(bool pEdtProduto, bool pEdtDataProducao, bool pEdtDataValidade,
                                               bool pEdtPesoLiquido, bool pEdtPesoBruto, bool pEdtQuantidade,
                                               bool pEdtTara) {
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor* f = F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;
  if (!f) return;
  // Light yellow where the operator is asked, grey elsewhere.
  const TColor amarelo = TColor(0x0080FFFF);
  auto habilita = [&](TControl* edit, TSpeedButton* botao, bool on) {
    edit->SetEnabled(on);
    edit->SetColor(on ? amarelo : clBtnFace);
    botao->SetEnabled(on);
  };
  habilita(f->edtProduto, f->B_Produto, pEdtProduto);
  habilita(f->edtDataProducao, f->B_DataProducao, pEdtDataProducao);
  habilita(f->edtDataValidade, f->B_DataValidade, pEdtDataValidade);
  habilita(f->edtPesoLiquido, f->B_PesoLiquido, pEdtPesoLiquido);
  habilita(f->edtPesoBruto, f->B_PesoBruto, pEdtPesoBruto);
  habilita(f->edtQuantidade, f->B_Quantidade, pEdtQuantidade);
  habilita(f->edtTaraTotal, f->B_TaraTotal, pEdtTara);
}

bool TF_Recepcao_Produto_Detalhe::ReceberEtiquetaFornecedor() {
  TF_Recepcao_Produto* lista = Lista();
  if (!MainTable || !lista) return false;
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  auto recusa = [&](const QString& texto, int tamanho) {
    MostrarMensagemPadrao(texto, tamanho, false);
    DadosEntrada.clear();
    return false;
  };

  // A closed reception takes no box, whether closed here or, as the database
  // says, at another workstation.
  {
    const Variant encerrada =
        ValorConsulta({QStringLiteral("SELECT DATA_ENCERRAMENTO FROM KESTO_VEN.RECEPCAO_PRODUTO"),
                       QStringLiteral(" WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO")},
                      {{QStringLiteral("ID_RECEPCAO_PRODUTO"), campo("ID_RECEPCAO_PRODUTO")->Value()}});
    if (!encerrada.IsNull() || !campo("Data Encerramento")->IsNull()) {
      MostrarMensagemPadrao(QString::fromUtf8("Recepção encerrada!\rImpossível adicionar algum item."), 20, false);
      return false;
    }
  }
  // The box row hangs on the saved header, which stays in edit for the next read.
  if (MainTable && MainTable->Editing()) {
    Grava();
    if (MainTable->State() == TDataSetState::dsBrowse) MainTable->Edit();
  }
  // An empty read is no refusal: there is nothing to record.
  if (DadosEntrada.isEmpty()) return true;

  const QString B = Trim(DadosEntrada);
  const int L = int(DadosEntrada.size());
  // A read the box row cannot keep is refused here, before any layout, dialog
  // or question: no layout or operator can make it fit later.
  {
    const int coluna = TamanhoColunaTexto(QStringLiteral("KESTO_VEN.ITEM_RECEPCAO_PRODUTO"), QStringLiteral("ETIQUETA_FORNECEDOR"));
    if (coluna > 0 && B.size() > coluna)
      return recusa(QString::fromUtf8("Código de Barras inválido!\rO código lido tem mais de ") + QString::number(coluna) +
                        QString::fromUtf8(" caracteres."),
                    19);
  }
  const double E = campo("Código Entidade")->AsFloat();
  const Variant empresa = lista->EmpresaSelecionada();

  // A supplier label is received once, unless its layout allows repeated reads.
  LocalizaParametrosFornecedores(E, L, QString());
  TQuery& layoutRows = *qryParametrosCodigoBarraFornecedor;
  const bool permiteRepetida =
      !layoutRows.IsEmpty() && layoutRows.FieldByName(QStringLiteral("PERMITE_LEITURA_ETQ_REPETIDA"))->AsInteger() == 1;
  if (!permiteRepetida) {
    const QString lida = EtiquetaFornecedorLidaEm(B);
    if (!lida.isEmpty()) return recusa(lida, 28);
  }

  // The fields are cut out of the barcode by the supplier's layout for its
  // length; the product comes from the supplier's material code.
  etiqueta_fornecedor::TLayout layout;
  for (layoutRows.First(); !layoutRows.Eof(); layoutRows.Next()) {
    auto f = [&](const char* nome) { return layoutRows.FieldByName(QLatin1String(nome)); };
    layout.push_back({f("CAMPO")->AsString(), int(f("POSICAO")->AsInteger()), int(f("TAMANHO")->AsInteger()),
                      f("TIPO")->AsString().trimmed(), f("FORMATO")->AsString(), f("CASO_NULO")->AsString(),
                      int(f("CALCULA_CAMPO")->AsInteger())});
  }
  TQuery& material = *qryLocalizaMaterialFornecedor;
  if (material.SQL.Count() == 0) material.SQL.SetText(QString::fromLatin1(kSqlLocalizaMaterialFornecedor));
  const auto busca = [&](double codigo) -> std::optional<etiqueta_fornecedor::TProduto> {
    material.Close();
    material.ParamByName(QStringLiteral("CODIGO_ENTIDADE")).SetValue(E);
    material.ParamByName(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).SetValue(codigo);
    material.Open();
    if (material.IsEmpty()) return std::nullopt;
    return etiqueta_fornecedor::TProduto{material.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString(),
                                         material.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->AsFloat(),
                                         material.FieldByName(QStringLiteral("DIAS_VALIDADE"))->AsFloat(),
                                         material.FieldByName(QStringLiteral("PESO_BRUTO"))->AsFloat()};
  };
  const etiqueta_fornecedor::TResultado lido = etiqueta_fornecedor::Extrai(layout, B, busca);
  if (!lido.Ok()) {
    // A layout that cannot cut this barcode records nothing.
    MessageDlg(lido.erro, TMsgDlgType::mtError, mbOK);
    DadosEntrada.clear();
    return false;
  }
  etiqueta_fornecedor::TValores v = lido.valores;

  // What the layout cannot give, the operator completes; a cancelled dialog
  // records nothing.
  if (v.AlgumFaltando() && !CompletaEtiquetaFornecedor(E, v)) return false;
  const double produto = v.sequencialProduto;

  // The header's warehouse, else the product's: stock never goes into a
  // warehouse that is not the company's or no longer active. The header's
  // destination must suit the station, as for an internal label.
  Variant destino;
  if (!AlmoxarifadoDaCaixa(produto, destino, "Almoxarifado não encontrado ou inativo !")) return false;
  if (destino.IsNull()) return recusa(QString::fromUtf8("Destino da Recepção inválido!"), 18);
  // Palletizing and the label layout by the product's line, as for an internal label.
  AbreLinhaProduto(produto);
  const bool paletizarAutomatico = PaletizacaoAutomaticaAtiva(produto);
  const bool imprimir = DefineLayoutEtiqueta(destino.AsDouble(), produto);
  // A label to print needs a known language.
  Variant idioma;
  if (imprimir && !IdiomaEtiquetaValido(idioma)) return false;
  // A purchase where the plant requires the inspection number (SIF) waits for it.
  if (!SifCompraInformado()) return false;
  // The entry invoice's warehouse: a divergence refuses, before anything is
  // numbered or written and outside the recording's transaction, whose
  // messages cannot wait for the operator. Whether it confirms the warehouse
  // or cannot tell, the box is recorded.
  try {
    ValidarAlmoxarifadoNotaEntrada();
  } catch (const EAbort&) {
    DadosEntrada.clear();
    return false;
  }

  leitura_caixa::TCaixaRecebida caixa;
  caixa.produto = produto;
  caixa.destino = destino;
  caixa.idioma = idioma;
  caixa.imprimirEtiqueta = imprimir;
  caixa.paletizarAutomatico = paletizarAutomatico;
  return GravaEtiquetaFornecedor(B, permiteRepetida, v, caixa);
}

QString TF_Recepcao_Produto_Detalhe::EtiquetaFornecedorLidaEm(const QString& etiqueta) {
  return gravacao_caixa::EtiquetaFornecedorLidaEm(etiqueta);
}

bool TF_Recepcao_Produto_Detalhe::CompletaEtiquetaFornecedor(double E, etiqueta_fornecedor::TValores& v) {
  auto* dialogo = TForm::Create<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor>(this);
  F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = dialogo;
  const auto libera = qScopeGuard([&] {
    F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = nullptr;
    dialogo->Free();
  });
  dialogo->CodigoEntidade = Variant(E);
  dialogo->edtProduto->SetText(v.codigoProduto);
  dialogo->edtDataProducao->SetDate(v.dataProducao > 0 ? v.dataProducao : 0);
  dialogo->edtDataValidade->SetDate(v.dataValidade > 0 ? v.dataValidade : 0);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtPesoLiquido, v.pesoLiquido);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtPesoBruto, v.pesoBruto);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtQuantidade, v.quantidade);
  TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::EscreveNumero(dialogo->edtTaraTotal, v.taraTotal);
  habilitaEdts(v.faltaProduto, v.faltaDataProducao, v.faltaDataValidade, v.faltaPesoLiquido, v.faltaPesoBruto,
               v.faltaQuantidade, v.faltaTara);
  dialogo->ShowModal();
  if (!dialogo->Confirmado) return false;
  v.codigoProduto = Trim(dialogo->edtProduto->Text());
  v.dataProducao = dialogo->edtDataProducao->Date();
  v.dataValidade = dialogo->edtDataValidade->Date();
  v.pesoLiquido = dialogo->PesoLiquido();
  v.pesoBruto = dialogo->PesoBruto();
  v.quantidade = dialogo->Quantidade();
  v.taraTotal = dialogo->TaraTotal();
  const Variant sequencial =
      ValorConsulta({QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM KESTO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO")},
                    {{QStringLiteral("CODIGO_PRODUTO"), Variant(v.codigoProduto)}});
  v.sequencialProduto = sequencial.IsClear() ? 0 : sequencial.AsDouble();
  return true;
}

bool TF_Recepcao_Produto_Detalhe::GravaEtiquetaFornecedor(const QString& B, bool permiteRepetida,
                                                         const etiqueta_fornecedor::TValores& v,
                                                         const leitura_caixa::TCaixaRecebida& lida) {
  TF_Recepcao_Produto* lista = Lista();
  auto campo = [&](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  auto parametro = [&](const char* nome) { return lista->Parametro(QString::fromUtf8(nome)); };
  // One box of the supplier's weight, numbered by the plant.
  leitura_caixa::TCaixaRecebida caixa = lida;
  caixa.etiquetas = 1;
  caixa.numeroCaixa.clear();
  caixa.peso = v.pesoLiquido;
  const double produto = caixa.produto;
  // One transaction: the box row, its tag, its pallet and its label stand or
  // fall together; the messages wait until it ends.
  TMensagensAdiadas mensagens;
  const double idRecepcao = campo("ID_RECEPCAO_PRODUTO")->AsFloat();

  // The closing stamp and the label checked again once no other station
  // can record into this header. A supplier's box gets a number of the
  // plant's own, ending in the company code where the plant's labels carry it.
  gravacao_caixa::TPolitica politica;
  politica.trava = gravacao_caixa::TTrava::Cabecalho;
  if (!permiteRepetida) politica.etiquetaFornecedorUnica = B;
  politica.avisaDuplicada = false;
  politica.aviso = [](const QString& texto, int tamanho) { MostrarMensagemPadraoAdiada(texto, tamanho); };
  politica.codigoEmpresa = CodigoEmpresaEtiqueta();
  politica.numeraPelaSequencia = true;

  // Every column this path does not name is null; the supplier's barcode stays
  // on the row, which is how a repeated read is recognised.
  TLinhaCaixa linha;
  linha.nomeTerminal = nomeTerminal;
  linha.idRecepcao = idRecepcao;
  linha.produto = produto;
  linha.almoxarifado = campo("Código Almoxarifado")->Value();
  linha.quantidade = v.quantidade;
  linha.notaEntrada = campo("Número Nota Entrada")->Value();
  linha.dataValidade = v.dataValidade;
  if (parametro("UTILIZA_NUMERO_LOTE_RECEPCAO") == 1) linha.numeroLote = Trim(EdtNumeroLote->Text());
  linha.formaEntrada = rgFormaEntrada->Value();
  linha.dataProducao = v.dataProducao > 0 ? Variant::FromDate(v.dataProducao) : Variant::Null();
  linha.destino = caixa.destino;
  linha.taraTotal = v.taraTotal;
  if (caixa.imprimirEtiqueta) linha.idioma = caixa.idioma;
  TryStrToFloat(Trim(edtSif->Text()), linha.sif);
  linha.etiquetaFornecedor = B;

  const gravacao_caixa::TResultado r = gravacao_caixa::GravaCaixas(*Q_AddItemRecepcao, caixa, linha, politica,
                                                                  PassosDaGravacao(caixa, idRecepcao, true));
  mensagens.Mostrar();
  DepoisDaGravacaoCaixa(r, produto, {});
  return r.gravou;
}
