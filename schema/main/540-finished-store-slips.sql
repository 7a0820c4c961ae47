-- Receipt and issue lines of the finished-goods stores; the booking time is the database's.
-- A slip number is the eight date digits followed by the serial of the day.
CREATE TABLE tb_cpcrkb (
  fb_rkdh VARCHAR(20) NOT NULL,
  fb_ddh VARCHAR(30),
  fb_cph VARCHAR(18),
  fb_sl INTEGER DEFAULT 0,
  fb_dw VARCHAR(4),
  fb_dj NUMERIC(18, 4) DEFAULT 0,
  fb_rksj TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  fb_ckh VARCHAR(18),
  fb_llr VARCHAR(32)
);
CREATE INDEX IX_TB_CPCRKB_RKSJ ON tb_cpcrkb (fb_rksj);
CREATE INDEX IX_TB_CPCRKB_RKDH ON tb_cpcrkb (fb_rkdh);

CREATE TABLE tb_cpcckb (
  fb_ckdh VARCHAR(20) NOT NULL,
  fb_ddh VARCHAR(30),
  fb_cph VARCHAR(18),
  fb_sl INTEGER DEFAULT 0,
  fb_dw VARCHAR(4),
  fb_dj NUMERIC(18, 4) DEFAULT 0,
  fb_cksj TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  fb_ckh VARCHAR(18),
  fb_llr VARCHAR(32)
);
CREATE INDEX IX_TB_CPCCKB_CKSJ ON tb_cpcckb (fb_cksj);
CREATE INDEX IX_TB_CPCCKB_CKDH ON tb_cpcckb (fb_ckdh);

commit;
