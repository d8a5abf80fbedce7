SELECT /*PRG #315*/ ID -- o id
 FROM KESTO.T_A /* Clausula WHERE */ WHERE ID = 1