#pragma once

namespace picture {

class CatalogueMainWindow;

// The tools around the parts warehouse's stock list: the stock alerts of the parts and stock
// lists, the stock-adjustment access code, the export of the focused list, the page's status
// text and the stock table's upgrade at the version check. Runs after the report menus exist.
void setUpStockTools(CatalogueMainWindow& form);

// "导出数据……": the list of the work area and group in view written to a file the user chooses.
void exportShownList(CatalogueMainWindow& form);

} // namespace picture
