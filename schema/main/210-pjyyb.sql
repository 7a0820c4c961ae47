-- Part lines of the products' bills of materials (id is bombiao.id). Each line has a key of its
-- own, lineid, so that an edit or a deletion touches that line only even when a product uses the
-- same part twice; rows inserted without it get one from NEWID.
CREATE TABLE pjyyb (
  lineid INTEGER NOT NULL,
  id INTEGER NOT NULL,
  cpbh VARCHAR(18),
  pjbh VARCHAR(18),
  pjmc VARCHAR(60),
  msxx VARCHAR(120),
  shaol INTEGER DEFAULT 0,
  danjia FLOAT DEFAULT 0,
  shul INTEGER DEFAULT 0,
  cel VARCHAR(8),
  llgxu VARCHAR(8),
  cben FLOAT DEFAULT 0,
  danwei VARCHAR(12),
  guige VARCHAR(255),
  yanse VARCHAR(12),
  zliang FLOAT,
  maskcode INTEGER DEFAULT 2147483647 NOT NULL,
  CONSTRAINT PK_PJYYB PRIMARY KEY (lineid)
);
CREATE INDEX IX_PJYYB_ID ON pjyyb (id);
CREATE INDEX IX_PJYYB_CPBH ON pjyyb (cpbh);
CREATE INDEX IX_PJYYB_PJBH ON pjyyb (pjbh);

SET TERM ^ ;
CREATE TRIGGER pjyyb_lineid FOR pjyyb ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.lineid IS NULL) THEN NEW.lineid = GEN_ID(NEWID, 1);
END^
SET TERM ; ^

commit;
