#pragma once

#include <QTabWidget>
#include <functional>

namespace ui {

// The main window's page control: a change of page that the user asks for with the mouse or the
// keyboard, or that the program asks for with requestPage(), first asks the changing handler,
// which may refuse it; the page then stays as it is. setCurrentIndex() changes the page without
// asking, for the places that open a page by code regardless of the gate (login, standby).
class GatedPageControl : public QTabWidget {
    Q_OBJECT
public:
    // Returns true when the change to the page of that index may happen.
    using ChangingHandler = std::function<bool(int targetIndex)>;

    explicit GatedPageControl(QWidget* parent = nullptr);

    void setChangingHandler(ChangingHandler handler) { changing_ = std::move(handler); }

    // Asks the handler, then changes the page; returns whether it changed.
    bool requestPage(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayChangeTo(int index);
    int keyTarget(const QKeyEvent* event, bool onTabBar) const;
    int neighbour(int step) const;

    ChangingHandler changing_;
};

} // namespace ui
