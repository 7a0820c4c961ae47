#pragma once

namespace picture {

class TForm1;

// The warehouse's period lists, stock card and voucher lookup and the record print page, each a
// command of the main window's context menu (and of the warehouse page's buttons).
void N117Click(TForm1& form); // "入库明细……": the period window for receipts
void N59Click(TForm1& form);  // "出库明细……": the period window for issues
void N129Click(TForm1& form); // "时段物料库存卡" and the button "库存卡": ka.htm
void N55Click(TForm1& form);  // "预览和打印当前": h.htm
// "查询" and Enter in Edit41: chaxun.txt.
void Button32Click(TForm1& form);

// Gives the context menu, the warehouse page's buttons and Edit41 their routines.
void setUpRecords(TForm1& form);

} // namespace picture
