-- Suppliers. xyed is the receipt counter (1000 when a supplier is created, one more per
-- receipt); ljjy the purchases to date and wfk the unpaid amount.
CREATE TABLE gysbiao (
  gysbn VARCHAR(18) NOT NULL,
  gysxm VARCHAR(32),
  gysgsm VARCHAR(64),
  gydhw VARCHAR(255),
  tela VARCHAR(32),
  telb VARCHAR(32),
  fax VARCHAR(32),
  mail VARCHAR(64),
  web VARCHAR(128),
  guoj VARCHAR(32),
  szdz VARCHAR(128),
  zdsj DATE,
  ljjy DOUBLE PRECISION DEFAULT 0,
  wfk DOUBLE PRECISION DEFAULT 0,
  xyong VARCHAR(32),
  xyed INTEGER DEFAULT 1000,
  cgy VARCHAR(32),
  beiz VARCHAR(255),
  gyszh VARCHAR(64),
  CONSTRAINT PK_GYSBIAO PRIMARY KEY (gysbn)
);
CREATE INDEX IX_GYSBIAO_GYSGSM ON gysbiao (gysgsm);

-- The suppliers' own part numbers; wfbh is our part code bound to one, empty until bound.
CREATE TABLE gyslhdzb (
  gysbh VARCHAR(18) NOT NULL,
  gysmc VARCHAR(64),
  gyslh VARCHAR(64) NOT NULL,
  wfbh VARCHAR(18),
  CONSTRAINT UQ_GYSLHDZB UNIQUE (gysbh, gyslh)
);
CREATE INDEX IX_GYSLHDZB_WFBH ON gyslhdzb (wfbh);

commit;
