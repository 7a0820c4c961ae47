// 产品资料 (the products page).
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "FormFields.h"
#include "FormRecord.h"
#include "RecordConflictPrompt.h"
#include "picture/core/UserRights.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace db {
class RecordConflict;
}

namespace grid {
class DataGrid;
}

namespace picture {

class CommandRouter;
class ProductEditor;
class SettingsLoader;
class CatalogueDataModule;
class LockChanged;

// The products page "产品资料" (TabSheet5): the product list, the shown product's header, its
// picture, its variants and its bill of materials (part and process lines). The shown product's
// state lives in its ProductEditor; the page shows it and hands the user's changes to it. The
// routines the main window's commands run are public; they answer with the notice box and message
// boxes. Controls are found by their object names (Edit69, ListBox7 ...).
class ProductsPage : public QWidget {
    Q_OBJECT
public:
    explicit ProductsPage(QWidget* parent = nullptr);
    ~ProductsPage() override;

    // Connects the page to the database object, the loaded settings (may be null) and the user.
    void attach(CatalogueDataModule& data, SettingsLoader* settings,
                std::function<picture::UserRights()> rights, std::function<QString()> loginName);

    // The logged-in user's rights, once the login side exists.
    void setRights(std::function<picture::UserRights()> rights);
    // Gives the main window's command router the page's routines of work area 5.
    void registerCommands(picture::CommandRouter& router);

    ProductEditor& editor() { return *editor_; }
    const ProductEditor& editor() const { return *editor_; }

    // Each time the page is shown: the list read again, at the product the page showed.
    void ActivateProductsPage();
    // Another user logged in: what was typed and not saved is dropped; the page shows the product
    // as stored when it is shown next.
    void forgetTyping();
    // "显示全部": every product in the list.
    void showAllProducts();
    // Closes the product list, as the program does before it ends.
    void closeProductList();
    // Shows the product list's current row as stored. The product shown again keeps the user's
    // unsaved typing over its stored values, on the variant it showed; before another product
    // replaces unsaved typing the user is asked (save, drop or stay on the product shown).
    void showCurrentProduct();
    // Shows the product of the code as stored now, the user's unsaved typing dropped; with a
    // variant ("plating:paint:effect") that variant of it.
    void rereadProduct(const QString& code, const QString& variant = {});
    // A variant save went through and the variant is shown as stored: its fields are saved; typing
    // of the product's own fields stays unsaved.
    void variantSaved();
    // The header's record, its values as shown and the user's typing.
    const FormRecord& form() const { return form_; }
    void newProduct();
    // The commands of the main window in the products work area, by work sub-area (1 header,
    // 2 part lines, 3 process lines, 4 product list).
    void copyAndNew(int subArea);
    void saveCommand();
    void deleteCurrent(int subArea);
    void deleteAll(int subArea);
    void saveProduct();
    void renameProduct(); // rename
    void toggleLock();    // lock or unlock
    // The shown product's lock as another command found it stored; a later save does not take it
    // for a change made elsewhere.
    void showStoredLock(bool locked);
    void addPartLine();    // add a part line
    void addProcessLine(); // add a process line
    // An in-place edit of the focused line's field; subArea 2 part lines, 3 process lines. False
    // when nothing was written and the cell is to be put back (no right, answered No, not a
    // number); a line changed or gone elsewhere is read again instead.
    bool commitLineEdit(int subArea, const QString& field, const QString& text, const QVariant& shown = {});
    // A choice in the strategy box for the focused part line.
    void chooseStrategy(const QString& strategy);
    void hintStockPrice(int kind);
    void explainDelete();
    void explainPictureZoom();

    // Sums of the shown lines the costs are computed from.
    double partCostFooter() const;
    double labourFooter() const;
    // The product's barcode coefficient from its class and subclass letters.
    double barcodeCoefficient(const QString& code) const;

    // The status line under the lists.
    void showStatus(const QString& text);
    // The label price's hint, which names the barcode coefficients.
    void setLabelPriceHint(const QString& hint);

    // Set by the cost and variant routines once they exist; each may stay empty.
    std::function<void(bool allVariants)> RecalcProductCost;
    std::function<void()> ShowProductCosts;
    std::function<void()> InsertVariant;
    std::function<void()> UpdateVariant;
    // Where notices go; the program's notice box unless set.
    std::function<void(const QString&)> notice;

    // Whether the program works over a wide-area connection; may be empty (a local server).
    std::function<bool()> RemoteServerMode;

    // The hint of the label "模板…": the templates that hold the product of the code; may be empty.
    std::function<QString(const QString& code)> templatesHint;
    void showTemplatesHint();
    void hideTemplatesHint();
    // The class or subclass, or a colour, changed by the user.
    void classChanged();
    void colourChanged();
    // Set when the user changed a colour of the shown product; the product display clears it.
    bool ColoursChanged = false;
    // The product list's hint, which tells what the list shows.
    void setProductListHint(const QString& hint);

signals:
    // The product list moved to another row.
    void productListScrolled();
    // The save button's state: enabled by edits, disabled when a product is shown or saved.
    void saveEnabled(bool enabled);
    // The variant list moved to another item, by the mouse or by keys: the row chosen.
    void variantChosen(int row);
    // The user typed into the total cost (Edit77) or the label price (Edit40).
    void totalCostTyped();
    void labelPriceTyped();
    // The user left the plating fee or the added value.
    void costInputFinished();
    // The label price or its caption was double-clicked.
    void labelPriceDoubleClicked();
    // The label "模板…" was clicked: the template window is asked for.
    void templatesLabelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The product list read again at the shown product, so that its net cost column shows what the
    // line commands stored.
    void showListedCosts();
    void buildHeader();
    void buildLines();
    void bindHeader();
    void say(const QString& text);
    picture::UserRights rights() const;
    QString loginName() const;
    QString listCode() const;
    // The creator of the shown product as stored; the header's field for a product not yet saved.
    QString storedCreator() const;
    bool lineGuards(const QString& otherUserText);
    bool productGuards(const QString& otherUserText);
    void showPicture(const QString& code);
    void showField(const QString& column, const QString& text);
    void showVariants(const QStringList& items, int current);
    void afterLineChange(bool allVariants);
    // A line is added to the product the list shows: one shown but not the list's is saved first,
    // when the user agrees; false when the user declined.
    bool saveShownFirst(const QString& code);
    // Reopens the product list at the code; when the list's row is another product than the page
    // shows, the page shows it at once.
    void reopenListAt(const QString& code);
    void placeStrategyBox();
    // A write found its record changed or gone on another workstation; nothing was written. The
    // user is told, and the product of the code is shown again as stored when the user asks.
    void answerConflict(const db::RecordConflict& conflict, const QString& code,
                        userprompts::ConflictCommand command = userprompts::ConflictCommand::Save);
    // 删除全部 of the part (process) lines shown; false when nothing was deleted (said).
    bool deleteAllLines(bool partLines, const QString& code);
    // A command refused on a lock another workstation changed: said, and the stored lock shown.
    void answerLockChanged(const LockChanged& changed, const QString& code);
    // The list is to show another product while the shown one holds unsaved typing: saved, dropped,
    // or the list goes back to the product shown (false).
    bool leaveShownProduct(const QString& next);
    // Another variant is shown: its fields are the baseline now, typing of other fields stays.
    void variantShown();
    // The variant list's row of the item; -1 without.
    int variantRow(const QString& item) const;
    void greyPicture();
    void newBomName();
    void addMissingLookups();

    CatalogueDataModule* data_ = nullptr;
    SettingsLoader* settings_ = nullptr;
    ProductEditor* editor_;
    // The header's controls by column: what a save reads, and where the editor's texts are shown.
    FormFields header_;
    FormRecord form_;
    bool pictureShown_ = false;

    QGroupBox* variantBox_; // the variant box
    QGroupBox* headerBox_;  // product header
    QLineEdit *codeEdit_, *nameEdit_, *lockEdit_, *platingFeeEdit_, *labourFeeEdit_, *makingFeeEdit_,
        *addedValueEdit_, *totalCostEdit_, *weightEdit_, *dateEdit_, *creatorEdit_, *remarkEdit_,
        *labelPriceEdit_;
    QLabel *lockCaption_, *colourChangeLabel_, *pictureLabel_, *statusText_;
    QComboBox *classBox_, *subclassBox_, *platingBox_, *paintBox_, *effectBox_;
    QListWidget* variantList_;
    QCheckBox *partSharedBox_, *partOwnBox_, *processSharedBox_, *processOwnBox_;
    QLineEdit *partCodeEdit_, *partLossEdit_, *partQuantityEdit_, *drawingProcessEdit_,
        *partSpecificationEdit_;
    QPushButton* addPartButton_;
    QComboBox* processNameBox_;
    QLineEdit *piecePriceEdit_, *processNoteEdit_, *processMinutesEdit_;
    QPushButton* addProcessButton_;
    grid::DataGrid *partLinesGrid_, *processLinesGrid_, *productListGrid_;
    QComboBox* strategyBox_;
    QLabel* templatesLabel_; // "模板…"
    bool templatesHintFilled_ = false;
    QString templatesHintText_;
    // The user changed the header since the product was shown or saved.
    bool unsavedEdits_ = false;
    // The product is shown again with its typing: the variant chosen back is no new baseline.
    bool reloadingForm_ = false;
    // The page was shown again on a new product being typed: the list's row is not shown over it.
    bool keepNewProduct_ = false;
};

} // namespace picture
