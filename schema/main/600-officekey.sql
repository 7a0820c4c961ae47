-- Secret keys of the office, one row per use. The row 'bus' keys the signatures of the
-- administrator's commands on the message bus; the first order program that needs it makes it.
CREATE TABLE OFFICEKEY (
  keyname VARCHAR(16) NOT NULL,
  keyvalue VARCHAR(128) NOT NULL,
  CONSTRAINT PK_OFFICEKEY PRIMARY KEY (keyname)
);

commit;
