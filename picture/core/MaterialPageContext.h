// 配件资料 and 配件仓库: what the material pages are attached to.
#pragma once

#include <QString>
#include <functional>

#include "picture/core/UserRights.h"

namespace picture {

class SettingsLoader;
class CatalogueDataModule;

// What the parts and suppliers pages need of the main window: the data module, the loaded
// settings, the logged-in user and rights, and the record display switch of the lists.
struct MaterialPageContext {
    CatalogueDataModule* data = nullptr;
    SettingsLoader* settings = nullptr; // may be null: no lookup lists, no company name
    std::function<QString()> loginName;
    std::function<picture::UserRights()> rights;
    // Suspends (false) and restores (true) the record display while a list reopens; may be empty.
    std::function<void(bool)> setRecordDisplay;
    std::function<bool()> remoteServerMode;

    QString user() const { return loginName ? loginName() : QString(); }
    picture::UserRights userRights() const { return rights ? rights() : picture::UserRights{}; }
    void recordDisplay(bool enabled) const {
        if (setRecordDisplay)
            setRecordDisplay(enabled);
    }
    bool remote() const { return remoteServerMode && remoteServerMode(); }
};

} // namespace picture
