-- Users of the catalogue program with their rights ("是" / "否").
CREATE TABLE YONGHUMING (
  NAME VARCHAR(128) NOT NULL,
  PW VARCHAR(255),
  bkan CHAR(4) DEFAULT '否', bxie CHAR(4) DEFAULT '否',
  cgkan CHAR(4) DEFAULT '否', cgxie CHAR(4) DEFAULT '否',
  pjkan CHAR(4) DEFAULT '否', pjxie CHAR(4) DEFAULT '否',
  zkan CHAR(4) DEFAULT '否', kxie CHAR(4) DEFAULT '否', kkan CHAR(4) DEFAULT '否',
  pckkan CHAR(4) DEFAULT '否', pckxie CHAR(4) DEFAULT '否',
  khkan CHAR(4) DEFAULT '否', khxie CHAR(4) DEFAULT '否',
  dgkan CHAR(4) DEFAULT '否', dgxie CHAR(4) DEFAULT '否',
  zdkan CHAR(4) DEFAULT '否', zdxie CHAR(4) DEFAULT '否',
  cpkan CHAR(4) DEFAULT '否', cpxie CHAR(4) DEFAULT '否',
  sfkan CHAR(4) DEFAULT '否', sfxie CHAR(4) DEFAULT '否',
  CONSTRAINT PK_YONGHUMING PRIMARY KEY (NAME)
);

commit;
