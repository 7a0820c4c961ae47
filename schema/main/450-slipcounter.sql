-- Serial numbers of numbered slips, one row per kind of slip and day. A program raises the row
-- inside the transaction that books the slip, so two workstations booking at the same moment
-- never get the same number and a rolled-back booking gives its number back.
CREATE TABLE SLIPCOUNTER (
  slipkind VARCHAR(16) NOT NULL,
  slipday DATE NOT NULL,
  lastno INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT PK_SLIPCOUNTER PRIMARY KEY (slipkind, slipday)
);

commit;
