-- Plating documents: a delivery note to a plating shop (DANJULEIXING 0) or the production master
-- list of an order (1), both under the order's number. The kind is part of the key, so the two
-- documents of one order never overwrite each other; rows written before the kind existed are
-- delivery notes. SHIFOUSHENHE is '是' while the document is audited.
CREATE TABLE DIANDUH (
  ID VARCHAR(30) NOT NULL,
  DANJULEIXING SMALLINT DEFAULT 0 NOT NULL,
  DIANDUCHANG VARCHAR(64),
  SONGDUSHIJIAN DATE,
  ZONG NUMERIC(18, 2),
  FANHUISHIJIAN DATE,
  ZHIDANREN VARCHAR(32),
  SHIFOUSHENHE VARCHAR(4),
  CONSTRAINT PK_DIANDUH PRIMARY KEY (ID, DANJULEIXING)
);

-- The lines of a plating document; xh is the line's row number in the document.
CREATE TABLE diandub (
  id VARCHAR(30) NOT NULL,
  DANJULEIXING SMALLINT DEFAULT 0 NOT NULL,
  xh INTEGER NOT NULL,
  LIUCHENGDAN VARCHAR(40),
  PJID VARCHAR(18),
  SHULIANG INTEGER,
  SHOUDAOSHULIANG INTEGER,
  DIANDUFEI NUMERIC(18, 4),
  CIPINSHULIANG INTEGER,
  DIUSHIBAOFEI INTEGER,
  PEICHANGDANJIA NUMERIC(18, 4),
  SHOUHUORIQ DATE,
  YANSHOUREN VARCHAR(32),
  BEIZHU VARCHAR(255),
  CONSTRAINT PK_DIANDUB PRIMARY KEY (id, DANJULEIXING, xh)
);

commit;
