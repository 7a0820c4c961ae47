-- Parts master. bzcb is the standard cost per usage unit: bzjj / hsl + rgf + zfei + jgf.
-- suxs is the lock state, "锁定" or "开放"; sming the last change (user and time).
CREATE TABLE ljxinxib (
  ljbh VARCHAR(18) NOT NULL,
  ljmc VARCHAR(32),
  sming VARCHAR(300),
  guig VARCHAR(32),
  leib VARCHAR(12),
  zlei VARCHAR(12),
  kcdw VARCHAR(4),
  hsdw VARCHAR(4),
  hsl INTEGER DEFAULT 1,
  bll INTEGER DEFAULT 0,
  yxts INTEGER DEFAULT 0,
  aqcl INTEGER DEFAULT 0,
  bhd INTEGER DEFAULT 0,
  jjpl INTEGER DEFAULT 0,
  bzjj DOUBLE PRECISION DEFAULT 0,
  rgf DOUBLE PRECISION DEFAULT 0,
  zfei DOUBLE PRECISION DEFAULT 0,
  zliang DOUBLE PRECISION DEFAULT 0,
  yans VARCHAR(12),
  sux VARCHAR(18),
  suxt VARCHAR(18),
  suxs VARCHAR(4) DEFAULT '开放',
  jgf DOUBLE PRECISION DEFAULT 0,
  bzcb DOUBLE PRECISION DEFAULT 0,
  cpdj VARCHAR(4),
  jlrq DATE,
  jlry VARCHAR(255),
  zgys VARCHAR(64),
  dgys VARCHAR(64),
  bzu VARCHAR(120),
  CONSTRAINT PK_LJXINXIB PRIMARY KEY (ljbh)
);
CREATE INDEX IX_LJXINXIB_LEIB ON ljxinxib (leib);
CREATE DESCENDING INDEX IX_LJXINXIB_JLRQ ON ljxinxib (jlrq);

commit;
