// The reception detail form's header lookups: the search of each reference
// field, its exit check and the document rules. Every value of the header or
// of an edit reaches a statement bound (or staged under key 0 of the key list),
// never pasted into its text.

#include <QScopeGuard>
#include <functional>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/sql/TextosCabecalho.h"

using namespace recepcao_produto;

namespace {

// Company chosen in the reception list, read afresh for each lookup. Without a list it yields
// null, so a statement that takes EMPRESA is bound with null instead of a company number.
Variant ConsultaEmpresa(TF_Recepcao_Produto_Detalhe& f) {
  return f.Lista() ? f.Lista()->EmpresaSelecionada() : Variant::Null();
}

}  // namespace

// ---------------------------------------------------------------- searches

namespace {

// Builds the callback that a search runs with the chosen value. The closure keeps the form by
// reference and campo as a bare pointer, so pass a string literal and let the form outlive the
// callback. The field is found only when the callback runs, and fromUtf8 is needed because several
// column names carry accents.
std::function<void(const Variant&)> ConsultaGravaCampo(TF_Recepcao_Produto_Detalhe& f, const char* campo) {
  return [&f, campo](const Variant& v) { f.MainTable->FieldByName(QString::fromUtf8(campo))->SetValue(v); };
}

// The header's entity code alone under key 0 of the key list.
void ConsultaEntidadeNaChave0(TF_Recepcao_Produto_Detalhe& f) {
  // The key is emptied before the insert; otherwise codes staged by an earlier search would stay
  // beside this one.
  LimpaClausulaIn(0);
  InsereClausulaIn(0, Variant(f.MainTable->FieldByName(QStringLiteral("Código Entidade"))->AsFloat()));
}

QStringList ConsultaSqlPedidos(bool pedidoVenda) {
  return (pedidoVenda ? recepcao_sql::kPesquisaPedidosVendaEmpresa : recepcao_sql::kPesquisaPedidosEmpresa).Linhas();
}

// A chosen order number: its sequence (of the list's company) into the
// sequence column, the number into "Número Pedido".
void ConsultaGravaPedido(TF_Recepcao_Produto_Detalhe& f, const Variant& numero, const char* campoSequencia) {
  // The sequence is fetched before either column is written. If the number finds no order, the
  // null result still goes into the sequence column, which drops the sequence of a previously
  // chosen order.
  const Variant seq = ValorConsulta(recepcao_sql::kSequencialPedidoPorNumero.Linhas(),
                                    {{QStringLiteral("EMPRESA"), ConsultaEmpresa(f)}, {QStringLiteral("NUMERO"), numero}});
  f.MainTable->FieldByName(QString::fromUtf8(campoSequencia))->SetValue(seq);
  f.MainTable->FieldByName(QStringLiteral("Número Pedido"))->SetValue(numero);
}

}  // namespace

// The statement is picked at each click, so a change of reception type in the list counts from the
// next search. Without a list the general entity statement is used.
void TF_Recepcao_Produto_Detalhe::B_EntidadeClick(TObject*) {
  // A storage return offers only the entities linked to a storage warehouse.
  const TextoSql& sql = Lista() && Lista()->rgTipoRecepcao->ItemIndex() == 5 ? recepcao_sql::kPesquisaEntidadeArmazem
                                                                             : recepcao_sql::kPesquisaEntidade;
  PesquisaCampo(MainTable, DBEdit1, sql.Linhas(), 2, 1, 3, {}, ConsultaGravaCampo(*this, "Código Entidade"));
}

void TF_Recepcao_Produto_Detalhe::B_PedidoClick(TObject*) {
  if (!MainTable) return;
  // This search binds no values: the entity reaches the statement through key 0, so the staging
  // has to come before PesquisaCampo.
  ConsultaEntidadeNaChave0(*this);
  PesquisaCampo(MainTable, DBEdit2,
                recepcao_sql::kPesquisaPedidoFaturado.Linhas(),
                1, 1, 1, {}, ConsultaGravaCampo(*this, "Número Pedido"));
}

void TF_Recepcao_Produto_Detalhe::B_OrdemCompraClick(TObject*) {
  if (!MainTable) return;
  ConsultaEntidadeNaChave0(*this);
  PesquisaCampo(
      MainTable, DBEdit8,
      recepcao_sql::kPesquisaOrdemCompra.Linhas(),
      5, 1, 1, {}, [this](const Variant& rowid) {
        // The search hands back a row identifier, while the record stores a purchase order as year
        // plus number. The row is therefore read again to fill both columns together.
        TQuery q;
        AbreConsulta(q,
                     recepcao_sql::kOrdemCompraPorLinha.Linhas(),
                     {{QStringLiteral("LINHA"), rowid}});
        // If the row can no longer be found, both columns keep what they had, so year and number
        // do not end up from different orders.
        if (q.IsEmpty()) return;
        MainTable->FieldByName(QStringLiteral("Ano Ordem Compra"))->SetValue(q.Fields(0)->Value());
        MainTable->FieldByName(QStringLiteral("Número Ordem Compra"))->SetValue(q.Fields(1)->Value());
      });
}

void TF_Recepcao_Produto_Detalhe::btnNotaClick(TObject*) {
  // The search is limited to the notes of one entity, so without an entity code the click does
  // nothing.
  if (!MainTable || MainTable->FieldByName(QStringLiteral("Código Entidade"))->IsNull()) return;
  PesquisaCampo(
      MainTable, DBEdit3,
      recepcao_sql::kPesquisaNotaEntrada.Linhas(),
      1, 1, 1, {{QStringLiteral("ENTIDADE"), MainTable->FieldByName(QStringLiteral("Código Entidade"))->Value()}},
      ConsultaGravaCampo(*this, "Número Nota Entrada"));
}

void TF_Recepcao_Produto_Detalhe::B_AlmoxarifadoClick(TObject*) {
  PesquisaCampo(MainTable, dbAlmoxarifado,
                recepcao_sql::kPesquisaAlmoxarifado.Linhas(),
                2, 1, 1, {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}},
                ConsultaGravaCampo(*this, "Código Almoxarifado"));
}

void TF_Recepcao_Produto_Detalhe::SpeedButton1Click(TObject*) {
  PesquisaCampo(MainTable, DBEdit5,
                recepcao_sql::kPesquisaTransportadora.Linhas(),
                2, 1, 1, {}, ConsultaGravaCampo(*this, "SEQUENCIAL_TRANSPORTADORA"));
}

void TF_Recepcao_Produto_Detalhe::b_DestinoClick(TObject*) {
  // dbDestinoExit picks its checking statement by the same flag. Keep the two choices in step, or
  // a destination offered here could be refused on leaving the edit.
  const TextoSql& sql = permite_enderecar_camara == 1 ? recepcao_sql::kPesquisaDestinoComCamara
                                                      : recepcao_sql::kPesquisaDestinoSemCamara;
  PesquisaCampo(MainTable, dbDestino, sql.Linhas(), 2, 1, 1, {}, ConsultaGravaCampo(*this, "CODIGO_DESTINO"));
}

void TF_Recepcao_Produto_Detalhe::btnRomaneioClick(TObject*) {
  PesquisaCampo(
      MainTable, dbRomaneio,
      recepcao_sql::kPesquisaRomaneio.Linhas(),
      1, 1, 1, {}, ConsultaGravaCampo(*this, "NUMERO_ROMANEIO"));
}

void TF_Recepcao_Produto_Detalhe::btnOvExportacaoClick(TObject*) {
  PesquisaCampo(MainTable, dbOvExportacao,
                recepcao_sql::kPesquisaOrdemVenda.Linhas(),
                1, 1, 1, {}, ConsultaGravaCampo(*this, "ID_ORDEM_VENDA"));
}

void TF_Recepcao_Produto_Detalhe::btnPedLocalClick(TObject*) {
  // Unlike the one-column searches, a choice here fills two fields, the sequence and "Número
  // Pedido". The sales order search below shares "Número Pedido", so the later choice of the two
  // overwrites it.
  PesquisaCampo(MainTable, dbPedLocal, ConsultaSqlPedidos(false), 1, 1, 1, {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}},
                [this](const Variant& numero) { ConsultaGravaPedido(*this, numero, "SEQUENCIAL_PEDIDO_EXPORT_LOCAL"); });
}

void TF_Recepcao_Produto_Detalhe::btnPedidoVendaClick(TObject*) {
  PesquisaCampo(MainTable, edtPedidoVenda, ConsultaSqlPedidos(true), 1, 1, 1,
                {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}},
                [this](const Variant& numero) { ConsultaGravaPedido(*this, numero, "SEQUENCIAL_PEDIDO_VENDA"); });
}

void TF_Recepcao_Produto_Detalhe::btnPesagemClick(TObject*) {
  PesquisaCampo(MainTable, edtPesagem,
                recepcao_sql::kPesquisaPesagem.Linhas(),
                3, 1, 1, {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}}, ConsultaGravaCampo(*this, "ID_PESAGEM"));
}

void TF_Recepcao_Produto_Detalhe::btnProcedenciaClick(TObject*) {
  PesquisaCampo(MainTable, dbProcedencia,
                recepcao_sql::kPesquisaProcedencia.Linhas(),
                2, 1, 1, {}, ConsultaGravaCampo(*this, "ID_DESTINO_ABATE"));
}

void TF_Recepcao_Produto_Detalhe::SpeedButton4Click(TObject*) {
  PesquisaCampo(MainTable, DBEditCategoria,
                recepcao_sql::kPesquisaCategoria.Linhas(),
                1, 2, 1, {}, ConsultaGravaCampo(*this, "CODIGO_CATEGORIA"));
}

// The chosen layout goes into the edit's text and not into a table field. Its description is
// looked up separately, by DescreveLayoutEtiqueta when the edit is left.
void TF_Recepcao_Produto_Detalhe::btnLayoutEtiquetaClick(TObject*) {
  PesquisaCampo(MainTable, edtLayoutEtiqueta,
                recepcao_sql::kPesquisaLayoutEtiqueta.Linhas(),
                1, 2, 3, {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}},
                [this](const Variant& v) { edtLayoutEtiqueta->SetText(v.AsString()); });
}

void TF_Recepcao_Produto_Detalhe::b_PsqidiomaClick(TObject*) {
  PesquisaCampo(MainTable, edtIdioma,
                recepcao_sql::kPesquisaIdioma.Linhas(), 2, 1, 1, {},
                [this](const Variant& v) { edtIdioma->SetText(v.AsString()); });
}

void TF_Recepcao_Produto_Detalhe::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
  // F3 acts as the search button and respects its disabled state, so the keyboard cannot open a
  // search the button would refuse. Zeroing Key marks the keystroke as handled before the search
  // opens.
  if (Key == VK_F3 && B_Entidade->Enabled()) {
    Key = 0;
    B_Entidade->Click();
  }
}

// ---------------------------------------------------------------- exit checks

void TF_Recepcao_Produto_Detalhe::DBEdit1Exit(TObject*) {
  if (!MainTable) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("Código Entidade"));
  // The name doubles as the existence test: a null or empty name means the code is unknown, and
  // the checks on status and SIF are skipped.
  const Variant nome = BuscaValorCampo(QStringLiteral("KESTO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                       QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo->Value());
  // Written even when null, so the name of a previous entity does not stay beside a new code. The
  // write needs the table in edit mode, but the checks below run in either case.
  if (MainTable && MainTable->Editing()) MainTable->FieldByName(QStringLiteral("Nome Entidade"))->SetValue(nome);
  if (!nome.IsNull() && !nome.AsString().isEmpty()) {
    const Variant id = BuscaValorCampo(QStringLiteral("KESTO_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                       QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo->Value());
    // The status check works on the entity's identifier, not on its code, hence the second lookup.
    // A missing identifier is checked as 0.
    if (EntidadeAtiva(id.IsNull() ? 0 : id.AsDouble()) == 0)
      RecusaComFoco(DBEdit1, QStringLiteral("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o "
                                            "Cadastro de Entidades! "));
    // Only a blank or zero SIF is filled in, so a number already entered survives a change of
    // entity. For example, " 0 " is trimmed to "0" and replaced, while "123" stays.
    if (Trim(edtSif->Text()) == QLatin1String("0") || Trim(edtSif->Text()).isEmpty())
      edtSif->SetText(QString::number(RetornaSifFornecedor(codigo->AsString())));
  }
  // Runs for a blank or unknown entity too, since it stands outside the name test. A refusal above
  // ends the handler before it gets here.
  localizaArmazenagem(true);
}

int TF_Recepcao_Produto_Detalhe::RetornaSifFornecedor(const QString& CodigoEntidade) {
  // Text that is no number returns 0 without a query, the same result as a supplier with no SIF.
  // DBEdit1Exit then shows "0", which counts as unfilled the next time the edit is left.
  const Variant codigo = NumeroDigitado(CodigoEntidade);
  if (codigo.IsNull()) return 0;
  const Variant sif = ValorConsulta(recepcao_sql::kSifFornecedor.Linhas(),
                                    {{QStringLiteral("CODIGO"), codigo}});
  return sif.IsNull() ? 0 : sif.AsInteger();
}

void TF_Recepcao_Produto_Detalhe::DBEdit5Exit(TObject*) {
  if (!MainTable) return;
  const Variant seq = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))->Value();
  const Variant razao = BuscaValorCampo(QStringLiteral("KESTO_VEN.TRANSPORTADORA"), QStringLiteral("RAZAO_SOCIAL"),
                                        QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(), seq);
  // An unknown sequence writes null here, which removes the previous carrier's name. The handler
  // then stops without a message.
  if (MainTable && MainTable->Editing()) MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"))->SetValue(razao);
  if (razao.IsNull() || razao.AsString().isEmpty()) return;
  // Whether a carrier is active is recorded against its entity, so the carrier's sequence is first
  // turned into ID_ENTIDADE.
  const Variant id = BuscaValorCampo(QStringLiteral("KESTO_VEN.TRANSPORTADORA"), QStringLiteral("ID_ENTIDADE"),
                                     QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(), seq);
  if (EntidadeAtiva(id.IsNull() ? 0 : id.AsDouble()) == 0)
    RecusaComFoco(DBEdit5, QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o "
                                          "Cadastro de Entidades! "));
}

void TF_Recepcao_Produto_Detalhe::dbAlmoxarifadoExit(TObject*) {
  if (!MainTable) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("Código Almoxarifado"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("Descrição Almoxarifado"));
  const bool editando = MainTable && MainTable->Editing();
  // A blank warehouse is accepted: only the description left from an earlier code is removed, and
  // no query runs.
  if (codigo->IsNull() || codigo->AsString().isEmpty()) {
    if (editando) descricao->Clear();
    return;
  }
  // The code is looked up together with the list's company, so a warehouse found only under
  // another company counts as unknown.
  const Variant nome = ValorConsulta(recepcao_sql::kNomeAlmoxarifado.Linhas(),
                                     {{QStringLiteral("CODIGO"), codigo->Value()},
                                      {QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}});
  if (nome.IsNull()) {
    if (editando) {
      codigo->Clear();
      descricao->Clear();
    }
    // RecusaComFoco is relied on not to return: the line after this block would otherwise write
    // the null name. Code and description are cleared before it for the same reason, as nothing
    // after it runs.
    RecusaComFoco(dbAlmoxarifado, QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! "));
  }
  if (editando) descricao->SetValue(nome);
}

void TF_Recepcao_Produto_Detalhe::dbDestinoExit(TObject*) {
  if (!MainTable) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("CODIGO_DESTINO"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO_DESTINO_RECEPCAO"));
  TField* id = MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"));
  // With neither text nor code there is nothing to check, and the description and identifier are
  // left untouched.
  if (Trim(dbDestino->Text()).isEmpty() && codigo->IsNull()) return;
  if (codigo->AsFloat() != 0) {
    const TextoSql& sql =
        permite_enderecar_camara == 1 ? recepcao_sql::kDestinoComCamara : recepcao_sql::kDestinoSemCamara;
    TQuery q;
    AbreConsulta(q, sql.Linhas(), {{QStringLiteral("CODIGO"), codigo->Value()}});
    // The three destination fields are emptied together before the refusal, so no description or
    // identifier outlives a rejected code. The reads further down need a row and depend on the
    // refusal ending the handler.
    if (q.IsEmpty()) {
      descricao->Clear();
      codigo->Clear();
      id->Clear();
      RecusaComFoco(dbDestino, QStringLiteral("Destino Inválido !"));
    }
    // The columns are read by position: description, code, identifier. Both destination statements
    // must keep that order.
    descricao->SetValue(q.Fields(0)->Value());
    codigo->SetValue(q.Fields(1)->Value());
    id->SetValue(q.Fields(2)->Value());
    return;
  }
  // Reached when the code is null or zero. Description and identifier belong to a code, so they go
  // before the text is judged.
  descricao->Clear();
  id->Clear();
  // Text without a usable code is refused unless the reception type is "M". For example, a typed
  // "0" gives code 0: under type "E" it warns and aborts, under type "M" the handler ends quietly
  // with the description and identifier cleared.
  if (!Trim(dbDestino->Text()).isEmpty() &&
      MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString() != QLatin1String("M")) {
    MensagemAviso(QStringLiteral("Obrigatório informar um destino para recepcionar Matéria-Prima!"));
    // The focus is set before Abort because Abort raises an exception and ends the handler.
    if (dbDestino->CanFocus()) dbDestino->SetFocus();
    Abort();
  }
}

// True only when the statement returns exactly 1. No row, a null or another number counts as a
// category without a weight range.
bool TF_Recepcao_Produto_Detalhe::CategoriaPorFaixaPeso(double CodigoCategoria) {
  const Variant v = ValorConsulta(recepcao_sql::kCategoriaPorFaixaPeso.Linhas(),
                                  {{QStringLiteral("CODIGO"), Variant(CodigoCategoria)}});
  return !v.IsNull() && v.AsInteger() == 1;
}

void TF_Recepcao_Produto_Detalhe::DBEditCategoriaExit(TObject*) {
  if (!MainTable) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("CODIGO_CATEGORIA"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO_CATEGORIA"));
  // Edit, colour and search button are switched together, so a locked product cannot be changed
  // through its search.
  auto produtoLivre = [&](bool on) {
    edProduto->SetEnabled(on);
    edProduto->SetColor(on ? clWindow : clBtnFace);
    B_Produto->SetEnabled(on);
  };
  if (codigo->AsFloat() != 0) {
    const Variant d = ValorConsulta(recepcao_sql::kDescricaoCategoria.Linhas(),
                                    {{QStringLiteral("CODIGO"), codigo->Value()}});
    if (MainTable && MainTable->Editing()) descricao->SetValue(d);
    // An unknown category only brings the message. The product controls keep the state the
    // previous category gave them.
    if (d.IsNull()) {
      MostrarMensagemPadrao(QStringLiteral("Categoria não localizada!"), 25, false);
    } else if (CategoriaPorFaixaPeso(codigo->AsFloat())) {
      // The product comes from the weight.
      produtoLivre(false);
      edProduto->SetText(QString());
      // Assigning the text does not fire the exit event, so the product's exit handler is called
      // by hand to process the now empty product.
      edProdutoExit(edProduto);
      peso_minimo = 0;
    } else {
      produtoLivre(true);
    }
  } else {
    // Without a category the product is chosen by the user, so a lock left by a weight-range
    // category is lifted.
    produtoLivre(true);
    if (MainTable && MainTable->Editing()) descricao->Clear();
  }
  // Each path ends here, including the unknown category, so focus moves on to the tare whenever
  // that edit can take it.
  if (edtTara->CanFocus()) edtTara->SetFocus();
}

void TF_Recepcao_Produto_Detalhe::DBEdit3Exit(TObject*) {
  if (!MainTable) return;
  TField* numero = MainTable->FieldByName(QStringLiteral("Número Nota Entrada"));
  if (numero->IsNull() || numero->AsString().isEmpty()) return;
  TQuery q;
  // The note is looked up by number and entity together; the number alone does not identify it
  // here.
  AbreConsulta(
      q,
      recepcao_sql::kNotaEntradaDaEntidade.Linhas(),
      {{QStringLiteral("NUMERO"), numero->Value()},
       {QStringLiteral("ENTIDADE"), MainTable->FieldByName(QStringLiteral("Código Entidade"))->Value()}});
  // A note that is not found raises no message and leaves the series as typed. Outside edit mode
  // the closed-note check is skipped as well, since its outcome is written to the record.
  if (q.IsEmpty() || !MainTable || !MainTable->Editing()) return;
  // All three conditions must hold for a refusal. With "F" and "O" but POSSUI_RECEPCAO_FISICA at
  // 0, the note is accepted and its series copied.
  if (q.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("F") &&
      q.FieldByName(QStringLiteral("RECEPCAO_FISICA"))->AsString() == QLatin1String("O") &&
      q.FieldByName(QStringLiteral("POSSUI_RECEPCAO_FISICA"))->AsInteger() == 1) {
    MensagemAviso(QStringLiteral("Documento Inválido! Nota Entrada informada já está Fechada! Verifique!"));
    numero->Clear();
    MainTable->FieldByName(QStringLiteral("Série"))->Clear();
    // The edits are blanked along with the fields, so the refused number and series are gone from
    // the screen when Abort ends the handler.
    DBEdit3->SetText(QString());
    DBEdit4->SetText(QString());
    Abort();
  }
  MainTable->FieldByName(QStringLiteral("Série"))->SetValue(q.FieldByName(QStringLiteral("SERIE"))->Value());
}

void TF_Recepcao_Produto_Detalhe::HabilitarNotaEntrada() {
  // Reception types other than "E" leave the controls exactly as they were.
  if (!MainTable || MainTable->FieldByName(QStringLiteral("Tipo Recepção"))->AsString() != QLatin1String("E")) return;
  // A closed item query counts as having no items, which puts the form in its most permissive
  // state.
  const bool semItens = !Q_Item_Recepcao_Produto->Active() || Q_Item_Recepcao_Produto->IsEmpty();
  const QString forma = MainTable->FieldByName(QStringLiteral("Forma Entrada"))->AsString();
  // The reception is open only while both closing columns are null; either one filled in is enough
  // to count it as closed.
  const bool aberto = MainTable->FieldByName(QStringLiteral("USUARIO_ENCERRAMENTO"))->IsNull() &&
                      MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
  auto aplica = [&](bool editavel, bool radio) {
    for (TEdit* e : {static_cast<TEdit*>(DBEdit3), static_cast<TEdit*>(DBEdit4)}) {
      e->SetReadOnly(!editavel);
      e->SetColor(editavel ? clWindow : clBtnFace);
    }
    btnNota->SetEnabled(editavel);
    rgTipoDocumento->SetEnabled(radio);
  };
  // Without items everything is editable, whatever the entry form or closing data. With items, an
  // open "B" stays fully editable, an open "L" keeps the note but fixes the document type, and the
  // rest, such as a closed "L", locks both.
  if (semItens || (forma == QLatin1String("B") && aberto))
    aplica(true, true);
  else if (forma == QLatin1String("L") && aberto)
    aplica(true, false);
  else
    aplica(false, false);
}

void TF_Recepcao_Produto_Detalhe::ValidaNumeroNotaTransferencia(const TChecagemDigitada* lida) {
  // The rule that items and record share one note number applies to entry form "L" alone.
  if (!MainTable || rgFormaEntrada->Value() != QLatin1String("L")) return;
  // When the caller already holds the result of a combined read, its note number is used and no
  // query runs; a null pointer makes the method ask the database itself.
  const Variant numero =
      lida ? lida->notaEntrada
           : ValorConsulta(
                 recepcao_sql::kNotaEntradaDosItens.Linhas(),
                 {{QStringLiteral("ID"), MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->Value()}});
  // The numbers are compared as text. Null means no item has fixed a number yet, so the check
  // passes. With items under 123, a record showing 123 passes, while 124 or a blank one is
  // refused.
  if (numero.IsNull() || numero.AsString() == MainTable->FieldByName(QStringLiteral("Número Nota Entrada"))->AsString())
    return;
  MensagemErro(QStringLiteral("Atenção! Itens foram recepcionados com o número de documento ") + numero.AsString() +
               QStringLiteral(" ! Somente será permitido recepcionar com este número de documento!"));
  // The barcode is emptied and focused again before Abort, so the next reading does not append to
  // the refused one. Abort also stops the caller's remaining steps unless it catches the
  // exception.
  edtCodBar->SetText(QString());
  if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
  Abort();
}

bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(double seqRomaneio) {
  TQuery q;
  for (const QString& linha : recepcao_sql::kExisteRomaneio.Linhas()) q.SQL.Add(linha);
  q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsFloat(seqRomaneio);
  q.Open();
  return !q.IsEmpty();
}

// Takes the number as typed and passes it to the numeric overload. Text that cannot be read as a
// number is reported as nonexistent, without a query.
bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(const QString& numero) {
  double valor = 0;
  if (!TryStrToFloat(Trim(numero), valor)) return false;
  return ExisteRomaneio(valor);
}

void TF_Recepcao_Produto_Detalhe::dbRomaneioExit(TObject*) {
  const QString numero = Trim(dbRomaneio->Text());
  // A blank edit is accepted. An unknown number brings a warning, and nothing in this handler
  // clears it.
  if (!numero.isEmpty() && !ExisteRomaneio(numero))
    CaixaAdvertencia(QStringLiteral("O documento(Romaneio ") + numero + QStringLiteral(") informado não existe!"));
}

void TF_Recepcao_Produto_Detalhe::dbOvExportacaoExit(TObject*) {
  const QString texto = Trim(dbOvExportacao->Text());
  if (texto.isEmpty()) return;
  const Variant numero = NumeroDigitado(texto);
  // Text that is no number skips the query and ends in the same warning as an order that does not
  // exist.
  const Variant v = numero.IsNull() ? Variant::Null()
                                    : ValorConsulta(recepcao_sql::kExisteOrdemVenda.Linhas(),
                                                    {{QStringLiteral("ID"), numero}});
  if (v.IsNull()) CaixaAdvertencia(QStringLiteral("Ordem Venda de Exportação não encontrada!"));
}

void TF_Recepcao_Produto_Detalhe::dbPedLocalExit(TObject*) {
  const QString texto = Trim(dbPedLocal->Text());
  if (texto.isEmpty()) return;
  const Variant numero = NumeroDigitado(texto);
  // The edit is checked as the order's sequence, the value btnPedLocalClick stores, and not as the
  // order number shown in the search.
  const Variant v = numero.IsNull() ? Variant::Null()
                                    : ValorConsulta(recepcao_sql::kExistePedido.Linhas(),
                                                    {{QStringLiteral("SEQ"), numero}});
  if (v.IsNull()) CaixaAdvertencia(QStringLiteral("Pedido Exportação Local não encontrado!"));
}

void TF_Recepcao_Produto_Detalhe::ckbPedidoVendaClick(TObject*) {
  const bool encerrou = Lista() && Lista()->Encerrou;
  // The sales order can be edited only while the box is ticked and the reception has not ended.
  // Without a list it counts as not ended.
  const bool livre = !encerrou && ckbPedidoVenda->Checked();
  edtPedidoVenda->SetReadOnly(!livre);
  edtPedidoVenda->SetColor(livre ? clWindow : clBtnFace);
  btnPedidoVenda->SetEnabled(livre);
  // Unticking drops the stored order, but not on an ended reception, which keeps its order. A
  // column that is already null is left alone, so the record is not changed for nothing.
  if (!encerrou && !ckbPedidoVenda->Checked() && MainTable && MainTable->Editing() &&
      !MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_VENDA"))->IsNull())
    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_VENDA"))->Clear();
}

void TF_Recepcao_Produto_Detalhe::edtPedidoVendaExit(TObject*) {
  if (!MainTable) return;
  const QString texto = Trim(edtPedidoVenda->Text());
  const Variant seq = NumeroDigitado(texto);
  const Variant razao =
      seq.IsNull() ? Variant::Null()
                   : ValorConsulta(recepcao_sql::kClientePedidoVenda.Linhas(),
                                   {{QStringLiteral("SEQ"), seq}, {QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}});
  // A null customer is written too, so the name of the previous order disappears. The warning
  // below also needs some text, so leaving the edit blank simply empties the description.
  if (MainTable && MainTable->Editing()) MainTable->FieldByName(QStringLiteral("DESCRICAO_PEDIDO_VENDA"))->SetValue(razao);
  if (razao.IsNull() && !texto.isEmpty()) CaixaAdvertencia(QStringLiteral("Pedido Venda não encontrado!"));
}

void TF_Recepcao_Produto_Detalhe::habilitaPesagemBalancao() {
  // Weighing needs both an enabled plate edit and the parameter that asks for the plate. When
  // either is missing, only the three controls are hidden: the plate edit keeps its read-only
  // state and colour.
  const bool pesagem = dbPlaca->Enabled() && ParametroLigado(Lista(), ParametroRecepcao::SolicitaPlaca);
  for (TControl* c : {static_cast<TControl*>(lblPesagem), static_cast<TControl*>(edtPesagem),
                      static_cast<TControl*>(btnPesagem)})
    c->SetVisible(pesagem);
  // The plate then comes from the weighing.
  if (pesagem) {
    dbPlaca->SetReadOnly(true);
    dbPlaca->SetColor(clBtnFace);
  }
}

void TF_Recepcao_Produto_Detalhe::edtPesagemExit(TObject*) {
  if (!MainTable || !ParametroLigado(Lista(), ParametroRecepcao::SolicitaPlaca)) return;
  TField* placa = MainTable->FieldByName(QStringLiteral("PLACA_VEICULO"));
  TField* id = MainTable->FieldByName(QStringLiteral("ID_PESAGEM"));
  const bool editando = MainTable && MainTable->Editing();
  // The plate is derived from the weighing, so a null, zero or negative identifier empties it too.
  // This happens only with the parameter on; with it off, a typed plate is untouched.
  if (id->AsFloat() <= 0) {
    if (editando) placa->Clear();
    return;
  }
  TQuery q;
  AbreConsulta(q,
               recepcao_sql::kPesagemDaEmpresa.Linhas(),
               {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}, {QStringLiteral("ID"), id->Value()}});
  // An unknown weighing loses the plate but keeps its identifier, so the user sees what was typed.
  // The handler returns normally after the message, without forcing the focus back.
  if (q.IsEmpty()) {
    if (editando) placa->Clear();
    MensagemErro(QStringLiteral("ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique."));
    return;
  }
  // A cancelled weighing is treated more strictly than an unknown one: the identifier is cleared
  // as well and the edit is refused. The plate assignment below relies on that refusal not
  // returning.
  if (q.FieldByName(QStringLiteral("CANCELADO"))->AsInteger() == 1) {
    if (editando) {
      placa->Clear();
      id->Clear();
    }
    RecusaComFoco(edtPesagem, QStringLiteral("ATENÇÃO! Pesagem Balanção informada foi Cancelada."));
  }
  if (editando) placa->SetValue(q.FieldByName(QStringLiteral("PLACA"))->Value());
}

void TF_Recepcao_Produto_Detalhe::dbProcedenciaExit(TObject*) {
  if (!MainTable) return;
  TField* id = MainTable->FieldByName(QStringLiteral("ID_DESTINO_ABATE"));
  TField* procedencia = MainTable->FieldByName(QStringLiteral("PROCEDENCIA"));
  const bool editando = MainTable && MainTable->Editing();
  // An identifier of zero means no origin and is turned into null, so the record does not store 0
  // as a reference.
  if (id->AsFloat() == 0) {
    if (editando) {
      id->Clear();
      procedencia->Clear();
    }
    return;
  }
  const Variant d = ValorConsulta(recepcao_sql::kDescricaoProcedencia.Linhas(),
                                  {{QStringLiteral("ID"), id->Value()}});
  if (d.IsNull()) {
    if (editando) {
      id->Clear();
      procedencia->Clear();
    }
    // Ends the handler, so the null description is not written below. Both fields were cleared
    // first, provided the table was in edit mode.
    RecusaComFoco(dbProcedencia, QStringLiteral("Habilitação não cadastrada ou inativa!"));
  }
  if (editando) procedencia->SetValue(d);
}

namespace {
// The description behind an identifier edit: "< Nenhum >" when blank; the
// standard message when the identifier (a pasted text included) is unknown.
// `lida`, when given, answers an identifier it has read already.
void ConsultaDescricao(TEdit* edit, TLabel* rotulo, const QStringList& sql, const TValoresConsulta& extra,
                       const QString& naoEncontrado,
                       const std::function<bool(const Variant& id, Variant& descricao)>& lida = {}) {
  const QString texto = Trim(edit->Text());
  if (texto.isEmpty()) {
    rotulo->SetCaption(QStringLiteral("< Nenhum >"));
    return;
  }
  const Variant id = NumeroDigitado(texto);
  Variant d = Variant::Null();
  // The query runs only for a readable number that lida did not answer. If lida returns true, its
  // description is final, even a null one, which then counts as not found. Text such as "abc"
  // skips both and goes straight to the message.
  if (!id.IsNull() && !(lida && lida(id, d))) {
    // The caller's values are copied because extra is const; the identifier is then added under
    // the name ID, which each statement passed in must use.
    TValoresConsulta valores = extra;
    valores.emplace_back(QStringLiteral("ID"), id);
    d = ValorConsulta(sql, valores);
  }
  // An unknown identifier blanks the caption before the message appears, so the previous
  // description is not shown beside it.
  rotulo->SetCaption(d.IsNull() ? QString() : d.AsString());
  if (d.IsNull()) MostrarMensagemPadrao(naoEncontrado, 25, false);
}
}  // namespace

// Leaving the edit has no earlier read to draw on, so a null pointer is passed and the description
// comes from the database.
void TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaExit(TObject*) { DescreveLayoutEtiqueta(nullptr); }

void TF_Recepcao_Produto_Detalhe::DescreveLayoutEtiqueta(const conferencia_caixa::TEtiquetaLida* lida) {
  // With a lida, the lambda keeps only its pointer, which is enough because it is used within this
  // call. Without one, an empty function is passed, which ConsultaDescricao tests before calling.
  ConsultaDescricao(edtLayoutEtiqueta, txtEtiqueta,
                    recepcao_sql::kDescricaoLayoutEtiqueta.Linhas(),
                    {{QStringLiteral("EMPRESA"), ConsultaEmpresa(*this)}},
                    QStringLiteral("Layout Etiqueta informado não encontrado!"),
                    lida ? std::function<bool(const Variant&, Variant&)>(
                               [lida](const Variant& id, Variant& d) { return lida->Descricao(id, d); })
                         : std::function<bool(const Variant&, Variant&)>());
}

void TF_Recepcao_Produto_Detalhe::edtIdiomaExit(TObject*) {
  // Languages are not tied to a company, so ID is the only value bound.
  ConsultaDescricao(edtIdioma, lblDescIdioma, recepcao_sql::kDescricaoIdioma.Linhas(),
                    {}, QStringLiteral("Idioma informado não encontrado!"));
}
