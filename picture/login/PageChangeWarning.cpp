/*
 * Turns the page-change verdict into go or stop for the caller, showing a warning box only for the
 * not-logged-in and missing-right refusals.
 */
#include "picture/login/PageChangeWarning.h"

#include "Boxes.h"

namespace picture {

bool confirmPageChange(bool serverConnected, bool loggedIn, int targetPage, const UserRights& rights) {
    switch (pageChangeVerdict(serverConnected, loggedIn, targetPage, rights)) {
    case PageChange::Allowed:
        return true;
    case PageChange::RefusedSilently:
        return false;
    case PageChange::NotLoggedIn:
        ui::warning(NotLoggedInText);
        return false;
    case PageChange::NoRight:
        ui::warning(NoPageRightText);
        return false;
    }
    // Reached only by a verdict no case names, which is refused.
    return false;
}

} // namespace picture
