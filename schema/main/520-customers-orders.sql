-- Customers of the order program; cstywy is the login name of the owning salesman.
CREATE TABLE customertable (
  cstid VARCHAR(18) NOT NULL,
  cstnane VARCHAR(64),
  cstcom VARCHAR(128),
  cstcellp VARCHAR(64),
  cstdate DATE,
  cstupdate DATE,
  cstywy VARCHAR(32),
  cstzxdj VARCHAR(16),
  csthblx VARCHAR(16),
  cstweb VARCHAR(128),
  csttel VARCHAR(128),
  cstmail VARCHAR(128),
  cstaddr VARCHAR(255),
  cstact VARCHAR(128),
  cstkg INTEGER DEFAULT 1,
  cstsm VARCHAR(512),
  cstwfk NUMERIC(18, 2) DEFAULT 0,
  cstljjy NUMERIC(18, 2) DEFAULT 0,
  csljxdcs INTEGER DEFAULT 0,
  CONSTRAINT PK_CUSTOMERTABLE PRIMARY KEY (cstid)
);
CREATE INDEX IX_CUSTOMERTABLE_CSTYWY ON customertable (cstywy);
CREATE INDEX IX_CUSTOMERTABLE_CSTNANE ON customertable (cstnane);

-- Order headers. odqr, odshname/odshdate and oddqzt are the three independent states of an
-- order: confirmation, audit and production status.
CREATE TABLE ordertable (
  odid VARCHAR(30) NOT NULL,
  cstid VARCHAR(18),
  cstnane VARCHAR(64),
  odhblx VARCHAR(16),
  odzk DOUBLE PRECISION DEFAULT 100,
  oddj DOUBLE PRECISION DEFAULT 0,
  odjhrq DATE,
  odywy VARCHAR(32),
  odgdy VARCHAR(32),
  odjytk VARCHAR(128),
  odfyfs VARCHAR(64),
  odcyr VARCHAR(64),
  odzdrq DATE,
  odkdg VARCHAR(128),
  odshdz VARCHAR(255),
  odbdjy VARCHAR(64),
  odddyq VARCHAR(1024),
  BODID VARCHAR(255),
  odkhodid VARCHAR(64),
  odfzid VARCHAR(64),
  odqr VARCHAR(16),
  odshname VARCHAR(40),
  odshdate TIMESTAMP,
  oddqzt VARCHAR(64),
  odsxrq DATE,
  odxxrq DATE,
  ODDQXX VARCHAR(255),
  pjsh VARCHAR(16),
  gxsh VARCHAR(16),
  skcs INTEGER DEFAULT 0 NOT NULL,
  ysk DOUBLE PRECISION DEFAULT 0 NOT NULL,
  scsk DOUBLE PRECISION DEFAULT 0,
  scskrq DATE,
  CONSTRAINT PK_ORDERTABLE PRIMARY KEY (odid)
);
-- The order lists filter by salesman, customer and status and sort by order date.
CREATE INDEX IX_ORDERTABLE_ODYWY ON ordertable (odywy, odzdrq);
CREATE DESCENDING INDEX IX_ORDERTABLE_ODZDRQ ON ordertable (odzdrq);
CREATE INDEX IX_ORDERTABLE_CSTID ON ordertable (cstid);
CREATE INDEX IX_ORDERTABLE_ODDQZT ON ordertable (oddqzt);

-- Order lines; CPMC is the quantity. INTID is kept by the database. A supplement line of
-- production is the product code followed by "补" under the order id followed by "X补".
CREATE SEQUENCE GEN_ORDERDTL_INTID;
CREATE TABLE ORDERDTLTABLE (
  ID VARCHAR(32) NOT NULL,
  CPID VARCHAR(20) NOT NULL,
  CPID2 VARCHAR(18),
  CPMC DOUBLE PRECISION DEFAULT 0,
  CPDW VARCHAR(4),
  CPDJ DOUBLE PRECISION DEFAULT 0,
  CPXJ DOUBLE PRECISION DEFAULT 0,
  cpct INTEGER DEFAULT 0,
  CPSH INTEGER DEFAULT 0,
  CPMS VARCHAR(1024),
  CPKHID VARCHAR(18),
  CPFZID VARCHAR(128),
  KUOZHAN6 INTEGER,
  kuozhan5 VARCHAR(64),
  kuozhan10 DOUBLE PRECISION,
  KUOZHAN9 DOUBLE PRECISION,
  wcsl DOUBLE PRECISION DEFAULT 0,
  fhsl DOUBLE PRECISION DEFAULT 0 NOT NULL,
  fhcs INTEGER DEFAULT 0 NOT NULL,
  scfhs DOUBLE PRECISION DEFAULT 0,
  ZHFHRQ DATE,
  INTID INTEGER,
  CONSTRAINT PK_ORDERDTLTABLE PRIMARY KEY (ID, CPID)
);
CREATE INDEX IX_ORDERDTLTABLE_CPID ON ORDERDTLTABLE (CPID);

SET TERM ^ ;
CREATE TRIGGER ORDERDTLTABLE_INTID FOR ORDERDTLTABLE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  NEW.INTID = NEXT VALUE FOR GEN_ORDERDTL_INTID;
END^
SET TERM ; ^

commit;
