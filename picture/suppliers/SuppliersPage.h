// 供应商信息 (the suppliers page).
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "FormFields.h"
#include "picture/core/MaterialPageContext.h"
#include "picture/records/RecordPrintPage.h"
#include "picture/suppliers/SupplierRecord.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace db {
class Dataset;
}
namespace grid {
class DataGrid;
}

namespace picture {

class CommandRouter;

// The suppliers page "供应商信息" (TabSheet6): the supplier master with balances and receipt
// counter, and the suppliers' own part numbers. The main window's generic commands call the
// public routines when the page is the work area (6).
class SuppliersPage : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersPage(QWidget* parent = nullptr);

    void attach(const MaterialPageContext& context);
    // The supplier list the page shows (made when the page is attached to the database).
    db::Dataset& supplierList() const;
    // The shortage list (qianliaoquery) the page's first group shows.
    db::Dataset& shortageList() const;
    void setRights(std::function<picture::UserRights()> rights) { context_.rights = std::move(rights); }
    // The page's routines for the generic commands of work area 6; the router checks the rights
    // before it calls them.
    void registerCommands(picture::CommandRouter& router);

    void ActivateSuppliersPage();
    // Another user logged in: what was typed and not saved is dropped; the page shows the supplier
    // as stored when it is shown next.
    void forgetTyping();
    // Shows the current supplier of the list.
    void showCurrentSupplier();
    void newSupplier();
    // Saves the shown supplier; false when nothing was saved.
    bool saveSupplier();

    // Filters the supplier list by a keyword in any text column.
    void searchCommand(const QString& keyword);
    // The routines behind the commands, without the rights checks.
    void copySupplier();
    bool deleteCurrentSupplier();
    // Opens the shortage list again (after a deletion).
    void openShortageList();
    // Deletes the shortage rows of the current row's part code after the question; false when
    // nothing was deleted.
    bool deleteCurrentShortage();

    // Double-click on the part number box adds a number; with Ctrl held it removes the one shown.
    void editGoodsNumbers(bool ctrlHeld);
    void writeMail();      // "电邮："
    void openWebAddress(); // "web地址："

    SupplierRecord recordFromFields() const;
    bool saveEnabled() const { return saveEnabled_; }
    void setSaveEnabled(bool enabled);

    // The shown supplier as the printable record page gives it.
    recordprint::Supplier printableSupplier() const;

signals:
    void saveEnabledChanged(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString currentListCode() const;
    void reopenListAt(const QString& code);
    void notice(const QString& text) const;

    MaterialPageContext context_;
    FormFields fields_;
    QPointer<db::Dataset> supplierList_;
    QPointer<db::Dataset> shortageList_;
    // The supplier as it was loaded: a save writes only what differs from it.
    std::optional<SupplierRecord> shown_;
    // While a new supplier is typed (新建, 复制并新建): the list's supplier then. The save adds a
    // supplier, so a code that is taken is refused instead of writing over that supplier.
    std::optional<QString> newFrom_;
    bool saveEnabled_ = false;

    QLineEdit *codeEdit_, *contactEdit_, *companyEdit_, *remarkEdit_, *mobileEdit_, *telephoneEdit_,
        *faxEdit_, *mailEdit_, *countryEdit_, *addressEdit_, *webEdit_, *turnoverEdit_, *unpaidEdit_,
        *creditEdit_, *buyerEdit_, *accountEdit_;
    QComboBox* goodsBox_; // goods supplied, with the part numbers added while the supplier is shown
    QDateEdit* createdDateEdit_;
    QLabel* mailCaption_;
    QLabel* statusText_; // what the keys do on this page
    QLabel* webCaption_;
    grid::DataGrid* supplierGrid_;
    grid::DataGrid* shortageGrid_; // the shortage list "缺料"
};

} // namespace picture
