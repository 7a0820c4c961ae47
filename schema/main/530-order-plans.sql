-- Plans of an order line, keyed by the plan key: order number + ":" + product code (production
-- appends "补" for supplements).
CREATE TABLE DDSSPJ (
  ddcph VARCHAR(60) NOT NULL,
  pjbh VARCHAR(18) NOT NULL,
  pjmc VARCHAR(32),
  sl DOUBLE PRECISION DEFAULT 0,
  dw VARCHAR(4),
  dj DOUBLE PRECISION DEFAULT 0,
  xj DOUBLE PRECISION DEFAULT 0,
  blzt INTEGER DEFAULT 0,
  qhse DOUBLE PRECISION DEFAULT 0,
  yq VARCHAR(120),
  shl INTEGER DEFAULT 0,
  sugx VARCHAR(24),
  CONSTRAINT PK_DDSSPJ PRIMARY KEY (ddcph, pjbh)
);

-- Process plan and progress of an order line.
CREATE TABLE DDCPGXTABLE (
  ddcph VARCHAR(60) NOT NULL,
  gxm VARCHAR(24) NOT NULL,
  nyd VARCHAR(2),
  gj DOUBLE PRECISION DEFAULT 0,
  bdcps DOUBLE PRECISION DEFAULT 0,
  dw VARCHAR(4),
  scbyq VARCHAR(120),
  SXRQ DATE,
  XXRQ DATE,
  CSD DOUBLE PRECISION DEFAULT 0,
  CSM VARCHAR(26),
  JSD DOUBLE PRECISION DEFAULT 0,
  JSM VARCHAR(24),
  HGS DOUBLE PRECISION DEFAULT 0,
  CBS DOUBLE PRECISION DEFAULT 0,
  BFS DOUBLE PRECISION DEFAULT 0,
  BS DOUBLE PRECISION DEFAULT 0,
  yy VARCHAR(255),
  fzr VARCHAR(32),
  CONSTRAINT PK_DDCPGXTABLE PRIMARY KEY (ddcph, gxm)
);

-- Production tracking, one row per transferred order line: the current, completed and skipped
-- processes, each name followed by ";".
CREATE TABLE M_GONGXU (
  ddid VARCHAR(30) NOT NULL,
  cpid VARCHAR(20) NOT NULL,
  scbyq VARCHAR(1024),
  kssj TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  dqgx VARCHAR(1024) DEFAULT '',
  wcgx VARCHAR(1024) DEFAULT '',
  tg_gongxu VARCHAR(1024) DEFAULT '',
  xx VARCHAR(255),
  yy VARCHAR(255),
  CONSTRAINT PK_M_GONGXU PRIMARY KEY (ddid, cpid)
);

commit;
