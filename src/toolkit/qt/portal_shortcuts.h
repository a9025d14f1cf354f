#pragma once
// The desktop's global shortcuts through its portal on the session bus
// (org.freedesktop.portal.GlobalShortcuts): the reader's application id, a
// session that carries the shortcuts already, what the desktop bound of them,
// a bind only of what it did not, then their presses as signals. Every call
// is asynchronous: the UI thread never waits for the bus or the desktop. UI
// thread only.
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "toolkit/desktop_shortcuts.h"
#include "toolkit/events.h"

class QDBusServiceWatcher;

namespace pagora::qt {

class PortalShortcuts : public QObject, public DesktopShortcuts {
    Q_OBJECT

  public:
    PortalShortcuts();
    ~PortalShortcuts() override;
    // Where answers go; none: they are dropped.
    void setEvents(ReaderEvents* events) { events_ = events; }

    bool waylandSession() const override;
    void bind(const std::vector<ShortcutRequest>& shortcuts) override;
    void release() override;

  private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);

  private:
    enum class Step { Idle, Registering, Creating, Listing, Binding, Bound };

    void registerApplication();
    void createSession();
    void listShortcuts();
    void bindShortcuts();
    // Sends a call on the session whose answer is a Response: `method`
    // with the session, then `arguments`, then the options with `token`.
    void sessionCall(const QString& method, const QString& token, const QList<QVariant>& arguments);
    // What the desktop holds of the wanted shortcuts, from a Response's
    // results: a bind follows unless it holds them all.
    void takeBound(const QVariant& shortcuts);
    // Waits for the Response of the request `token` names.
    void awaitResponse(const QString& token);
    void stopAwaiting();
    void watchSession(bool on);
    void watchPortal(bool on);
    void checkBus();
    void reportBound(const QVariant& shortcuts);
    // Ends the use of the portal and tells the reader why; `detail` goes to
    // standard error. Posted when `later`, so that bind never reports from
    // inside itself.
    void lose(ShortcutsLoss why, const QString& detail, bool later = false);
    void closeSession();

    ReaderEvents* events_ = nullptr;
    std::vector<ShortcutRequest> wanted_;
    Step step_ = Step::Idle;
    QString request_;  // the request whose Response is awaited
    QString session_;  // the session's object path, once created
    int serial_ = 0;   // counts the requests; older answers are stale
    bool watchingPortal_ = false;
    bool registered_ = false;  // the application id was offered on this connection
    bool rebind_ = false;      // wanted_ changed while the session was being made
    QTimer busCheck_;          // notices a bus that went away while nothing was asked
    std::unique_ptr<QDBusServiceWatcher> portalWatch_;  // notices the portal leaving
};

}  // namespace pagora::qt
