#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace db {
class Dataset;
}

namespace picture {

class CatalogueMainWindow;
class CameraGrabWindow;
class PictureViewer;

// The picture menu PopupMenu4 of the main window (also its main menu entry "图片" and the context
// menu of the pages' pictures Image3 and Image2): loading a picture from a file or the camera,
// deleting the stored one, texts and the price written on the shown picture, JPEG copies, the
// batch export and the picture viewer. The products page (work area 5) and the parts page (7)
// have pictures; what the Part says of "the page" is one of them.
class PictureMenu : public QObject {
    Q_OBJECT
public:
    explicit PictureMenu(CatalogueMainWindow& form);
    ~PictureMenu() override;

    void N99Click();  // main menu "图片"
    void N112Click(); // "添加图片"
    void N33Click();  // "更改"
    void LoadPictureFile(const QString& file);
    void N97Click(); // "从摄像头获取"
    void N37Click(); // "从文件": the page picture in the viewer
    void Image3DblClick();
    void N32Click();  // "删除"
    void N145Click(); // "添加文字……"
    void N148Click(); // "设置字体……"
    void N147Click(); // "写条码价到图片"
    void Edit42Exit();
    void N34Click();  // "另存－全"
    void N39Click();  // "另存－简"
    void N103Click(); // "另存全+单价"
    void N104Click(); // "另存简+单价"
    void Sv_save_picture(const QString& defaultName);
    void N144Click(); // "批量导出图片……"
    QString BrowseForFolder(const QString& title, QWidget* owner);
    void N63Click(); // "清空缓存图片"
    QString CachePicture(const QString& code);

    QMenu* PopupMenu4;
    QMenu* ImportMenu; // "导入", hidden
    QAction *N112, *N33, *N97, *N37, *N32, *N145, *N148, *N147, *N39, *N103, *N104, *N144, *N63, *Import;
    // The text box written onto the shown picture.
    QLineEdit* Edit42;
    QPointer<CameraGrabWindow> Form_cam;
    // The viewer while it is open.
    QPointer<PictureViewer> PictureView;
    // The last right-click on a page's picture, from the picture's top left.
    QPoint RightClickPoint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* entry(QMenu* menu, const QString& caption, const char* name, void (PictureMenu::*handler)());
    bool onProducts() const;
    bool onParts() const;
    QLabel* image(const char* name) const;
    QLineEdit* field(QWidget* page, const char* name) const;
    // The picture LoadPictureFile, the saves and the texts work on: Image3 on the products page,
    // Image2 elsewhere.
    QLabel* workedPicture() const;
    // The shown picture's top left in the main window.
    QPoint pictureOffset(QLabel* image) const;
    bool currentProductWritable() const;
    QString productCode() const;
    QString barcodePrice() const;
    void openViewer(QLabel* image);
    void notice(const QString& text) const;

    CatalogueMainWindow& form_;
    QPointer<QLabel> textImage_;
    bool textShown_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint boxStart_;
};

// Builds the picture menu and gives the main window's entries "图片" and "另存－全" their routines.
PictureMenu* setUpPictureMenu(CatalogueMainWindow& form);

} // namespace picture
