-- A stock record without a colour holds the empty text: receipts and issues look colourless
-- stock up by BLGDD = ''. Rows of older data that hold null are brought to that form.
UPDATE ljckb SET BLGDD = '' WHERE BLGDD IS NULL;

commit;
