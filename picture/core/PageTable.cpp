/*
 * Looks pages up in PageTable by tab index, work area or activation code, giving null when nothing
 * matches.
 */
#include "picture/core/PageTable.h"

namespace picture {

const PageDescriptor* pageAt(int index) {
    return index >= 0 && index < PageCount ? &PageTable[index] : nullptr;
}

const PageDescriptor* pageOfWorkArea(int workArea) {
    // The first page in tab order with that work area is returned.
    for (const PageDescriptor& page : PageTable)
        if (page.workArea == workArea)
            return &page;
    return nullptr;
}

const PageDescriptor* pageOfActivationCode(int code) {
    // 0 marks a page with no activation code (the login page), so it never selects a page.
    if (code == 0)
        return nullptr;
    for (const PageDescriptor& page : PageTable)
        if (page.activationCode == code)
            return &page;
    return nullptr;
}

QString pageCaption(Page page) {
    // Captions are stored as UTF-8 bytes.
    return QString::fromUtf8(describe(page).caption);
}

} // namespace picture
