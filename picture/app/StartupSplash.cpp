#include "picture/app/StartupSplash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

namespace picture {

namespace {

QFont splashFont(int pointSize) {
    QFont font(QStringLiteral("宋体"), pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}

// Text drawn with its top-left corner at the point, as the lines of the splash are placed.
void addTextAt(QPainterPath& path, int x, int y, const QFont& font, const QString& text) {
    path.addText(x, y + QFontMetrics(font).ascent(), font, text);
}

// The pixels the path covers, as a window's mask needs them: its outline scan-converted straight
// into a region. Painting it into a bitmap and reading that back cost far more (the fill went out
// to the painting threads, which the title made start while the program started).
QRegion filledRegion(const QPainterPath& path) {
    return QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
}

} // namespace

StartupSplash::StartupSplash(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen),
      progressFont_(splashFont(25)) {
    // The name never changes: its outline is made once, and each step only lays out its own line.
    addTextAt(title_, 10, 10, splashFont(120), QStringLiteral("Omrane"));
    titleMask_ = filledRegion(title_);
    setObjectName("showwindow");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowOpacity(100.0 / 255.0);
    ShowStartupStep(QStringLiteral("正在启动……"));
}

QString StartupSplash::progressText() const {
    return QString::number(steps_ * 100 / PlannedSteps) + QStringLiteral("％ ") + lastStep_;
}

void StartupSplash::ShowStartupStep(const QString& text) {
    ++steps_;
    lastStep_ = text;
    reshape();
    if (isVisible())
        repaint();
}

void StartupSplash::reshape() {
    QPainterPath progress;
    addTextAt(progress, 130, 180, progressFont_, progressText());
    const QRect bounds =
        title_.boundingRect().united(progress.boundingRect()).toAlignedRect().adjusted(0, 0, 10, 10);
    const QSize size(bounds.right() + 1, bounds.bottom() + 1);
    if (this->size() != size) {
        resize(size);
        if (const QScreen* screen = QApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    setMask(titleMask_.united(filledRegion(progress)));
}

void StartupSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::blue);
}

} // namespace picture
