// 图片 (the picture menu).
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

// The picture menu of the main window (also its main menu entry "图片" and the context
// menu of the pages' pictures Image3 and Image2): loading a picture from a file or the camera,
// deleting the stored one, texts and the price written on the shown picture, JPEG copies, the
// batch export and the picture viewer. The products page (work area 5) and the parts page (7)
// have pictures; what the Part says of "the page" is one of them.
class PictureMenu : public QObject {
    Q_OBJECT
public:
    explicit PictureMenu(CatalogueMainWindow& form);
    ~PictureMenu() override;

    void popUpMenu();     // main menu "图片"
    void addPicture();    // "添加图片"
    void changePicture(); // "更改"
    void loadPictureFile(const QString& file);
    void grabFromCamera();   // "从摄像头获取"
    void viewPageFromFile(); // "从文件": the page picture in the viewer
    void viewShownPicture();
    void deletePicture();     // "删除"
    void addText();           // "添加文字……"
    void chooseTextFont();    // "设置字体……"
    void writeBarcodePrice(); // "写条码价到图片"
    void placeText();
    void saveFullCopy();           // "另存－全"
    void saveShortCopy();          // "另存－简"
    void saveFullCopyWithPrice();  // "另存全+单价"
    void saveShortCopyWithPrice(); // "另存简+单价"
    void savePictureCopy(const QString& defaultName);
    void exportPictures(); // "批量导出图片……"
    QString browseForFolder(const QString& title, QWidget* owner);
    void clearPictureCache(); // "清空缓存图片"
    QString CachePicture(const QString& code);

    // The camera window and the viewer while they are open.
    CameraGrabWindow* cameraWindow() const;
    PictureViewer* viewer() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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

    QMenu* menu_;
    QMenu* importMenu_; // "导入", hidden
    QAction *addPictureEntry_, *changeEntry_, *cameraEntry_, *fromFileEntry_, *deleteEntry_, *addTextEntry_,
        *fontEntry_, *barcodePriceEntry_, *saveShortEntry_, *saveFullWithPriceEntry_,
        *saveShortWithPriceEntry_, *exportEntry_, *clearCacheEntry_, *importEntry_;
    // The text box written onto the shown picture.
    QLineEdit* textBox_;
    QPointer<CameraGrabWindow> cameraWindow_;
    // The viewer while it is open.
    QPointer<PictureViewer> viewer_;
    // The last right-click on a page's picture, from the picture's top left.
    QPoint rightClickPoint_;
};

// Builds the picture menu and gives the main window's entries "图片" and "另存－全" their routines.
PictureMenu* setUpPictureMenu(CatalogueMainWindow& form);

} // namespace picture
