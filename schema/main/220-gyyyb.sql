-- Process lines of the products' bills of materials (id is bombiao.id), each with its own key
-- lineid from NEWID, as the part lines.
CREATE TABLE gyyyb (
  lineid INTEGER NOT NULL,
  id INTEGER NOT NULL,
  cpbh VARCHAR(18),
  gymc VARCHAR(24),
  gyzy VARCHAR(120),
  gxsj INTEGER DEFAULT 1,
  gongjia FLOAT DEFAULT 0,
  maskcode INTEGER DEFAULT 2147483647 NOT NULL,
  CONSTRAINT PK_GYYYB PRIMARY KEY (lineid)
);
CREATE INDEX IX_GYYYB_ID ON gyyyb (id);
CREATE INDEX IX_GYYYB_CPBH ON gyyyb (cpbh);

SET TERM ^ ;
CREATE TRIGGER gyyyb_lineid FOR gyyyb ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.lineid IS NULL) THEN NEW.lineid = GEN_ID(NEWID, 1);
END^
SET TERM ; ^

commit;
