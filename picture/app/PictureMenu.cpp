/*
 * Builds the context menu for the product picture (Image3) and the part picture (Image2). The
 * form's WorkArea decides which picture and which record each command works on. A right-click on a
 * picture records the point where addText later places a floating line edit. placeText draws the
 * edit's text into the shown image when Enter is pressed, focus leaves the edit or the picture is
 * left-clicked. Save, export and delete commands work on the shown picture or the current list
 * row. The viewer and camera windows are created on demand and remembered in viewer_ and
 * cameraWindow_.
 */
#include "picture/app/PictureMenu.h"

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
#include "RecordConflict.h"
#include "WaitCursor.h"
#include "picture/app/CatalogueMainWindow.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/common/ErrorHandler.h"
#include "picture/common/GuardedEntry.h"
#include "picture/common/NoticeBox.h"
#include "picture/common/ShownPicture.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/PageTable.h"
#include "picture/core/RequestRefused.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/MaterialStore.h"
#include "picture/materials/PartsPage.h"
#include "picture/materials/PictureStore.h"
#include "picture/pictures/CameraGrabWindow.h"
#include "picture/pictures/PictureExport.h"
#include "picture/pictures/PictureFiles.h"
#include "picture/pictures/PictureText.h"
#include "picture/pictures/PictureViewer.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductStore.h"
#include "picture/products/ProductsPage.h"

namespace picture {

namespace {

// The filter is given in "description|pattern" form to both the open and the save dialogs.
const QString JpegFilter = QStringLiteral("JPEG Image File (*.jpg)|*.jpg");
const QString TemporaryTextHint =
    QStringLiteral("注意，在图片上添加的文字都是临时的，无需保存，也不会存储到数据库，请及时导出。");
// Upper limit for one batch export; an answer of 35 exports at most 20 pictures.
constexpr int MostExported = 20;
// Pixel size of the text box font; drawText uses that same font, so drawn text starts at this
// size.
constexpr int TextBoxPixels = 19;

// Builds the exception that the file load and save commands throw out to their caller.
std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

} // namespace

PictureMenu::PictureMenu(CatalogueMainWindow& form) : QObject(&form), form_(form) {
    setObjectName("PictureMenu");
    menu_ = new QMenu(&form_);
    menu_->setObjectName("PopupMenu4");
    addPictureEntry_ =
        addGuardedEntry(menu_, QStringLiteral("添加图片"), "N112", this, &PictureMenu::addPicture);
    changeEntry_ = addGuardedEntry(menu_, QStringLiteral("更改"), "N33", this, &PictureMenu::changePicture);
    cameraEntry_ =
        addGuardedEntry(menu_, QStringLiteral("从摄像头获取"), "N97", this, &PictureMenu::grabFromCamera);
    importMenu_ = new QMenu(QStringLiteral("导入"), &form_);
    importMenu_->setObjectName("ImportMenu");
    fromFileEntry_ =
        addGuardedEntry(importMenu_, QStringLiteral("从文件"), "N37", this, &PictureMenu::viewPageFromFile);
    importEntry_ = menu_->addMenu(importMenu_);
    importEntry_->setObjectName("ImportEntry");
    // The import submenu and its 从文件 entry are added to the menu but hidden.
    importEntry_->setVisible(false);
    deleteEntry_ = addGuardedEntry(menu_, QStringLiteral("删除"), "N32", this, &PictureMenu::deletePicture);
    menu_->addSeparator();
    addTextEntry_ = addGuardedEntry(menu_, QStringLiteral("添加文字……"), "N145", this, &PictureMenu::addText);
    fontEntry_ =
        addGuardedEntry(menu_, QStringLiteral("设置字体……"), "N148", this, &PictureMenu::chooseTextFont);
    barcodePriceEntry_ = addGuardedEntry(menu_, QStringLiteral("写条码价到图片"), "N147", this,
                                         &PictureMenu::writeBarcodePrice);
    menu_->addSeparator();
    // The whole-copy save entry is shared with the commands object, and is added only when one
    // exists.
    if (form_.Commands)
        menu_->addAction(form_.Commands->SaveAsWholeEntry);
    saveShortEntry_ =
        addGuardedEntry(menu_, QStringLiteral("另存－简"), "N39", this, &PictureMenu::saveShortCopy);
    saveFullWithPriceEntry_ = addGuardedEntry(menu_, QStringLiteral("另存全+单价"), "N103", this,
                                              &PictureMenu::saveFullCopyWithPrice);
    saveShortWithPriceEntry_ = addGuardedEntry(menu_, QStringLiteral("另存简+单价"), "N104", this,
                                               &PictureMenu::saveShortCopyWithPrice);
    exportEntry_ =
        addGuardedEntry(menu_, QStringLiteral("批量导出图片……"), "N144", this, &PictureMenu::exportPictures);
    menu_->addSeparator();
    clearCacheEntry_ =
        addGuardedEntry(menu_, QStringLiteral("清空缓存图片"), "N63", this, &PictureMenu::clearPictureCache);

    // The text box is a child of the form, not of a picture, so its position is in form
    // coordinates; pictureOffset converts a point in the picture to those coordinates.
    textBox_ = new QLineEdit(&form_);
    textBox_->setObjectName("Edit42");
    QFont font = textBox_->font();
    font.setPixelSize(TextBoxPixels);
    textBox_->setFont(font);
    textBox_->resize(200, textBox_->sizeHint().height());
    textBox_->hide();
    // The event filter drags the box, commits its text on Enter and on focus loss.
    textBox_->installEventFilter(this);

    // Any picture label not found on the form is skipped.
    for (const char* name : {"Image3", "Image2"}) {
        QLabel* picture = image(name);
        if (!picture)
            continue;
        picture->setToolTip(TemporaryTextHint);
        picture->installEventFilter(this);
        picture->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu pops up at the click point; the right-button press seen by eventFilter records
        // rightClickPoint_, which addText uses.
        connect(picture, &QWidget::customContextMenuRequested, this,
                [this, picture](const QPoint& at) { menu_->popup(picture->mapToGlobal(at)); });
    }
}

PictureMenu::~PictureMenu() = default;

CameraGrabWindow* PictureMenu::cameraWindow() const {
    return cameraWindow_;
}

PictureViewer* PictureMenu::viewer() const {
    return viewer_;
}

bool PictureMenu::onProducts() const {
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
    // Any work area other than products resolves to Image2.
    return onProducts() ? image("Image3") : image("Image2");
}

QPoint PictureMenu::pictureOffset(QLabel* picture) const {
    // Returns the top-left of the drawn image inside the label, mapped to form coordinates; a null
    // label gives (0, 0).
    return picture ? picture->mapTo(&form_, shownpicture::shownRect(picture).topLeft()) : QPoint();
}

bool PictureMenu::currentProductWritable() const {
    // The shown product decides once there is one (a locked product is not writable); before, the
    // user's right to write products.
    const ProductEditor& editor = form_.productsPage()->editor();
    // Once the product list is open, the shown product's editable flag decides and the user's
    // rights are not consulted.
    if (editor.productList().isOpen())
        return editor.ProductEditable;
    // Without a login object, no product is writable.
    return form_.Login && form_.Login->rights().bxie;
}

QString PictureMenu::productCode() const {
    QLineEdit* code = field(form_.productsPage(), "Edit69");
    return code ? code->text().trimmed() : QString();
}

QString PictureMenu::barcodePrice() const {
    QLineEdit* price = field(form_.productsPage(), "Edit40");
    return price ? price->text().trimmed() : QString();
}

// A notice is dropped when the form has no notice box.
void PictureMenu::notice(const QString& text) const {
    if (form_.noticeBox)
        form_.noticeBox->ShowNotice(text);
}

void PictureMenu::popUpMenu() {
    menu_->popup(QCursor::pos());
}

void PictureMenu::addPicture() {
    if (!currentProductWritable()) {
        notice(QStringLiteral("拒绝访问，原因：权限不够"));
        return;
    }
    const QString file = ui::openFileName(QStringLiteral("打开"), JpegFilter, {}, &form_);
    // A cancelled dialog returns an empty name and nothing is loaded.
    if (!file.isEmpty())
        loadPictureFile(file);
}

void PictureMenu::changePicture() {
    addPicture();
}

void PictureMenu::loadPictureFile(const QString& file) {
    QImage picture;
    // An unreadable file throws, and neither the picture nor the pending path changes.
    if (!picture.load(file))
        throw failure(QStringLiteral("图片文件无法读取：%1").arg(file));
    // Only the path is remembered as pending and the image shown; Save is enabled so the user can
    // store it.
    if (onProducts()) {
        form_.productsPage()->editor().PendingPicturePath = file;
        shownpicture::show(image("Image3"), picture);
        form_.Commands->SaveButton->setEnabled(true);
    } else {
        form_.partsPage()->PendingPicturePath = file;
        shownpicture::show(image("Image2"), picture);
        form_.partsPage()->setSaveEnabled(true);
        form_.Commands->SaveButton->setEnabled(true);
    }
}

void PictureMenu::grabFromCamera() {
    // The camera window is made once and reused; each grabbed file goes through loadPictureFile
    // like a chosen one.
    if (!cameraWindow_)
        cameraWindow_ = new CameraGrabWindow(&form_, [this](const QString& file) { loadPictureFile(file); });
    cameraWindow_->show();
    cameraWindow_->raise();
    cameraWindow_->activateWindow();
}

void PictureMenu::openViewer(QLabel* picture) {
    const QImage shown = shownpicture::picture(picture);
    // A label showing no image opens no viewer.
    if (shown.isNull())
        return;
    // The last callback records the open viewer in viewer_, which addText checks.
    PictureViewer::showPicture(
        shown, menu_, [this] { saveShortCopyWithPrice(); }, [this](PictureViewer* view) { viewer_ = view; });
}

void PictureMenu::viewPageFromFile() {
    viewShownPicture();
}

void PictureMenu::viewShownPicture() {
    openViewer(onParts() ? image("Image2") : image("Image3"));
}

void PictureMenu::deletePicture() {
    if (ui::question(QStringLiteral("确实要删除当前图片？"), QStringLiteral("确认删除"), ui::Buttons::YesNo,
                     ui::Icon::Warning, &form_) != ui::Button::Yes)
        return;
    // The rights decide here; the lock is the stored one, read where the picture is deleted.
    const UserRights rights = form_.Login ? form_.Login->rights() : UserRights{};
    QString code;
    // Product pictures need the bxie right; part pictures need both partsWrite and partsDelete.
    // Without these rights, or without a current row, the code stays empty and the refusal below
    // is shown.
    if (onProducts() && rights.bxie) {
        const db::Dataset& products = form_.productsPage()->editor().productList();
        if (products.isOpen() && products.currentRow() >= 0)
            code = products.field(QStringLiteral("cpbh")).toString().trimmed();
    } else if (onParts() && rights.partsWrite && rights.partsDelete) {
        const db::Dataset& list = form_.partsPage()->partsList();
        if (list.isOpen() && list.currentRow() >= 0)
            code = list.field(QStringLiteral("ljbh")).toString().trimmed();
    }
    if (code.isEmpty()) {
        ui::error(QStringLiteral("当前资料已经被锁定或者图片不存在"), QStringLiteral("拒绝访问"), &form_);
        return;
    }
    // A refusal shows the stored lock on the page, and a record conflict shows only a message; any
    // other exception leaves this method.
    try {
        if (onProducts())
            form_.productsPage()->editor().products().removePicture(code);
        else {
            // The part's picture is removed through a material store working on transaction 1,
            // with the picture store passed in.
            PictureStore pictures(*form_.data);
            MaterialStore(form_.data->IBTransaction1).removePicture(code, pictures);
        }
    } catch (const RequestRefused& refused) {
        ui::error(refused.message(), QStringLiteral("拒绝访问"), &form_);
        // The page shows the lock as it is stored now.
        if (onProducts())
            form_.productsPage()->showStoredLock(true);
        else
            form_.partsPage()->showStoredLock(QStringLiteral("锁定"));
    } catch (const db::RecordConflict& conflict) {
        ui::error(conflict.message() + QStringLiteral("图片没有删除。"), QStringLiteral("拒绝访问"), &form_);
    }
}

void PictureMenu::addText() {
    // No text is placed while a viewer is recorded as open.
    if (viewer_) {
        ui::warning(QStringLiteral("请先关当前页面。"), {}, &form_);
        return;
    }
    if (!onProducts() && !onParts())
        return;
    textImage_ = workedPicture();
    // Example: with a right-click at (30, 40) in the picture and the shown image's top-left at
    // form point (200, 100), the box opens at (230, 140).
    textBox_->move(rightClickPoint_ + pictureOffset(textImage_));
    textBox_->show();
    textBox_->raise();
    textShown_ = true;
    textBox_->setFocus(Qt::OtherFocusReason);
}

void PictureMenu::placeText() {
    // textShown_ is cleared before the box is hidden, so the FocusOut that hiding causes re-enters
    // and returns at once instead of drawing twice.
    if (!textShown_)
        return;
    textShown_ = false;
    textBox_->hide();
    const QString text = textBox_->text();
    QImage picture = shownpicture::picture(textImage_);
    // The box is hidden either way; with empty text or no image, nothing is drawn.
    if (text.isEmpty() || picture.isNull())
        return;
    // Maps the box position to a point in the image from the picture offset and from the image's
    // full size against the size it is shown at.
    const QPoint at = picturetext::textPoint(textBox_->pos(), pictureOffset(textImage_), picture.size(),
                                             shownpicture::shownRect(textImage_).size());
    picturetext::drawText(picture, at, text, textBox_->font());
    // The text changes only the shown image; nothing is written to the database.
    shownpicture::show(textImage_, picture);
}

void PictureMenu::chooseTextFont() {
    // A cancelled font dialog leaves the font unchanged.
    if (const std::optional<QFont> font = ui::chooseFont(textBox_->font(), QStringLiteral("字体"), &form_))
        textBox_->setFont(*font);
}

void PictureMenu::writeBarcodePrice() {
    QString price;
    // The price comes from the product's Edit40 field or from the part's standard cost; on any
    // other page the command does nothing.
    if (onProducts())
        price = barcodePrice();
    else if (onParts())
        price = form_.partsPage()->shownStandardCost();
    else
        return;
    QLabel* shown = workedPicture();
    QImage picture = shownpicture::picture(shown);
    if (picture.isNull())
        return;
    // The price is drawn with the text box's current font, at a point derived from the image size
    // alone.
    picturetext::drawText(picture, picturetext::pricePoint(picture.size()), price, textBox_->font());
    shownpicture::show(shown, picture);
}

void PictureMenu::saveFullCopy() {
    savePictureCopy(
        picturefiles::defaultName(picturefiles::SaveVariant::Full, productCode(), barcodePrice()));
}

void PictureMenu::saveShortCopy() {
    savePictureCopy(
        picturefiles::defaultName(picturefiles::SaveVariant::Short, productCode(), barcodePrice()));
}

void PictureMenu::saveFullCopyWithPrice() {
    savePictureCopy(
        picturefiles::defaultName(picturefiles::SaveVariant::FullWithPrice, productCode(), barcodePrice()));
}

void PictureMenu::saveShortCopyWithPrice() {
    savePictureCopy(
        picturefiles::defaultName(picturefiles::SaveVariant::ShortWithPrice, productCode(), barcodePrice()));
}

void PictureMenu::savePictureCopy(const QString& defaultName) {
    QString preset = defaultName;
    // On the parts page, the suggested name becomes the part code when picturecache::namesFile
    // accepts it, and is empty otherwise.
    if (onParts()) {
        const QString code = form_.partsPage()->shownCode();
        preset = picturecache::namesFile(code) ? code : QString();
    }
    const QString chosen = ui::saveFileName(QStringLiteral("另存为"), JpegFilter, preset, nullptr, &form_);
    if (chosen.isEmpty())
        return;
    const QString file = picturefiles::jpegName(chosen);
    const QImage picture = shownpicture::picture(workedPicture());
    // A missing image or a failed write throws; JPEG quality is 80.
    if (picture.isNull() || !picture.save(file, "JPEG", 80))
        throw failure(QStringLiteral("图片无法保存：%1").arg(file));
    notice(QStringLiteral("文件: ") + file + QStringLiteral(" 保存成功。"));
}

QString PictureMenu::browseForFolder(const QString& title, QWidget* owner) {
    return ui::folderName(title, {}, owner);
}

void PictureMenu::exportPictures() {
    const bool withPrices = ui::question(QStringLiteral("图片文件名是否包含价格？"), {}, ui::Buttons::YesNo,
                                         ui::Icon::Question, &form_) == ui::Button::Yes;
    const std::optional<QString> answer =
        ui::inputText(QStringLiteral("请输入："),
                      QStringLiteral("请输入要导出的数量，注意最多一次只能导出20个图片    "), {}, &form_);
    if (!answer || answer->trimmed().isEmpty())
        return;
    bool whole = false;
    // Non-numeric input such as "abc" is refused; a zero or negative number passes, writes nothing
    // and still opens the folder.
    const int asked = answer->trimmed().toInt(&whole);
    if (!whole) {
        ui::error(QStringLiteral("“%1”不是一个有效的整数。").arg(*answer), {}, &form_);
        return;
    }
    // Example: an answer of 5 exports 5 pictures, and 35 is cut to 20.
    const int count = qMin(asked, MostExported);
    const QString folder = browseForFolder(QStringLiteral("请选择一个文件夹："), &form_);
    if (folder.isEmpty())
        return;

    ui::WaitCursor wait;
    // Record display stays on only when prices are exported; the guard below sets it back to true
    // on every exit, including a throw.
    form_.RecordDisplayEnabled = withPrices;
    struct RecordDisplayOn {
        CatalogueMainWindow& form;
        ~RecordDisplayOn() { form.RecordDisplayEnabled = true; }
    } restore{form_};
    // On neither page the list stays null, so nothing is exported and only the folder is opened.
    db::Dataset* list = nullptr;
    QString codeField;
    std::function<QString()> price;
    std::function<void()> showRecord;
    if (onProducts()) {
        list = &form_.productsPage()->editor().productList();
        codeField = QStringLiteral("cpbh");
        price = [this] { return barcodePrice(); };
        showRecord = [this] { form_.showProductRecord(); };
    } else if (onParts()) {
        list = &form_.partsPage()->partsList();
        codeField = QStringLiteral("ljbh");
        price = [this] { return form_.partsPage()->shownStandardCost(); };
        showRecord = [this] { form_.showPartRecord(); };
    }
    if (list && list->isOpen() && list->currentRow() >= 0) {
        PictureExport exporter(*form_.data, folder);
        // The export starts at the current row and moves the list forward, stopping at the last
        // row; with 10 rows, the current row at index 7 and a count of 20, three pictures are
        // written.
        for (int i = 0; i < count; ++i) {
            const QString code = list->field(codeField).toString().trimmed();
            exporter.write(code, withPrices ? std::optional<QString>(price()) : std::nullopt);
            if (list->currentRow() >= list->rowCount() - 1)
                break;
            list->next();
            // The price functions read the shown fields, so the record is shown again after each
            // move when prices go into the names.
            if (withPrices)
                showRecord();
        }
    }
    ui::openFile(folder);
}

void PictureMenu::clearPictureCache() {
    // The cache folder is created if missing and then opened in the system's file view.
    const QString folder = picturecache::folder();
    QDir().mkpath(folder);
    ui::openFile(folder);
}

QString PictureMenu::CachePicture(const QString& code) {
    return materialpicture::CachePicture(*form_.data, code);
}

bool PictureMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The box moves with the mouse as a window does by its caption.
                dragging_ = true;
                dragStart_ = mouse->globalPosition().toPoint();
                boxStart_ = textBox_->pos();
            }
            break;
        }
        case QEvent::MouseMove:
            // The box follows the mouse's offset from the press point, added to the box position
            // at the press.
            if (dragging_)
                textBox_->move(boxStart_ + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() -
                               dragStart_);
            break;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter commits the text and is consumed, so the edit does not see the key.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ErrorHandler::guard([this] { placeText(); });
                return true;
            }
            break;
        }
        // Clicking or tabbing away also commits the text, through the same guarded placeText.
        case QEvent::FocusOut:
            ErrorHandler::guard([this] { placeText(); });
            break;
        default:
            break;
        }
        return false;
    }
    auto* picture = qobject_cast<QLabel*>(watched);
    if (!picture)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The point is stored relative to the drawn image's top-left, not to the label's.
        if (mouse->button() == Qt::RightButton)
            rightClickPoint_ = mouse->position().toPoint() - shownpicture::shownRect(picture).topLeft();
        else if (mouse->button() == Qt::LeftButton && textShown_)
            ErrorHandler::guard([this] { placeText(); });
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               picture->objectName() == QLatin1String("Image3")) {
        ErrorHandler::guard([this] { viewShownPicture(); });
        return true;
    }
    return false;
}

// The menu is owned by the form through its QObject parent; the commands hooks are set only when
// the form has a commands object.
PictureMenu* setUpPictureMenu(CatalogueMainWindow& form) {
    auto* menu = new PictureMenu(form);
    if (MainWindowCommands* commands = form.Commands) {
        commands->SaveProductPictureWithText = [menu] { menu->saveFullCopy(); };
        commands->setEntryRoutine(commands->PicturesEntry, [menu] { menu->popUpMenu(); });
    }
    return menu;
}

} // namespace picture
