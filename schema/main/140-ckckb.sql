-- Issue records, one row per issued item; ckdh is the issue number (the eight date digits and
-- the serial of the day), shared by the items of one issue.
CREATE TABLE ckckb (
  ckdh VARCHAR(16) NOT NULL,
  ckcpbh VARCHAR(18),
  ckcpm VARCHAR(32),
  ckrq DATE,
  cksl DOUBLE PRECISION,
  ckdw VARCHAR(4),
  ckdj DOUBLE PRECISION,
  ckxj DOUBLE PRECISION,
  ckz VARCHAR(128),
  sfsh VARCHAR(8),
  shz VARCHAR(8),
  sysl DOUBLE PRECISION,
  slbm VARCHAR(18),
  lldh VARCHAR(8),
  yclldh VARCHAR(1),
  ckbz VARCHAR(48),
  leib VARCHAR(12),
  zlei VARCHAR(12)
);
CREATE INDEX IX_CKCKB_CKRQ ON ckckb (ckrq, ckdh);
CREATE INDEX IX_CKCKB_CKCPBH ON ckckb (ckcpbh, ckrq);

commit;
