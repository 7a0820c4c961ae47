#pragma once

namespace picture {

class CatalogueMainWindow;

// Gives the main window's lookup boxes their editing (double-click adds, Ctrl + double-click
// deletes, "SET<coefficient>" on the product class and subclass lists), the class and subclass
// boxes' menus, and the type-ahead lists of the part and product fields and of a new part line.
// Runs once the pages, the settings and the cost commands exist.
void setUpLookupBoxes(CatalogueMainWindow& form);

} // namespace picture
