#pragma once

namespace picture {

class TForm1;

// Gives the products page its template window and hint, and the context menu its product list
// subsets, counts, flow sheet and BOM report entries.
void setUpTemplatesAndLists(TForm1& form);

} // namespace picture
