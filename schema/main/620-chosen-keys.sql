-- The keys a command works over (the chosen orders, then their products or parts), one row each,
-- for the time of its transaction: statements join the tables to them by an index, where a list of
-- many bound values or a text taken apart on the server costs far more than the rows themselves.
-- Each attachment sees only its own rows. An existing database gets the table by this script.
CREATE GLOBAL TEMPORARY TABLE CHOSEN_KEYS (
  ID VARCHAR(32) NOT NULL
) ON COMMIT DELETE ROWS;

commit;
