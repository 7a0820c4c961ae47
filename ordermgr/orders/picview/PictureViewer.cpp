/*
 * A single modal picture viewer for the program. showPicture finds or makes the one viewer through
 * instance, hands it the picture, file, line and editor, and runs it with exec. FormShow runs on
 * each show: it resets the written texts, the changed flag and the save buttons, then centres the
 * picture. The wheel and the event filter zoom the picture, and right clicks open the menu and the
 * floating text box. closeTextBox draws the typed text into picture_ and records it in texts_.
 * Saving goes through SaveJpeg and then asks the editor to reload the line's picture. Closing lets
 * FormCloseQuery offer a copy of unsaved changes. The batch window calls AnnotateLinePicture to
 * write texts_ onto other lines' pictures in the work image Image2.
 */
#include "picview/PictureViewer.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <stdexcept>

#include "Boxes.h"
#include "ErrorReporter.h"
#include "PictureZoom.h"
#include "TextOnPicture.h"
#include "WindowMessages.h"
#include "editor/OrderEditorSheet.h"
#include "picview/BatchLetteringDialog.h"
#include "picview/PictureAnnotation.h"

namespace ordermgr {

namespace {

const QString ShownCaption = QStringLiteral("图片浏览，点击鼠标右键可在图片上添加文字。");
// Passed with WM_RELOAD_LINE_PICTURE as the message's first parameter in reloadLine.
constexpr qintptr ReloadLinePicture = 16;

// The viewer lives in a function-local QPointer. It is made on the first call, and the pointer
// turns null if the widget is deleted, so instance then makes a new one.
QPointer<PictureViewer>& theViewer() {
    static QPointer<PictureViewer> viewer;
    return viewer;
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent) : QDialog(parent) {
    setObjectName("TPictureView");
    setWindowTitle(ShownCaption);
    resize(1000, 760);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QHBoxLayout;
    auto addTool = [&](QToolButton*& button, const char* name, const QString& caption,
                       void (PictureViewer::*handler)()) {
        button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        tools->addWidget(button);
    };
    addTool(SpeedButton1, "SpeedButton1", QStringLiteral("文字"), &PictureViewer::SpeedButton1Click);
    addTool(SpeedButton2, "SpeedButton2", QStringLiteral("批量添加"), &PictureViewer::N9Click);
    addTool(SpeedButton3, "SpeedButton3", QStringLiteral("设置字体"), &PictureViewer::N5Click);
    addTool(SpeedButton4, "SpeedButton4", QStringLiteral("保存"), &PictureViewer::N3Click);
    addTool(SpeedButton5, "SpeedButton5", QStringLiteral("保存副本"), &PictureViewer::SpeedButton5Click);
    addTool(SpeedButton6, "SpeedButton6", QStringLiteral("另存"), &PictureViewer::N7Click);
    addTool(SpeedButton7, "SpeedButton7", QStringLiteral("取消更改"), &PictureViewer::SpeedButton7Click);
    tools->addStretch();
    layout->addLayout(tools);

    ScrollBox1 = new QWidget(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);

    Image1 = new QLabel(ScrollBox1);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setToolTip(QStringLiteral("滚轮缩放，鼠标右键添加文字。"));
    Image1->installEventFilter(this);

    Edit1 = new QLineEdit(ScrollBox1);
    Edit1->setObjectName("Edit1");
    Edit1->hide();
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::editingFinished, this, &PictureViewer::closeTextBox);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto addItem = [this](QAction*& item, const char* name, const QString& caption,
                          void (PictureViewer::*handler)()) {
        item = PopupMenu1->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this,
                [this, handler] { ui::ErrorReporter::guard([&] { (this->*handler)(); }); });
    };
    addItem(N1, "N1", QStringLiteral("写字……"), &PictureViewer::N1Click);
    addItem(N9, "N9", QStringLiteral("批量写字……"), &PictureViewer::N9Click);
    addItem(N5, "N5", QStringLiteral("设置字体……"), &PictureViewer::N5Click);
    PopupMenu1->addSeparator();
    addItem(N3, "N3", QStringLiteral("保存"), &PictureViewer::N3Click);
    addItem(N6, "N6", QStringLiteral("保存副本"), &PictureViewer::N6Click);
    addItem(N7, "N7", QStringLiteral("另存"), &PictureViewer::N7Click);
}

PictureViewer::~PictureViewer() = default;

PictureViewer& PictureViewer::instance(QWidget* opener) {
    QPointer<PictureViewer>& viewer = theViewer();
    if (!viewer) {
        QWidget* owner = opener ? opener->window() : nullptr;
        // Climbs one window at a time until a window without a parent is reached, so the viewer
        // belongs to the opener's outermost window. A null opener gives a viewer without a parent.
        while (owner && owner->parentWidget())
            owner = owner->parentWidget()->window();
        viewer = new PictureViewer(owner);
    }
    return *viewer;
}

void PictureViewer::showPicture(QWidget* opener, const QImage& picture, const QString& file, int line,
                                const EditorLines& editor, bool textTools) {
    // A null or zero-width picture returns before instance is called, so the viewer is neither
    // made nor changed.
    if (picture.width() <= 0)
        return;
    PictureViewer& view = instance(opener);
    view.setPicture(picture);
    view.setFileName(file);
    view.setLine(line);
    view.setEditor(editor);
    view.SetTextToolsEnabled(textTools);
    // exec blocks until the viewer closes. The setters above must run first, because FormShow
    // reads picture_ and textTools_ when the dialog is shown.
    view.exec();
}

void PictureViewer::setPicture(const QImage& picture) {
    // Kept as 32-bit RGB whatever the source format, so any alpha channel is dropped.
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
}

QFont PictureViewer::textFont() const {
    return Edit1->font();
}

// --- Showing and zoom ---

void PictureViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void PictureViewer::FormShow() {
    setWindowTitle(ShownCaption);
    SpeedButton1->setEnabled(textTools_);
    SpeedButton2->setEnabled(textTools_);
    SpeedButton3->setEnabled(textTools_);
    // Each showing starts unchanged and with an empty texts_, so a batch only replays texts
    // written during this showing.
    changed_ = false;
    setSaveButtons(false);
    texts_.clear();
    Edit1->hide();
    Image1->setPixmap(QPixmap::fromImage(picture_));
    // Centres the picture in the area. Example: an area of 1000×700 and a picture of 600×400 gives
    // a left of 200 and a top of 150. A larger picture gets negative offsets and overflows on both
    // sides.
    const QSize area = ScrollBox1->size();
    Image1->setGeometry(qRound((area.width() - picture_.width()) / 2.0),
                        qRound((area.height() - picture_.height()) / 2.0), picture_.width(),
                        picture_.height());
}

void PictureViewer::wheelEvent(QWheelEvent* event) {
    zoom(event->angleDelta().y());
    event->accept();
}

// The sign of the wheel turn picks between enlarging and reducing; reduced also gets the area's
// size. The caption is then worked out from the shown width against the picture's own width.
void PictureViewer::zoom(int turn) {
    if (turn == 0 || picture_.isNull())
        return;
    const QRect shown = Image1->geometry();
    Image1->setGeometry(turn > 0 ? picturezoom::enlarged(shown)
                                 : picturezoom::reduced(shown, ScrollBox1->size()));
    setWindowTitle(picturezoom::caption(Image1->width(), picture_.width()));
}

// --- Writing texts ---

void PictureViewer::openTextBox(const QPoint& at) {
    Edit1->clear();
    Edit1->move(at);
    Edit1->show();
    Edit1->raise();
    Edit1->setFocus();
}

// Both editingFinished and a left click on the picture call this. The box is hidden before
// drawing, so a second call returns at this check and the text is written only once.
void PictureViewer::closeTextBox() {
    if (!Edit1->isVisible())
        return;
    const QString text = Edit1->text();
    const QPoint boxAt = Edit1->pos();
    Edit1->hide();
    if (text.isEmpty() || picture_.isNull())
        return;
    // The box position is taken relative to the label and mapped using the picture size and the
    // shown size, because the label may be zoomed. The text therefore lands at the same picture
    // pixels whatever the zoom.
    const QPoint at = picview::picturePoint(boxAt - Image1->pos(), picture_.size(), Image1->size());
    textonpicture::drawText(picture_, at, text, Edit1->font());
    Image1->setPixmap(QPixmap::fromImage(picture_));
    // Each entry holds the picture-pixel point and the text; texts_ is what N9Click hands to the
    // batch window.
    texts_ << picview::TextEntry{at, text}.toString();
    changed_ = true;
    setSaveButtons(true);
}

void PictureViewer::SpeedButton1Click() {
    // The toolbar button opens the box 20 pixels right of and below the picture's top-left corner.
    openTextBox(Image1->pos() + QPoint(20, 20));
}

void PictureViewer::N1Click() {
    // rightClick_ was stored by eventFilter in the area's coordinates (the label's position plus
    // the click), so the box opens where the menu was called.
    openTextBox(rightClick_);
}

void PictureViewer::N5Click() {
    if (const std::optional<QFont> font = ui::chooseFont(Edit1->font(), QStringLiteral("字体"), this))
        Edit1->setFont(*font);
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1) {
        // The text box goes where the user drags it.
        if (event->type() == QEvent::MouseButtonPress) {
            // A press records where in the box it was grabbed. Each move then shifts the box by
            // the mouse's offset from that point. Returning true keeps the line edit from treating
            // the drag as a text selection.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                dragFrom_ = mouse->position().toPoint();
                dragging_ = false;
            }
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) {
                Edit1->move(Edit1->pos() + mouse->position().toPoint() - dragFrom_);
                dragging_ = true;
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched != Image1 && watched != ScrollBox1)
        return QDialog::eventFilter(watched, event);
    // A double click on the picture or the area closes the viewer through closeEvent, so unsaved
    // texts are still asked about.
    if (event->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    // The wheel zooms wherever it turns over the picture area.
    if (event->type() == QEvent::Wheel) {
        zoom(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    // Only the picture itself opens the menu. A left click on it commits any open text box.
    if (event->type() == QEvent::MouseButtonPress && watched == Image1) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            rightClick_ = Image1->pos() + mouse->position().toPoint();
            showPictureMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == Qt::LeftButton)
            closeTextBox();
    }
    return QDialog::eventFilter(watched, event);
}

void PictureViewer::showPictureMenu(const QPoint& global) {
    enableItems();
    PopupMenu1->popup(global);
}

void PictureViewer::enableItems() {
    // A view-only opener gives no file: there is nothing to save over, and no editor to batch for.
    N3->setEnabled(!fileName_.isEmpty());
    N6->setEnabled(!fileName_.isEmpty());
    N9->setEnabled(editor_.editor && line_ > 0);
}

void PictureViewer::setSaveButtons(bool enabled) {
    // Saving over the file and saving a copy both need a file name, while 另存 only needs a change.
    // The menu items are refreshed along with the buttons.
    SpeedButton4->setEnabled(enabled && !fileName_.isEmpty());
    SpeedButton5->setEnabled(enabled && !fileName_.isEmpty());
    SpeedButton6->setEnabled(enabled);
    enableItems();
}

// --- Saving ---

void PictureViewer::SaveJpeg(const QString& file) {
    // An empty name counts as a failure too. The thrown message carries the absolute path, and
    // callers catch it through ErrorReporter::guard.
    if (file.isEmpty() || !picview::saveJpeg(picture_, file))
        throw std::runtime_error(QStringLiteral("无法写入图片文件 \"%1\"。")
                                     .arg(QFileInfo(file).absoluteFilePath())
                                     .toStdString());
}

// With send the editor handles the message before this returns; with post it is queued. The map is
// built from fileName_ and line_ at call time, which is why AnnotateLinePicture swaps them first.
void PictureViewer::reloadLine(bool send) {
    if (!editor_.editor)
        return;
    const QVariantMap viewer{{"line", line_}, {"file", fileName_}};
    if (send)
        ui::sendMessage(editor_.editor, ui::WM_RELOAD_LINE_PICTURE, ReloadLinePicture, viewer);
    else
        ui::postMessage(editor_.editor, ui::WM_RELOAD_LINE_PICTURE, ReloadLinePicture, viewer);
}

void PictureViewer::N3Click() {
    if (fileName_.isEmpty())
        return;
    if (!ui::ErrorReporter::guard([&] { SaveJpeg(fileName_); }))
        return;
    // changed_ is cleared before close so FormCloseQuery does not offer a copy of what was just
    // saved.
    changed_ = false;
    setSaveButtons(false);
    reloadLine(false);
    close();
}

void PictureViewer::saveCopy() {
    // fileName_ moves to the copy only after SaveJpeg succeeds, so a failed save leaves the viewer
    // on its old file. Later saves go to the copy.
    const QString copy = picview::numberedCopyName(fileName_);
    SaveJpeg(copy);
    fileName_ = copy;
    changed_ = false;
    setSaveButtons(false);
    reloadLine(false);
}

void PictureViewer::SpeedButton5Click() {
    if (ui::askYesNo(QStringLiteral("副本的修改效果将无法体现在报表中，是否继续？"), {}, ui::Icon::Question,
                     this))
        N6Click();
}

void PictureViewer::N6Click() {
    if (fileName_.isEmpty())
        return;
    if (ui::ErrorReporter::guard([&] { saveCopy(); }))
        close();
}

void PictureViewer::N7Click() {
    const QFileInfo file(fileName_);
    // The proposed name puts "2" in front of the file name in the same folder, so /pics/a.jpg
    // becomes /pics/2a.jpg. Without a file the proposal is just "2".
    const QString proposed = fileName_.isEmpty() ? QStringLiteral("2") : file.path() + "/2" + file.fileName();
    const QString name = ui::saveFileName(QStringLiteral("另存"), QStringLiteral("JPEG 图片|*.jpg;*.jpeg"),
                                          proposed, nullptr, this);
    if (name.isEmpty())
        return;
    fileName_ = name;
    if (!ui::ErrorReporter::guard([&] { SaveJpeg(fileName_); }))
        return;
    changed_ = false;
    setSaveButtons(false);
}

void PictureViewer::SpeedButton7Click() {
    // Only the flag is cleared, so close does not ask. The drawn texts stay in picture_ until
    // FormClose empties it.
    changed_ = false;
    setSaveButtons(false);
    close();
}

// --- Closing ---

bool PictureViewer::FormCloseQuery() {
    if (!changed_)
        return true;
    // Cancel keeps the viewer open. No drops the changes. Yes without a file goes through 另存; if
    // changed_ is still set afterwards, the dialog was dismissed or saving failed, and the viewer
    // stays open. Yes with a file saves a numbered copy, and a failure keeps the viewer open.
    const ui::Button answer = ui::question(QStringLiteral("图片已经更改，是否保存一个副本？"), {},
                                           ui::Buttons::YesNoCancel, ui::Icon::Question, this);
    if (answer == ui::Button::Cancel)
        return false;
    if (answer == ui::Button::Yes) {
        if (fileName_.isEmpty()) {
            N7Click();
            if (changed_)
                return false;
        } else if (!ui::ErrorReporter::guard([&] { saveCopy(); })) {
            return false;
        }
    }
    changed_ = false;
    return true;
}

void PictureViewer::releaseWorkImage() {
    Image2 = QImage();
}

void PictureViewer::FormClose() {
    // Both the work image and the shown picture are freed. texts_ stays until the next FormShow
    // clears it.
    releaseWorkImage();
    Edit1->hide();
    picture_ = QImage();
    Image1->clear();
}

void PictureViewer::closeEvent(QCloseEvent* event) {
    // When the query passes, QDialog::closeEvent goes on to call reject, which runs FormCloseQuery
    // again. By then changed_ is false, so the second run passes at once.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PictureViewer::reject() {
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::reject();
}

// --- The batch ---

void PictureViewer::N9Click() {
    // The batch needs at least one text written on this picture and an editor with cells. The
    // dialog is made once as a child of the viewer and reused. The line count is 0 when the editor
    // gives no counter.
    if (texts_.isEmpty()) {
        ui::warning(QStringLiteral("请先在当前图片上添加文字，然后在执行批量添加操作。"), {}, this);
        return;
    }
    if (!editor_.editor || !editor_.cell)
        return;
    if (!batForm6_)
        batForm6_ = new BatchLetteringDialog(*this, this);
    batForm6_->prepare(texts_, editor_.lineCount ? editor_.lineCount() : 0);
    batForm6_->exec();
}

bool PictureViewer::AnnotateLinePicture(int line, bool relative, const QStringList& entries, bool copy) {
    if (!editor_.cell || !editor_.pictureFile)
        return false;
    // The line's picture is found through its first row: the two code cells give a code, and the
    // editor maps that code to a file. An empty code, a missing file or a failed read gives false.
    const int row = OrderEditorSheet::firstRowOfLine(line);
    const QString code = picview::linePictureCode(editor_.cell(editor_.columns.code(), row),
                                                  editor_.cell(editor_.columns.code2(), row));
    if (code.isEmpty())
        return false;
    const QString file = editor_.pictureFile(code);
    if (file.isEmpty())
        return false;
    // The work image keeps its memory from one picture to the next of the same size.
    QImageReader reader(file);
    if (!reader.read(&Image2))
        return false;
    const QString target = copy ? picview::numberedCopyName(file) : file;
    // The entries were recorded in pixels of the shown picture, so its size is passed along with
    // the relative flag. The lambda reads this line's cell for a column role.
    picview::drawEntries(Image2, entries, relative, picture_.size(), Edit1->font(),
                         [&](int role) { return editor_.cell(editor_.columns.column[role], row); });
    if (!picview::saveJpeg(Image2, target))
        throw std::runtime_error(QStringLiteral("无法写入图片文件 \"%1\"。")
                                     .arg(QFileInfo(target).absoluteFilePath())
                                     .toStdString());

    // fileName_ and line_ point at the batch target only while reloadLine builds its message. They
    // are then restored, so the viewer keeps its own file and line.
    const QString ownFile = fileName_;
    const int ownLine = line_;
    fileName_ = target;
    line_ = line;
    reloadLine(true);
    fileName_ = ownFile;
    line_ = ownLine;
    // When the batch rewrote the viewer's own line, the file already holds the entries. Clearing
    // changed_ stops closing from offering a copy.
    if (line == line_) {
        changed_ = false;
        setSaveButtons(false);
    }
    return true;
}

} // namespace ordermgr
