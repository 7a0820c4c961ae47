// 图片浏览 (the picture viewer of the order lines).
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "ordermgr/core/EditorColumns.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace ordermgr {

class BatchLetteringDialog;
namespace picview {
class PictureReadAhead;
}

// The order editor that opened the viewer, as the viewer and its batch see it: the editor (the
// target of WM_RELOAD_LINE_PICTURE), its cells, its number of lines, its columns and the picture
// file of a code (empty when the code has no picture of its own).
struct EditorLines {
    QPointer<QObject> editor;
    std::function<QString(int column, int row)> cell;
    std::function<int()> lineCount;
    EditorColumns columns;
    std::function<QString(const QString& code)> pictureFile;
};

// The order program's picture viewer: one picture, zoomed by the mouse wheel, texts written on it
// by a right click, the annotated picture saved over the line's cached file, as a numbered copy
// or under any name, and the same texts written on the pictures of other lines through the batch
// window. One viewer for the program, made on first use.
class PictureViewer : public QDialog {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    ~PictureViewer() override;

    // The program's viewer, made on first use as a window of the opener's main window.
    static PictureViewer& instance(QWidget* opener);
    // Shows the picture modally; a picture without width is not shown. file empty: nothing to save
    // over; line 0 and no editor: no batch.
    static void showPicture(QWidget* opener, const QImage& picture, const QString& file = {}, int line = 0,
                            const EditorLines& editor = {}, bool textTools = false);

    // The opener's part before showing.
    void setPicture(const QImage& picture);
    void setFileName(const QString& file) { fileName_ = file; }
    void setLine(int line) { line_ = line; }
    void setEditor(const EditorLines& editor) { editor_ = editor; }
    void SetTextToolsEnabled(bool enabled) { textTools_ = enabled; }

    QString fileName() const { return fileName_; }
    int line() const { return line_; }
    bool changed() const { return changed_; }
    const QImage& picture() const { return picture_; }
    QStringList texts() const { return texts_; }
    QFont textFont() const;

    // The shown picture as JPEG, quality 80; throws when the file cannot be written.
    void SaveJpeg(const QString& file);
    // The entries written on the picture of the editor's line; false when the line has no picture.
    bool AnnotateLinePicture(int line, bool relative, const QStringList& entries, bool copy);
    // The picture file of the editor's line; empty when the line has none.
    QString linePictureFile(int line) const;
    // The same within a batch: file is the line's picture file, read through readAhead, which
    // reads nextFile (the next line's, or empty) meanwhile unless this line writes it.
    bool AnnotateLinePicture(int line, const QString& file, bool relative, const QStringList& entries,
                             bool copy, picview::PictureReadAhead& readAhead, const QString& nextFile);
    // The hidden work image of the batch emptied once a run ends.
    void releaseWorkImage();
    // Within a batch, the editor learns of a saved picture while the next one is written; this
    // tells it of the last one saved (nothing when it knows of every one). A run ends with it.
    void tellEditorOfLastSaved();

    void writeTextAtCorner();  // 文字
    void writeTextAtClick();   // 写字……
    void openBatchLettering(); // 批量写字…… and 批量添加
    void chooseFont();         // 设置字体……
    void saveOverFile();       // 保存
    void confirmAndSaveCopy(); // 保存副本, asked first
    void saveCopyAndClose();   // 保存副本
    void saveAs();             // 另存
    void discardChanges();     // 取消更改

    // The text box opened at a point of the picture area; closing it writes its text.
    void openTextBox(const QPoint& at);
    void closeTextBox();
    BatchLetteringDialog* batchWindow() const { return batchWindow_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareShowing();
    bool mayClose();
    void clearAfterClosing();
    void zoom(int turn);
    void setSaveButtons(bool enabled);
    void enableItems();
    void saveCopy();
    void reloadLine(bool send);
    void showPictureMenu(const QPoint& global);

    QWidget* pictureArea_ = nullptr;
    QLabel* pictureLabel_ = nullptr;
    QLineEdit* textBox_ = nullptr;
    QToolButton* textButton_ = nullptr;
    QToolButton* batchButton_ = nullptr;
    QToolButton* fontButton_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    QToolButton* saveCopyButton_ = nullptr;
    QToolButton* saveAsButton_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    QMenu* pictureMenu_ = nullptr;
    QAction* writeTextItem_ = nullptr;
    QAction* saveItem_ = nullptr;
    QAction* fontItem_ = nullptr;
    QAction* saveCopyItem_ = nullptr;
    QAction* saveAsItem_ = nullptr;
    QAction* batchTextItem_ = nullptr;
    BatchLetteringDialog* batchWindow_ = nullptr;

    QImage picture_;
    QImage workImage_;
    // The line and file of the picture the batch saved last, until the editor is told of it.
    std::optional<std::pair<int, QString>> untoldSaved_;
    QString fileName_;
    int line_ = 0;
    EditorLines editor_;
    bool textTools_ = false;
    bool changed_ = false;
    QStringList texts_;
    QPoint rightClick_;
    QPoint dragFrom_;
    bool dragging_ = false;
};

} // namespace ordermgr
