-- Product templates: named sets of product codes with quantities. ID comes from NEWID; the
-- creation time is the server's. The order program's transfer of several orders reads them.
CREATE TABLE MUBAN (
  ID INTEGER NOT NULL,
  MBMC VARCHAR(100),
  YAMU VARCHAR(32),
  DABAN VARCHAR(32),
  SMING VARCHAR(255),
  JLSJ TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_MUBAN PRIMARY KEY (ID)
);
CREATE DESCENDING INDEX IX_MUBAN_JLSJ ON MUBAN (JLSJ);

-- Template lines: ID is the template's; a line is found by its template and product code.
CREATE TABLE MUBANMINGXI (
  ID INTEGER NOT NULL,
  CPBH VARCHAR(18) NOT NULL,
  SL INTEGER DEFAULT 1
);
CREATE INDEX IX_MUBANMINGXI_ID ON MUBANMINGXI (ID);
CREATE INDEX IX_MUBANMINGXI_CPBH ON MUBANMINGXI (CPBH);

commit;
