/*
 * Routes every box and dialog through ask(). An installed Responder answers it; otherwise show()
 * picks a Qt message box, input dialog, file dialog, font dialog or colour dialog by the request's
 * kind and packs the result into a BoxAnswer. The public shorthands only build a BoxRequest with
 * messageRequest, kindRequest or fileRequest and return one field of the answer. File dialogs turn
 * the "description|mask" filter into Qt's form with qtFileFilter and show their type and date
 * columns through FileListColumns. The title held by programTitle is shared state, read whenever a
 * caption is empty.
 */
#include "Boxes.h"

#include "InputTextDialog.h"
#include "Responder.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace ui {

namespace {

// The type and date columns of the file dialogs' lists in the office's words: Qt's own type of a
// folder is an untranslated text, and its dates follow the workstation's system locale.
class FileListColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of the type and date columns of a QFileSystemModel source is replaced;
    // other roles, columns and sources pass through unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole ||
            (index.column() != TypeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        // The file system model answers lastModified, isDir and fileInfo only for its own indexes,
        // so the proxy index is mapped first.
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn) {
            const QDateTime modified = files->lastModified(source);
            // An invalid date shows as an empty cell rather than as Qt's text for it.
            return modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
        }
        if (files->isDir(source))
            return QStringLiteral("文件夹");
        const QString suffix = files->fileInfo(source).suffix();
        // For example, "report.pdf" shows as "PDF 文件" and a name with no suffix shows as "文件".
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }

    // These follow QFileSystemModel's column order: name, size, type, date modified.
    static constexpr int TypeColumn = 2;
    static constexpr int DateColumn = 3;
};

QWidget* parentOrActive(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// A function-local static, empty until setApplicationTitle sets it.
QString& programTitle() {
    static QString title;
    return title;
}

QString captionOrName(const QString& caption) {
    return caption.isEmpty() ? applicationTitle() : caption;
}

// The file list in its detail view shows whole dates ("yyyy-MM-dd hh:mm").
void showOfficeColumns(QFileDialog& dialog) {
    // The dialog is the proxy's parent, so it deletes the proxy.
    dialog.setProxyModel(new FileListColumns(&dialog));
    // When no child of that name is found, the date column keeps its default sizing.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        list->header()->setSectionResizeMode(FileListColumns::DateColumn, QHeaderView::ResizeToContents);
}

QMessageBox::StandardButton standard(Button button) {
    switch (button) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Cancel:
        return QMessageBox::Cancel;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::YesToAll:
        return QMessageBox::YesToAll;
    case Button::NoToAll:
        return QMessageBox::NoToAll;
    case Button::None:
        break;
    }
    return QMessageBox::NoButton;
}

// Each list gives the order in which the buttons are added, and its first entry becomes the
// default when the request names none.
QList<Button> buttonsOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {Button::Ok};
    case Buttons::OkCancel:
        return {Button::Ok, Button::Cancel};
    case Buttons::YesNo:
        return {Button::Yes, Button::No};
    case Buttons::YesNoCancel:
        return {Button::Yes, Button::No, Button::Cancel};
    case Buttons::YesNoYesToAll:
        return {Button::Yes, Button::No, Button::YesToAll};
    case Buttons::YesNoNoToAllYesToAll:
        return {Button::Yes, Button::No, Button::NoToAll, Button::YesToAll};
    }
    // Reached only by a value outside Buttons.
    return {Button::Ok};
}

BoxAnswer showMessage(const BoxRequest& request, QWidget* parent) {
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Question};
    // The icon table is indexed by Icon value, so its order must follow that enum.
    QMessageBox box(icons[int(request.icon)], captionOrName(request.caption), request.text,
                    QMessageBox::NoButton, parent);
    const QList<Button> buttons = buttonsOf(request.buttons);
    for (Button button : buttons)
        box.addButton(standard(button));
    // For example, YesNoCancel with no default button makes Yes the default.
    Button first = request.defaultButton == Button::None ? buttons.first() : request.defaultButton;
    box.setDefaultButton(standard(first));
    box.exec();
    // When the clicked button matches none of the request's buttons, the answer stays the
    // dismissed one from BoxAnswer::dismissed.
    BoxAnswer answer = BoxAnswer::dismissed(request);
    for (Button button : buttons)
        if (box.clickedButton() == box.button(standard(button)))
            answer.button = button;
    return answer;
}

BoxAnswer showInput(const BoxRequest& request, QWidget* parent) {
    // A request with a length limit goes to showInputTextDialog instead of QInputDialog.
    if (request.maxLength > 0)
        return showInputTextDialog(request, parent);
    QInputDialog dialog(parent);
    dialog.setWindowTitle(captionOrName(request.caption));
    dialog.setLabelText(request.text);
    dialog.setTextValue(request.preset);
    if (request.kind == BoxKind::PasswordInput)
        dialog.setTextEchoMode(QLineEdit::Password);
    BoxAnswer answer;
    // When the dialog is cancelled, text stays nullopt.
    if (dialog.exec() == QDialog::Accepted)
        answer.text = dialog.textValue();
    return answer;
}

// The open dialog of a database: any name may be typed, and one of a server is kept as typed
// (the dialog itself would make it a path below its folder).
BoxAnswer showDatabaseDialog(const BoxRequest& request, const QString& filter, QWidget* parent) {
    QFileDialog dialog(parent, request.caption, request.preset, filter);
    // The typed name is read below from the "fileNameEdit" child of Qt's own widget dialog, so the
    // native dialog is not used.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    showOfficeColumns(dialog);
    // AnyFile accepts a name that matches no existing file, which a server address needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    BoxAnswer answer;
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    const auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = typed ? typed->text().trimmed() : QString();
    // For example, "host/1234:/data/x.fdb" is returned as typed, while "C:/x.fdb" fails the
    // address test and comes from selectedFiles().
    if (isServerAddress(text))
        answer.files = QStringList{text};
    else
        answer.files = dialog.selectedFiles().mid(0, 1);
    return answer;
}

BoxAnswer showFileDialog(const BoxRequest& request, QWidget* parent) {
    const QString filter = qtFileFilter(request.filter);
    if (request.kind == BoxKind::OpenFile && request.acceptsAddress)
        return showDatabaseDialog(request, filter, parent);
    // The Qt filter string is split back into its entries, so that the 1-based filterIndex can
    // pick one and the chosen entry can be turned back into an index. value() gives an empty text
    // for an index out of range, and then no filter is preselected.
    const QStringList filters = filter.split(QStringLiteral(";;"));
    const QString selected = filters.value(request.filterIndex - 1);
    BoxAnswer answer;
    QFileDialog dialog(parent, request.caption, request.preset,
                       request.kind == BoxKind::Folder ? QString() : filter);
    showOfficeColumns(dialog);
    switch (request.kind) {
    case BoxKind::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case BoxKind::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case BoxKind::SaveFile:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    // Only Folder reaches this branch, because show() sends no other kind here.
    default:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.kind != BoxKind::Folder && !selected.isEmpty())
        dialog.selectNameFilter(selected);
    if (dialog.exec() == QDialog::Accepted)
        answer.files = dialog.selectedFiles();
    // The filter is read even after a cancel, so the index handed back reflects the dialog's last
    // filter either way.
    const QString chosenFilter = dialog.selectedNameFilter();
    answer.files.removeAll(QString());
    // Single-file kinds keep at most the first name.
    if (request.kind == BoxKind::OpenFile || request.kind == BoxKind::SaveFile)
        answer.files = answer.files.mid(0, 1);
    // indexOf gives -1 when the chosen text is not among the entries, for example when there is no
    // filter; that makes 0, which is then raised to 1.
    answer.filterIndex = int(filters.indexOf(chosenFilter)) + 1;
    if (answer.filterIndex < 1)
        answer.filterIndex = 1;
    return answer;
}

BoxAnswer show(const BoxRequest& request, QWidget* parent) {
    BoxAnswer answer;
    switch (request.kind) {
    case BoxKind::Message:
        return showMessage(request, parent);
    case BoxKind::TextInput:
    case BoxKind::PasswordInput:
        return showInput(request, parent);
    case BoxKind::OpenFile:
    case BoxKind::OpenFiles:
    case BoxKind::SaveFile:
    case BoxKind::Folder:
        return showFileDialog(request, parent);
    case BoxKind::Font: {
        bool ok = false;
        // getFont sets ok to false on cancel, and font then stays nullopt.
        QFont font = QFontDialog::getFont(&ok, request.font, parent, request.caption);
        if (ok)
            answer.font = font;
        return answer;
    }
    case BoxKind::Colour: {
        QColor colour = QColorDialog::getColor(request.colour, parent, request.caption);
        // getColor returns an invalid colour on cancel, and colour then stays nullopt.
        if (colour.isValid())
            answer.colour = colour;
        return answer;
    }
    }
    // Reached only by a value outside BoxKind, and gives an empty answer.
    return answer;
}

BoxRequest messageRequest(const QString& text, const QString& caption, Icon icon, Buttons buttons) {
    BoxRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = icon;
    request.buttons = buttons;
    return request;
}

BoxRequest kindRequest(BoxKind kind, const QString& caption) {
    BoxRequest request;
    request.kind = kind;
    request.caption = caption;
    return request;
}

BoxRequest fileRequest(BoxKind kind, const QString& caption, const QString& filter, const QString& start) {
    BoxRequest request = kindRequest(kind, caption);
    request.filter = filter;
    request.preset = start;
    return request;
}

} // namespace

void setApplicationTitle(const QString& title) {
    programTitle() = title;
}

QString applicationTitle() {
    // The fallback is computed at each call, so a later change of the display name still shows.
    return programTitle().isEmpty() ? QApplication::applicationDisplayName() : programTitle();
}

BoxAnswer ask(const BoxRequest& request, QWidget* parent) {
    // With a Responder installed, nothing is shown and the parent is not used.
    if (Responder* responder = Responder::current()) {
        BoxAnswer answer = responder->answer(request);
        // A typed answer is what the input box's edit takes.
        if (answer.text && request.maxLength > 0)
            answer.text->truncate(request.maxLength);
        return answer;
    }
    // A null parent is replaced by the active window.
    return show(request, parentOrActive(parent));
}

void information(const QString& text, const QString& caption, QWidget* parent) {
    ask(messageRequest(text, caption, Icon::Information, Buttons::Ok), parent);
}

void warning(const QString& text, const QString& caption, QWidget* parent) {
    ask(messageRequest(text, caption, Icon::Warning, Buttons::Ok), parent);
}

void error(const QString& text, const QString& caption, QWidget* parent) {
    ask(messageRequest(text, caption, Icon::Error, Buttons::Ok), parent);
}

Button question(const QString& text, const QString& caption, Buttons buttons, Icon icon, QWidget* parent) {
    return ask(messageRequest(text, caption, icon, buttons), parent).button;
}

bool askYesNo(const QString& text, const QString& caption, Icon icon, QWidget* parent) {
    // Any answer other than Yes, including a closed box, gives false.
    return question(text, caption, Buttons::YesNo, icon, parent) == Button::Yes;
}

bool askOkCancel(const QString& text, const QString& caption, Icon icon, QWidget* parent) {
    return question(text, caption, Buttons::OkCancel, icon, parent) == Button::Ok;
}

std::optional<QString> inputText(const QString& caption, const QString& prompt, const QString& preset,
                                 QWidget* parent) {
    BoxRequest request = kindRequest(BoxKind::TextInput, caption);
    request.text = prompt;
    request.preset = preset;
    return ask(request, parent).text;
}

std::optional<QString> inputPassword(const QString& caption, const QString& prompt, QWidget* parent) {
    return InputTextDialog(caption, prompt, {}, true, parent);
}

QString openFileName(const QString& caption, const QString& filter, const QString& start, QWidget* parent) {
    // value(0) gives an empty text when the dialog was cancelled and the list is empty.
    return ask(fileRequest(BoxKind::OpenFile, caption, filter, start), parent).files.value(0);
}

bool isServerAddress(const QString& name) {
    // host:path or host/port:path; a host holds no slash and more than one letter (as the database
    // connection reads an address: "C:/x.fdb" is a drive path), and a path follows the colon.
    static const QRegularExpression address(QStringLiteral(R"(^[^/\\:\s]{2,}(/\d+)?:.+$)"));
    return address.match(name).hasMatch();
}

QString openDatabaseName(const QString& caption, const QString& filter, QWidget* parent) {
    BoxRequest request = fileRequest(BoxKind::OpenFile, caption, filter, {});
    request.acceptsAddress = true;
    return ask(request, parent).files.value(0);
}

QStringList openFileNames(const QString& caption, const QString& filter, const QString& start,
                          QWidget* parent) {
    return ask(fileRequest(BoxKind::OpenFiles, caption, filter, start), parent).files;
}

QString saveFileName(const QString& caption, const QString& filter, const QString& start, int* filterIndex,
                     QWidget* parent) {
    BoxRequest request = fileRequest(BoxKind::SaveFile, caption, filter, start);
    // A null filterIndex leaves the request's default of 1.
    if (filterIndex)
        request.filterIndex = *filterIndex;
    BoxAnswer answer = ask(request, parent);
    // The index is written back even when the dialog was cancelled.
    if (filterIndex)
        *filterIndex = answer.filterIndex;
    return answer.files.value(0);
}

QString folderName(const QString& caption, const QString& start, QWidget* parent) {
    return ask(fileRequest(BoxKind::Folder, caption, {}, start), parent).files.value(0);
}

std::optional<QFont> chooseFont(const QFont& initial, const QString& caption, QWidget* parent) {
    BoxRequest request = kindRequest(BoxKind::Font, caption);
    request.font = initial;
    return ask(request, parent).font;
}

std::optional<QColor> chooseColour(const QColor& initial, const QString& caption, QWidget* parent) {
    BoxRequest request = kindRequest(BoxKind::Colour, caption);
    request.colour = initial;
    return ask(request, parent).colour;
}

void beep() {
    // With a Responder installed, it takes the beep instead of the speaker.
    if (Responder* responder = Responder::current())
        responder->beep();
    else
        QApplication::beep();
}

QString qtFileFilter(const QString& filter) {
    // A filter with no "|" is taken to be in Qt's form already and is returned unchanged.
    if (!filter.contains('|'))
        return filter;
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are read in pairs, and a last description without a mask is dropped. For example,
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts.at(i + 1);
        masks.replace(';', ' ');
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), masks);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace ui
