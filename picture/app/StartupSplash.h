// 正在启动…… (the start-up splash).
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QWidget>

namespace picture {

// The start-up splash: borderless, centred, blue and half transparent, shaped like its own
// text, so that only the letters show. Each start-up step adds one to its counter and redraws.
class StartupSplash : public QWidget {
    Q_OBJECT
public:
    // Steps counted for the per-cent figure; a normal start has 13, so it never reaches 100.
    static constexpr int PlannedSteps = 15;

    explicit StartupSplash(QWidget* parent = nullptr);

    void ShowStartupStep(const QString& text);

    int steps() const { return steps_; }
    const QString& lastStep() const { return lastStep_; }
    // The text of the lower line: per cent, "％ " and the step.
    QString progressText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reshape();

    int steps_ = 0;
    QString lastStep_;
    QPainterPath title_;
    QRegion titleMask_;
    QFont progressFont_;
};

} // namespace picture
