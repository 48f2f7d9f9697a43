#pragma once

#include <QListWidget>

namespace tw {

// A list box that reports every double-click of the left button, on an entry or on the
// empty space below the entries, after the click has moved the selection.
class ListBox final : public QListWidget {
    Q_OBJECT

public:
    using QListWidget::QListWidget;

signals:
    void doubleClickedAnywhere();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace tw
