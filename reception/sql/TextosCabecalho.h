#pragma once
// The reception detail form's statements: its set-up queries, the header's
// searches and exit checks with the document rules, the item grids, the
// material entries and the received-items dialogs, as whole literal lines
// (framework/TextoSql.h says how they are written). Every value is a bind.

#include "framework/TextoSql.h"

namespace recepcao_sql {

// ---- the form's set-up ----

// The connected user's weighing and reversal rights (:USERNAME), one row of KESTO_RH.FUNCIONARIO.
extern const TextoSql kDireitosFuncionario;
// The company's trolley and hook-rack tares, automatic message and hook-rack layout (:CODIGO_EMPRESA).
extern const TextoSql kParametrosTara;
// The station's scale and reader row of KESTO_PCP.PARAMETRO_BALANCA (:ESTACAO, :CODIGO_EMPRESA).
extern const TextoSql kParametroBalancaEstacao;
// The station's scales, the default one first (:CODIGO_EMPRESA, :ESTACAO).
extern const TextoSql kBalancasEstacao;
// The company's homogeneous-pallet layout with its ATIVO (:CODIGO_EMPRESA).
extern const TextoSql kLayoutPalletHomogeneo;
// The printer-graphic packages of the layouts under key 33 of the key list; no binds.
extern const TextoSql kPacotesGrf;

// ---- the header's searches (lists for the search dialog) ----

// The company's orders, newest first (:EMPRESA); the second only those whose shipping list is open for
// storage shipping ("A", not shipped, situation "A").
extern const TextoSql kPesquisaPedidosEmpresa;
extern const TextoSql kPesquisaPedidosVendaEmpresa;
// The SEQUENCIAL_PEDIDO of the company's order with that number (:EMPRESA, :NUMERO).
extern const TextoSql kSequencialPedidoPorNumero;
// Entities of types 1 and 3; the second only those linked to a storage warehouse (storage returns). No binds.
extern const TextoSql kPesquisaEntidade;
extern const TextoSql kPesquisaEntidadeArmazem;
// The invoiced orders of the client under key 0 of the key list; no binds.
extern const TextoSql kPesquisaPedidoFaturado;
// The approved, open purchase orders of the supplier under key 0 of the key list, with their ROWID; no binds.
extern const TextoSql kPesquisaOrdemCompra;
// Year and number of the purchase order at that row (:LINHA, a ROWID).
extern const TextoSql kOrdemCompraPorLinha;
// The entry invoices of the entity as supplier, or as client when the invoice has no supplier (:ENTIDADE).
extern const TextoSql kPesquisaNotaEntrada;
// The company's warehouses (:EMPRESA).
extern const TextoSql kPesquisaAlmoxarifado;
// The carriers; no binds.
extern const TextoSql kPesquisaTransportadora;
// The active reception destinations with a cold room, and those without one; no binds.
extern const TextoSql kPesquisaDestinoComCamara;
extern const TextoSql kPesquisaDestinoSemCamara;
// The shipping lists of transfers and local ones, newest first; no binds.
extern const TextoSql kPesquisaRomaneio;
// The export sales orders with their destination; no binds.
extern const TextoSql kPesquisaOrdemVenda;
// The company's uncancelled truck weighings of the last three days, newest first (:EMPRESA).
extern const TextoSql kPesquisaPesagem;
// The active origin plants (TIPO_DESTINO "P"); no binds.
extern const TextoSql kPesquisaProcedencia;
// The reception categories; no binds.
extern const TextoSql kPesquisaCategoria;
// The company's active label layouts (:EMPRESA).
extern const TextoSql kPesquisaLayoutEtiqueta;
// The label languages; no binds.
extern const TextoSql kPesquisaIdioma;

// ---- the header's exit checks and document rules ----

// The SIF of the entity's supplier row (:CODIGO, the entity code).
extern const TextoSql kSifFornecedor;
// The NOME of the company's warehouse (:CODIGO, :EMPRESA).
extern const TextoSql kNomeAlmoxarifado;
// Description, code and id of the active destination with that code, with a cold room and without one (:CODIGO).
extern const TextoSql kDestinoComCamara;
extern const TextoSql kDestinoSemCamara;
// CLASSIFICAR_POR_FAIXA_PESO of the category (:CODIGO).
extern const TextoSql kCategoriaPorFaixaPeso;
// The DESCRICAO of the category (:CODIGO).
extern const TextoSql kDescricaoCategoria;
// Series, situation and physical-reception settings of the entity's entry invoice, by situation (:NUMERO, :ENTIDADE).
extern const TextoSql kNotaEntradaDaEntidade;
// The entry-invoice numbers the reception's boxes were read under, first box first (:ID, the reception id).
extern const TextoSql kNotaEntradaDosItens;
// A row when the shipping list is local or of a transfer (:SEQUENCIAL_ROMANEIO); program tag "/*PRG #315*/".
extern const TextoSql kExisteRomaneio;
// 1 when the export sales order exists (:ID).
extern const TextoSql kExisteOrdemVenda;
// 1 when the order exists (:SEQ, its SEQUENCIAL_PEDIDO).
extern const TextoSql kExistePedido;
// The client's RAZAO_SOCIAL of the company's order whose shipping list is open for storage shipping (:SEQ, :EMPRESA).
extern const TextoSql kClientePedidoVenda;
// PLACA and CANCELADO of the company's truck weighing of the last three days (:EMPRESA, :ID).
extern const TextoSql kPesagemDaEmpresa;
// The DESCRICAO of the active origin plant (:ID).
extern const TextoSql kDescricaoProcedencia;
// The DESCRICAO of the company's active label layout (:ID, :EMPRESA).
extern const TextoSql kDescricaoLayoutEtiqueta;
// The DESCRICAO of the label language (:ID).
extern const TextoSql kDescricaoIdioma;
// The SEQUENCIAL_PRODUTO of the product with that code (:CODIGO_PRODUTO, a number compared as text).
extern const TextoSql kSequencialProdutoDoCodigo;

// ---- the item grids ----

// One row per product, destination and warehouse of the reception, with the totals over all of them
// (:id_recepcao_produto); program tag "/*PRG#315*/".
extern const TextoSql kItensRecepcaoProduto;
// One row per material of the reception with the totals (:id_recepcao_produto).
extern const TextoSql kItensRecepcaoMaterial;

// ---- materials ----

// Name, gross weight, group and family of the material (:CODIGO_MATERIAL).
extern const TextoSql kMaterial;
// The latest blocking row's TIPO of the material (:CODIGO_MATERIAL); program tag "/*PRG #1497*/".
extern const TextoSql kBloqueioMaterial;
// Adds one material line through the package (:p_id_recepcao_produto, :p_codigo_material, :p_peso,
// :p_quantidade, :p_forma_entrada).
extern const TextoSql kIncluiItemMaterial;

// ---- the received-items dialogs ----

// One row per box of the reception and product that has a destination, with the totals over all of them;
// open pallets first, newest first (:ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO); program tag "/*PRG #316*/".
extern const TextoSql kCaixasRecebidas;
// Sets the box's destination (:ID_DESTINO_RECEPCAO_PRODUTO, :OLD_ID_ITEM_RECEPCAO_PRODUTO); tag "/*PRG #316*/".
extern const TextoSql kAlteraDestinoCaixa;
// Deletes the box at that row (:OLD_ID, its ROWID).
extern const TextoSql kExcluiCaixaRecebida;
// The connected user's reversal, weighing and box-number rights; no binds.
extern const TextoSql kFuncionarioItens;
// The active reception destinations, as one line; no binds.
extern const TextoSql kPesquisaDestinoAtivo;
// The DESCRICAO of the active destination with that code (:CODIGO_DESTINO).
extern const TextoSql kDescricaoDestinoAtivo;
// One row per entry of the material in the reception, with mean and total weight (:ID_RECEPCAO_PRODUTO,
// :CODIGO_MATERIAL).
extern const TextoSql kMateriaisRecebidos;
// Deletes the material entry at that row (:OLD_ID, its ROWID).
extern const TextoSql kExcluiMaterialRecebido;

}  // namespace recepcao_sql
