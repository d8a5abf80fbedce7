-- KESTO_PEC: livestock purchasing and slaughter: farmers, truck weighings at
-- the weighbridge and their categories, slaughter destinations and origin
-- plants, slaughter records and the opening of cold rooms.

-- The opening of cold rooms for slaughtered carcasses: each opening lists the
-- slaughter records it holds.
CREATE TABLE KESTO_PEC.HISTORICO_ABERTURA_CAMARA (
  ID_HISTORICO_ABERTURA_CAMARA  NUMBER(12) NOT NULL,
  ID_CAMARA                     NUMBER(10),
  DATA_ABERTURA                 DATE,
  USUARIO                       VARCHAR2(30),
  CONSTRAINT PK_HISTORICO_ABERTURA_CAMARA PRIMARY KEY (ID_HISTORICO_ABERTURA_CAMARA)
);

CREATE TABLE KESTO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM (
  ID_HISTORICO_ABERTURA_CAM_ITEM  NUMBER(12) NOT NULL,
  ID_HISTORICO_ABERTURA_CAMARA    NUMBER(12) NOT NULL,
  ID_REGISTRO_ABATE               NUMBER(12),
  CONSTRAINT PK_HISTORICO_ABERTURA_CAM_ITEM PRIMARY KEY (ID_HISTORICO_ABERTURA_CAM_ITEM)
);
CREATE INDEX KESTO_PEC.IX_HIST_ABERTURA_CAM_ITEM_ABATE ON KESTO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM (ID_REGISTRO_ABATE);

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

-- Slaughter records: one per animal by badge (CRACHA), day and company; the
-- label of its final classification marks it printed (IMPRIMIU) and a second
-- copy with who printed it.
CREATE TABLE KESTO_PEC.REGISTRO_ABATE (
  ID_REGISTRO_ABATE    NUMBER(12) NOT NULL,
  CODIGO_EMPRESA       NUMBER(5),
  DATA_ABATE           DATE,
  CRACHA               VARCHAR2(20),
  IMPRIMIU             NUMBER(1) DEFAULT 0,
  SEGUNDA_VIA          NUMBER(1) DEFAULT 0,
  USUARIO_SEGUNDA_VIA  VARCHAR2(30),
  CONSTRAINT PK_REGISTRO_ABATE PRIMARY KEY (ID_REGISTRO_ABATE)
);
CREATE INDEX KESTO_PEC.IX_REGISTRO_ABATE_DATA ON KESTO_PEC.REGISTRO_ABATE (DATA_ABATE, CODIGO_EMPRESA);

-- Categories of truck weighings (cattle, by-products, ...).
CREATE TABLE KESTO_PEC.CATEGORIA_PESAGEM (
  ID_CATEGORIA_PESAGEM  NUMBER(10) NOT NULL,
  DESCRICAO             VARCHAR2(100),
  CONSTRAINT PK_CATEGORIA_PESAGEM PRIMARY KEY (ID_CATEGORIA_PESAGEM)
);
