-- Stock of finished goods, one row per product and store; the time of the last receipt is the
-- database's. A stock is never below 0: an issue lowers only what is there.
CREATE TABLE tb_cpzkb (
  fb_cph VARCHAR(18) NOT NULL,
  fb_sl INTEGER DEFAULT 0 NOT NULL,
  fb_dw VARCHAR(4),
  fb_dj NUMERIC(18, 4) DEFAULT 0,
  fb_ckh VARCHAR(18) NOT NULL,
  fb_zhrksj TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  fb_rkczr VARCHAR(32),
  fb_zhcksj TIMESTAMP,
  fb_ckczr VARCHAR(32),
  CONSTRAINT PK_TB_CPZKB PRIMARY KEY (fb_cph, fb_ckh),
  CONSTRAINT CK_TB_CPZKB_SL CHECK (fb_sl >= 0)
);

commit;
