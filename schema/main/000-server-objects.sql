-- Server objects the programs call but do not create.

CREATE SEQUENCE NEWID;
ALTER SEQUENCE NEWID RESTART WITH 1000;

SET TERM ^ ;

-- 1 when the two masks share a bit, else 0.
CREATE FUNCTION bitand(a INTEGER, b INTEGER) RETURNS INTEGER
AS
BEGIN
  RETURN IIF(BIN_AND(COALESCE(a, 0), COALESCE(b, 0)) <> 0, 1, 0);
END^

-- The bits of a that b does not hold.
CREATE FUNCTION bitnotand(a INTEGER, b INTEGER) RETURNS INTEGER
AS
BEGIN
  RETURN BIN_AND(COALESCE(a, 0), BIN_NOT(COALESCE(b, 0)));
END^

-- A specification text worked out for a quantity: a plain number is multiplied by the
-- quantity; any other text comes back as it is.
CREATE FUNCTION GUIGEYUNSUAN(spec VARCHAR(255), qty DOUBLE PRECISION) RETURNS VARCHAR(255)
AS
DECLARE VARIABLE n DOUBLE PRECISION;
BEGIN
  IF (spec IS NULL) THEN RETURN '';
  BEGIN
    n = CAST(TRIM(spec) AS DOUBLE PRECISION);
    RETURN TRIM(CAST(n * COALESCE(qty, 1) AS VARCHAR(64)));
  WHEN ANY DO
    RETURN spec;
  END
END^

-- Final shipping (n = 1) or payment (n = 2) state of an order. The order table belongs to the
-- order program; the statement is dynamic so this procedure exists before that table does.
CREATE PROCEDURE setskandfh(n INTEGER, orderid VARCHAR(60))
AS
BEGIN
  IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ORDERTABLE')) THEN
    EXECUTE STATEMENT ('UPDATE ordertable SET oddqzt = ? WHERE odid = ?')
      (IIF(n = 1, '发货完成', '结帐完成'), orderid);
END^

SET TERM ; ^

commit;
