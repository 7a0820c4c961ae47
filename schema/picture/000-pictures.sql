-- Pictures of products and parts, and stored report templates ("fr3$" + template name).
CREATE TABLE tupianb (
  bianh VARCHAR(120) NOT NULL,
  tupian BLOB SUB_TYPE 0,
  CONSTRAINT PK_TUPIANB PRIMARY KEY (bianh)
);

commit;
