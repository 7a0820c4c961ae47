-- Users of the order program. mpasswords holds a salted hash (older rows may still hold the
-- scrambled or plain password until that user's next login). The seven rights columns are lists
-- of module names, each followed by ";": MCK browse, MSR enter, MXG modify, MSC delete,
-- MSH audit, MDY print, MGL manage. They are wide because the rights grid offers every process.
CREATE TABLE musertable (
  userid VARCHAR(32) NOT NULL,
  mpasswords VARCHAR(255),
  userregdate DATE,
  MCK VARCHAR(2000) DEFAULT '',
  MSR VARCHAR(2000) DEFAULT '',
  MXG VARCHAR(2000) DEFAULT '',
  MSC VARCHAR(2000) DEFAULT '',
  MSH VARCHAR(2000) DEFAULT '',
  MDY VARCHAR(2000) DEFAULT '',
  MGL VARCHAR(2000) DEFAULT '',
  CONSTRAINT PK_MUSERTABLE PRIMARY KEY (userid)
);

-- Settings of the order program, one row per key and number. Every writer updates; the rows
-- are seeded here.
CREATE TABLE rcinfo (
  rckey VARCHAR(16) NOT NULL,
  rcinteger INTEGER NOT NULL,
  rctext VARCHAR(255) DEFAULT '',
  rcflag VARCHAR(32) DEFAULT '',
  CONSTRAINT PK_RCINFO PRIMARY KEY (rckey, rcinteger)
);

commit;

-- Company name and the company information of the print templates.
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 2, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 3, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 5, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 6, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 7, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 8, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 9, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 10, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 11, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 12, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 13, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 14, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 15, '', '');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 16, '', '');
-- Flags ("是" / "否").
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1111, '工序必须转单审核', '否');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1112, '允许公共交流', '是');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1113, '允许私人交流', '是');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1114, '允许传送文件', '是');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1115, '记录公共交流', '否');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1116, '记录私人交流', '否');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1117, '', '否');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1118, '', '否');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1119, '', '否');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1120, '', '否');
-- Messaging option, UDP port of the message bus, TCP port of the file transfer, lowest client
-- version allowed, version status, spare number.
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1200, '', '0');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1201, 'UDP端口号', '9731');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1202, 'TCP端口号', '9732');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1203, '当前版本号', '1.6');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1204, '当前版本状态', '正常');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('main', 1205, '', '0');
-- Address and port handed to the updater.
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('update', 1, '', 'ip');
INSERT INTO rcinfo (rckey, rcinteger, rctext, rcflag) VALUES ('update', 2, '', '端口号');

commit;
