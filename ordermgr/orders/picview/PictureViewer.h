// 图片浏览 (the picture viewer of the order lines).
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "editor/EditorColumns.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace ordermgr {

class BatchLetteringDialog;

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
    QLabel* image() const { return Image1; }

    // The shown picture as JPEG, quality 80; throws when the file cannot be written.
    void SaveJpeg(const QString& file);
    // The entries written on the picture of the editor's line; false when the line has no picture.
    bool AnnotateLinePicture(int line, bool relative, const QStringList& entries, bool copy);
    // The hidden work image of the batch emptied once a run ends.
    void releaseWorkImage();

    void SpeedButton1Click(); // 文字
    void N1Click();           // 写字……
    void N9Click();           // 批量写字…… and 批量添加
    void N5Click();           // 设置字体……
    void N3Click();           // 保存
    void SpeedButton5Click(); // 保存副本, asked first
    void N6Click();           // 保存副本
    void N7Click();           // 另存
    void SpeedButton7Click(); // 取消更改

    // The text box opened at a point of the picture area; closing it writes its text.
    void openTextBox(const QPoint& at);
    void closeTextBox();
    BatchLetteringDialog* batchWindow() const { return batForm6_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void zoom(int turn);
    void setSaveButtons(bool enabled);
    void enableItems();
    void saveCopy();
    void reloadLine(bool send);
    void showPictureMenu(const QPoint& global);

    QWidget* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N3 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N9 = nullptr;
    BatchLetteringDialog* batForm6_ = nullptr;

    QImage picture_;
    QImage Image2;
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
