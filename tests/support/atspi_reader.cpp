/*
 * Acts as an assistive client on the accessibility bus, over a connection of its own. Requests on
 * that bus go through call(), which sends without blocking, runs the event loop until the answer
 * comes, and turns errors and timeouts into an empty optional; the readers pass that on as an
 * empty list, string or variant. Tree walks build on children(), so they cost at least one round
 * trip per object. Signals take another path: a listen method registers the event, and two slots
 * then append to the public lists whenever the event loop runs.
 */
#include "support/atspi_reader.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>
#include <unistd.h>

namespace tw::test {
namespace {

constexpr int kCallMs = 5000;
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

// This call goes over the session bus and blocks for up to 5 s, unlike those made through call().
// An error reply or a timeout gives an empty string.
QString accessibilityBusAddress() {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, kCallMs);
    return address.isValid() ? address.value() : QString();
}

}  // namespace

AtspiReader::AtspiReader()
    : bus_(QDBusConnection::connectToBus(accessibilityBusAddress(), QStringLiteral("atspi-reader"))) {
    // The empty service and path match any sender and any object, so one slot hears the whole
    // tree. Taking the QDBusMessage itself lets the slot read which object sent the signal.
    bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                 QStringLiteral("PropertyChange"), this, SLOT(propertyChanged(QDBusMessage)));
    bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                 QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
}

std::optional<QDBusMessage> AtspiReader::call(const QDBusMessage& message) {
    const QDBusPendingCall pending = bus_.asyncCall(message, kCallMs);
    // This wait is 1 s longer than the D-Bus timeout (6000 ms against 5000), so a silent peer
    // normally ends as an error reply, caught by the type check below. Other events run meanwhile,
    // so `events`, `focused` and `shown` may grow during a call.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, kCallMs + 1000)) return std::nullopt;
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply;
}

bool AtspiReader::registerEvent(const QString& event) {
    QDBusMessage registration = QDBusMessage::createMethodCall(
        kRegistry, QStringLiteral("/org/a11y/atspi/registry"), kRegistry,
        QStringLiteral("RegisterEvent"));
    registration << event << QStringList() << QString();
    // Success means that the registry replied without an error; the content of the reply is not
    // read.
    return call(registration).has_value();
}

bool AtspiReader::listenForValueChanges() {
    return registerEvent(QStringLiteral("object:property-change:accessible-value"));
}

bool AtspiReader::listenForPropertyChanges() {
    return registerEvent(QStringLiteral("object:property-change"));
}

bool AtspiReader::listenForStateChanges() {
    return registerEvent(QStringLiteral("object:state-changed"));
}

std::optional<AtspiReader::Node> AtspiReader::application() {
    const pid_t self = ::getpid();
    // The children of the registry's root are the applications on the bus. They carry only bus
    // names, so the bus itself is asked which process stands behind each one.
    for (const Node& app : children(Node{kRegistry, QDBusObjectPath(kRoot)})) {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        ask << app.service;
        const std::optional<QDBusMessage> pid = call(ask);
        // A reply without arguments reads as 0 here, which is never this process's id.
        if (pid && pid->arguments().value(0).toUInt() == static_cast<uint>(self)) return app;
    }
    return std::nullopt;
}

// An empty list can mean no children or a failed call; the caller cannot tell which.
QList<AtspiReader::Node> AtspiReader::children(const Node& node) {
    QList<Node> found;
    const std::optional<QDBusMessage> reply = call(QDBusMessage::createMethodCall(
        node.service, node.path.path(), kAccessible, QStringLiteral("GetChildren")));
    if (!reply || reply->arguments().isEmpty()) return found;
    // The const matters: QDBusArgument picks its reading overloads on a const object, while the
    // non-const beginStructure() starts writing. The begin and end calls must follow the reply's
    // nesting, an array of (service, path) structures.
    const auto list = reply->arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Node child;
        list.beginStructure();
        list >> child.service >> child.path;
        list.endStructure();
        found << child;
    }
    list.endArray();
    return found;
}

QVariant AtspiReader::property(const Node& node, const QString& interface, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(node.service, node.path.path(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << name;
    const std::optional<QDBusMessage> reply = call(get);
    if (!reply || reply->arguments().isEmpty()) return {};
    return reply->arguments().front().value<QDBusVariant>().variant();
}

QString AtspiReader::name(const Node& node) {
    return property(node, kAccessible, QStringLiteral("Name")).toString();
}

QString AtspiReader::description(const Node& node) {
    return property(node, kAccessible, QStringLiteral("Description")).toString();
}

QString AtspiReader::roleName(const Node& node) {
    const std::optional<QDBusMessage> reply = call(QDBusMessage::createMethodCall(
        node.service, node.path.path(), kAccessible, QStringLiteral("GetRoleName")));
    return reply ? reply->arguments().value(0).toString() : QString();
}

std::optional<double> AtspiReader::currentValue(const Node& node) {
    const QVariant value =
        property(node, QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"));
    if (!value.isValid()) return std::nullopt;
    return value.toDouble();
}

QList<AtspiReader::Node> AtspiReader::holdingFocus(const Node& root) {
    constexpr uint kFocused = 12;  // AT-SPI's state bit for the focus
    QList<Node> found;
    for (const Node& child : children(root)) {
        const std::optional<QDBusMessage> reply = call(QDBusMessage::createMethodCall(
            child.service, child.path.path(), kAccessible, QStringLiteral("GetState")));
        if (reply && !reply->arguments().isEmpty()) {
            const auto words = reply->arguments().front().value<QDBusArgument>();
            QList<uint> state;
            words >> state;
            // The states come as a bit set in 32-bit words. Bit 12 lies in the first word, under
            // the mask 1 << 12 = 4096, so the later words are not needed.
            if (!state.isEmpty() && (state.front() & (1U << kFocused)) != 0) found << child;
        }
        // The walk goes on below an object that has the focus, so a parent and its child can both
        // be listed, the parent first. `root` itself is not tested.
        found << holdingFocus(child);
    }
    return found;
}

std::optional<AtspiReader::Node> AtspiReader::find(const Node& root,
                                                   const std::function<bool(const Node&)>& match) {
    for (const Node& child : children(root)) {
        if (match(child)) return child;
        // A child is tested before its subtree, and the first match ends the search without asking
        // any further objects.
        if (std::optional<Node> below = find(child, match)) return below;
    }
    return std::nullopt;
}

void AtspiReader::propertyChanged(const QDBusMessage& message) {
    // Qt's bridge sends the object itself, not the new text: a screen reader asks for it.
    events << Event{message.arguments().value(0).toString(), message.path()};
}

void AtspiReader::stateChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The second argument is 1 when a state is gained. Losses are dropped here, so the lists hold
    // gains only, with repeats kept.
    if (arguments.value(1).toInt() != 1) return;
    const QString state = arguments.value(0).toString();
    if (state == QStringLiteral("focused")) focused << message.path();
    if (state == QStringLiteral("showing")) shown << message.path();
}

}  // namespace tw::test
