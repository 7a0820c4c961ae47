// 通讯 (a chat pane of the messenger window).
#pragma once

#include <QString>
#include <QTextEdit>

class QImage;

namespace ordermgr {

class EmoticonMovies;

// A chat pane (RichEdit1, RichEdit2): read-only rich text that messages are appended to with
// AppendRichMessage, with emoticons, still pictures and link words. Texts from the network are
// written as text, never read as markup. A press on a link word says so through linkPressed.
class RichMessagePane : public QTextEdit {
    Q_OBJECT
public:
    RichMessagePane(EmoticonMovies& movies, QWidget* parent = nullptr);

    // A message, optionally led by a font prefix "{...}": a message with link words as a plain new
    // line with the links blue and underlined; any other as the time of day + " " + the text in
    // the message's font, its emoticon codes "[n.gif]" shown as their animations.
    void AppendRichMessage(const QString& text);
    // A new line as it stands.
    void appendPlainLine(const QString& text);
    // A still picture at the caret, on a line of its own and no wider than the pane; false when
    // the image is empty.
    bool insertPicture(const QImage& image);

    // The link word under the mouse, empty when none.
    const QString& currentLink() const { return currentLink_; }
    // What the mouse over the point of the viewport finds: the link word there, or nothing.
    QString linkAt(const QPoint& viewportPoint) const;

signals:
    void linkPressed(const QString& link);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTextCursor newLine();
    void finish(QTextCursor& cursor);

    EmoticonMovies& movies_;
    QString currentLink_;
    int pictures_ = 0;
};

} // namespace ordermgr
