#pragma once

#include <QWidget>

// The parts page "配件资料" (TabSheet7).
class PartsPage : public QWidget {
    Q_OBJECT
public:
    explicit PartsPage(QWidget* parent = nullptr);
};
