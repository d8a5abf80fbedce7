-- KESTO_PDV: point of sale, as far as the plant's stock sees it: the coupons
-- and their items, which name the boxes sold by their inbound lots.

-- Point-of-sale coupons: a coupon document of KESTO_MAT.NOTA_SAIDA names one
-- (ID_CUPOM); its items name the boxes sold by their lot entries.
CREATE TABLE KESTO_PDV.CUPOM (
  ID_CUPOM        NUMBER(12) NOT NULL,
  CODIGO_EMPRESA  NUMBER(5),
  NUMERO_CUPOM    NUMBER(10),
  DATA_EMISSAO    DATE,
  CONSTRAINT PK_CUPOM PRIMARY KEY (ID_CUPOM)
);
CREATE TABLE KESTO_PDV.CUPOM_ITEM (
  ID_CUPOM_ITEM       NUMBER(12) NOT NULL,
  ID_CUPOM            NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO  NUMBER(10),
  ID_LOTE_ENTRADA     NUMBER(12),
  QUANTIDADE          NUMBER(10),
  PESO                NUMBER(12,3),
  CONSTRAINT PK_CUPOM_ITEM PRIMARY KEY (ID_CUPOM_ITEM)
);
CREATE INDEX KESTO_PDV.IX_CUPOM_ITEM_CUPOM ON KESTO_PDV.CUPOM_ITEM (ID_CUPOM);
