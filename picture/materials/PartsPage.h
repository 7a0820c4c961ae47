// 配件资料 (the parts page).
#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include "FormFields.h"
#include "FormRecord.h"
#include "picture/core/MaterialPageContext.h"
#include "picture/materials/MaterialRecord.h"
#include "picture/materials/MaterialStore.h"
#include "picture/records/RecordPrintPage.h"
#include "picture/suppliers/SupplierStore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
}
namespace grid {
class DataGrid;
}

namespace picture {

class BatchColoursWindow;
class CommandRouter;

// The parts page "配件资料" (TabSheet7): the parts master with its colours, units, prices, lock,
// picture and supplier binding. The main window's generic commands call the public routines when
// the page is the work area (7).
class PartsPage : public QWidget {
    Q_OBJECT
public:
    explicit PartsPage(QWidget* parent = nullptr);
    ~PartsPage() override;

    void attach(const MaterialPageContext& context);
    // The parts list the page shows (made when the page is attached to the database).
    db::Dataset& partsList() const;
    void setRights(std::function<picture::UserRights()> rights) { context_.rights = std::move(rights); }
    // The page's routines for the generic commands of work area 7; the router checks the rights
    // and the lock before it calls them.
    void registerCommands(picture::CommandRouter& router);

    // Each showing of the page: the list read again, at the part the page showed. Typing of that
    // part stays, marked unsaved.
    void ActivatePartsPage();
    // Shows the current row of the parts list. The part shown again keeps the user's typing over
    // its stored values; before another part replaces unsaved typing the user is asked (save, drop
    // or stay on the part shown).
    void showCurrentPart();
    // Another user logged in: what was typed and not saved is dropped; the page shows the part as
    // stored when it is shown next.
    void forgetTyping();
    void clearPartFields();
    // Saves the shown part; false when nothing was saved (refused, cancelled).
    bool savePart();

    // Filters the parts list by a keyword in any text column.
    void searchCommand(const QString& keyword);
    // The routines behind the commands, without the rights checks.
    void newPart();
    bool deleteCurrentPart();

    void rememberUnitOnEnter();
    // Leaving the unit box: the receipt price's hint names the unit.
    void showUnitPriceHint();
    void chooseStockUnit();
    void recomputeStandardCost();
    void fixEmptyConversion();
    void showChosenColour();
    void adjustPartPrices(const QString& column, const QString& value);
    void adjustClassPrices();    // the shown class
    void adjustSubclassPrices(); // the shown subclass
    void refreshClassPricesFromStock();
    void setClassDefaultLoss();
    void showAllParts();
    void MP_lockwl(const QString& state);
    void toggleLock();
    // The shown part's lock as another command found it stored; a later save does not take it for
    // a change made elsewhere.
    void showStoredLock(const QString& state);
    void renamePart();
    void openBatchCreation();

    // Supplier binding.
    void chooseSupplierCompany();
    void bindChosenCompany();
    void addSupplierCode();
    void bindChosenPartNumber(QListWidgetItem* item);
    void selectSameIndex(QComboBox* clicked);
    void toggleSupplierFields();

    // Reloads the stock units of the unit box from the unit list file.
    void loadUnits();

    MaterialRecord recordFromFields(const QString& code, const QString& colour) const;
    bool saveEnabled() const { return saveEnabled_; }
    void setSaveEnabled(bool enabled);

    // The picture chosen for the shown part, stored with the next save.
    QString PendingPicturePath;
    // The colour of the part row as shown: the key of colour-row updates.
    QString PartColourKey;
    // The part row as the page last showed it: a save writes only what the user changed of it.
    std::optional<MaterialRecord> ShownPartRecord;
    // The colour row chosen in the colour list as the page showed it, for the same purpose.
    std::optional<MaterialStore::ShownColour> ShownColourRow;

    // What the shown part's fields hold, for the commands of other pages.
    QString shownCode() const;
    QString shownStandardCost() const;
    QString shownClass() const;
    QString shownSubclass() const;
    bool shownPartLocked() const;
    // The parts list's hint, which tells what the list shows.
    void setPartsListHint(const QString& hint);
    // The shown part as the printable record page gives it (without its picture).
    recordprint::Part printablePart() const;
    // "配件资料调整更新……", for the main window's menu entry.
    QMenu* adjustMenu() const { return adjustMenu_; }

signals:
    void saveEnabledChanged(bool enabled);
    // The parts list was opened for the page: its record display follows its scrolling from now on.
    void partsListOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The part the fields show, its values as loaded and the user's typing.
    const FormRecord& form() const { return form_; }

private:
    void reopenListAt(const QString& code);
    // Shows the stored part of that code with its colours, picture and bindings.
    void showPart(const QString& code);
    // What the fields show, by column: the form's values.
    QVariantMap shownValues() const;
    // The list's row of the code made current without showing it; false when the list lacks it.
    bool moveListTo(const QString& code);
    // The list is to show another part while the shown one holds unsaved typing: saved, dropped, or
    // the list goes back to the part shown (false).
    bool leaveShownPart(const QString& next);
    void showPicture(const QString& code);
    // The subclass box's items; "无子类信息" in it when the class has none.
    void showSubclasses(const QStringList& subclasses);
    // "无子类信息" as the subclass box's hint while the class offers no subclass.
    void showNoSubclassHint();
    void showSupplierBindings(const QList<SupplierStore::PartNumber>& bindings);
    void bindSupplierCode(const QString& code);
    QString currentListCode() const;
    bool partsWrite() const;
    void notice(const QString& text) const;

    MaterialPageContext context_;
    FormFields fields_;
    FormRecord form_;
    QPointer<db::Dataset> partsList_;
    // The program's router: batch creation saves each part through its Save command.
    picture::CommandRouter* router_ = nullptr;
    bool saveEnabled_ = false;
    int unitIndexOnEnter_ = -1;
    bool showingRecord_ = false;
    // A double click on the supplier company field: its release drops the company list down.
    bool companyChoiceOnRelease_ = false;

    QLineEdit *codeEdit_, *nameEdit_, *specificationEdit_, *weightEdit_, *conversionEdit_, *rejectRateEdit_,
        *remarkEdit_, *useUnitEdit_, *propertyEdit_, *mouldEdit_, *lockEdit_, *validDaysEdit_,
        *safetyStockEdit_, *reorderPointEdit_, *economicLotEdit_, *standardPriceEdit_, *adjustedPriceEdit_,
        *makingFeeEdit_, *processingFeeEdit_, *standardCostEdit_, *qualityGradeEdit_, *createdDateEdit_,
        *createdByEdit_;
    QComboBox* stockUnitBox_;          // stock unit
    QComboBox* colourBox_;             // colour
    QComboBox* classBox_;              // class
    QComboBox* subclassBox_;           // subclass
    QComboBox* warehouseBox_;          // warehouse
    QComboBox* supplierCompanyBox_;    // supplier company
    QComboBox* supplierCodeBox_;       // supplier code
    QComboBox* supplierPartNumberBox_; // supplier part number
    QComboBox* companyChoiceBox_;      // companies to choose from (hidden)
    QLabel* supplierCaption_;          // "供应商名：" / "供应商(隐)"
    QLabel* lastChangeLabel_;          // last change
    QLabel* pictureLabel_;
    QLabel* statusText_;             // what the keys do on this page
    QListWidget* coloursList_;       // other colours
    QCheckBox* currentClassOnlyBox_; // only the current class
    QPushButton* batchCreateButton_; // batch creation
    grid::DataGrid* partsGrid_;
    QPointer<QListWidget> partNumberList_; // the supplier's numbers to bind, made on first use
    QPointer<BatchColoursWindow> batchWindow_;
    // "配件资料调整更新……": the class price commands and the default loss (N119, N120, N124, N78).
    QMenu* adjustMenu_;
};

} // namespace picture
