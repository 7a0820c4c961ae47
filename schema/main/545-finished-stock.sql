-- Stock of finished goods, one row per product and store; the time of the last receipt is the
-- database's.
CREATE TABLE tb_cpzkb (
  fb_cph VARCHAR(18) NOT NULL,
  fb_sl INTEGER DEFAULT 0,
  fb_dw VARCHAR(4),
  fb_dj NUMERIC(18, 4) DEFAULT 0,
  fb_ckh VARCHAR(18) NOT NULL,
  fb_zhrksj TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_TB_CPZKB PRIMARY KEY (fb_cph, fb_ckh)
);

commit;
