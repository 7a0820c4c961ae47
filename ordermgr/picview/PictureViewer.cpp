/*
 * Implements the program's single picture dialog. Opening it sets the picture, file, line, editor
 * and tool state, then showEvent clears recorded texts and centres the picture. Right clicks and
 * the text box add texts: each is drawn into picture_ and recorded in texts_ as an entry in
 * picture pixels. Saving writes picture_ as JPEG and asks the editor to reload the line. The batch
 * window calls back into AnnotateLinePicture, which draws those entries on other lines' pictures
 * in workImage_, reads the next file ahead and tells the editor of each saved file one picture
 * late through untoldSaved_.
 */
#include "ordermgr/picview/PictureViewer.h"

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
#include <future>
#include <stdexcept>

#include "Boxes.h"
#include "ErrorReporter.h"
#include "OwnThread.h"
#include "PictureZoom.h"
#include "TextOnPicture.h"
#include "WindowMessages.h"
#include "ordermgr/picview/BatchLetteringDialog.h"
#include "ordermgr/picview/PictureAnnotation.h"

namespace ordermgr {

namespace {

const QString ShownCaption = QStringLiteral("图片浏览，点击鼠标右键可在图片上添加文字。");
constexpr qintptr ReloadLinePicture = 16;

// The pointer is a function-local static, so it exists on first use. QPointer turns null when the
// viewer is destroyed, and instance then makes a new one.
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
    // Toolbar handlers run unguarded, unlike the menu items below, whose handlers go through
    // ErrorReporter::guard.
    auto addTool = [&](QToolButton*& button, const char* name, const QString& caption,
                       void (PictureViewer::*handler)()) {
        button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        tools->addWidget(button);
    };
    addTool(textButton_, "SpeedButton1", QStringLiteral("文字"), &PictureViewer::writeTextAtCorner);
    addTool(batchButton_, "SpeedButton2", QStringLiteral("批量添加"), &PictureViewer::openBatchLettering);
    addTool(fontButton_, "SpeedButton3", QStringLiteral("设置字体"), &PictureViewer::chooseFont);
    addTool(saveButton_, "SpeedButton4", QStringLiteral("保存"), &PictureViewer::saveOverFile);
    addTool(saveCopyButton_, "SpeedButton5", QStringLiteral("保存副本"), &PictureViewer::confirmAndSaveCopy);
    addTool(saveAsButton_, "SpeedButton6", QStringLiteral("另存"), &PictureViewer::saveAs);
    addTool(undoButton_, "SpeedButton7", QStringLiteral("取消更改"), &PictureViewer::discardChanges);
    tools->addStretch();
    layout->addLayout(tools);

    pictureArea_ = new QWidget(this);
    pictureArea_->setObjectName("ScrollBox1");
    pictureArea_->installEventFilter(this);
    layout->addWidget(pictureArea_, 1);

    pictureLabel_ = new QLabel(pictureArea_);
    pictureLabel_->setObjectName("Image1");
    pictureLabel_->setScaledContents(true);
    pictureLabel_->setToolTip(QStringLiteral("滚轮缩放，鼠标右键添加文字。"));
    pictureLabel_->installEventFilter(this);

    textBox_ = new QLineEdit(pictureArea_);
    textBox_->setObjectName("Edit1");
    textBox_->hide();
    textBox_->installEventFilter(this);
    connect(textBox_, &QLineEdit::editingFinished, this, &PictureViewer::closeTextBox);

    pictureMenu_ = new QMenu(this);
    pictureMenu_->setObjectName("PopupMenu1");
    auto addItem = [this](QAction*& item, const char* name, const QString& caption,
                          void (PictureViewer::*handler)()) {
        item = pictureMenu_->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this,
                [this, handler] { ui::ErrorReporter::guard([&] { (this->*handler)(); }); });
    };
    addItem(writeTextItem_, "N1", QStringLiteral("写字……"), &PictureViewer::writeTextAtClick);
    addItem(batchTextItem_, "N9", QStringLiteral("批量写字……"), &PictureViewer::openBatchLettering);
    addItem(fontItem_, "N5", QStringLiteral("设置字体……"), &PictureViewer::chooseFont);
    pictureMenu_->addSeparator();
    addItem(saveItem_, "N3", QStringLiteral("保存"), &PictureViewer::saveOverFile);
    addItem(saveCopyItem_, "N6", QStringLiteral("保存副本"), &PictureViewer::saveCopyAndClose);
    addItem(saveAsItem_, "N7", QStringLiteral("另存"), &PictureViewer::saveAs);
}

PictureViewer::~PictureViewer() = default;

PictureViewer& PictureViewer::instance(QWidget* opener) {
    QPointer<PictureViewer>& viewer = theViewer();
    if (!viewer) {
        QWidget* owner = opener ? opener->window() : nullptr;
        // This climbs to the outermost window, so the viewer is owned by the top window rather
        // than by the opener's dialog.
        while (owner && owner->parentWidget())
            owner = owner->parentWidget()->window();
        viewer = new PictureViewer(owner);
    }
    return *viewer;
}

void PictureViewer::showPicture(QWidget* opener, const QImage& picture, const QString& file, int line,
                                const EditorLines& editor, bool textTools) {
    if (picture.width() <= 0)
        return;
    // The setters run before exec because showEvent reads picture_ and textTools_ when the dialog
    // appears.
    PictureViewer& view = instance(opener);
    view.setPicture(picture);
    view.setFileName(file);
    view.setLine(line);
    view.setEditor(editor);
    view.SetTextToolsEnabled(textTools);
    view.exec();
}

void PictureViewer::setPicture(const QImage& picture) {
    // The picture is converted once, so every showing and every text drawn work on one pixel
    // format.
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
}

QFont PictureViewer::textFont() const {
    return textBox_->font();
}

// --- Showing and zoom ---

void PictureViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    prepareShowing();
}

void PictureViewer::prepareShowing() {
    setWindowTitle(ShownCaption);
    textButton_->setEnabled(textTools_);
    batchButton_->setEnabled(textTools_);
    fontButton_->setEnabled(textTools_);
    // Each showing starts unchanged with no recorded texts, so a batch only repeats texts written
    // in this showing.
    changed_ = false;
    setSaveButtons(false);
    texts_.clear();
    textBox_->hide();
    pictureLabel_->setPixmap(QPixmap::fromImage(picture_));
    const QSize area = pictureArea_->size();
    // The label starts at the picture's own size, centred. An area of 1000x700 and a picture of
    // 600x400 put it at (200,150). A picture larger than the area gets negative offsets.
    pictureLabel_->setGeometry(qRound((area.width() - picture_.width()) / 2.0),
                               qRound((area.height() - picture_.height()) / 2.0), picture_.width(),
                               picture_.height());
}

void PictureViewer::wheelEvent(QWheelEvent* event) {
    zoom(event->angleDelta().y());
    event->accept();
}

void PictureViewer::zoom(int turn) {
    if (turn == 0 || picture_.isNull())
        return;
    const QRect shown = pictureLabel_->geometry();
    // Positive turns enlarge the label and negative ones shrink it against the area's size. The
    // title then shows the label width against the picture width.
    pictureLabel_->setGeometry(turn > 0 ? picturezoom::enlarged(shown)
                                        : picturezoom::reduced(shown, pictureArea_->size()));
    setWindowTitle(picturezoom::caption(pictureLabel_->width(), picture_.width()));
}

// --- Writing texts ---

void PictureViewer::openTextBox(const QPoint& at) {
    textBox_->clear();
    textBox_->move(at);
    textBox_->show();
    textBox_->raise();
    textBox_->setFocus();
}

void PictureViewer::closeTextBox() {
    // editingFinished and a left click on the picture both call this, so the visibility check
    // keeps one text from being written twice.
    if (!textBox_->isVisible())
        return;
    const QString text = textBox_->text();
    const QPoint boxAt = textBox_->pos();
    textBox_->hide();
    if (text.isEmpty() || picture_.isNull())
        return;
    // The box position is taken relative to the label and scaled to picture pixels. Example: with
    // a label 500 wide over a 1000-wide picture, a point 100 in becomes 200.
    const QPoint at =
        picview::picturePoint(boxAt - pictureLabel_->pos(), picture_.size(), pictureLabel_->size());
    textonpicture::drawText(picture_, at, text, textBox_->font());
    pictureLabel_->setPixmap(QPixmap::fromImage(picture_));
    // texts_ keeps entries in picture pixels for the batch, which scales them again in relative
    // mode.
    texts_ << picview::TextEntry{at, text}.toString();
    changed_ = true;
    setSaveButtons(true);
}

void PictureViewer::writeTextAtCorner() {
    openTextBox(pictureLabel_->pos() + QPoint(20, 20));
}

void PictureViewer::writeTextAtClick() {
    openTextBox(rightClick_);
}

void PictureViewer::chooseFont() {
    if (const std::optional<QFont> font = ui::chooseFont(textBox_->font(), QStringLiteral("字体"), this))
        textBox_->setFont(*font);
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox_) {
        // The text box goes where the user drags it.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // dragFrom_ is in the box's own coordinates, so each move shifts the box by the
                // distance the pointer moved relative to it.
                dragFrom_ = mouse->position().toPoint();
                dragging_ = false;
            }
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) {
                textBox_->move(textBox_->pos() + mouse->position().toPoint() - dragFrom_);
                dragging_ = true;
                // Consuming the move keeps the line edit from selecting text while it is dragged.
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched != pictureLabel_ && watched != pictureArea_)
        return QDialog::eventFilter(watched, event);
    // A double click anywhere on the picture area closes the viewer, which still passes through
    // mayClose.
    if (event->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    // The wheel zooms wherever it turns over the picture area.
    if (event->type() == QEvent::Wheel) {
        zoom(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == pictureLabel_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The click is stored in picture area coordinates, the parent the text box moves in,
            // so 写字…… opens the box where the user clicked.
            rightClick_ = pictureLabel_->pos() + mouse->position().toPoint();
            showPictureMenu(mouse->globalPosition().toPoint());
            return true;
        }
        // A left click on the picture commits an open text box.
        if (mouse->button() == Qt::LeftButton)
            closeTextBox();
    }
    return QDialog::eventFilter(watched, event);
}

void PictureViewer::showPictureMenu(const QPoint& global) {
    enableItems();
    pictureMenu_->popup(global);
}

void PictureViewer::enableItems() {
    // A view-only opener gives no file: there is nothing to save over, and no editor to batch for.
    saveItem_->setEnabled(!fileName_.isEmpty());
    saveCopyItem_->setEnabled(!fileName_.isEmpty());
    batchTextItem_->setEnabled(editor_.editor && line_ > 0);
}

void PictureViewer::setSaveButtons(bool enabled) {
    saveButton_->setEnabled(enabled && !fileName_.isEmpty());
    saveCopyButton_->setEnabled(enabled && !fileName_.isEmpty());
    // Save as works without a file. Calling enableItems keeps the menu items in step with the
    // buttons.
    saveAsButton_->setEnabled(enabled);
    enableItems();
}

// --- Saving ---

void PictureViewer::SaveJpeg(const QString& file) {
    // An empty name throws as well, so callers have a single error path. The message carries the
    // absolute path.
    if (file.isEmpty() || !picview::saveJpeg(picture_, file))
        throw std::runtime_error(QStringLiteral("无法写入图片文件 \"%1\"。")
                                     .arg(QFileInfo(file).absoluteFilePath())
                                     .toStdString());
}

void PictureViewer::reloadLine(bool send) {
    if (!editor_.editor)
        return;
    // The editor receives the line and file in a map under ReloadLinePicture.
    // tellEditorOfLastSaved swaps line_ and fileName_ before calling, so the map names the batch's
    // file.
    const QVariantMap viewer{{"line", line_}, {"file", fileName_}};
    if (send)
        ui::sendMessage(editor_.editor, ui::WM_RELOAD_LINE_PICTURE, ReloadLinePicture, viewer);
    else
        ui::postMessage(editor_.editor, ui::WM_RELOAD_LINE_PICTURE, ReloadLinePicture, viewer);
}

void PictureViewer::saveOverFile() {
    if (fileName_.isEmpty())
        return;
    // A failed write leaves changed_ set and the viewer open.
    if (!ui::ErrorReporter::guard([&] { SaveJpeg(fileName_); }))
        return;
    changed_ = false;
    setSaveButtons(false);
    // close then passes mayClose at once, since changed_ is now false.
    reloadLine(false);
    close();
}

void PictureViewer::saveCopy() {
    const QString copy = picview::numberedCopyName(fileName_);
    SaveJpeg(copy);
    // fileName_ moves to the copy, so later saves and reloads name the copy, not the original.
    fileName_ = copy;
    changed_ = false;
    setSaveButtons(false);
    reloadLine(false);
}

void PictureViewer::confirmAndSaveCopy() {
    // Yes saves the copy and closes. No leaves the picture changed and the viewer open.
    if (ui::askYesNo(QStringLiteral("副本的修改效果将无法体现在报表中，是否继续？"), {}, ui::Icon::Question,
                     this))
        saveCopyAndClose();
}

void PictureViewer::saveCopyAndClose() {
    if (fileName_.isEmpty())
        return;
    if (ui::ErrorReporter::guard([&] { saveCopy(); }))
        close();
}

void PictureViewer::saveAs() {
    const QFileInfo file(fileName_);
    // The proposal puts "2" before the file name in the same folder: "/x/p.jpg" gives "/x/2p.jpg".
    // With no file it is just "2".
    const QString proposed = fileName_.isEmpty() ? QStringLiteral("2") : file.path() + "/2" + file.fileName();
    const QString name = ui::saveFileName(QStringLiteral("另存"), QStringLiteral("JPEG 图片|*.jpg;*.jpeg"),
                                          proposed, nullptr, this);
    if (name.isEmpty())
        return;
    fileName_ = name;
    // Unlike the other saves, this sends no reload and leaves the dialog open.
    if (!ui::ErrorReporter::guard([&] { SaveJpeg(fileName_); }))
        return;
    changed_ = false;
    setSaveButtons(false);
}

void PictureViewer::discardChanges() {
    // Clearing changed_ first lets close pass mayClose without asking.
    changed_ = false;
    setSaveButtons(false);
    close();
}

// --- Closing ---

bool PictureViewer::mayClose() {
    if (!changed_)
        return true;
    // Yes keeps the original file and saves a numbered copy, or asks for a name when there is no
    // file. Cancel or a failed save keeps the dialog open, and No drops the changes.
    const ui::Button answer = ui::question(QStringLiteral("图片已经更改，是否保存一个副本？"), {},
                                           ui::Buttons::YesNoCancel, ui::Icon::Question, this);
    if (answer == ui::Button::Cancel)
        return false;
    if (answer == ui::Button::Yes) {
        if (fileName_.isEmpty()) {
            saveAs();
            // If changed_ is still set, the name dialog was cancelled or the write failed.
            if (changed_)
                return false;
        } else if (!ui::ErrorReporter::guard([&] { saveCopy(); })) {
            return false;
        }
    }
    // Clearing changed_ here means the reject that QDialog::closeEvent calls next does not ask
    // again.
    changed_ = false;
    return true;
}

void PictureViewer::releaseWorkImage() {
    workImage_ = QImage();
}

void PictureViewer::clearAfterClosing() {
    // Dropping both images means the hidden dialog holds no picture memory between showings.
    releaseWorkImage();
    textBox_->hide();
    picture_ = QImage();
    pictureLabel_->clear();
}

void PictureViewer::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PictureViewer::reject() {
    // Esc reaches this directly. The images are cleared only once closing is agreed.
    if (!mayClose())
        return;
    clearAfterClosing();
    QDialog::reject();
}

// --- The batch ---

void PictureViewer::openBatchLettering() {
    if (texts_.isEmpty()) {
        ui::warning(QStringLiteral("请先在当前图片上添加文字，然后在执行批量添加操作。"), {}, this);
        return;
    }
    // Without an editor and its cells there are no line pictures to write on, so this returns
    // without a message.
    if (!editor_.editor || !editor_.cell)
        return;
    // The window is made once as the viewer's child and reused. prepare refreshes it with the
    // current texts and the editor's line count, which is 0 without a counter.
    if (!batchWindow_)
        batchWindow_ = new BatchLetteringDialog(*this, this);
    batchWindow_->prepare(texts_, editor_.lineCount ? editor_.lineCount() : 0);
    batchWindow_->exec();
}

QString PictureViewer::linePictureFile(int line) const {
    if (!editor_.cell || !editor_.pictureFile)
        return {};
    // The code and second-code cells of the line's first row decide the code. An empty code means
    // the line has no picture.
    const int row = EditorColumns::firstRowOfLine(line);
    const QString code = picview::linePictureCode(editor_.cell(editor_.columns.code(), row),
                                                  editor_.cell(editor_.columns.code2(), row));
    return code.isEmpty() ? QString() : editor_.pictureFile(code);
}

bool PictureViewer::AnnotateLinePicture(int line, bool relative, const QStringList& entries, bool copy) {
    // A fresh read-ahead with no read started makes take read the file now, and the empty next
    // file starts no read.
    picview::PictureReadAhead readAhead;
    const bool annotated =
        AnnotateLinePicture(line, linePictureFile(line), relative, entries, copy, readAhead, {});
    // With no later picture in this call, the editor is told of this one at once.
    tellEditorOfLastSaved();
    return annotated;
}

bool PictureViewer::AnnotateLinePicture(int line, const QString& file, bool relative,
                                        const QStringList& entries, bool copy,
                                        picview::PictureReadAhead& readAhead, const QString& nextFile) {
    if (file.isEmpty())
        return false;
    // The work image keeps its memory from one picture to the next of the same size.
    if (!readAhead.take(file, workImage_))
        return false;
    // With copy set, the picture is saved under the first free numbered name and the line's own
    // file is left untouched.
    const QString target = copy ? picview::numberedCopyName(file) : file;
    // The next picture is read while this one is drawn on and saved, unless this one is saved
    // over it.
    if (!nextFile.isEmpty() && nextFile != file && nextFile != target)
        readAhead.start(nextFile);
    const int row = EditorColumns::firstRowOfLine(line);
    // Relative entries are scaled from the viewer's picture size. A variable's text comes from the
    // editor column of its role in the line's first row.
    picview::drawEntries(workImage_, entries, relative, picture_.size(), textBox_->font(),
                         [&](int role) { return editor_.cell(editor_.columns.column[role], row); });

    // The editor reads the picture saved before while this one is written, unless both are one
    // file (two lines of one code).
    if (untoldSaved_ && untoldSaved_->second == target)
        tellEditorOfLastSaved();
    // Without a thread of its own, the picture is written here, after the editor is told.
    std::future<bool> write =
        ownthread::start([this, &target] { return picview::saveJpeg(workImage_, target); });
    // The editor is told while the worker writes. get() then waits, so target and this stay alive
    // for the worker, and a failed write throws before the line is recorded.
    tellEditorOfLastSaved();
    if (!write.get())
        throw std::runtime_error(QStringLiteral("无法写入图片文件 \"%1\"。")
                                     .arg(QFileInfo(target).absoluteFilePath())
                                     .toStdString());
    // This picture becomes the untold one, reported during the next write or by the final
    // tellEditorOfLastSaved.
    untoldSaved_.emplace(line, target);
    // When the batch saves the viewer's own line, the viewer's changes count as saved.
    if (line == line_) {
        changed_ = false;
        setSaveButtons(false);
    }
    return true;
}

void PictureViewer::tellEditorOfLastSaved() {
    if (!untoldSaved_)
        return;
    // exchange empties untoldSaved_ first, so a second call does nothing.
    const auto [line, file] = *std::exchange(untoldSaved_, std::nullopt);
    const QString ownFile = fileName_;
    const int ownLine = line_;
    // reloadLine reads line_ and fileName_, so they are swapped for the saved picture's and
    // restored afterwards.
    fileName_ = file;
    line_ = line;
    reloadLine(true);
    fileName_ = ownFile;
    line_ = ownLine;
}

} // namespace ordermgr
