#pragma once

namespace picture {

class CatalogueMainWindow;

// Gives the main window's products page its cost and variant routines, and adds their commands
// to the main window's context menu (the line mask commands act on the products page only).
void setUpCostsAndVariants(CatalogueMainWindow& form);

} // namespace picture
