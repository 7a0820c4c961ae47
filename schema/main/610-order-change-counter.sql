-- Every save of an order counts up ODXGCS, so that a workstation saving what it showed earlier
-- finds out that another workstation changed the order meanwhile. An existing database gets the
-- column by this script; its orders start at 0.
ALTER TABLE ordertable ADD ODXGCS INTEGER DEFAULT 0 NOT NULL;

commit;
