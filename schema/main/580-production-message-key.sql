-- Production messages get a key of their own, so one message can be deleted by itself (two
-- messages may carry the same time). The database gives it; inserts that name no key keep working.
CREATE SEQUENCE GEN_SCINFO_SCID;
ALTER TABLE scinfo ADD SCID BIGINT;

SET TERM ^ ;
CREATE TRIGGER SCINFO_KEY FOR scinfo
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.SCID IS NULL) THEN
    NEW.SCID = NEXT VALUE FOR GEN_SCINFO_SCID;
END^
SET TERM ; ^

commit;

UPDATE scinfo SET SCID = NEXT VALUE FOR GEN_SCINFO_SCID WHERE SCID IS NULL;
CREATE UNIQUE INDEX UX_SCINFO_SCID ON scinfo (SCID);

commit;
