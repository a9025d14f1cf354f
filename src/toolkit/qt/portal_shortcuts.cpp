#include "toolkit/qt/portal_shortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/session_bus.h"
#include "toolkit/qt/wayland_session.h"

namespace {

// One shortcut as the portal passes it: (sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcutList)

namespace pagora::qt {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

// The desktop file's id. Desktops that know the application's id name the
// reader's shortcuts after it; those that do not (the id comes from the
// registry, which older portals lack) name them after the session's token,
// so the session is given the same name: the user sees "pagora" either way,
// and the desktop finds the triggers the user set there again at each start.
const QString kApplicationId = QStringLiteral("pagora");

// A method call's reply may take this long (ms); the answer itself comes as
// a Response signal, which may wait for the user and has no limit.
constexpr int kCallTimeoutMs = 20000;

QDBusConnection bus() {
    return QDBusConnection::sessionBus();
}

// Whether a session bus can be had without starting one: libdbus would
// otherwise launch a bus of its own through X11 for a session that has none.
bool sessionBusKnown() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address != kNoSessionBus;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus");
}

void say(const QString& line) {
    std::fprintf(stderr, "pagora: global shortcuts: %s\n", line.toLocal8Bit().constData());
}

// The variant of an a{sv} or a(sa{sv}) as it comes out of a message.
QVariantMap mapOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QVariantMap>(value);
    return value.toMap();
}

// An object path, whether the portal sends it as one or as a string.
QString pathOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

PortalShortcutList shortcutsOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<PortalShortcutList>(value);
    return {};
}

ShortcutsLoss lossOfError(const QDBusError& error) {
    switch (error.type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownMethod:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownObject:
            return ShortcutsLoss::NotOffered;
        case QDBusError::Disconnected:
        case QDBusError::NoServer:
            return ShortcutsLoss::BusLost;
        default:
            return ShortcutsLoss::Failed;
    }
}

}  // namespace

PortalShortcuts::PortalShortcuts() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    busCheck_.setInterval(1000);
    connect(&busCheck_, &QTimer::timeout, this, [this] { checkBus(); });
}

PortalShortcuts::~PortalShortcuts() {
    events_ = nullptr;
    release();
}

bool PortalShortcuts::waylandSession() const {
    return inWaylandSession();
}

void PortalShortcuts::bind(const std::vector<ShortcutRequest>& shortcuts) {
    wanted_ = shortcuts;
    if (step_ == Step::Registering || step_ == Step::Creating) {
        // A session of the same name is on its way: it is bound anew once made.
        rebind_ = true;
        return;
    }
    stopAwaiting();
    closeSession();
    ++serial_;
    if (!waylandSession()) {
        lose(ShortcutsLoss::NotOffered, QStringLiteral("not a Wayland session"), true);
        return;
    }
    // Without a known bus, the bus is not even asked for its error: that
    // would launch one.
    if (!sessionBusKnown()) {
        lose(ShortcutsLoss::BusLost, QStringLiteral("no session bus"), true);
        return;
    }
    if (!bus().isConnected()) {
        lose(ShortcutsLoss::BusLost,
             QStringLiteral("no session bus: ") + bus().lastError().message(), true);
        return;
    }
    watchPortal(true);
    if (registered_)
        createSession();
    else
        registerApplication();
}

void PortalShortcuts::release() {
    stopAwaiting();
    closeSession();
    watchPortal(false);
    busCheck_.stop();
    step_ = Step::Idle;
    rebind_ = false;
    ++serial_;
}

void PortalShortcuts::awaitResponse(const QString& token) {
    // The request's path is known before the call, so that an answer quicker
    // than the call's own reply is not missed. Every signal is taken only from
    // the portal's owner: another program on the session bus cannot press a
    // hotkey or close the session by sending the same signal.
    QString sender = bus().baseService().mid(1);
    sender.replace('.', '_');
    request_ = kPortalPath + "/request/" + sender + "/" + token;
    bus().connect(kPortalService, request_, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
}

void PortalShortcuts::stopAwaiting() {
    if (request_.isEmpty()) return;
    bus().disconnect(kPortalService, request_, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)));
    request_.clear();
}

void PortalShortcuts::watchSession(bool on) {
    if (session_.isEmpty()) return;
    QDBusConnection connection = bus();
    const QString closed = QStringLiteral("Closed");
    if (on)
        connection.connect(kPortalService, session_, kSessionInterface, closed, this,
                           SLOT(onSessionClosed(QDBusMessage)));
    else
        connection.disconnect(kPortalService, session_, kSessionInterface, closed, this,
                              SLOT(onSessionClosed(QDBusMessage)));
}

void PortalShortcuts::watchPortal(bool on) {
    if (on == watchingPortal_) return;
    watchingPortal_ = on;
    QDBusConnection connection = bus();
    const QString activated = QStringLiteral("Activated");
    const QString changed = QStringLiteral("ShortcutsChanged");
    if (on) {
        connection.connect(kPortalService, kPortalPath, kShortcutsInterface, activated, this,
                           SLOT(onActivated(QDBusMessage)));
        connection.connect(kPortalService, kPortalPath, kShortcutsInterface, changed, this,
                           SLOT(onShortcutsChanged(QDBusMessage)));
        busCheck_.start();
        portalWatch_ = std::make_unique<QDBusServiceWatcher>(
            kPortalService, connection, QDBusServiceWatcher::WatchForUnregistration);
        connect(portalWatch_.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            if (step_ == Step::Idle) return;
            session_.clear();
            // A bus that goes away drops the portal's name before the reader
            // sees its own connection end: the bus check tells the two apart.
            const int serial = serial_;
            QTimer::singleShot(busCheck_.interval() + 500, this, [this, serial] {
                if (serial == serial_)
                    lose(ShortcutsLoss::Failed, QStringLiteral("the portal left the bus"));
            });
        });
    } else {
        // This may run inside the watcher's own signal.
        portalWatch_.release()->deleteLater();
        connection.disconnect(kPortalService, kPortalPath, kShortcutsInterface, activated, this,
                              SLOT(onActivated(QDBusMessage)));
        connection.disconnect(kPortalService, kPortalPath, kShortcutsInterface, changed, this,
                              SLOT(onShortcutsChanged(QDBusMessage)));
    }
}

// Sends a call to the portal; a failed call ends its use, a reply whose
// request is no longer the one awaited is let go.
static void callPortal(PortalShortcuts* owner, const QDBusMessage& call,
                       std::function<void(const QDBusMessage&)> onReply) {
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call, kCallTimeoutMs), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [watcher, onReply = std::move(onReply)] {
                         watcher->deleteLater();
                         onReply(watcher->reply());
                     });
}

// The wanted shortcuts as the portal takes them.
static PortalShortcutList portalShortcuts(const std::vector<ShortcutRequest>& wanted) {
    PortalShortcutList shortcuts;
    for (const ShortcutRequest& request : wanted) {
        QVariantMap properties{{"description", toQString(request.description)}};
        if (!request.preferredTrigger.empty())
            properties.insert("preferred_trigger",
                              QString::fromStdString(request.preferredTrigger));
        shortcuts.append({QString::fromStdString(request.id), properties});
    }
    return shortcuts;
}

void PortalShortcuts::registerApplication() {
    // Once per connection, before any other portal call. Portals without the
    // registry answer with an error, which changes nothing.
    step_ = Step::Registering;
    const int serial = serial_;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRegistryInterface, "Register");
    call << kApplicationId << QVariantMap();
    callPortal(this, call, [this, serial](const QDBusMessage&) {
        registered_ = true;
        if (serial == serial_) createSession();
    });
}

void PortalShortcuts::createSession() {
    step_ = Step::Creating;
    rebind_ = false;
    const int serial = serial_;
    const QString token = QStringLiteral("pagora_%1").arg(serial);
    awaitResponse(token);
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       kShortcutsInterface, "CreateSession");
    // Some desktops bind only the shortcuts a session is made with, and open
    // their settings at every BindShortcuts.
    call << QVariantMap{{"handle_token", token},
                        {"session_handle_token", kApplicationId},
                        {"shortcuts", QVariant::fromValue(portalShortcuts(wanted_))}};
    callPortal(this, call, [this, serial](const QDBusMessage& reply) {
        if (serial != serial_) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const QDBusError error(reply);
            lose(lossOfError(error), "CreateSession: " + error.name() + ": " + error.message());
        }
    });
    say(QStringLiteral("asking the desktop's portal for a session"));
}

// Sends a session's call that answers with a Response: ListShortcuts or
// BindShortcuts, its arguments after the session's.
void PortalShortcuts::sessionCall(const QString& method, const QString& token,
                                  const QList<QVariant>& arguments) {
    const int serial = serial_;
    awaitResponse(token);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    call << QVariant::fromValue(QDBusObjectPath(session_));
    for (const QVariant& argument : arguments) call << argument;
    call << QVariantMap{{"handle_token", token}};
    callPortal(this, call, [this, serial, method](const QDBusMessage& reply) {
        if (serial != serial_) return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const QDBusError error(reply);
            lose(lossOfError(error), method + ": " + error.name() + ": " + error.message());
        }
    });
}

void PortalShortcuts::listShortcuts() {
    step_ = Step::Listing;
    sessionCall(QStringLiteral("ListShortcuts"), QStringLiteral("pagora_list_%1").arg(serial_), {});
}

void PortalShortcuts::bindShortcuts() {
    step_ = Step::Binding;
    sessionCall(QStringLiteral("BindShortcuts"), QStringLiteral("pagora_bind_%1").arg(serial_),
                {QVariant::fromValue(portalShortcuts(wanted_)), QString()});
}

void PortalShortcuts::takeBound(const QVariant& shortcuts) {
    const PortalShortcutList list = shortcutsOf(shortcuts);
    for (const ShortcutRequest& wanted : wanted_) {
        const QString id = QString::fromStdString(wanted.id);
        const bool held = std::any_of(list.begin(), list.end(),
                                      [&](const PortalShortcut& bound) { return bound.id == id; });
        if (!held) {
            bindShortcuts();
            return;
        }
    }
    step_ = Step::Bound;
    reportBound(shortcuts);
}

void PortalShortcuts::onResponse(const QDBusMessage& message) {
    if (message.path() != request_ || message.arguments().size() < 2) return;
    stopAwaiting();
    const uint response = message.arguments().at(0).toUInt();
    const QVariantMap results = mapOf(message.arguments().at(1));
    if (response != 0) {
        const bool refused = response == 1;
        lose(refused ? ShortcutsLoss::Refused : ShortcutsLoss::Failed,
             QStringLiteral("the desktop %1 (response %2)")
                 .arg(refused ? "refused" : "ended the request")
                 .arg(response));
        return;
    }
    if (step_ == Step::Creating) {
        session_ = pathOf(results.value("session_handle"));
        if (session_.isEmpty()) {
            lose(ShortcutsLoss::Failed, QStringLiteral("the desktop gave no session"));
            return;
        }
        watchSession(true);
        // A desktop that bound the session's shortcuts may say so at once;
        // otherwise it is asked.
        if (rebind_)
            bindShortcuts();
        else if (results.contains("shortcuts"))
            takeBound(results.value("shortcuts"));
        else
            listShortcuts();
    } else if (step_ == Step::Listing) {
        takeBound(results.value("shortcuts"));
    } else if (step_ == Step::Binding) {
        step_ = Step::Bound;
        reportBound(results.value("shortcuts"));
    }
}

void PortalShortcuts::reportBound(const QVariant& shortcuts) {
    const PortalShortcutList list = shortcutsOf(shortcuts);
    std::vector<BoundShortcut> bound;
    QStringList said;
    for (const PortalShortcut& shortcut : list) {
        const QString trigger = shortcut.properties.value("trigger_description").toString();
        bound.push_back({shortcut.id.toStdString(), toText(trigger)});
        said << shortcut.id + "=" + trigger;
    }
    say(QStringLiteral("the desktop bound %1 of %2: %3")
            .arg(bound.size())
            .arg(wanted_.size())
            .arg(said.join(' ')));
    if (events_) events_->onDesktopShortcutsBound(bound);
}

void PortalShortcuts::onActivated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (session_.isEmpty() || arguments.size() < 2 || pathOf(arguments.at(0)) != session_) return;
    if (events_) events_->onDesktopShortcutActivated(arguments.at(1).toString().toStdString());
}

void PortalShortcuts::onShortcutsChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (session_.isEmpty() || arguments.size() < 2 || pathOf(arguments.at(0)) != session_) return;
    reportBound(arguments.at(1));
}

void PortalShortcuts::onSessionClosed(const QDBusMessage& message) {
    if (message.path() != session_) return;
    watchSession(false);
    session_.clear();
    lose(ShortcutsLoss::Closed, QStringLiteral("the desktop closed the session"));
}

void PortalShortcuts::checkBus() {
    if (step_ == Step::Idle) return;
    if (bus().isConnected()) return;
    session_.clear();
    lose(ShortcutsLoss::BusLost, QStringLiteral("the session bus went away"));
}

void PortalShortcuts::closeSession() {
    if (session_.isEmpty()) return;
    watchSession(false);
    if (bus().isConnected())
        bus().asyncCall(QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface,
                                                       QStringLiteral("Close")));
    session_.clear();
}

void PortalShortcuts::lose(ShortcutsLoss why, const QString& detail, bool later) {
    if (later) {
        const int serial = serial_;
        QTimer::singleShot(0, this, [this, why, detail, serial] {
            if (serial == serial_) lose(why, detail);
        });
        return;
    }
    release();
    say(detail + QStringLiteral("; the X hotkeys serve"));
    if (events_) events_->onDesktopShortcutsLost(why);
}

}  // namespace pagora::qt
