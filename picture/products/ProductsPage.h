#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "login/UserRights.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace grid {
class DataGrid;
}

namespace picture {

class BomLineStore;
class CommandRouter;
class ProductStore;
class SettingsLoader;
class Tdata2;

// The products page "产品资料" (TabSheet5): the product list, the shown product's header, its
// picture, its variants and its bill of materials (part and process lines). The routines the
// main window's commands run are public; they answer with the notice box and message boxes.
class ProductsPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductsPage(QWidget* parent = nullptr);
    ~ProductsPage() override;

    // Connects the page to the data module, the loaded settings (may be null) and the user.
    void attach(Tdata2& data, SettingsLoader* settings, std::function<picture::UserRights()> rights,
                std::function<QString()> loginName);

    // The logged-in user's rights, once the login side exists.
    void setRights(std::function<picture::UserRights()> rights) { rights_ = std::move(rights); }
    // Gives the main window's command router the page's routines of work area 5.
    void registerCommands(picture::CommandRouter& router);

    // Each time the page is shown.
    void ActivateProductsPage();
    // "显示全部": every product in the list.
    void showAllProducts();
    // Shows the product list's current row.
    void bomxianshi();
    void bomxinjian();
    // The commands of the main window in the products work area, by work sub-area (1 header,
    // 2 part lines, 3 process lines, 4 product list).
    void copyAndNew(int subArea);
    void saveCommand();
    void deleteCurrent(int subArea);
    void deleteAll(int subArea);
    void bombaocun();
    void N102Click();      // rename
    void Edit71DblClick(); // lock or unlock
    void BitBtn7Click();   // add a part line
    void BitBtn6Click();   // add a process line
    // An in-place edit of the focused line's field; subArea 2 part lines, 3 process lines. False
    // when nothing was written (no right, answered No, not a number).
    bool commitLineEdit(int subArea, const QString& field, const QString& text);
    // A choice in the strategy box for the focused part line.
    void ComboBox20KeyPress(const QString& strategy);
    void tishizhuixinjiage(int kind);
    void N26Click();
    void N31Click();

    // Sums of the shown lines the costs are computed from.
    double partCostFooter() const;
    double labourFooter() const;
    // The product's barcode coefficient from its class and subclass letters.
    double barcodeCoefficient(const QString& code) const;

    // Set by the cost and variant routines once they exist; each may stay empty.
    std::function<void(bool allVariants)> RecalcProductCost;
    std::function<void()> ShowProductCosts;
    std::function<void()> InsertVariant;
    std::function<void()> UpdateVariant;
    // Where notices go; the program's notice box unless set.
    std::function<void(const QString&)> notice;

    // Whether the program works over a wide-area connection; may be empty (a local server).
    std::function<bool()> RemoteServerMode;
    bool BulkRecalculationRunning = false;

    // Page state.
    int CurrentProductId = 0;
    int CurrentVariantMask = 1;
    QStringList CurrentVariantKey; // plating, paint, effect
    float ProductNetCost = 0;
    QString PendingPicturePath;
    bool ProductEditable = false;

    QGroupBox* GroupBox3; // the variant box
    QGroupBox* GroupBox7; // product header
    QLineEdit *Edit69, *Edit70, *Edit71, *Edit72, *Edit73, *Edit75, *Edit76, *Edit77, *Edit78, *Edit79,
        *Edit80, *Edit81, *Edit40;
    QLabel *Label82, *Label138, *Image3, *StatusText;
    QComboBox *ComboBox11, *ComboBox12, *ComboBox13, *ComboBox14, *ComboBox15;
    QListWidget* ListBox7;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    QLineEdit *Edit82, *Edit74, *Edit83, *Edit141, *Edit6;
    QPushButton* BitBtn7;
    QComboBox* ComboBox6;
    QLineEdit *Edit123, *Edit84, *Edit85;
    QPushButton* BitBtn6;
    grid::DataGrid *DBGridEh8, *DBGridEh9, *DBGridEh10;
    QComboBox* ComboBox20;

signals:
    // The save button's state: enabled by edits, disabled when a product is shown or saved.
    void saveEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The header's numbers as a save stores them.
    struct HeaderNumbers {
        double weight = 0;
        double platingFee = 0;
        double labour = 0;
        double manufacturingFee = 0;
        double addedValue = 0;
    };
    // Raises ConversionError for a field that holds no number.
    HeaderNumbers readHeaderNumbers() const;
    void buildHeader();
    void buildLines();
    void say(const QString& text);
    picture::UserRights rights() const;
    QString loginName() const;
    QString listCode() const;
    // The creator of the shown product as stored; the header's field for a product not yet saved.
    QString storedCreator() const;
    bool lineGuards(const QString& otherUserText);
    bool productGuards(const QString& otherUserText);
    void showPicture(const QString& code);
    void showCosts(const QString& code, double netCost, double addedValue);
    void fillVariants(const QString& base);
    void openLines();
    void reopenProductListAt(const QString& code);
    void afterLineChange(bool allVariants);
    int currentLineId(int subArea) const;
    void placeStrategyBox();
    void secaizhuanhuan();
    void newBomName();
    void setLockShown(bool locked);
    void addMissingLookups();

    Tdata2* data_ = nullptr;
    SettingsLoader* settings_ = nullptr;
    std::function<picture::UserRights()> rights_;
    std::function<QString()> loginName_;
    std::unique_ptr<ProductStore> products_;
    std::unique_ptr<BomLineStore> lines_;
    bool pictureShown_ = false;
    // The formula error last shown with a product; empty while the formulas work.
    QString formulaFailure_;
};

} // namespace picture
