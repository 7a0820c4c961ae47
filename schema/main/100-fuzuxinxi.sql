-- Settings and lookup lists of the catalogue program: a list is the set of rows sharing one
-- name, a setting the single row of its name. Neither column is unique.
CREATE TABLE fuzuxinxi (
  name VARCHAR(32) NOT NULL,
  text VARCHAR(1024)
);
CREATE INDEX IX_FUZUXINXI_NAME ON fuzuxinxi (name);

commit;
