#pragma once

namespace picture {

class CatalogueMainWindow;

// Gives the products page its template window and hint, and the context menu its product list
// subsets, counts, flow sheet and BOM report entries.
void setUpTemplatesAndLists(CatalogueMainWindow& form);

} // namespace picture
