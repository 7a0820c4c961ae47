-- Products: one row per product code. maskcode is the base variant's bit and stays 1.
CREATE TABLE bombiao (
  id INTEGER NOT NULL,
  cpbh VARCHAR(18) NOT NULL,
  mingc VARCHAR(18),
  lbie VARCHAR(4) DEFAULT '开放',
  danj FLOAT DEFAULT 0,
  sming VARCHAR(512),
  ddf FLOAT DEFAULT 0,
  rgf FLOAT DEFAULT 0,
  qtf FLOAT DEFAULT 0,
  qtft FLOAT DEFAULT 0,
  zong FLOAT DEFAULT 0,
  jlsj DATE,
  jlz VARCHAR(128),
  dalei VARCHAR(32),
  zhilei VARCHAR(32),
  duse VARCHAR(12),
  qise VARCHAR(12),
  xiaoguo VARCHAR(12),
  zhuanse INTEGER DEFAULT 0,
  maskcode INTEGER DEFAULT 1 NOT NULL,
  beiyong12 FLOAT,
  CONSTRAINT PK_BOMBIAO PRIMARY KEY (id),
  CONSTRAINT UQ_BOMBIAO_CPBH UNIQUE (cpbh)
);
CREATE DESCENDING INDEX IX_BOMBIAO_JLSJ ON bombiao (jlsj);

commit;
