#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tagwriter {

// The layout window the program shows when it is started without a label file (the "设计" of the
// TSC labels): the lines of tagwriter.lay with the placeholders of the eight fields, saved as GBK
// with CR LF line ends. The shipped default is shown when the office has no layout yet.
class TagLayoutWindow : public QDialog {
public:
    // The layout file to edit; layoutPath() when empty.
    explicit TagLayoutWindow(const QString& path = QString(), QWidget* parent = nullptr);

    // Writes the shown lines to the file; false after telling the user why not.
    bool save();
    // Shows the shipped default again (saved only by save()).
    void restoreDefault();
    QString path() const { return path_; }

private:
    void showLines(const QStringList& lines);

    QString path_;
    QPlainTextEdit* LayoutText;
    QLabel* FileLabel;
    QPushButton *SaveButton, *DefaultButton, *CloseButton;
};

} // namespace tagwriter
