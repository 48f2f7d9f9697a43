#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

class QDBusMessage;

namespace tw::test {

// Reads this program's accessible objects as a screen reader does: over the accessibility
// bus, from Qt's AT-SPI bridge. The bridge answers on this thread, so every call waits with
// the event loop running.
class AtspiReader final : public QObject {
    Q_OBJECT

public:
    struct Node {
        QString service;
        QDBusObjectPath path;
        bool operator==(const Node&) const = default;
    };
    struct Event {
        QString detail;  // accessible-name, accessible-description, accessible-value ...
        QString path;  // the object that changed
    };

    AtspiReader();

    bool connected() const { return bus_.isConnected(); }
    // Asks the registry for the object events, so that the bridge sends them.
    bool listenForPropertyChanges();
    // Asks the registry for the state changes, among them the focus moving.
    bool listenForStateChanges();
    // Asks the registry for the value changes, which Qt's bridge sends only to a listener that
    // names them, as a screen reader does, not to one of every property change.
    bool listenForValueChanges();
    // This program, once its bridge has joined the bus.
    std::optional<Node> application();

    QList<Node> children(const Node& node);
    QString name(const Node& node);
    QString description(const Node& node);
    QString roleName(const Node& node);
    std::optional<double> currentValue(const Node& node);
    // The objects below `root` whose state says they have the focus, as a screen reader
    // finds the focus when it is not told.
    QList<Node> holdingFocus(const Node& root);
    // The first object below `root` (depth first) for which `match` holds.
    std::optional<Node> find(const Node& root, const std::function<bool(const Node&)>& match);

    QList<Event> events;
    // The objects the bridge said took the focus, in order (a screen reader speaks each).
    QStringList focused;
    // The objects the bridge said came up, in order (a reader speaks a notification that does).
    QStringList shown;

private slots:
    void propertyChanged(const QDBusMessage& message);
    void stateChanged(const QDBusMessage& message);

private:
    std::optional<QDBusMessage> call(const QDBusMessage& message);
    bool registerEvent(const QString& event);
    QVariant property(const Node& node, const QString& interface, const QString& name);

    QDBusConnection bus_;
};

}  // namespace tw::test
