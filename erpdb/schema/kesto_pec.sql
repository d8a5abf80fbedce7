-- KESTO_PEC: livestock purchasing. Later issues add their tables here.

-- Farmers who sell cattle to the plant; each is also an entity.
CREATE TABLE KESTO_PEC.PECUARISTA (
  ID_PECUARISTA  NUMBER(10) NOT NULL,
  ID_ENTIDADE    NUMBER(10),
  CONSTRAINT PK_PECUARISTA PRIMARY KEY (ID_PECUARISTA)
);
CREATE INDEX KESTO_PEC.IX_PECUARISTA_ENTIDADE ON KESTO_PEC.PECUARISTA (ID_ENTIDADE);

-- Truck weighings at the plant's weighbridge: the plate weighed, its tare and
-- when the weighing was made (DATA_CRIACAO); CANCELADO 1 once cancelled.
CREATE TABLE KESTO_PEC.PESAGEM (
  ID_PESAGEM            NUMBER(10) NOT NULL,
  CODIGO_EMPRESA        NUMBER(5),
  ID_CATEGORIA_PESAGEM  NUMBER(10),
  PLACA                 VARCHAR2(10),
  UF                    VARCHAR2(2),
  DATA_CRIACAO          DATE,
  DATA_PESAGEM_TARA     DATE,
  PESO_TARA             NUMBER(12,3),
  OBSERVACAO            VARCHAR2(4000),
  CANCELADO             NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_PESAGEM PRIMARY KEY (ID_PESAGEM)
);

-- Slaughter destinations and origin plants ("P": an origin plant whose
-- traced boxes the plant receives); a null ATIVO counts as active.
CREATE TABLE KESTO_PEC.DESTINO_ABATE (
  ID_DESTINO_ABATE  NUMBER(10) NOT NULL,
  SIGLA             VARCHAR2(10),
  DESCRICAO         VARCHAR2(100),
  TIPO_DESTINO      VARCHAR2(1),
  ATIVO             NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_DESTINO_ABATE PRIMARY KEY (ID_DESTINO_ABATE)
);
