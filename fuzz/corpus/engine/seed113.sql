SELECT 1 FROM DUAL -- trailing
/* block */