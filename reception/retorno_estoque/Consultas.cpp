// The stock-return form's header lookups: the search of each reference field
// and its exit check, and the document rule (a fiscal document of the entity
// in the state the reception parameter asks for). Every typed value reaches
// the database bound, never pasted into a statement.

#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include "framework/U_KESTO.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/sql/TextosCabecalho.h"
#include "reception/sql/TextosRetornoEstoque.h"

using namespace recepcao_produto;

// Fills the header by two routes: a button opens a search whose callback stores the chosen key,
// and leaving the field turns that key, chosen or typed, into the values that depend on it. Those
// values go to MainTable, except the language, which lives in its edit and label alone. Strictness
// differs by field: an unknown document, warehouse or destination is refused with the focus sent
// back, an unknown language only warns, and an entity code that is no number just loses its name.
// The document check depends on the entity, so the entity has to be filled in first.
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnEntidadeClick(TObject*) {
  if (!btnEntidade->Enabled()) return;
  PesquisaCampo(
      MainTable, edtEntidade,
      recepcao_sql::kPesquisaEntidadeRetorno.Linhas(),
      2, 1, 3, {}, [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("Código Entidade"))->SetValue(v); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtEntidadeExit(TObject*) {
  // A header that is only being browsed keeps its stored name; the lookup runs only while the
  // record is being edited.
  if (!MainTable || !MainTable->Editing()) return;
  const Variant codigo = NumeroDigitado(CampoCabecalho("Código Entidade"));
  // A blank or non-numeric code skips the database and gives a null name, so the name of a
  // previously entered entity does not stay beside the new code.
  const Variant nome = codigo.IsNull() ? Variant::Null()
                                       : BuscaValorCampo(QStringLiteral("KESTO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                                         QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo);
  MainTable->FieldByName(QStringLiteral("Nome Entidade"))->SetValue(nome);
}

// The search is limited to one entity's documents, so without a readable entity code it is refused
// and the focus goes to the entity field.
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnNumeroDocumentoClick(TObject*) {
  if (!btnNumeroDocumento->Enabled()) return;
  const Variant entidade = NumeroDigitado(CampoCabecalho("Código Entidade"));
  if (entidade.IsNull())
    RecusaComFoco(edtEntidade, QStringLiteral("Atenção! É necessário infiormar uma Entidade. Por favor verifique."));
  // The search lists valid documents, whatever the reception parameter says.
  PesquisaCampo(MainTable, edtNumeroDocumento, recepcao_sql::kPesquisaDocumentoEntidade.Linhas(), 1, 1, 3,
                {{QStringLiteral("CODIGO_ENTIDADE"), entidade}},
                [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("NOTA_SAIDA"))->SetValue(v); });
}

// The check runs even when the header is not being edited, so a stored number can be refused too;
// only the copying of the document's data needs edit mode. A blank number is accepted and leaves
// the series and sequence as they are.
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtNumeroDocumentoExit(TObject*) {
  if (!MainTable) return;
  const QString numero = Trim(CampoCabecalho("NOTA_SAIDA"));
  if (numero.isEmpty()) return;
  const bool exige = ParametroLigado(Lista(), ParametroRecepcao::ExigeRecepcaoCancelamento);
  // The entity's document in the state the reception parameter asks for
  // (authorized or denied, else cancelled); a text that is no number names no
  // document.
  const Variant valor = NumeroDigitado(numero);
  // Declared outside the condition because the refusal test and the copying below both use it.
  // When the text is no number it stays unopened, and the refusal tests valor first so that the
  // query is not asked.
  TQuery q;
  if (!valor.IsNull()) {
    // The same flag picks the statement here and the wording of the refusal below; change both
    // together, or the message will name a state that was not the one searched.
    const TextoSql& sql = exige ? recepcao_sql::kDocumentoEntidadeValido : recepcao_sql::kDocumentoEntidadeCancelado;
    AbreConsulta(q, sql.Linhas(),
                 {{QStringLiteral("CODIGO_ENTIDADE"), NumeroDigitado(CampoCabecalho("Código Entidade"))},
                  {QStringLiteral("NOTA_SAIDA"), valor}});
  }
  // A number no document of the entity answers is refused, with the state the
  // document must be in.
  if (valor.IsNull() || q.IsEmpty())
    RecusaComFoco(edtNumeroDocumento, QStringLiteral("Documento Fiscal ") + numero +
                                          (exige ? QStringLiteral(", não localizado. O Documento deverá estar "
                                                                       "Autorizado ou Denegado.")
                                                      : QStringLiteral(", não localizado. O Documento deverá estar "
                                                                       "Cancelado.")));
  // The document's series and sequence go to the header only while it is
  // edited.
  if (!MainTable || !MainTable->Editing()) return;
  // Reaching this point means a document was found: the code relies on the refusal above not
  // returning, since q has no row to read otherwise. One series value feeds both series fields.
  const Variant serie = q.FieldByName(QStringLiteral("SERIE"))->Value();
  MainTable->FieldByName(QStringLiteral("SERIE_NOTA_SAIDA"))->SetValue(serie);
  MainTable->FieldByName(QStringLiteral("Série"))->SetValue(serie);
  MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->SetValue(q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value());
  MainTable->FieldByName(QStringLiteral("Número Nota Entrada"))->SetValue(q.FieldByName(QStringLiteral("NOTA_SAIDA"))->Value());
  MainTable->FieldByName(QStringLiteral("DOCUMENTO"))->SetAsString(q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnAlmoxarifadoClick(TObject*) {
  if (!btnAlmoxarifado->Enabled()) return;
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : RetornaEmpresaAtual();
  PesquisaCampo(MainTable, edtAlmoxarifado,
                recepcao_sql::kPesquisaAlmoxarifado.Linhas(),
                2, 1, 3, {{QStringLiteral("EMPRESA"), empresa}},
                [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("Código Almoxarifado"))->SetValue(v); });
}

// The box check also calls this directly after storing a product's warehouse, and puts the header
// in edit mode first because this handler does nothing otherwise. A refusal here can therefore
// come up while a box is being read, not only when the clerk leaves the field.
void TF_RecepcaoProdutoDetalheRetornoEstoque::edtAlmoxarifadoExit(TObject*) {
  if (!MainTable || !MainTable->Editing()) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("Código Almoxarifado"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("Descrição Almoxarifado"));
  // Blank is a valid choice and only clears the description. A typed 0 is not blank here: it is
  // looked up like any other code, unlike in the destination field.
  if (Trim(codigo->AsString()).isEmpty()) {
    descricao->Clear();
    return;
  }
  // The company must be obtained as in the search button, or a warehouse picked from the list
  // could be refused on exit.
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : RetornaEmpresaAtual();
  const Variant numero = NumeroDigitado(codigo->AsString());
  const Variant nome =
      numero.IsNull() ? Variant::Null()
                      : ValorConsulta(recepcao_sql::kNomeAlmoxarifado.Linhas(),
                                      {{QStringLiteral("CODIGO"), numero}, {QStringLiteral("EMPRESA"), empresa}});
  // Both fields are cleared before the refusal, because nothing after it would run and the header
  // would keep a code that has no warehouse.
  if (nome.IsNull()) {
    codigo->Clear();
    descricao->Clear();
    RecusaComFoco(edtAlmoxarifado, QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! "));
  }
  descricao->SetValue(nome);
}

// The choice of statement follows vPermiteEnderecarCamara, which is set when the form is shown;
// the exit check branches on the same flag, so the list and the check stay paired.
void TF_RecepcaoProdutoDetalheRetornoEstoque::btnDestinoClick(TObject*) {
  if (!btnDestino->Enabled()) return;
  PesquisaCampo(MainTable, edtDestino,
                (vPermiteEnderecarCamara ? recepcao_sql::kPesquisaDestinoCamara : recepcao_sql::kPesquisaDestino)
                    .Linhas(),
                2, 1, 3, {}, [this](const Variant& v) { MainTable->FieldByName(QStringLiteral("CODIGO_DESTINO"))->SetValue(v); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtDestinoExit(TObject*) {
  if (!MainTable) return;
  TField* codigo = MainTable->FieldByName(QStringLiteral("CODIGO_DESTINO"));
  TField* descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO_DESTINO_RECEPCAO"));
  TField* id = MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"));
  const QString texto = Trim(codigo->AsString());
  const Variant numero = NumeroDigitado(texto);
  // Both an empty text and a zero mean no destination: typing 0 clears the description and the id
  // without a message, and leaves the 0 in the code field.
  if (texto.isEmpty() || (!numero.IsNull() && numero.AsDouble() == 0)) {
    descricao->Clear();
    id->Clear();
    return;
  }
  TQuery q;
  if (!numero.IsNull())
    AbreConsulta(q,
                 (vPermiteEnderecarCamara ? recepcao_sql::kDestinoAtivoCamara : recepcao_sql::kDestinoAtivo).Linhas(),
                 {{QStringLiteral("CODIGO"), numero}});
  // Text that is no number and a number without a row end alike. All three fields are emptied
  // first, so the id of an earlier destination cannot outlive its code.
  if (numero.IsNull() || q.IsEmpty()) {
    descricao->Clear();
    codigo->Clear();
    id->Clear();
    RecusaComFoco(edtDestino, QStringLiteral("ATENÇÃO! Destino não localizado. Por favor verifique."));
  }
  descricao->SetValue(q.FieldByName(QStringLiteral("DESCRICAO"))->Value());
  codigo->SetValue(q.FieldByName(QStringLiteral("CODIGO_DESTINO"))->Value());
  // The id, not the typed code, is what creating a hook rack reads from the header, so it must
  // change together with the code.
  id->SetValue(q.FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->Value());
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::btnIdiomaClick(TObject*) {
  if (!btnIdioma->Enabled()) return;
  // No dataset is passed, because the language is not a header field: the choice goes into the
  // edit, and reading a box takes its text from there.
  PesquisaCampo(nullptr, edtIdioma,
                recepcao_sql::kPesquisaIdioma.Linhas(), 2, 1, 1, {},
                [this](const Variant& v) { edtIdioma->SetText(v.AsString()); });
}

void TF_RecepcaoProdutoDetalheRetornoEstoque::edtIdiomaExit(TObject*) {
  const QString codigo = Trim(edtIdioma->Text());
  if (codigo.isEmpty()) {
    lblIdioma->SetCaption(QStringLiteral("< Nenhum >"));
    return;
  }
  const Variant numero = NumeroDigitado(codigo);
  const Variant descricao =
      numero.IsNull() ? Variant::Null()
                      : ValorConsulta(recepcao_sql::kDescricaoIdioma.Linhas(),
                                      {{QStringLiteral("ID"), numero}});
  // An unknown language does not hold the clerk in the field. The label returns to none while the
  // typed text stays in the edit, so a box read afterwards still receives that text.
  if (descricao.IsNull()) {
    lblIdioma->SetCaption(QStringLiteral("< Nenhum >"));
    MostrarMensagemExpedicao(QStringLiteral("Idioma informado não encontrado!"), 25);
    return;
  }
  lblIdioma->SetCaption(descricao.AsString());
}
