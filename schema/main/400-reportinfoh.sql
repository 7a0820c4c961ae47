-- Report requests waiting for the report host, which reads the first row with sfdy = 0 when it
-- starts without a request. The host only reads this table.
CREATE TABLE reportinfoh (
  sfdy INTEGER DEFAULT 0,
  djstm VARCHAR(64),
  djstm2 VARCHAR(64),
  djstm3 VARCHAR(64),
  djstm4 VARCHAR(64),
  djstm5 VARCHAR(64),
  zdbbm VARCHAR(64),
  sttj VARCHAR(255),
  sttj2 VARCHAR(255),
  sttj3 VARCHAR(255),
  sttj4 VARCHAR(255),
  sttj5 VARCHAR(255),
  dydjlsh INTEGER,
  djzh INTEGER,
  dylx INTEGER
);
CREATE INDEX IX_REPORTINFOH_SFDY ON reportinfoh (sfdy);

commit;
