/*
 * Passes a double-click to the list first, then signals it if the button was left.
 */
#include "settings/list_box.h"

#include <QMouseEvent>

namespace tw {

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    QListWidget::mouseDoubleClickEvent(event);
    if (left) {
        emit doubleClickedAnywhere();
    }
}

}  // namespace tw
