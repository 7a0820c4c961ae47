#pragma once

#include <QPointer>
#include <QWidget>

#include "FormFields.h"
#include "materials/MaterialPageContext.h"
#include "materials/MaterialRecord.h"
#include "suppliers/SupplierStore.h"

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

    // Each showing of the page.
    void ActivatePartsPage();
    // Shows the current row of the parts list.
    void peijianxinxixianshi();
    void wuliaozhudangxinjian();
    // Saves the shown part; false when nothing was saved (refused, cancelled).
    bool wuliaozhudangbaocun();

    // Filters the parts list by a keyword in any text column.
    void searchCommand(const QString& keyword);
    // The routines behind the commands, without the rights checks.
    void newPart();
    bool deleteCurrentPart();

    void ComboBox2Enter();
    // Leaving the unit box: the receipt price's hint names the unit.
    void ComboBox2Exit();
    void ComboBox2Select();
    void Edit61Change();
    void Edit49Exit();
    void ListBox6Click();
    void tiaojiejiage(const QString& column, const QString& value);
    void N119Click(); // the shown class
    void N120Click(); // the shown subclass
    void N124Click();
    void N78Click();
    void N80Click();
    void MP_lockwl(const QString& state);
    void Edit56DblClick();
    void N102Click();
    void Button14Click();

    // Supplier binding.
    void edit48DblClick();
    void ComboBox27Select();
    void ComboBox18DblClick();
    void liaohaoshuangji(QListWidgetItem* item);
    void selectSameIndex(QComboBox* clicked);
    void Label75DblClick();

    // Reloads the stock units of ComboBox2 from the unit list file.
    void loadUnits();

    MaterialRecord recordFromFields(const QString& code, const QString& colour) const;
    bool saveEnabled() const { return saveEnabled_; }
    void setSaveEnabled(bool enabled);

    // The picture chosen for the shown part, stored with the next save.
    QString PendingPicturePath;
    // The colour of the part row as shown: the key of colour-row updates.
    QString PartColourKey;

    QLineEdit *Edit44, *Edit45, *Edit46, *Edit47, *Edit49, *Edit50, *Edit52, *Edit53, *Edit54, *Edit55,
        *Edit56, *Edit57, *Edit58, *Edit59, *Edit60, *Edit61, *Edit62, *Edit63, *Edit64, *Edit65, *Edit66,
        *Edit67, *Edit68;
    QComboBox* ComboBox2;  // stock unit
    QComboBox* ComboBox3;  // colour
    QComboBox* ComboBox4;  // class
    QComboBox* ComboBox5;  // subclass
    QComboBox* ComboBox26; // warehouse
    QComboBox* edit48;     // supplier company
    QComboBox* ComboBox18; // supplier code
    QComboBox* edit51;     // supplier part number
    QComboBox* ComboBox27; // companies to choose from (hidden)
    QLabel* Label75;       // "供应商名：" / "供应商(隐)"
    QLabel* Label174;      // last change
    QLabel* Image2;
    QLabel* StatusText;    // what the keys do on this page
    QListWidget* ListBox6; // other colours
    QCheckBox* CheckBox28; // only the current class
    QPushButton* Button14; // batch creation
    grid::DataGrid* DBGridEh7;
    QPointer<QListWidget> PartNumberList; // the supplier's numbers to bind, made on first use
    QPointer<BatchColoursWindow> BatchForm;
    // "配件资料调整更新……": the class price commands and the default loss (N119, N120, N124, N78).
    QMenu* PartsAdjustMenu;

signals:
    void saveEnabledChanged(bool enabled);
    // The parts list was opened for the page: its record display follows its scrolling from now on.
    void partsListOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reopenListAt(const QString& code);
    void showPicture(const QString& code);
    // The subclass box's items; "无子类信息" in it when the class has none.
    void showSubclasses(const QStringList& subclasses);
    void showSupplierBindings(const QList<SupplierStore::PartNumber>& bindings);
    void bindSupplierCode(const QString& code);
    QString currentListCode() const;
    bool partsWrite() const;
    void notice(const QString& text) const;

    MaterialPageContext context_;
    FormFields fields_;
    QPointer<db::Dataset> ljQuery7_;
    // The program's router: batch creation saves each part through its Save command.
    picture::CommandRouter* router_ = nullptr;
    bool saveEnabled_ = false;
    int unitIndexOnEnter_ = -1;
    bool showingRecord_ = false;
};

} // namespace picture
