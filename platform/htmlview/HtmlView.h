#pragma once

#include <QPrinter>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QPageSetupDialog;
class QPrintPreviewDialog;
class QTextBrowser;
class QTextDocument;

namespace htmlview {

class LocalBrowser;

// A page of HTML shown with Qt's rich-text engine: tables, fonts, colours and pictures. Pictures
// and linked pages come from local files only (a relative path from the base folder, found
// without regard to letter case); nothing is fetched from a network and no script runs. The page
// can be edited in place (design mode), previewed, set up and printed, and saved as GBK HTML.
class HtmlView : public QWidget {
    Q_OBJECT
public:
    // Decides on a link the user follows; false refuses it.
    using LinkFilter = std::function<bool(const QUrl&)>;

    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    // Relative picture and link paths resolve here; AppFolder unless set.
    void setBaseFolder(const QString& folder);
    QString baseFolder() const;

    // The page content; an empty text is the blank page.
    void setHtml(const QString& html);
    // The page as Qt writes it back (what saveAs writes, before the GBK conversion).
    QString toHtml() const;
    QString toPlainText() const;
    // Reads an HTML file (GBK unless its head says UTF-8) and shows it; false with the file's error.
    bool openFile(const QString& path, QString* error = nullptr);
    // The file shown by openFile, or empty.
    QString filePath() const { return filePath_; }

    void setDesignMode(bool on);
    bool designMode() const { return designMode_; }

    // Writes the page as HTML in GBK (characters GBK lacks as character references); false with
    // the reason.
    bool saveAs(const QString& path, QString* error = nullptr) const;

    // The preview and page set-up dialogs open over the view and go when closed.
    QPrintPreviewDialog* printPreview();
    QPageSetupDialog* pageSetup();
    // With a printer: the print dialog, then the page on the chosen printer. When the workstation
    // has no printer, or the environment variable OMRANE_PRINT_TO_PDF names a file, the page goes
    // to a PDF file instead (that file, else one named after the document in the office's pdf
    // folder, AppFolder::pdfPathFor) without a dialog. *printedTo says where it went, *noPrinter
    // whether it went to the office's folder for want of a printer (the caller tells the user);
    // false when cancelled or when it could not print.
    bool print(QString* printedTo = nullptr, QString* error = nullptr, const QString& documentName = {},
               bool* noPrinter = nullptr);
    bool printToPdf(const QString& path, QString* error = nullptr);

    void setLinkFilter(LinkFilter filter) { linkFilter_ = std::move(filter); }
    // What a click on the link does: the filter first, then a local page opens in the view; any
    // other address is not followed. True when the view followed it.
    bool followLink(const QUrl& url);

    QTextDocument* document() const;
    QTextBrowser* browser() const;

private:
    LocalBrowser* browser_;
    QPrinter printer_;
    QString filePath_;
    bool designMode_ = false;
    LinkFilter linkFilter_;
};

} // namespace htmlview
