-- KESTO_FRO: fleet.

-- Vehicles and other equipment; KESTO_FRO.DESCRICAO_EQUIPAMENTO gives the
-- description the transit documents print for a shipping list's vehicle.
CREATE TABLE KESTO_FRO.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO  NUMBER(10) NOT NULL,
  DESCRICAO           VARCHAR2(100),
  PLACA               VARCHAR2(10),
  ATIVO               NUMBER(1) DEFAULT 1,
  CONSTRAINT PK_EQUIPAMENTO PRIMARY KEY (CODIGO_EQUIPAMENTO)
);
