#pragma once

namespace picture {

class CatalogueMainWindow;

// Gives the entries of the context menu that belong to the products and parts pages their
// routines and submenus: the stock price hints of a part line, renaming, the parts page's price
// adjustments.
void setUpContextMenuEntries(CatalogueMainWindow& form);

} // namespace picture
