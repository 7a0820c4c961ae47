-- Piece-rate records are listed and deleted by period, of all workers or of one.
CREATE INDEX IX_TB_JJGZ_SJ ON tb_jjgz (fd_sj);
CREATE INDEX IX_TB_JJGZ_GH_SJ ON tb_jjgz (fd_gh, fd_sj);

commit;
