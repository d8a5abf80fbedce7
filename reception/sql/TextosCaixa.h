#pragma once
// Every statement of a box's way through the reception: its lookup and check,
// its recording and the write path the detail forms share, and its reversal,
// as whole literal lines, program numbers included (framework/TextoSql.h says
// how they are written). A statement that grows with a condition is given as
// its pieces, which the caller puts together in the order told here.

#include "framework/TextoSql.h"

namespace recepcao_sql {

// ---- the box lookup ----

// The box lookup (--PRG #315 as "/*PRG #315*/"): the inbound lots of a box
// number whose header, if any, is the company's, and its expected boxes for
// the company, one row each, with the state counters summed per source (TIPO)
// and the product's columns; the first row decides (:NUMERO_CAIXA,
// :CODIGO_EMPRESA, :TRANSFERENCIA 1 puts the expected box first).
extern const TextoSql kLocalizaCaixa;
// The products of a company whose left-padded EAN is LIKE :PADRAO (escaped by
// "\"), of code :CODIGO_PRODUTO (0: any): SEQUENCIAL_PRODUTO, CODIGO_PRODUTO,
// MOVIMENTACAO_PRODUCAO (:CODIGO_EMPRESA).
extern const TextoSql kProdutoPorEanDaEmpresa;

// The header's warehouse and destination in one row, with the label's product
// and layouts and the document's expected box when they are asked: first
// kAlmoxarifadoDestino (a station that addresses no cold room) or
// kAlmoxarifadoDestinoCamara, its columns ALMOXARIFADO and DESTINO
// (:ALMOXARIFADO, :EMPRESA, :DESTINO); then kColunasEtiqueta (PRODUTO,
// FORMA_MOVIMENTACAO, ORIGEM, VALIDA_PALLETIZACAO_EXPEDICAO, IDIOMA and
// DESCRICAO0..2) and kColunasEsperada (ESPERADA, ESPERADA_RECEBIDA), each when
// asked; then the tables: kDeEtiqueta (:PRODUTO, :IDIOMA, :LAYOUT0..2,
// :EMPRESA_LAYOUT) and the document's `de` (or its `maisDe` after
// kDeEtiqueta; :NUMERO_CAIXA, :DOCUMENTO), else kDeDual.
extern const TextoSql kAlmoxarifadoDestino;
extern const TextoSql kAlmoxarifadoDestinoCamara;
extern const TextoSql kColunasEtiqueta;
extern const TextoSql kColunasEsperada;
extern const TextoSql kDeDual;
extern const TextoSql kDeEtiqueta;

// The expected boxes of a box number on one kind of document.
struct TEsperadaDocumento {
  // Every expected box of the number on the document, in id order, with
  // CODIGO_PRODUTO, PESO, QUANTIDADE and RECEBIDA ("/*PRG #315*/";
  // :NUMERO_CAIXA, :DOCUMENTO).
  TextoSql caixas;
  // The first one's id as the table ES of the warehouse statement (column
  // ESPERADA), as its first table or after another.
  TextoSql de;
  TextoSql maisDe;
};
// A shipping list ("R"), an order ("P") and an invoice ("N").
extern const TEsperadaDocumento kEsperadaRomaneio;
extern const TEsperadaDocumento kEsperadaPedido;
extern const TEsperadaDocumento kEsperadaNota;

// ---- the traced piece ----

// The map row of a piece of the header (:ID, :SEQUENCIA, :BANDA, :DATA the
// slaughter day, :PRODUTO): ID_RECEPCAO_ITEM_RASTREADO.
extern const TextoSql kMapaDaPeca;
// How many boxes of the header hold that piece of that slaughter day (:ID,
// :SEQUENCIA, :BANDA, :PRODUTO, :DATA).
extern const TextoSql kPecaRecebida;
// The same map row for the product's code (:ID, :SEQUENCIA, :BANDA, :CODIGO,
// :DATA).
extern const TextoSql kMapaDaPecaPorCodigo;
// The boxes of the header that hold the piece of the product's code, per
// slaughter day in date order: DATA_ABATE, CAIXAS (:ID, :SEQUENCIA, :BANDA,
// :CODIGO).
extern const TextoSql kPecasRecebidasPorCodigo;

// ---- the supplier label ----

// The layout rows of the entity's supplier for one barcode length, a field's
// rows in a fixed order, with PERMITE_LEITURA_ETQ_REPETIDA ("/*PRG #315*/";
// :CODIGO_ENTIDADE, :TAMANHO, :CAMPO null for every field).
extern const TextoSql kLayoutEtiquetaFornecedor;
// The products the supplier's material code names for the entity: CODIGO_PRODUTO,
// SEQUENCIAL_PRODUTO, DIAS_VALIDADE, PESO_BRUTO ("/*PRG #315*/";
// :CODIGO_ENTIDADE, :CODIGO_MATERIAL_FORNECEDOR).
extern const TextoSql kProdutoDoMaterialFornecedor;
// The header that read a supplier label first: ID_RECEPCAO_PRODUTO
// ("/*PRG #315*/"; :ETIQUETA_FORNECEDOR).
extern const TextoSql kEtiquetaFornecedorLida;
// No row, only the column ETIQUETA_FORNECEDOR of the box rows, for its width.
extern const TextoSql kTamanhoEtiquetaFornecedor;

// ---- the barcode layout ----

// The header's closing date beside the layout rows of a barcode length (one
// row with nulls when it has none): DATA_ENCERRAMENTO, ITEM,
// COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS (:CAMPO_CHAVE, :ID_RECEPCAO_PRODUTO).
extern const TextoSql kLayoutDoCabecalho;
// The layout rows of a barcode length, in id order (:CAMPO_CHAVE), and the
// same for one field (:COLUNA_RELACIONADA).
extern const TextoSql kParametroCodigoBarras;
extern const TextoSql kParametroCodigoBarrasDaColuna;

// ---- the recording and the write path the forms share ----

// The product's tares by its code: classification, hook-rack switch and tares,
// packaging, TARA_TOTAL and TARA_EMBALAGEM of :CAIXAS boxes of :PECAS pieces
// ("/*PRG #315*/"; :CODIGO_PRODUTO).
extern const TextoSql kTarasProduto;
// The company's first hanging line (:EMPRESA).
extern const TextoSql kLinhaGancheira;
// The warehouse address of a destination (:DESTINO).
extern const TextoSql kEnderecoDoDestino;
// Writes a hook rack (:ID, :PRODUTO, :ENDERECO, :LINHA, :DATA, :USUARIO).
extern const TextoSql kCriaGancheira;
// The product's own warehouse when the company has it active
// ("/*PRG #315*/"; :SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA).
extern const TextoSql kAlmoxarifadoAtivoDoProduto;
// The box rows' table lock a recording takes, and the one a closing takes.
extern const TextoSql kTravaItensRowExclusive;
extern const TextoSql kTravaItensShare;
// The header lock's read: kTravaCabecalho (DATA_ENCERRAMENTO, TOMADA the
// expected box :ID_ESPERADA taken), then for a first box kRepetidaPorNumero or
// kRepetidaPorProduto (REPETIDA; :NUMERO_CAIXA, :PRODUTO), then
// kProximoIdItem (ID_ITEM) when no row is locked, then kDoCabecalho or
// kDoCabecalhoTravado (FOR UPDATE; :ID_RECEPCAO_PRODUTO).
extern const TextoSql kTravaCabecalho;
extern const TextoSql kRepetidaPorNumero;
extern const TextoSql kRepetidaPorProduto;
extern const TextoSql kProximoIdItem;
extern const TextoSql kDoCabecalho;
extern const TextoSql kDoCabecalhoTravado;
// Writes a box row, every column a bind of its name (the user is USER).
extern const TextoSql kLinhaCaixa;
// How many box rows have the id (:ID_ITEM_RECEPCAO_PRODUTO).
extern const TextoSql kCaixaGravada;
// The next box number of the sequence is the entry side's
// (TextosEntrada.h: kProximoNumeroCaixa).
// How many boxes of the header's product have the number
// (:ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO, :NUMERO_CAIXA).
extern const TextoSql kCaixaNoCabecalho;
// Sets the piece count of a rack's boxes (:QUANTIDADE, :ID_GANCHEIRA).
extern const TextoSql kPecasDaGancheira;
// A box row's inbound lot for its label: ID_LOTE_ENTRADA, NUMERO_CAIXA,
// ID_IDIOMA (:ID_ITEM_RECEPCAO_PRODUTO).
extern const TextoSql kLoteDaCaixa;
// A recorded box's inbound lot, as automatic palletizing reads it
// ("--PRG #315"; :ID_ITEM_RECEPCAO_PRODUTO).
extern const TextoSql kCaixaRecepcionada;
// A box row's number (:ID).
extern const TextoSql kNumeroDaCaixa;
// The reception pallet while it stands unaddressed, with its box count,
// minimum and places left (:ID_PALLET).
extern const TextoSql kPalletRecepcao;
// The products a product may share a pallet with, in id order (:SEQUENCIAL_PRODUTO).
extern const TextoSql kProdutoSimilarPallet;
// Puts a lot on a pallet (:P_ID_PALLET, :P_ID_CAMARA, :P_ID_LOTE_ENTRADA).
extern const TextoSql kAdicionaCaixaPallet;

// ---- the reversal of a box ----

// The pallet rule of a box row: its pallet's SITUACAO, ID_PALLET and
// EXISTE_PALLET_POSTERIOR ("/*PRG #316*/"; :ID_ITEM_RECEPCAO_PRODUTO).
extern const TextoSql kRegraPalletDoItem;
// The same for every box of a rack, by ID_ITEM_RECEPCAO_PRODUTO, a box without
// a pallet with nulls ("/*PRG #316*/"; :ID_GANCHEIRA).
extern const TextoSql kRegraPalletDaGancheira;
// Reopens a closed pallet (:ID_PALLET).
extern const TextoSql kReabrePallet;
// The savepoint a reversal runs under, and the way back to it.
extern const TextoSql kMarcaEstorno;
extern const TextoSql kVoltaEstorno;
// The removal block of a box ("/*PRG #316*/"): an export box's order lot goes
// with its order item brought up to date, the box's first tag is freed and
// the row deleted (:ID_ITEM_RECEPCAO_PRODUTO); the rack's form also dismantles
// the rack with its last box (:ID_GANCHEIRA).
extern const TextoSql kEstornaCaixa;
extern const TextoSql kEstornaCaixaDaGancheira;

}  // namespace recepcao_sql
