#pragma once

namespace picture {

class TForm1;

// Gives the main window's products page its cost and variant routines, and adds their commands
// to the main window's context menu (the line mask commands act on the products page only).
void setUpCostsAndVariants(TForm1& form);

} // namespace picture
