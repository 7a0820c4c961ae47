/*
 * Builds the picture context menu PopupMenu4 on the main window and runs its entries on whichever
 * page, products or parts, is shown. Each entry's handler runs under ErrorHandler::guard, so the
 * runtime errors raised here end there instead of leaving the Qt slot. An event filter on the text
 * box Edit42 and on the labels Image3 and Image2 ties the text feature together: a right-click on
 * a picture stores RightClickPoint, N145Click places the box there, and Enter, losing focus or a
 * left click on the picture reach Edit42Exit, which draws the text onto the shown picture. Saves
 * go through picturefiles names and shownpicture images, and the batch export walks the page's
 * dataset row by row through PictureExport.
 */
#include "pictures/PictureMenu.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <functional>
#include <optional>
#include <stdexcept>

#include "Boxes.h"
#include "Dataset.h"
#include "Launcher.h"
#include "PictureCache.h"
#include "WaitCursor.h"
#include "app/CatalogueMainWindow.h"
#include "app/ErrorHandler.h"
#include "app/MainWindowCommands.h"
#include "app/MainWindowLogin.h"
#include "app/NoticeBox.h"
#include "app/PageTable.h"
#include "materials/MaterialPicture.h"
#include "materials/PartsPage.h"
#include "materials/PictureStore.h"
#include "pictures/CameraGrabWindow.h"
#include "pictures/PictureExport.h"
#include "pictures/PictureFiles.h"
#include "pictures/PictureText.h"
#include "pictures/PictureViewer.h"
#include "pictures/ShownPicture.h"
#include "products/ProductEditor.h"
#include "products/ProductsPage.h"

namespace picture {

namespace {

const QString JpegFilter = QStringLiteral("JPEG Image File (*.jpg)|*.jpg");
const QString TemporaryTextHint =
    QStringLiteral("注意，在图片上添加的文字都是临时的，无需保存，也不会存储到数据库，请及时导出。");
const QString Locked = QStringLiteral("锁定");
// The batch export writes at most this many pictures, however many are asked for.
constexpr int MostExported = 20;
// The pixel size of Edit42's starting font; the same font is later used to draw the box text and
// the price onto the picture.
constexpr int TextBoxPixels = 19;

// Handlers throw this and the guard set up in entry catches it.
std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

} // namespace

PictureMenu::PictureMenu(CatalogueMainWindow& form) : QObject(&form), form_(form) {
    setObjectName("PictureMenu");
    // Parented to the main window, which owns the menu and its actions.
    PopupMenu4 = new QMenu(&form_);
    PopupMenu4->setObjectName("PopupMenu4");
    N112 = entry(PopupMenu4, QStringLiteral("添加图片"), "N112", &PictureMenu::N112Click);
    N33 = entry(PopupMenu4, QStringLiteral("更改"), "N33", &PictureMenu::N33Click);
    N97 = entry(PopupMenu4, QStringLiteral("从摄像头获取"), "N97", &PictureMenu::N97Click);
    ImportMenu = new QMenu(QStringLiteral("导入"), &form_);
    ImportMenu->setObjectName("ImportMenu");
    N37 = entry(ImportMenu, QStringLiteral("从文件"), "N37", &PictureMenu::N37Click);
    // The "导入" submenu is added as an entry but hidden, so its "从文件" action does not show in
    // PopupMenu4.
    Import = PopupMenu4->addMenu(ImportMenu);
    Import->setObjectName("ImportEntry");
    Import->setVisible(false);
    N32 = entry(PopupMenu4, QStringLiteral("删除"), "N32", &PictureMenu::N32Click);
    PopupMenu4->addSeparator();
    N145 = entry(PopupMenu4, QStringLiteral("添加文字……"), "N145", &PictureMenu::N145Click);
    N148 = entry(PopupMenu4, QStringLiteral("设置字体……"), "N148", &PictureMenu::N148Click);
    N147 = entry(PopupMenu4, QStringLiteral("写条码价到图片"), "N147", &PictureMenu::N147Click);
    PopupMenu4->addSeparator();
    // The "另存－全" entry is the main window's own action, so it is added only when Commands exists;
    // setUpPictureMenu links its routine to N34Click.
    if (form_.Commands)
        PopupMenu4->addAction(form_.Commands->SaveAsWholeEntry);
    N39 = entry(PopupMenu4, QStringLiteral("另存－简"), "N39", &PictureMenu::N39Click);
    N103 = entry(PopupMenu4, QStringLiteral("另存全+单价"), "N103", &PictureMenu::N103Click);
    N104 = entry(PopupMenu4, QStringLiteral("另存简+单价"), "N104", &PictureMenu::N104Click);
    N144 = entry(PopupMenu4, QStringLiteral("批量导出图片……"), "N144", &PictureMenu::N144Click);
    PopupMenu4->addSeparator();
    N63 = entry(PopupMenu4, QStringLiteral("清空缓存图片"), "N63", &PictureMenu::N63Click);

    // The box stays hidden until N145Click; the event filter installed here gives it dragging,
    // Enter and focus-out handling.
    Edit42 = new QLineEdit(&form_);
    Edit42->setObjectName("Edit42");
    QFont font = Edit42->font();
    font.setPixelSize(TextBoxPixels);
    Edit42->setFont(font);
    Edit42->resize(200, Edit42->sizeHint().height());
    Edit42->hide();
    Edit42->installEventFilter(this);

    // Labels missing from the window are skipped, so the menu still builds without them.
    for (const char* name : {"Image3", "Image2"}) {
        QLabel* picture = image(name);
        if (!picture)
            continue;
        picture->setToolTip(TemporaryTextHint);
        picture->installEventFilter(this);
        picture->setContextMenuPolicy(Qt::CustomContextMenu);
        // The context-menu position arrives in label coordinates and is mapped to the screen
        // before the popup.
        connect(picture, &QWidget::customContextMenuRequested, this,
                [this, picture](const QPoint& at) { PopupMenu4->popup(picture->mapToGlobal(at)); });
    }
}

PictureMenu::~PictureMenu() = default;

QAction* PictureMenu::entry(QMenu* menu, const QString& caption, const char* name,
                            void (PictureMenu::*handler)()) {
    // The action belongs to the menu it is added to.
    QAction* made = menu->addAction(caption);
    made->setObjectName(name);
    connect(made, &QAction::triggered, this,
            [this, handler] { ErrorHandler::guard([&] { (this->*handler)(); }); });
    return made;
}

bool PictureMenu::onProducts() const {
    // Which page is current is decided only by comparing the window's WorkArea with the page's
    // work area.
    return form_.WorkArea == workAreaOf(Page::Products);
}

bool PictureMenu::onParts() const {
    return form_.WorkArea == workAreaOf(Page::Parts);
}

QLabel* PictureMenu::image(const char* name) const {
    return form_.findChild<QLabel*>(QLatin1String(name));
}

QLineEdit* PictureMenu::field(QWidget* page, const char* name) const {
    return page ? page->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
}

QLabel* PictureMenu::workedPicture() const {
    // Any page other than products, including neither page, works on Image2.
    return onProducts() ? image("Image3") : image("Image2");
}

QPoint PictureMenu::pictureOffset(QLabel* picture) const {
    // The shown rectangle's top left is in label coordinates and is mapped into the main window; a
    // null label gives (0, 0).
    return picture ? picture->mapTo(&form_, shownpicture::shownRect(picture).topLeft()) : QPoint();
}

bool PictureMenu::currentProductWritable() const {
    // The shown product decides once there is one (a locked product is not writable); before, the
    // user's right to write products.
    const ProductEditor& editor = form_.productsPage->editor();
    if (editor.productList().isOpen())
        return editor.ProductEditable;
    // Without a login the answer is false.
    return form_.Login && form_.Login->rights().bxie;
}

QString PictureMenu::productCode() const {
    QLineEdit* code = field(form_.productsPage, "Edit69");
    // Empty when the products page or its field is missing.
    return code ? code->text().trimmed() : QString();
}

QString PictureMenu::barcodePrice() const {
    QLineEdit* price = field(form_.productsPage, "Edit40");
    return price ? price->text().trimmed() : QString();
}

void PictureMenu::notice(const QString& text) const {
    // Without a notice box the message is dropped quietly.
    if (form_.noticeBox)
        form_.noticeBox->ShowNotice(text);
}

void PictureMenu::N99Click() {
    PopupMenu4->popup(QCursor::pos());
}

void PictureMenu::N112Click() {
    // The right is checked through currentProductWritable on either page.
    if (!currentProductWritable()) {
        notice(QStringLiteral("拒绝访问，原因：权限不够"));
        return;
    }
    const QString file = ui::openFileName(QStringLiteral("打开"), JpegFilter, {}, &form_);
    if (!file.isEmpty())
        LoadPictureFile(file);
}

void PictureMenu::N33Click() {
    N112Click();
}

void PictureMenu::LoadPictureFile(const QString& file) {
    QImage picture;
    // The file is loaded before anything is changed, so an unreadable file throws and leaves the
    // page as it was.
    if (!picture.load(file))
        throw failure(QStringLiteral("图片文件无法读取：%1").arg(file));
    if (onProducts()) {
        // The path is kept as the page's pending picture and the Save button is enabled; Commands
        // must exist here, since it is used without a check.
        form_.productsPage->editor().PendingPicturePath = file;
        shownpicture::show(image("Image3"), picture);
        form_.Commands->SaveButton->setEnabled(true);
    } else {
        form_.partsPage->PendingPicturePath = file;
        shownpicture::show(image("Image2"), picture);
        form_.partsPage->setSaveEnabled(true);
        form_.Commands->SaveButton->setEnabled(true);
    }
}

void PictureMenu::N97Click() {
    // One grab window is kept in a QPointer; if it has been destroyed it is made again, and each
    // file it delivers goes through LoadPictureFile as a file picked by hand would.
    if (!Form_cam)
        Form_cam = new CameraGrabWindow(&form_, [this](const QString& file) { LoadPictureFile(file); });
    Form_cam->show();
    Form_cam->raise();
    Form_cam->activateWindow();
}

void PictureMenu::openViewer(QLabel* picture) {
    const QImage shown = shownpicture::picture(picture);
    // An empty label opens no viewer.
    if (shown.isNull())
        return;
    // The viewer is modal and lives only during showPicture; PictureView is set when it opens and,
    // being a QPointer, goes null once the viewer is destroyed after exec returns. Its save runs
    // N104Click.
    PictureViewer::showPicture(
        shown, PopupMenu4, [this] { N104Click(); }, [this](PictureViewer* view) { PictureView = view; });
}

void PictureMenu::N37Click() {
    Image3DblClick();
}

void PictureMenu::Image3DblClick() {
    // Image2 on the parts page, Image3 otherwise.
    openViewer(onParts() ? image("Image2") : image("Image3"));
}

void PictureMenu::N32Click() {
    // Nothing happens unless the user answers Yes.
    if (ui::question(QStringLiteral("确实要删除当前图片？"), QStringLiteral("确认删除"), ui::Buttons::YesNo,
                     ui::Icon::Warning, &form_) != ui::Button::Yes)
        return;
    QString code;
    // On products a code is taken only when the product is writable and the list has a current
    // row.
    if (onProducts() && currentProductWritable()) {
        const db::Dataset& products = form_.productsPage->editor().productList();
        if (products.isOpen() && products.currentRow() >= 0)
            code = products.field(QStringLiteral("cpbh")).toString().trimmed();
    } else if (onParts()) {
        const UserRights rights = form_.Login ? form_.Login->rights() : UserRights{};
        PartsPage& parts = *form_.partsPage;
        const db::Dataset& list = parts.partsList();
        // On parts, write and delete rights, a part not marked as locked in Edit56 and a current
        // row are all needed.
        if (rights.partsWrite && rights.partsDelete && parts.Edit56->text().trimmed() != Locked &&
            list.isOpen() && list.currentRow() >= 0)
            code = list.field(QStringLiteral("ljbh")).toString().trimmed();
    }
    // Any refused condition, and any other page, leaves the code empty and ends in the same error.
    if (code.isEmpty()) {
        ui::error(QStringLiteral("当前资料已经被锁定或者图片不存在"), QStringLiteral("拒绝访问"), &form_);
        return;
    }
    // The stored picture is removed by its code; the picture shown on the page is not changed
    // here.
    PictureStore(*form_.data).remove({code});
}

void PictureMenu::N145Click() {
    // While the viewer is open no text box is placed.
    if (PictureView) {
        ui::warning(QStringLiteral("请先关当前页面。"), {}, &form_);
        return;
    }
    if (!onProducts() && !onParts())
        return;
    textImage_ = workedPicture();
    // RightClickPoint is relative to the shown picture, so adding the picture's offset gives the
    // box's position in the window.
    Edit42->move(RightClickPoint + pictureOffset(textImage_));
    Edit42->show();
    Edit42->raise();
    // The flag is set before focus is given, so the later focus-out reaches Edit42Exit and draws
    // the text. The box keeps its previous text.
    textShown_ = true;
    Edit42->setFocus(Qt::OtherFocusReason);
}

void PictureMenu::Edit42Exit() {
    if (!textShown_)
        return;
    // Cleared before hiding because hiding the focused box may send a FocusOut, which calls this
    // method again; the early return then prevents a second draw.
    textShown_ = false;
    Edit42->hide();
    const QString text = Edit42->text();
    QImage picture = shownpicture::picture(textImage_);
    // An empty box or an empty picture draws nothing, but the box is still hidden.
    if (text.isEmpty() || picture.isNull())
        return;
    // Box (104, 50) over a picture shown at (20, 10) in 400×300, with an image of 800×600, writes
    // at (160, 80).
    const QPoint at = picturetext::textPoint(Edit42->pos(), pictureOffset(textImage_), picture.size(),
                                             shownpicture::shownRect(textImage_).size());
    picturetext::drawText(picture, at, text, Edit42->font());
    // The changed image is only shown; nothing is stored.
    shownpicture::show(textImage_, picture);
}

void PictureMenu::N148Click() {
    // A cancelled dialog keeps the current font; the chosen one is used for both later texts and
    // the price.
    if (const std::optional<QFont> font = ui::chooseFont(Edit42->font(), QStringLiteral("字体"), &form_))
        Edit42->setFont(*font);
}

void PictureMenu::N147Click() {
    // Products take the barcode price from Edit40, parts the text of Edit65; other pages do
    // nothing.
    QString price;
    if (onProducts())
        price = barcodePrice();
    else if (onParts())
        price = form_.partsPage->Edit65->text().trimmed();
    else
        return;
    QLabel* shown = workedPicture();
    QImage picture = shownpicture::picture(shown);
    // Without a shown picture no price is drawn.
    if (picture.isNull())
        return;
    picturetext::drawText(picture, picturetext::pricePoint(picture.size()), price, Edit42->font());
    shownpicture::show(shown, picture);
}

void PictureMenu::N34Click() {
    // The default names come from the products page's code and barcode price; on the parts page
    // Sv_save_picture replaces them.
    Sv_save_picture(
        picturefiles::defaultName(picturefiles::SaveVariant::Full, productCode(), barcodePrice()));
}

void PictureMenu::N39Click() {
    Sv_save_picture(
        picturefiles::defaultName(picturefiles::SaveVariant::Short, productCode(), barcodePrice()));
}

void PictureMenu::N103Click() {
    Sv_save_picture(
        picturefiles::defaultName(picturefiles::SaveVariant::FullWithPrice, productCode(), barcodePrice()));
}

void PictureMenu::N104Click() {
    Sv_save_picture(
        picturefiles::defaultName(picturefiles::SaveVariant::ShortWithPrice, productCode(), barcodePrice()));
}

void PictureMenu::Sv_save_picture(const QString& defaultName) {
    // On parts the proposal is the part code from Edit44 whatever the variant, or nothing when it
    // cannot name a file.
    QString preset = defaultName;
    if (onParts()) {
        const QString code = form_.partsPage->Edit44->text().trimmed();
        preset = picturecache::namesFile(code) ? code : QString();
    }
    const QString chosen = ui::saveFileName(QStringLiteral("另存为"), JpegFilter, preset, nullptr, &form_);
    // A cancelled dialog ends the save.
    if (chosen.isEmpty())
        return;
    const QString file = picturefiles::jpegName(chosen);
    const QImage picture = shownpicture::picture(workedPicture());
    // Saved as JPEG at quality 80; an empty picture or a failed save throws with the file name.
    if (picture.isNull() || !picture.save(file, "JPEG", 80))
        throw failure(QStringLiteral("图片无法保存：%1").arg(file));
    notice(QStringLiteral("文件: ") + file + QStringLiteral(" 保存成功。"));
}

QString PictureMenu::BrowseForFolder(const QString& title, QWidget* owner) {
    return ui::folderName(title, {}, owner);
}

void PictureMenu::N144Click() {
    // The answer decides both whether names carry the price and whether each row is shown while
    // exporting.
    const bool withPrices = ui::question(QStringLiteral("图片文件名是否包含价格？"), {}, ui::Buttons::YesNo,
                                         ui::Icon::Question, &form_) == ui::Button::Yes;
    const std::optional<QString> answer =
        ui::inputText(QStringLiteral("请输入："),
                      QStringLiteral("请输入要导出的数量，注意最多一次只能导出20个图片    "), {}, &form_);
    if (!answer || answer->trimmed().isEmpty())
        return;
    bool whole = false;
    // "35" exports 20 pictures, "5" exports 5; text such as "5a" is refused, and zero or a
    // negative number writes nothing but still opens the folder.
    const int asked = answer->trimmed().toInt(&whole);
    if (!whole) {
        ui::error(QStringLiteral("“%1”不是一个有效的整数。").arg(*answer), {}, &form_);
        return;
    }
    const int count = qMin(asked, MostExported);
    const QString folder = BrowseForFolder(QStringLiteral("请选择一个文件夹："), &form_);
    if (folder.isEmpty())
        return;

    ui::WaitCursor wait;
    // Record display is switched off during an export without prices; the guard's destructor turns
    // it back on when the method ends, also after an exception.
    form_.RecordDisplayEnabled = withPrices;
    struct RecordDisplayOn {
        CatalogueMainWindow& form;
        ~RecordDisplayOn() { form.RecordDisplayEnabled = true; }
    } restore{form_};
    db::Dataset* list = nullptr;
    QString codeField;
    std::function<QString()> price;
    std::function<void()> showRecord;
    if (onProducts()) {
        list = &form_.productsPage->editor().productList();
        codeField = QStringLiteral("cpbh");
        // Prices are read from the page's fields, not from the dataset, which is why each new row
        // must be shown when prices are wanted.
        price = [this] { return barcodePrice(); };
        showRecord = [this] { form_.showProductRecord(); };
    } else if (onParts()) {
        list = &form_.partsPage->partsList();
        codeField = QStringLiteral("ljbh");
        price = [this] { return form_.partsPage->Edit65->text().trimmed(); };
        showRecord = [this] { form_.showPartRecord(); };
    }
    // The export starts at the current row and moves forward; no open list or no current row
    // writes nothing.
    if (list && list->isOpen() && list->currentRow() >= 0) {
        PictureExport exporter(*form_.data, folder);
        for (int i = 0; i < count; ++i) {
            const QString code = list->field(codeField).toString().trimmed();
            // Rows without a picture or without a usable name return an empty path, which is
            // ignored; a write failure throws and ends the export.
            exporter.write(code, withPrices ? std::optional<QString>(price()) : std::nullopt);
            // The last row ends the loop early, so fewer than count pictures may be written; the
            // list stays on the last exported row.
            if (list->currentRow() >= list->rowCount() - 1)
                break;
            list->next();
            if (withPrices)
                showRecord();
        }
    }
    // The folder is opened when the loop finishes, whether or not any file was written.
    ui::openFile(folder);
}

void PictureMenu::N63Click() {
    const QString folder = picturecache::folder();
    // The cache folder is made if it is missing, then opened.
    QDir().mkpath(folder);
    ui::openFile(folder);
}

QString PictureMenu::CachePicture(const QString& code) {
    // Passes the window's picture database and the code on unchanged.
    return materialpicture::CachePicture(*form_.data, code);
}

bool PictureMenu::eventFilter(QObject* watched, QEvent* event) {
    // Events for the box are only watched and not consumed, except Enter, so the box still edits
    // normally.
    if (watched == Edit42) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The box moves with the mouse as a window does by its caption.
                dragging_ = true;
                // Dragging from global (500, 300) with the box at (100, 80) and moving to (520,
                // 310) puts the box at (120, 90).
                dragStart_ = mouse->globalPosition().toPoint();
                boxStart_ = Edit42->pos();
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragging_)
                Edit42->move(boxStart_ + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() -
                             dragStart_);
            break;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ErrorHandler::guard([this] { Edit42Exit(); });
                // Enter is consumed so the line edit does not act on it as well.
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            ErrorHandler::guard([this] { Edit42Exit(); });
            break;
        default:
            break;
        }
        return false;
    }
    // Other watched objects are the two picture labels.
    auto* picture = qobject_cast<QLabel*>(watched);
    if (!picture)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            RightClickPoint = mouse->position().toPoint() - shownpicture::shownRect(picture).topLeft();
        else if (mouse->button() == Qt::LeftButton && textShown_)
            ErrorHandler::guard([this] { Edit42Exit(); });
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               picture->objectName() == QLatin1String("Image3")) {
        // Only Image3 opens the viewer on a double-click, and the event is consumed.
        ErrorHandler::guard([this] { Image3DblClick(); });
        return true;
    }
    return false;
}

PictureMenu* setUpPictureMenu(CatalogueMainWindow& form) {
    // The menu is a child of the main window, which owns it.
    auto* menu = new PictureMenu(form);
    // Without Commands the menu is built but the main menu entries get no routines.
    if (MainWindowCommands* commands = form.Commands) {
        commands->SaveProductPictureWithText = [menu] { menu->N34Click(); };
        commands->setEntryRoutine(commands->PicturesEntry, [menu] { menu->N99Click(); });
    }
    return menu;
}

} // namespace picture
