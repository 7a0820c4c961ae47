-- Label rows the laser and general label templates print: one row per label. JOBKEY names the
-- workstation whose print job the row belongs to, so that workstations printing at once keep
-- their own rows.
CREATE TABLE CODEPRINT_TMP (
  cpbh CHAR(18),
  cpmc CHAR(32),
  dl CHAR(18),
  zl CHAR(18),
  qx CHAR(18),
  dd CHAR(18),
  zsxg CHAR(18),
  dj CHAR(18),
  JOBKEY VARCHAR(64)
);
CREATE INDEX IX_CODEPRINT_TMP_JOBKEY ON CODEPRINT_TMP (JOBKEY);
