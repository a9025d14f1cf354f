// A desktop's global-shortcuts portal for the tests, on the session bus as
// org.freedesktop.portal.Desktop: the host registry's Register,
// CreateSession, ListShortcuts, BindShortcuts (it binds every shortcut to its
// preferred trigger) and Session.Close, their answers as Response signals of
// the request objects. It checks the arguments of each call and prints what
// each carried on standard output, one line each, with the name the desktop
// would show the reader's shortcuts under (component=): the registered
// application id, or none.
//   fake-portal MODE
// MODE: bind (answers at once), late (answers when told), error
// (CreateSession fails), refuse (the user refuses the bind), absent (no
// GlobalShortcuts at all), plasma (as KDE Plasma 5.27: no registry, binds the
// shortcuts CreateSession carries and only those, names them after the
// session's token, and each BindShortcuts opens the desktop's settings,
// which it prints). A test drives it through
// org.pagora.test.FakePortal on the same object: Answer() sends the answers
// held back so far, Activate(s id) presses a bound shortcut, Change(s id,
// s trigger) rebinds one as a user would in the desktop's settings,
// CloseSession() ends the session as the desktop would.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <cstdio>

// One entry of the portal's a(sa{sv}) shortcut list: the shortcut's id and its property map, where
// preferred_trigger comes from the caller and trigger_description is set when bound.
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using ShortcutList = QList<Shortcut>;
// Declared as metatypes so QVariant can hold them; main registers them with D-Bus before the
// object goes on the bus, which qdbus_cast and QVariant::fromValue of these lists need.
Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(ShortcutList)

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    // Marshals as the struct (sa{sv}): id first, then properties, the same order the extractor
    // below reads them in.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

// Every object this fake serves lies under this path: main registers it with SubPath, so calls on
// the request and session paths below it also reach handleMessage.
const QString kRoot = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kControl = QStringLiteral("org.pagora.test.FakePortal");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

// One line per event, flushed at once so a test reading the pipe sees it while the process still
// runs.
void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// One virtual object answers every interface on every path under kRoot. Its state (the live
// session, the bound shortcuts, the registered id, the held-back answers) is shared by all calls
// and lasts for the process. Only one session is kept: a new CreateSession replaces it and clears
// the bindings.
class Portal : public QDBusVirtualObject {
  public:
    explicit Portal(QString mode) : mode_(std::move(mode)) {}

    // No introspection data: no interface is advertised, and callers must know the members and
    // signatures.
    QString introspect(const QString&) const override { return {}; }

    // Returns false for whatever it does not handle, so the bus sends its own error. In plasma
    // mode Register falls through to false, and so does every GlobalShortcuts call in absent mode,
    // as does an unknown GlobalShortcuts member in any mode.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == kRegistry && mode_ != "plasma" && member == "Register")
            return registerApplication(message, connection);
        if (interface == kShortcuts && mode_ != "absent") {
            // Set by any GlobalShortcuts call, even one with a bad signature or unknown member, so
            // any Register after it is refused.
            called_ = true;
            if (member == "CreateSession") return createSession(message, connection);
            if (member == "ListShortcuts") return listShortcuts(message, connection);
            if (member == "BindShortcuts") return bindShortcuts(message, connection);
        }
        if (interface == kSession && member == "Close") {
            say("Session.Close " + message.path());
            // Only the live session is forgotten; closing any other path still gets a plain reply.
            if (message.path() == session_) session_.clear();
            connection.send(message.createReply());
            return true;
        }
        if (interface == kControl) return control(message, connection);
        return false;
    }

  private:
    // The object path of a request or session the caller named by `token`.
    static QString pathFor(const QDBusMessage& message, const char* kind, const QString& token) {
        // The sender's unique name without its colon, with dots as underscores: ":1.42" gives
        // "1_42", so the path is kRoot/request/1_42/token.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        return kRoot + "/" + kind + "/" + sender + "/" + token;
    }

    void respond(const QDBusConnection& connection, const QString& request, uint response,
                 const QVariantMap& results) {
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        // Late mode keeps the Response until Answer; the method reply with the request path still
        // goes out at once, so the client always gets the path before its Response.
        if (mode_ == "late")
            heldBack_.append(signal);
        else
            connection.send(signal);
    }

    bool registerApplication(const QDBusMessage& message, const QDBusConnection& connection) {
        // Register takes the application id and an options map; the options are not read.
        if (message.signature() != "sa{sv}") return refuseArguments(message, connection);
        const QString id = message.arguments().at(0).toString();
        say("Register app_id=" + id);
        // As the registry has it: once, and before any portal call.
        if (called_ || !appId_.isEmpty()) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("too late to register")));
            return true;
        }
        appId_ = id;
        connection.send(message.createReply());
        return true;
    }

    // Each shortcut as id=preferred_trigger, joined by spaces: ids a and b with triggers X and Y
    // print "a=X b=Y"; a missing trigger prints as empty.
    static QString describe(const ShortcutList& shortcuts) {
        QStringList said;
        for (const Shortcut& shortcut : shortcuts)
            said << shortcut.id + "=" + shortcut.properties.value("preferred_trigger").toString();
        return said.join(' ');
    }

    // The shortcuts as bound: each with its preferred trigger.
    static ShortcutList bindAll(const ShortcutList& wanted) {
        ShortcutList bound;
        for (const Shortcut& shortcut : wanted) {
            QVariantMap properties = shortcut.properties;
            // The desktop's description of the binding is just the preferred trigger; other
            // properties are copied as sent.
            properties.insert("trigger_description", properties.value("preferred_trigger"));
            bound.append({shortcut.id, properties});
        }
        return bound;
    }

    bool createSession(const QDBusMessage& message, const QDBusConnection& connection) {
        if (message.signature() != "a{sv}") return refuseArguments(message, connection);
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(0));
        const QString token = options.value("handle_token").toString();
        const QString sessionToken = options.value("session_handle_token").toString();
        QString component = appId_;
        // The component printed: the registered id; without one, plasma names it after the session
        // token and the other modes print "(none)".
        if (component.isEmpty()) component = mode_ == "plasma" ? sessionToken : "(none)";
        const QVariant carried = options.value("shortcuts");
        // The shortcuts option stays an unread QDBusArgument inside the map; it counts only when
        // its signature is exactly a(sa{sv}), otherwise "none" is printed and plasma binds
        // nothing.
        const bool listed = carried.userType() == qMetaTypeId<QDBusArgument>() &&
                            carried.value<QDBusArgument>().currentSignature() == "a(sa{sv})";
        const ShortcutList shortcuts = listed ? qdbus_cast<ShortcutList>(carried) : ShortcutList();
        say(QStringLiteral("CreateSession handle_token=%1 session_handle_token=%2 component=%3 "
                           "shortcuts=%4")
                .arg(token, sessionToken, component, listed ? describe(shortcuts) : "none"));
        // Error mode prints the call first, then fails it without creating a session.
        if (mode_ == "error") {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                         QStringLiteral("the fake portal fails")));
            return true;
        }
        const QString request = pathFor(message, "request", token);
        const QString session = pathFor(message, "session", sessionToken);
        // The same sender and session token as the live session: refused, so a client must close
        // the old session, or have it closed, before reusing the token.
        if (session == session_) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                         QStringLiteral("the session exists")));
            return true;
        }
        session_ = session;
        bound_.clear();
        // Only plasma binds at creation; the other modes wait for BindShortcuts.
        if (mode_ == "plasma") {
            if (listed)
                bound_ = bindAll(shortcuts);
            else
                say("Wrong global shortcuts type, should be a(sa{sv})");
        }
        // The request path is replied first, then its Response with code 0 and the session handle.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        respond(connection, request, 0, {{"session_handle", session_}});
        return true;
    }

    // The session a call names, or an error sent back.
    bool knownSession(const QDBusMessage& message, const QDBusConnection& connection) {
        // The first argument as an object path; an empty live session never matches, so any call
        // after Close or CloseSession gets NotFound.
        const QString session = message.arguments().at(0).value<QDBusObjectPath>().path();
        if (!session.isEmpty() && session == session_) return true;
        connection.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                     QStringLiteral("no such session")));
        return false;
    }

    bool listShortcuts(const QDBusMessage& message, const QDBusConnection& connection) {
        if (message.signature() != "oa{sv}") return refuseArguments(message, connection);
        // The count is printed before the session is checked, so a call on an unknown session
        // still prints it.
        say("ListShortcuts " + QString::number(bound_.size()));
        if (!knownSession(message, connection)) return true;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        const QString request =
            pathFor(message, "request", options.value("handle_token").toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        respond(connection, request, 0, {{"shortcuts", QVariant::fromValue(bound_)}});
        return true;
    }

    bool bindShortcuts(const QDBusMessage& message, const QDBusConnection& connection) {
        // Session, shortcuts, parent window and options; the parent window is never read.
        if (message.signature() != "oa(sa{sv})sa{sv}") return refuseArguments(message, connection);
        const QList<QVariant> arguments = message.arguments();
        const QString session = arguments.at(0).value<QDBusObjectPath>().path();
        const ShortcutList wanted = qdbus_cast<ShortcutList>(arguments.at(1));
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.at(3));
        say(QStringLiteral("BindShortcuts session=%1 %2").arg(session, describe(wanted)));
        if (!knownSession(message, connection)) return true;
        const QString request =
            pathFor(message, "request", options.value("handle_token").toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // Response code 1, the user's refusal; the earlier bindings stay as they were.
        if (mode_ == "refuse") {
            respond(connection, request, 1, {});
            return true;
        }
        if (mode_ == "plasma")
            say("System Settings opened on the shortcuts of " + session.section('/', -1));
        // The bindings become exactly this call's shortcuts, replacing earlier ones.
        bound_ = bindAll(wanted);
        respond(connection, request, 0, {{"shortcuts", QVariant::fromValue(bound_)}});
        return true;
    }

    bool control(const QDBusMessage& message, const QDBusConnection& connection) {
        const QList<QVariant> arguments = message.arguments();
        const QString member = message.member();
        say("control " + member);
        if (member == "Answer") {
            // The held Response signals go out in the order they were made.
            for (const QDBusMessage& answer : heldBack_) connection.send(answer);
            heldBack_.clear();
        } else if (member == "Activate" && arguments.size() == 1) {
            // A press is Activated then Deactivated for the live session, with the id, a
            // millisecond timestamp and empty options; the id is not checked against the bound
            // ones.
            for (const char* name : {"Activated", "Deactivated"}) {
                QDBusMessage signal = QDBusMessage::createSignal(kRoot, kShortcuts, name);
                signal << QVariant::fromValue(QDBusObjectPath(session_)) << arguments.at(0)
                       << quint64(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
                connection.send(signal);
            }
        } else if (member == "Change" && arguments.size() == 2) {
            // Only trigger_description changes; the signal carries the whole bound list.
            for (Shortcut& shortcut : bound_)
                if (shortcut.id == arguments.at(0).toString())
                    shortcut.properties.insert("trigger_description", arguments.at(1));
            QDBusMessage signal =
                QDBusMessage::createSignal(kRoot, kShortcuts, QStringLiteral("ShortcutsChanged"));
            signal << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(bound_);
            connection.send(signal);
        } else if (member == "CloseSession") {
            // Closed goes out on the session's own path, then the session is forgotten; bound_
            // keeps the bindings until the next CreateSession clears them.
            QDBusMessage signal =
                QDBusMessage::createSignal(session_, kSession, QStringLiteral("Closed"));
            signal << QVariantMap();
            connection.send(signal);
            session_.clear();
        } else {
            // An unknown member or a wrong argument count is refused as bad arguments and gets no
            // plain reply.
            return refuseArguments(message, connection);
        }
        connection.send(message.createReply());
        return true;
    }

    // Counts as handled: the InvalidArgs error is the answer, so true stops the bus from sending
    // its own.
    bool refuseArguments(const QDBusMessage& message, const QDBusConnection& connection) {
        say("refused " + message.member() + " with the signature " + message.signature());
        connection.send(
            message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("bad arguments")));
        return true;
    }

    QString mode_;
    QList<QDBusMessage> heldBack_;  // answers of the late portal, not sent yet
    // Path of the one live session, empty when there is none.
    QString session_;
    // Shortcuts as bound: answered by ListShortcuts, changed by Change, sent with
    // ShortcutsChanged.
    ShortcutList bound_;
    QString appId_;        // as registered
    bool called_ = false;  // a GlobalShortcuts call came
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fake-portal bind|late|error|refuse|absent|plasma\n");
        return 2;
    }
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<ShortcutList>();
    // The mode is not checked: an unknown word behaves as bind.
    Portal portal(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes on the bus before the well-known name, so callers that find the name also
    // reach the object; "ready" is printed only when both succeed, so a test can wait for it.
    if (!bus.registerVirtualObject(kRoot, &portal, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake-portal: %s\n", bus.lastError().message().toUtf8().constData());
        return 1;
    }
    say("ready");
    return application.exec();
}
