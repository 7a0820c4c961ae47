-- Production messages: short notes about an order, one of its lines or one of its processes.
-- SCT is the time of insertion, given by the database; no insert of the programs names it.
-- SCCP holds the product code of the line, or where the note came from ("来自业务", "来自订单" ...).
CREATE TABLE scinfo (
  SCT TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  SCDDH VARCHAR(30),
  SCGX VARCHAR(24),
  SCCP VARCHAR(24),
  SCFHR VARCHAR(32),
  SCI VARCHAR(128)
);
CREATE INDEX IX_SCINFO_SCDDH ON scinfo (SCDDH);
CREATE INDEX IX_SCINFO_SCT ON scinfo (SCT);

commit;
