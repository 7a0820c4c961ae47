#pragma once

namespace picture {

class CatalogueMainWindow;

// The warehouse's period lists, stock card and voucher lookup and the record print page, each a
// command of the main window's context menu (and of the warehouse page's buttons).
void openReceiptPeriods(CatalogueMainWindow& form); // "入库明细……": the period window for receipts
void openIssuePeriods(CatalogueMainWindow& form);   // "出库明细……": the period window for issues
void writeStockCard(CatalogueMainWindow& form); // "时段物料库存卡" and the button "库存卡": ka.htm
void printCurrentRecord(CatalogueMainWindow& form); // "预览和打印当前": h.htm
// "查询" and Enter in Edit41: chaxun.txt.
void lookUpVouchers(CatalogueMainWindow& form);

// Gives the context menu, the warehouse page's buttons and Edit41 their routines.
void setUpRecords(CatalogueMainWindow& form);

} // namespace picture
